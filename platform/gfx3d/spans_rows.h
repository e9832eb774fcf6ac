// The fast row loops' code. Each file that includes it builds it for one instruction set
// (spans.cpp for the baseline, four pixels a vector; spans_avx2.cpp for AVX2, eight), in its
// own unnamed namespace; the arithmetic is integer throughout, so every build gives the same
// pixels.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "platform/gfx3d/pixel_rules.h"
#include "platform/gfx3d/spans.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Bytes a vector: 16 in the baseline build, 32 where the including file builds for AVX2 (it
// includes <immintrin.h> first).
#if !defined(CELL_SPANS_VECTOR_BYTES)
#define CELL_SPANS_VECTOR_BYTES 16
#endif

namespace gfx3d {

namespace {

// A group of pixels at a time: channels in 16-bit lanes, two pixels a 128-bit lane. Every
// product below (a channel times a factor of at most 255, or the sum of two such products
// whose factors add up to 255) is at most 65025, where the divisions by 255 are exact.
constexpr int kVectorBytes = CELL_SPANS_VECTOR_BYTES;
constexpr int kGroup = kVectorBytes / 4;  // pixels a vector
using Bytes = uint8_t __attribute__((vector_size(kVectorBytes)));
using Lanes = uint16_t __attribute__((vector_size(kVectorBytes)));
using Pixels = uint32_t __attribute__((vector_size(kVectorBytes)));
using PixelMask = int32_t __attribute__((vector_size(kVectorBytes)));
using Depths = uint16_t __attribute__((vector_size(kVectorBytes / 2)));
using DepthMask = int16_t __attribute__((vector_size(kVectorBytes / 2)));
// Half a group's 32.32 texel coordinates: pixels 0, 1 (and 4, 5) or 2, 3 (and 6, 7), the
// order in which their whole parts interleave within 128-bit lanes.
using Wide = int64_t __attribute__((vector_size(kVectorBytes)));

template <typename Vector>
Vector Load(const void* from) {
  Vector v;
  __builtin_memcpy(&v, from, sizeof v);
  return v;
}
template <typename Vector>
void Store(void* to, Vector v) {
  __builtin_memcpy(to, &v, sizeof v);
}

// The pixel numbers within a group of the coordinates in the two halves.
constexpr int HalfPixel(bool second, int i) { return (i / 2) * 4 + (second ? 2 : 0) + i % 2; }

// The whole parts (the upper halves) of a group's 32.32 coordinates, in pixel order.
Pixels WholeParts(Wide first, Wide second) {
  const Pixels a = reinterpret_cast<Pixels>(first), b = reinterpret_cast<Pixels>(second);
#if CELL_SPANS_VECTOR_BYTES == 32
  return __builtin_shufflevector(a, b, 1, 3, 9, 11, 5, 7, 13, 15);
#else
  return __builtin_shufflevector(a, b, 1, 3, 5, 7);
#endif
}

// The two pixels of the lower (upper) half of each 128-bit lane, channels widened.
Lanes LowPixels(Pixels p) {
  const Bytes b = reinterpret_cast<Bytes>(p);
#if CELL_SPANS_VECTOR_BYTES == 32
  return reinterpret_cast<Lanes>(
      __builtin_shufflevector(b, Bytes{}, 0, 32, 1, 33, 2, 34, 3, 35, 4, 36, 5, 37, 6, 38, 7, 39,
                              16, 48, 17, 49, 18, 50, 19, 51, 20, 52, 21, 53, 22, 54, 23, 55));
#else
  return reinterpret_cast<Lanes>(
      __builtin_shufflevector(b, Bytes{}, 0, 16, 1, 17, 2, 18, 3, 19, 4, 20, 5, 21, 6, 22, 7, 23));
#endif
}
Lanes HighPixels(Pixels p) {
  const Bytes b = reinterpret_cast<Bytes>(p);
#if CELL_SPANS_VECTOR_BYTES == 32
  return reinterpret_cast<Lanes>(
      __builtin_shufflevector(b, Bytes{}, 8, 40, 9, 41, 10, 42, 11, 43, 12, 44, 13, 45, 14, 46, 15,
                              47, 24, 56, 25, 57, 26, 58, 27, 59, 28, 60, 29, 61, 30, 62, 31, 63));
#else
  return reinterpret_cast<Lanes>(__builtin_shufflevector(b, Bytes{}, 8, 24, 9, 25, 10, 26, 11, 27,
                                                         12, 28, 13, 29, 14, 30, 15, 31));
#endif
}
Pixels Join(Lanes low, Lanes high) {  // every lane already below 256
#if CELL_SPANS_VECTOR_BYTES == 32
  return reinterpret_cast<Pixels>(
      _mm256_packus_epi16(reinterpret_cast<__m256i>(low), reinterpret_cast<__m256i>(high)));
#elif defined(__SSE2__)
  return reinterpret_cast<Pixels>(
      _mm_packus_epi16(reinterpret_cast<__m128i>(low), reinterpret_cast<__m128i>(high)));
#else
  const Bytes l = reinterpret_cast<Bytes>(low), h = reinterpret_cast<Bytes>(high);
  return reinterpret_cast<Pixels>(
      __builtin_shufflevector(l, h, 0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30));
#endif
}

// DivideBy255 for each lane: the blend and modulation rounding.
Lanes RoundedDivideBy255(Lanes v) {
  // (v + 128) x 257 / 65536: the high half of one product.
#if CELL_SPANS_VECTOR_BYTES == 32
  return reinterpret_cast<Lanes>(
      _mm256_mulhi_epu16(reinterpret_cast<__m256i>(v + 128), _mm256_set1_epi16(257)));
#elif defined(__SSE2__)
  return reinterpret_cast<Lanes>(
      _mm_mulhi_epu16(reinterpret_cast<__m128i>(v + 128), _mm_set1_epi16(257)));
#else
  v += 127;
  return (v + 1 + (v >> 8)) >> 8;
#endif
}

// Modulate for a group: each channel times the diffuse colour's (alpha kept).
Pixels Modulate(Pixels colour, Lanes factors) {
  return Join(RoundedDivideBy255(LowPixels(colour) * factors),
              RoundedDivideBy255(HighPixels(colour) * factors));
}

// colour where keep is set, else target.
Pixels Select(PixelMask keep, Pixels colour, Pixels target) {
#if CELL_SPANS_VECTOR_BYTES == 32
  return reinterpret_cast<Pixels>(_mm256_blendv_epi8(reinterpret_cast<__m256i>(target),
                                                     reinterpret_cast<__m256i>(colour),
                                                     reinterpret_cast<__m256i>(keep)));
#else
  const Pixels k = reinterpret_cast<Pixels>(keep);
  return (colour & k) | (target & ~k);
#endif
}

// Whether every lane of a mask is set, or none.
bool All(PixelMask m) {
  const Wide halves = reinterpret_cast<Wide>(m);
  int64_t all = -1;
  for (int i = 0; i < kGroup / 2; ++i) all &= halves[i];
  return all == -1;
}

// A group's cover bytes (0 or 0xFF a pixel) as a mask of its pixels, and back.
using CoverWord = std::conditional_t<kGroup == 8, uint64_t, uint32_t>;
PixelMask CoverLanes(const uint8_t* cover) {
#if CELL_SPANS_VECTOR_BYTES == 32
  return reinterpret_cast<PixelMask>(
      _mm256_cvtepi8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(cover))));
#elif defined(__SSE2__)
  const __m128i bytes = _mm_cvtsi32_si128(static_cast<int>(Load<uint32_t>(cover)));
  const __m128i words = _mm_unpacklo_epi8(bytes, bytes);
  return reinterpret_cast<PixelMask>(_mm_unpacklo_epi16(words, words));
#else
  using Bytes = int8_t __attribute__((vector_size(kGroup)));
  return __builtin_convertvector(Load<Bytes>(cover), PixelMask);
#endif
}
void StoreCover(uint8_t* cover, PixelMask lanes) {
#if CELL_SPANS_VECTOR_BYTES == 32
  const __m256i m = reinterpret_cast<__m256i>(lanes);
  const __m128i words = _mm_packs_epi32(_mm256_castsi256_si128(m), _mm256_extracti128_si256(m, 1));
  _mm_storel_epi64(reinterpret_cast<__m128i*>(cover), _mm_packs_epi16(words, words));
#elif defined(__SSE2__)
  const __m128i words = _mm_packs_epi32(reinterpret_cast<__m128i>(lanes), _mm_setzero_si128());
  Store(cover, static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packs_epi16(words, words))));
