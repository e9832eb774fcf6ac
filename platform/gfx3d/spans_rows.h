// The fast row loops' code. Each file that includes it builds it for one instruction set
// (spans.cpp for the baseline, spans_avx2.cpp for AVX2), in its own unnamed namespace; the
// arithmetic is integer throughout, so every build gives the same pixels.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/gfx3d/pixel_rules.h"
#include "platform/gfx3d/spans.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace gfx3d {

namespace {

// Four pixels at a time: channels in 16-bit lanes, two pixels a vector. Every product below
// (a channel times a factor of at most 255, or the sum of two such products whose factors add
// up to 255) is at most 65025, where the divisions by 255 are exact.
using Bytes = uint8_t __attribute__((vector_size(16)));
using Lanes = uint16_t __attribute__((vector_size(16)));
using Pixels = uint32_t __attribute__((vector_size(16)));
using PixelMask = int32_t __attribute__((vector_size(16)));
using Depths = uint16_t __attribute__((vector_size(8)));
using DepthMask = int16_t __attribute__((vector_size(8)));
using Wide = int64_t __attribute__((vector_size(16)));  // two 32.32 texel coordinates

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

// The whole parts (the upper halves) of four 32.32 coordinates.
Pixels WholeParts(Wide first, Wide second) {
  return __builtin_shufflevector(reinterpret_cast<Pixels>(first), reinterpret_cast<Pixels>(second),
                                 1, 3, 5, 7);
}

Lanes LowPixels(Pixels p) {
  const Bytes b = reinterpret_cast<Bytes>(p);
  return reinterpret_cast<Lanes>(
      __builtin_shufflevector(b, Bytes{}, 0, 16, 1, 17, 2, 18, 3, 19, 4, 20, 5, 21, 6, 22, 7, 23));
}
Lanes HighPixels(Pixels p) {
  const Bytes b = reinterpret_cast<Bytes>(p);
  return reinterpret_cast<Lanes>(__builtin_shufflevector(b, Bytes{}, 8, 24, 9, 25, 10, 26, 11, 27,
                                                         12, 28, 13, 29, 14, 30, 15, 31));
}
Pixels Join(Lanes low, Lanes high) {  // every lane already below 256
#if defined(__SSE2__)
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
#if defined(__SSE2__)
  // (v + 128) x 257 / 65536: the high half of one product.
  return reinterpret_cast<Lanes>(
      _mm_mulhi_epu16(reinterpret_cast<__m128i>(v + 128), _mm_set1_epi16(257)));
#else
  v += 127;
  return (v + 1 + (v >> 8)) >> 8;
#endif
}

// Modulate for four pixels: each channel times the diffuse colour's (alpha kept).
Pixels Modulate(Pixels colour, Lanes factors) {
  return Join(RoundedDivideBy255(LowPixels(colour) * factors),
              RoundedDivideBy255(HighPixels(colour) * factors));
}

bool All(PixelMask m) {
  const Wide halves = reinterpret_cast<Wide>(m);
  return (halves[0] & halves[1]) == -1;
}

// BlendOver for four pixels.
Pixels BlendOver(Pixels colour, Pixels target) {
  auto blend = [](Lanes c, Lanes t) {
    const Lanes a = __builtin_shufflevector(c, c, 3, 3, 3, 3, 7, 7, 7, 7);
    return RoundedDivideBy255(c * a + t * (255 - a));
  };
  return Join(blend(LowPixels(colour), LowPixels(target)),
              blend(HighPixels(colour), HighPixels(target)));
}

enum class Sampling { Point, Bilinear };
enum class Blending { None, Cutout, Alpha };  // Cutout: every alpha is 0 or 255
enum class Depth { None, WriteOnly, Test };   // WriteOnly: every pixel passes

template <Sampling kSampling, bool kModulate, Blending kBlending, Depth kDepth>
void Rows(const TexturedSpans& spans, const SpanRow* rows, size_t rowCount) {
  // Everything in locals: the stores below could otherwise alias the record.
  const uint32_t* const texels = spans.texels;
  const int shift = spans.widthShift;
  const int64_t maskX = spans.maskX, maskY = spans.maskY;
  const int64_t ds = spans.ds, dt = spans.dt;
  const uint32_t diffuse = spans.diffuse;
  const uint16_t z = spans.z;
  const bool depthWrite = spans.depthWrite;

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
  // Point sampling keeps the coordinates of the next four pixels in vectors.
  const Wide sOffsets01 = {0, ds}, sOffsets23 = {2 * ds, 3 * ds};
  const Wide tOffsets01 = {0, dt}, tOffsets23 = {2 * dt, 3 * dt};
  const Wide sStep = Wide{} + 4 * ds, tStep = Wide{} + 4 * dt;
  Wide s01 = {}, s23 = {}, t01 = {}, t23 = {};
  auto start = [&](int64_t rowS, int64_t rowT) {
    s = rowS;
    t = rowT;
    if constexpr (kSampling == Sampling::Point) {
      s01 = Wide{s, s} + sOffsets01;
      s23 = Wide{s, s} + sOffsets23;
      t01 = Wide{t, t} + tOffsets01;
      t23 = Wide{t, t} + tOffsets23;
    }
  };
  auto skip4 = [&] {
    if constexpr (kSampling == Sampling::Point) {
      s01 += sStep;
      s23 += sStep;
      t01 += tStep;
      t23 += tStep;
    } else {
      s += 4 * ds;
      t += 4 * dt;
    }
  };
  auto finish4 = [&] {  // the scalar coordinates for the pixels left over
    if constexpr (kSampling == Sampling::Point) {
      s = s01[0];
      t = t01[0];
    }
  };
  const Pixels wrapX = Pixels{} + static_cast<uint32_t>(maskX);
  const Pixels wrapY = Pixels{} + static_cast<uint32_t>(maskY);
  auto sample4 = [&] {  // four pixels' texels, stepping on
    if constexpr (kSampling == Sampling::Bilinear) {
      // One by one into registers; a vector built through memory would stall.
      const uint32_t c0 = sample(), c1 = sample(), c2 = sample(), c3 = sample();
      return Pixels{c0, c1, c2, c3};
    } else {
      const Pixels x = WholeParts(s01, s23) & wrapX;
      const Pixels y = WholeParts(t01, t23) & wrapY;
      const Wide at = reinterpret_cast<Wide>((y << shift) | x);
      skip4();
      const uint64_t at01 = static_cast<uint64_t>(at[0]), at23 = static_cast<uint64_t>(at[1]);
      const uint32_t c0 = texels[static_cast<uint32_t>(at01)], c1 = texels[at01 >> 32];
      const uint32_t c2 = texels[static_cast<uint32_t>(at23)], c3 = texels[at23 >> 32];
      return Pixels{c0, c1, c2, c3};
    }
  };
  const uint16_t r = (diffuse >> 16) & 255, g = (diffuse >> 8) & 255, b = diffuse & 255;
  const Lanes factors = {b, g, r, 255, b, g, r, 255};
  const Depths zs = {z, z, z, z};

  for (const SpanRow* row = rows; row != rows + rowCount; ++row) {
    uint32_t* const out = spans.colour + row->offset;
    uint16_t* const depth = spans.depth + (kDepth == Depth::None ? 0 : row->offset);
    const int64_t count = row->count;
    start(row->s, row->t);
    int64_t n = 0;
#pragma GCC unroll 2
    for (; n + 4 <= count; n += 4) {
      PixelMask shown = {-1, -1, -1, -1};
      if constexpr (kDepth == Depth::WriteOnly) Store(depth + n, zs);
      if constexpr (kDepth == Depth::Test) {
        const Depths stored = Load<Depths>(depth + n);
        const DepthMask passes = zs <= stored;
        if (Load<uint64_t>(&passes) == 0) {
          skip4();
          continue;
        }
        const Depths keep = reinterpret_cast<Depths>(passes);
        if (depthWrite) Store(depth + n, (zs & keep) | (stored & ~keep));
        shown = __builtin_convertvector(passes, PixelMask);
      }
      Pixels colour = sample4();
      if constexpr (kModulate) colour = Modulate(colour, factors);
      const Pixels target = Load<Pixels>(out + n);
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
      colour |= 0xFF000000u;
      if constexpr (kDepth == Depth::Test || kBlending != Blending::None) {
        const Pixels keep = reinterpret_cast<Pixels>(shown);
        colour = (colour & keep) | (target & ~keep);
      }
      Store(out + n, colour);
    }
    finish4();
    for (; n < count; ++n) {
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
    }
  }
}

using RowLoop = void (*)(const TexturedSpans&, const SpanRow*, size_t);

template <Sampling kSampling, bool kModulate, Blending kBlending>
RowLoop PickDepth(Depth depth) {
  switch (depth) {
    case Depth::None:
      return Rows<kSampling, kModulate, kBlending, Depth::None>;
    case Depth::WriteOnly:
      return Rows<kSampling, kModulate, kBlending, Depth::WriteOnly>;
    case Depth::Test:
      break;
  }
  return Rows<kSampling, kModulate, kBlending, Depth::Test>;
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
RowLoop PickModulate(bool modulate, Blending blending, Depth depth) {
  return modulate ? PickBlending<kSampling, true>(blending, depth)
                  : PickBlending<kSampling, false>(blending, depth);
}

// The loop for the rows' kind, run over them.
void DrawRows(const TexturedSpans& spans, const SpanRow* rows, size_t rowCount) {
  const bool point = !spans.bilinear;
  // Bilinear samples mix alphas, so only point samples of a cutout texture stay cutout.
  const Blending blending = !spans.blend            ? Blending::None
                            : spans.cutout && point ? Blending::Cutout
                                                    : Blending::Alpha;
  const Depth depth = spans.depth == nullptr ? Depth::None
                      : spans.depthPasses    ? Depth::WriteOnly
                                             : Depth::Test;
  const bool modulate = spans.diffuse != 0xFFFFFFFFu;
  const RowLoop loop = point ? PickModulate<Sampling::Point>(modulate, blending, depth)
                             : PickModulate<Sampling::Bilinear>(modulate, blending, depth);
  loop(spans, rows, rowCount);
}

}  // namespace

}  // namespace gfx3d