#else
  using Bytes = int8_t __attribute__((vector_size(kGroup)));
  Store(cover, __builtin_convertvector(lanes, Bytes));
#endif
}

// A bit for each of four whole groups from cover on: set where the group has a pixel that
// is not covered.
uint32_t FourOpen(const uint8_t* cover) {
#if CELL_SPANS_VECTOR_BYTES == 32
  const __m256i words = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(cover));
  const __m256i full = _mm256_cmpeq_epi64(words, _mm256_set1_epi64x(-1));
  return ~static_cast<uint32_t>(_mm256_movemask_pd(_mm256_castsi256_pd(full))) & 15u;
#elif defined(__SSE2__)
  const __m128i words = _mm_loadu_si128(reinterpret_cast<const __m128i*>(cover));
  const __m128i full = _mm_cmpeq_epi32(words, _mm_set1_epi32(-1));
  return ~static_cast<uint32_t>(_mm_movemask_ps(_mm_castsi128_ps(full))) & 15u;
#else
  uint32_t open = 0;
  for (int g = 0; g < 4; ++g)
    open |= uint32_t{Load<CoverWord>(cover + g * kGroup) != ~CoverWord{0}} << g;
  return open;
#endif
}

// A bit for each whole group from cover on, as many groups as given (at most 64): set where
// the group has a pixel that is not covered.
uint64_t OpenGroups(const uint8_t* cover, int64_t groups) {
  uint64_t open = 0;
  int64_t g = 0;
  for (; g + 4 <= groups; g += 4) open |= uint64_t{FourOpen(cover + g * kGroup)} << g;
  for (; g < groups; ++g) {
    open |= uint64_t{Load<CoverWord>(cover + g * kGroup) != ~CoverWord{0}} << g;
  }
  return open;
}

bool None(DepthMask m) {
  uint64_t words[sizeof m / 8];
  __builtin_memcpy(words, &m, sizeof m);
  uint64_t any = 0;
  for (uint64_t w : words) any |= w;
  return any == 0;
}

// BlendOver for the pixels of a group's widened halves.
Lanes BlendLanes(Lanes c, Lanes t) {
#if CELL_SPANS_VECTOR_BYTES == 32
  const Lanes a =
      __builtin_shufflevector(c, c, 3, 3, 3, 3, 7, 7, 7, 7, 11, 11, 11, 11, 15, 15, 15, 15);
#else
  const Lanes a = __builtin_shufflevector(c, c, 3, 3, 3, 3, 7, 7, 7, 7);
#endif
  return RoundedDivideBy255(c * a + t * (255 - a));
}
Pixels BlendOver(Pixels colour, Pixels target) {
  return Join(BlendLanes(LowPixels(colour), LowPixels(target)),
              BlendLanes(HighPixels(colour), HighPixels(target)));
}

// The texels at a group's indices, one by one: faster here than the gather instruction.
[[gnu::always_inline]] inline Pixels Gather(const uint32_t* texels, Pixels at) {
  Pixels c;
  const Wide pairs = reinterpret_cast<Wide>(at);
  for (int i = 0; i < kGroup / 2; ++i) {
    const uint64_t pair = static_cast<uint64_t>(pairs[i]);
    c[2 * i] = texels[static_cast<uint32_t>(pair)];
    c[2 * i + 1] = texels[pair >> 32];
  }
  return c;
}

// The bilinear fractions (0 to 256) of a group's 32.32 coordinates, in pixel order: the
// lower halves rounded to 1/256, as BilinearFraction.
Pixels Fractions(Wide first, Wide second) {
  const Pixels a = reinterpret_cast<Pixels>(first), b = reinterpret_cast<Pixels>(second);
#if CELL_SPANS_VECTOR_BYTES == 32
  const Pixels low = __builtin_shufflevector(a, b, 0, 2, 8, 10, 4, 6, 12, 14);
#else
  const Pixels low = __builtin_shufflevector(a, b, 0, 2, 4, 6);
#endif
  return ((low >> 23) + 1) >> 1;  // (low + 2^23) >> 24 without overflowing 32 bits
}

// A weight of each pixel (at most 256) in the 16-bit lanes of its channels, for the pixels
// of LowPixels and of HighPixels.
Lanes LowWeights(Pixels w) {
  const Pixels both = w | (w << 16);
#if CELL_SPANS_VECTOR_BYTES == 32
  return reinterpret_cast<Lanes>(__builtin_shufflevector(both, both, 0, 0, 1, 1, 4, 4, 5, 5));
#else
  return reinterpret_cast<Lanes>(__builtin_shufflevector(both, both, 0, 0, 1, 1));
#endif
}
Lanes HighWeights(Pixels w) {
  const Pixels both = w | (w << 16);
#if CELL_SPANS_VECTOR_BYTES == 32
  return reinterpret_cast<Lanes>(__builtin_shufflevector(both, both, 2, 2, 3, 3, 6, 6, 7, 7));
#else
  return reinterpret_cast<Lanes>(__builtin_shufflevector(both, both, 2, 2, 3, 3));
#endif
}

using Sums = int32_t __attribute__((vector_size(kVectorBytes)));

// The vertical step of the filter for the channels of one pixel pair: upper x (256 - fy) +
// lower x fy, rounded back to 0 to 255 as RoundWeighted. Each row's sum (at most 65280) is
// taken 32768 lower, so that the pairs multiply as signed words: the offset adds back as
// 32768 x 256. pairWeights holds 256 - fy and fy of each channel's pixel.
Sums Vertical(Lanes upper, Lanes lower, bool highLanes, Pixels pairWeights0, Pixels pairWeights1) {
  const Lanes u = upper ^ 0x8000, l = lower ^ 0x8000;
#if CELL_SPANS_VECTOR_BYTES == 32
  const Lanes pairs0 = highLanes ? __builtin_shufflevector(u, l, 4, 20, 5, 21, 6, 22, 7, 23, 12, 28,
                                                           13, 29, 14, 30, 15, 31)
                                 : __builtin_shufflevector(u, l, 0, 16, 1, 17, 2, 18, 3, 19, 8, 24,
                                                           9, 25, 10, 26, 11, 27);
  const Sums sum = reinterpret_cast<Sums>(
      _mm256_madd_epi16(reinterpret_cast<__m256i>(pairs0),
                        reinterpret_cast<__m256i>(highLanes ? pairWeights1 : pairWeights0)));
#else
  const Lanes pairs0 = highLanes ? __builtin_shufflevector(u, l, 4, 12, 5, 13, 6, 14, 7, 15)
                                 : __builtin_shufflevector(u, l, 0, 8, 1, 9, 2, 10, 3, 11);
  const Sums sum = reinterpret_cast<Sums>(
      _mm_madd_epi16(reinterpret_cast<__m128i>(pairs0),
                     reinterpret_cast<__m128i>(highLanes ? pairWeights1 : pairWeights0)));
#endif
  return (sum + (32768 * 256 + 32768)) >> 16;
}

// Two vectors of channels (0 to 255) in 32-bit lanes back into 16-bit lanes.
Lanes Narrow(Sums low, Sums high) {
#if CELL_SPANS_VECTOR_BYTES == 32
  return reinterpret_cast<Lanes>(
      _mm256_packs_epi32(reinterpret_cast<__m256i>(low), reinterpret_cast<__m256i>(high)));
#else
  return reinterpret_cast<Lanes>(
      _mm_packs_epi32(reinterpret_cast<__m128i>(low), reinterpret_cast<__m128i>(high)));
#endif
}

// BlendTexels for a group: the four texels around each sample and its fractions.
Pixels BlendGroup(Pixels c00, Pixels c10, Pixels c01, Pixels c11, Pixels fx, Pixels fy) {
  const Pixels wy = (256 - fy) | (fy << 16);  // the pair of vertical weights of each pixel
#if CELL_SPANS_VECTOR_BYTES == 32
  const Pixels pw0 = __builtin_shufflevector(wy, wy, 0, 0, 0, 0, 4, 4, 4, 4);
  const Pixels pw1 = __builtin_shufflevector(wy, wy, 1, 1, 1, 1, 5, 5, 5, 5);
  const Pixels pw2 = __builtin_shufflevector(wy, wy, 2, 2, 2, 2, 6, 6, 6, 6);
  const Pixels pw3 = __builtin_shufflevector(wy, wy, 3, 3, 3, 3, 7, 7, 7, 7);
#else
  const Pixels pw0 = __builtin_shufflevector(wy, wy, 0, 0, 0, 0);
  const Pixels pw1 = __builtin_shufflevector(wy, wy, 1, 1, 1, 1);
  const Pixels pw2 = __builtin_shufflevector(wy, wy, 2, 2, 2, 2);
  const Pixels pw3 = __builtin_shufflevector(wy, wy, 3, 3, 3, 3);
#endif
  // Horizontally first: each row's sum of two texels' channels times 256 - fx and fx.
  const Pixels fxLeft = 256 - fx;
  const Lanes lowLeft = LowWeights(fxLeft), lowRight = LowWeights(fx);
  const Lanes highLeft = HighWeights(fxLeft), highRight = HighWeights(fx);
  const Lanes upperLow = LowPixels(c00) * lowLeft + LowPixels(c10) * lowRight;
  const Lanes lowerLow = LowPixels(c01) * lowLeft + LowPixels(c11) * lowRight;
  const Lanes upperHigh = HighPixels(c00) * highLeft + HighPixels(c10) * highRight;
  const Lanes lowerHigh = HighPixels(c01) * highLeft + HighPixels(c11) * highRight;
  const Lanes low = Narrow(Vertical(upperLow, lowerLow, false, pw0, pw1),
                           Vertical(upperLow, lowerLow, true, pw0, pw1));
  const Lanes high = Narrow(Vertical(upperHigh, lowerHigh, false, pw2, pw3),
                            Vertical(upperHigh, lowerHigh, true, pw2, pw3));
  return Join(low, high);
}

enum class Sampling { Point, Bilinear };
using Blending = SpanBlending;
using Depth = SpanDepth;

// kCovered: the pixels spans.covered marks are skipped, and those written are marked.
template <Sampling kSampling, bool kModulate, Blending kBlending, Depth kDepth, bool kCovered>
void Rows(const TexturedSpans& spans, const SpanRow* rows, size_t rowCount) {
  static_assert(!kCovered || (kBlending != Blending::Alpha && kDepth != Depth::Test));
  // Everything in locals: the stores below could otherwise alias the record.
  const uint32_t* const texels = spans.texels;
  const int shift = spans.widthShift;
  const int64_t maskX = spans.maskX, maskY = spans.maskY;
  const int64_t ds = spans.ds, dt = spans.dt;
  const uint32_t diffuse = spans.diffuse;
  const uint16_t z = spans.z;
  const bool depthWrite = spans.depthWrite;
  const size_t pixels = spans.pixels;

  int64_t s = 0, t = 0;
  auto sample = [&] {  // one pixel's texel, stepping on
    uint32_t colour;
    if constexpr (kSampling == Sampling::Bilinear) {
      const int64_t x0 = (s >> 32) & maskX, x1 = (x0 + 1) & maskX;
      const int64_t row0 = ((t >> 32) & maskY) << shift, row1 = (((t >> 32) + 1) & maskY) << shift;
      colour = BlendTexels(texels[row0 | x0], texels[row0 | x1], texels[row1 | x0],
                           texels[row1 | x1], BilinearFraction(s), BilinearFraction(t));
    } else {
      colour = texels[(((t >> 32) & maskY) << shift) | ((s >> 32) & maskX)];
    }
    s += ds;
    t += dt;
    return colour;
  };
  // The coordinates of the next group, in vectors.
  Wide sOffsetsA, sOffsetsB, tOffsetsA, tOffsetsB;
  for (int i = 0; i < kGroup / 2; ++i) {
    sOffsetsA[i] = HalfPixel(false, i) * ds;
    sOffsetsB[i] = HalfPixel(true, i) * ds;
    tOffsetsA[i] = HalfPixel(false, i) * dt;
    tOffsetsB[i] = HalfPixel(true, i) * dt;
  }
  const Wide sStep = Wide{} + kGroup * ds, tStep = Wide{} + kGroup * dt;
  Wide sA = {}, sB = {}, tA = {}, tB = {};
  auto start = [&](int64_t rowS, int64_t rowT) {
    s = rowS;
    t = rowT;
    sA = (Wide{} + s) + sOffsetsA;
    sB = (Wide{} + s) + sOffsetsB;
    tA = (Wide{} + t) + tOffsetsA;
    tB = (Wide{} + t) + tOffsetsB;
  };
  auto skipGroup = [&] {
    sA += sStep;
    sB += sStep;
    tA += tStep;
    tB += tStep;
  };
  auto skipGroups = [&](int64_t groups) {
    const Wide sSkip = Wide{} + groups * kGroup * ds, tSkip = Wide{} + groups * kGroup * dt;
    sA += sSkip;
    sB += sSkip;
    tA += tSkip;
    tB += tSkip;
  };
  auto finishGroups = [&] {  // the scalar coordinates for the pixels left over
    s = sA[0];
    t = tA[0];
  };
  const Pixels wrapX = Pixels{} + static_cast<uint32_t>(maskX);
  const Pixels wrapY = Pixels{} + static_cast<uint32_t>(maskY);
  auto sampleGroup = [&] {  // a group's texels, stepping on
    if constexpr (kSampling == Sampling::Bilinear) {
      const Pixels sWhole = WholeParts(sA, sB), tWhole = WholeParts(tA, tB);
      const Pixels fx = Fractions(sA, sB), fy = Fractions(tA, tB);
      const Pixels x0 = sWhole & wrapX, x1 = (sWhole + 1) & wrapX;
      const Pixels row0 = (tWhole & wrapY) << shift, row1 = ((tWhole + 1) & wrapY) << shift;
      skipGroup();
      return BlendGroup(Gather(texels, row0 | x0), Gather(texels, row0 | x1),
                        Gather(texels, row1 | x0), Gather(texels, row1 | x1), fx, fy);
    } else {
      const Pixels x = WholeParts(sA, sB) & wrapX;
      const Pixels y = WholeParts(tA, tB) & wrapY;
      skipGroup();
      return Gather(texels, (y << shift) | x);
    }
  };
  const uint16_t r = (diffuse >> 16) & 255, g = (diffuse >> 8) & 255, b = diffuse & 255;
  Lanes factors;
  for (int i = 0; i < kVectorBytes / 2; i += 4) {
    factors[i] = b;
    factors[i + 1] = g;
    factors[i + 2] = r;
    factors[i + 3] = 255;
  }
  Depths zs;
  PixelMask laneNumbers;
  for (int i = 0; i < kGroup; ++i) {
    zs[i] = z;
    laneNumbers[i] = i;
  }

  // One group of pixels from out and the row's depths from n; only the lanes of inRow when kPartial
  // (the group reaches past the row's end, and its other pixels are rewritten as they are).
  auto group = [&](auto partial, uint32_t* out, uint16_t* rowDepth, uint8_t* rowCover, int64_t n,
                   PixelMask inRow) {
    constexpr bool kPartial = decltype(partial)::value;
    uint16_t* const depth = kDepth == Depth::None ? nullptr : rowDepth + n;
    PixelMask shown = inRow;
    const DepthMask depthInRow = __builtin_convertvector(inRow, DepthMask);
    [[maybe_unused]] PixelMask covered{};
    if constexpr (kCovered) {
      // A group that later draws replaced whole is done: they wrote its depths as well.
      covered = CoverLanes(rowCover + n);
      if (All(covered | ~inRow)) {
        skipGroup();
        return;
      }
      shown &= ~covered;
    }
    if constexpr (kDepth == Depth::WriteOnly) {
      if constexpr (kPartial) {
        const Depths keep = reinterpret_cast<Depths>(depthInRow);
        Store(depth, (zs & keep) | (Load<Depths>(depth) & ~keep));
      } else {
        Store(depth, zs);
      }
    }
    if constexpr (kDepth == Depth::Test) {
      const Depths stored = Load<Depths>(depth);
      DepthMask passes = zs <= stored;
      if constexpr (kPartial) passes &= depthInRow;
      if (None(passes)) {
        skipGroup();
        return;
      }
      const Depths keep = reinterpret_cast<Depths>(passes);
      if (depthWrite) Store(depth, (zs & keep) | (stored & ~keep));
      shown = __builtin_convertvector(passes, PixelMask);
    }
    Pixels colour = sampleGroup();
    if constexpr (kModulate) colour = Modulate(colour, factors);
    const Pixels target = Load<Pixels>(out);
    if constexpr (kBlending == Blending::Cutout) {
      shown &= reinterpret_cast<PixelMask>(colour) >> 31;
    } else if constexpr (kBlending == Blending::Alpha) {
      // Fully opaque or fully clear texels need no arithmetic.
      const Pixels alpha = colour >> 24;
      const PixelMask opaque = alpha == 255;
      if (All(opaque | (alpha == 0))) {
        shown &= opaque;
      } else {
        colour = BlendOver(colour, target);
      }
    }
    // The texels a cutout shows are opaque already, and so stay when modulated.
    if constexpr (kBlending != Blending::Cutout) colour |= 0xFF000000u;
    if constexpr (kPartial || kDepth == Depth::Test || kBlending != Blending::None || kCovered) {
      colour = Select(shown, colour, target);
    }
    Store(out, colour);
    if constexpr (kCovered) StoreCover(rowCover + n, covered | shown);
  };
  const PixelMask everyLane = PixelMask{} - 1;

  for (const SpanRow* row = rows; row != rows + rowCount; ++row) {
    uint32_t* const out = spans.colour + row->offset;
    uint16_t* const depth = kDepth == Depth::None ? nullptr : spans.depth + row->offset;
    uint8_t* const cover = kCovered ? spans.covered + row->offset : nullptr;
    const int64_t count = row->count;
    start(row->s, row->t);
    int64_t n = 0;
    if constexpr (kCovered) {
      // Only the groups with a pixel left to draw, found from the cover bytes up to 64
      // groups at a time; the coordinates step over the others at once.
      const int64_t whole = count / kGroup;
      for (int64_t first = 0; first < whole; first += 64) {
        const int64_t end = std::min<int64_t>(first + 64, whole);
        uint64_t open = OpenGroups(cover + first * kGroup, end - first);
        int64_t at = first;  // the group the coordinates are at
        while (open != 0) {
          const int64_t g = first + __builtin_ctzll(open);
          open &= open - 1;
          if (g != at) skipGroups(g - at);
          group(std::false_type{}, out + g * kGroup, depth, cover, g * kGroup, everyLane);
          at = g + 1;
        }
        if (end != at) skipGroups(end - at);
      }
      n = whole * kGroup;
    } else {
#pragma GCC unroll 2
      for (; n + kGroup <= count; n += kGroup) {
        group(std::false_type{}, out + n, depth, cover, n, everyLane);
      }
    }
    if (n == count) continue;
    // The last pixels as one more group where the buffers reach that far.
    if (row->offset + static_cast<size_t>(n + kGroup) <= pixels) {
      const PixelMask inRow = laneNumbers < PixelMask{} + static_cast<int32_t>(count - n);
      group(std::true_type{}, out + n, depth, cover, n, inRow);
      continue;
    }
    finishGroups();
    for (; n < count; ++n) {
      if constexpr (kCovered) {
        if (cover[n] != 0) {
          s += ds;
          t += dt;
          continue;
        }
      }
      if constexpr (kDepth == Depth::WriteOnly) depth[n] = z;
      if constexpr (kDepth == Depth::Test) {
        if (z > depth[n]) {
          s += ds;
          t += dt;
          continue;
        }
        if (depthWrite) depth[n] = z;
      }
      uint32_t colour = sample();
      if constexpr (kModulate) colour = gfx3d::Modulate(colour, diffuse);
      if constexpr (kBlending == Blending::Cutout) {
        if ((colour >> 24) == 0) continue;
      } else if constexpr (kBlending == Blending::Alpha) {
        colour = gfx3d::BlendOver(colour, out[n]);
      }
      out[n] = colour | 0xFF000000u;
      if constexpr (kCovered) cover[n] = 0xFF;
    }
  }
}
using RowLoop = void (*)(const TexturedSpans&, const SpanRow*, size_t);

template <Sampling kSampling, bool kModulate, Blending kBlending>
RowLoop PickDepth(Depth depth) {
  switch (depth) {
    case Depth::None:
      return Rows<kSampling, kModulate, kBlending, Depth::None, false>;
    case Depth::WriteOnly:
      return Rows<kSampling, kModulate, kBlending, Depth::WriteOnly, false>;
    case Depth::Test:
      break;
  }
  return Rows<kSampling, kModulate, kBlending, Depth::Test, false>;
}

// The loops that skip covered pixels: only for rows that replace pixels.
template <Sampling kSampling, bool kModulate>
RowLoop PickCovered(Blending blending, Depth depth) {
  const bool written = depth == Depth::WriteOnly;
  if (blending == Blending::Cutout) {
    return written ? Rows<kSampling, kModulate, Blending::Cutout, Depth::WriteOnly, true>
                   : Rows<kSampling, kModulate, Blending::Cutout, Depth::None, true>;
  }
  return written ? Rows<kSampling, kModulate, Blending::None, Depth::WriteOnly, true>
                 : Rows<kSampling, kModulate, Blending::None, Depth::None, true>;
}

template <Sampling kSampling, bool kModulate>
RowLoop PickBlending(Blending blending, Depth depth) {
  switch (blending) {
    case Blending::None:
      return PickDepth<kSampling, kModulate, Blending::None>(depth);
    case Blending::Cutout:
      return PickDepth<kSampling, kModulate, Blending::Cutout>(depth);
    case Blending::Alpha:
      break;
  }
  return PickDepth<kSampling, kModulate, Blending::Alpha>(depth);
}

template <Sampling kSampling>
RowLoop PickModulate(bool modulate, bool covered, Blending blending, Depth depth) {
  if (covered) {
    return modulate ? PickCovered<kSampling, true>(blending, depth)
                    : PickCovered<kSampling, false>(blending, depth);
  }
  return modulate ? PickBlending<kSampling, true>(blending, depth)
                  : PickBlending<kSampling, false>(blending, depth);
}

// The loop for the rows' kind, run over them.
void DrawRows(const TexturedSpans& spans, const SpanRow* rows, size_t rowCount) {
  const Blending blending = BlendingOf(spans);
  const Depth depth = DepthOf(spans);
  const bool modulate = spans.diffuse != 0xFFFFFFFFu;
  const bool covered = spans.covered != nullptr && ReplacesPixels(spans);
  const RowLoop loop = spans.bilinear
                           ? PickModulate<Sampling::Bilinear>(modulate, covered, blending, depth)
                           : PickModulate<Sampling::Point>(modulate, covered, blending, depth);
  loop(spans, rows, rowCount);
}

}  // namespace

}  // namespace gfx3d
