// The fast row loops' source, built once for each instruction set: the file that includes it
// includes that set's vector operations first (spans_vector_sse2.h or spans_vector_avx2.h),
// all of it in the file's own unnamed namespace. The arithmetic is integer throughout, so
// every build gives the same pixels: those of pixel_rules.h, a group of pixels at a time.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>

#include "platform/gfx3d/pixel_rules.h"
#include "platform/gfx3d/spans.h"

namespace gfx3d {
namespace {

// Every product below (a channel times a factor of at most 255, or the sum of two such
// products whose factors add up to 255) is at most 65025, where the divisions by 255 are
// exact.

// The pixel numbers within a group of the coordinates in the two halves.
constexpr int HalfPixel(bool second, int i) { return (i / 2) * 4 + (second ? 2 : 0) + i % 2; }

// Whether every lane of a mask is set, or none.
bool All(PixelMask m) {
  const Wide halves = reinterpret_cast<Wide>(m);
  int64_t all = -1;
  for (int i = 0; i < kGroup / 2; ++i) all &= halves[i];
  return all == -1;
}
bool None(DepthMask m) {
  uint64_t words[sizeof m / 8];
  __builtin_memcpy(words, &m, sizeof m);
  uint64_t any = 0;
  for (uint64_t w : words) any |= w;
  return any == 0;
}

// A bit for each whole group from cover on, as many groups as given (at most 64): set where
// the group has a pixel that is not covered.
using CoverWord = std::conditional_t<kGroup == 8, uint64_t, uint32_t>;
uint64_t OpenGroups(const uint8_t* cover, int64_t groups) {
  uint64_t open = 0;
  int64_t g = 0;
  for (; g + 4 <= groups; g += 4) open |= uint64_t{FourOpen(cover + g * kGroup)} << g;
  for (; g < groups; ++g) {
    open |= uint64_t{Load<CoverWord>(cover + g * kGroup) != ~CoverWord{0}} << g;
  }
  return open;
}

// Modulate for a group: each channel times the diffuse colour's (alpha kept).
Pixels Modulate(Pixels colour, Lanes factors) {
  return Join(RoundedDivideBy255(LowPixels(colour) * factors),
              RoundedDivideBy255(HighPixels(colour) * factors));
}

// BlendOver for a group.
Lanes BlendLanes(Lanes c, Lanes t) {
  const Lanes a = AlphaLanes(c);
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
  return ((LowerHalves(first, second) >> 23) + 1) >> 1;  // (low + 2^23) >> 24 in 32 bits
}

// The vertical step of the filter for the channels of one pixel of each lane half: upper x
// (256 - fy) + lower x fy, rounded back to 0 to 255 as RoundWeighted. Each row's sum (at most
// 65280) is taken 32768 lower, so that the pairs multiply as signed words: the offset adds
// back as 32768 x 256. weights holds 256 - fy and fy of the pixel.
template <bool kHigh>
Sums Vertical(Lanes upper, Lanes lower, Pixels weights) {
  const Sums sum = MultiplyPairs<kHigh>(upper ^ 0x8000, lower ^ 0x8000, weights);
  return (sum + (32768 * 256 + 32768)) >> 16;
}

// BlendTexels for a group: the four texels around each sample and its fractions.
Pixels BlendGroup(Pixels c00, Pixels c10, Pixels c01, Pixels c11, Pixels fx, Pixels fy) {
  const Pixels wy = (256 - fy) | (fy << 16);  // the pair of vertical weights of each pixel
  // Horizontally first: each row's sum of two texels' channels times 256 - fx and fx.
  const Pixels left = 256 - fx, leftBoth = left | (left << 16), rightBoth = fx | (fx << 16);
  const Lanes lowLeft = PixelLanes<false>(leftBoth), lowRight = PixelLanes<false>(rightBoth);
  const Lanes highLeft = PixelLanes<true>(leftBoth), highRight = PixelLanes<true>(rightBoth);
  const Lanes upperLow = LowPixels(c00) * lowLeft + LowPixels(c10) * lowRight;
  const Lanes lowerLow = LowPixels(c01) * lowLeft + LowPixels(c11) * lowRight;
  const Lanes upperHigh = HighPixels(c00) * highLeft + HighPixels(c10) * highRight;
  const Lanes lowerHigh = HighPixels(c01) * highLeft + HighPixels(c11) * highRight;
  const Lanes low = Narrow(Vertical<false>(upperLow, lowerLow, Broadcast<0>(wy)),
                           Vertical<true>(upperLow, lowerLow, Broadcast<1>(wy)));
  const Lanes high = Narrow(Vertical<false>(upperHigh, lowerHigh, Broadcast<2>(wy)),
                            Vertical<true>(upperHigh, lowerHigh, Broadcast<3>(wy)));
  return Join(low, high);
}

// What a loop is built for: the rows' sampling, vertex colour, blending and depth, and
// whether it skips the pixels spans.covered marks (marking those it writes; only for rows
// that ReplacesPixels).
struct RowKind {
  bool bilinear = false;
  bool modulate = false;  // the vertex colour is not opaque white
  SpanBlending blending = SpanBlending::None;
  SpanDepth depth = SpanDepth::None;
  bool covered = false;
};

// The walk over one triangle's rows a group of pixels at a time: what every group shares,
// in vectors, and the coordinates of the next group.
struct GroupWalk {
  const uint32_t* texels;
  int shift;
  Pixels wrapX, wrapY;
  Wide sA = {}, sB = {}, tA = {}, tB = {};          // the next group's coordinates, by halves
  Wide sOffsetsA, sOffsetsB, tOffsetsA, tOffsetsB;  // of each pixel from the group's first
  int64_t ds, dt;
  Lanes factors;  // the vertex colour's channels, alpha 255
  Depths zs;
  bool depthWrite;

  explicit GroupWalk(const TexturedSpans& spans)
      : texels(spans.texels),
        shift(spans.widthShift),
        wrapX(Pixels{} + static_cast<uint32_t>(spans.maskX)),
        wrapY(Pixels{} + static_cast<uint32_t>(spans.maskY)),
        ds(spans.ds),
        dt(spans.dt),
        depthWrite(spans.depthWrite) {
    for (int i = 0; i < kGroup / 2; ++i) {
      sOffsetsA[i] = HalfPixel(false, i) * ds;
      sOffsetsB[i] = HalfPixel(true, i) * ds;
      tOffsetsA[i] = HalfPixel(false, i) * dt;
      tOffsetsB[i] = HalfPixel(true, i) * dt;
    }
    const uint32_t d = spans.diffuse;
    const uint16_t r = (d >> 16) & 255, g = (d >> 8) & 255, b = d & 255;
    for (int i = 0; i < kVectorBytes / 2; i += 4) {
      factors[i] = b;
      factors[i + 1] = g;
      factors[i + 2] = r;
      factors[i + 3] = 255;
    }
    zs = Depths{} + spans.z;
  }

  void Start(int64_t s, int64_t t) {
    sA = (Wide{} + s) + sOffsetsA;
    sB = (Wide{} + s) + sOffsetsB;
    tA = (Wide{} + t) + tOffsetsA;
    tB = (Wide{} + t) + tOffsetsB;
  }
  void Skip(int64_t groups) {
    const Wide sSkip = Wide{} + groups * kGroup * ds, tSkip = Wide{} + groups * kGroup * dt;
    sA += sSkip;
    sB += sSkip;
    tA += tSkip;
    tB += tSkip;
  }
  // The texels of the next group, stepping on.
  template <bool kBilinear>
  [[gnu::always_inline]] Pixels Sample() {
    const Pixels sWhole = UpperHalves(sA, sB), tWhole = UpperHalves(tA, tB);
    Pixels colour;
    if constexpr (kBilinear) {
      const Pixels fx = Fractions(sA, sB), fy = Fractions(tA, tB);
      const Pixels x0 = sWhole & wrapX, x1 = (sWhole + 1) & wrapX;
      const Pixels row0 = (tWhole & wrapY) << shift, row1 = ((tWhole + 1) & wrapY) << shift;
      colour = BlendGroup(Gather(texels, row0 | x0), Gather(texels, row0 | x1),
                          Gather(texels, row1 | x0), Gather(texels, row1 | x1), fx, fy);
    } else {
      colour = Gather(texels, ((tWhole & wrapY) << shift) | (sWhole & wrapX));
    }
    Skip(1);
    return colour;
  }
};

// One group of pixels at out, its depths at depth and its cover bytes at cover (each null
// where the kind has none), stepping the walk on by a group. Only the lanes of inRow when
// kPartial: the group reaches past the row's end, and its other pixels are rewritten as they
// are.
template <RowKind kKind, bool kPartial>
[[gnu::always_inline]] inline void DrawGroup(GroupWalk& walk, uint32_t* out, uint16_t* depth,
                                             uint8_t* cover, PixelMask inRow) {
  PixelMask shown = inRow;
  [[maybe_unused]] PixelMask covered{};
  if constexpr (kKind.covered) {
    // A group that later draws replaced whole is done: they wrote its depths as well.
    covered = CoverLanes(cover);
    if (All(covered | ~inRow)) {
      walk.Skip(1);
      return;
    }
    shown &= ~covered;
  }
  if constexpr (kKind.depth == SpanDepth::WriteOnly) {
    if constexpr (kPartial) {
      const Depths keep = reinterpret_cast<Depths>(__builtin_convertvector(inRow, DepthMask));
      Store(depth, (walk.zs & keep) | (Load<Depths>(depth) & ~keep));
    } else {
      Store(depth, walk.zs);
    }
  }
  if constexpr (kKind.depth == SpanDepth::Test) {
    const Depths stored = Load<Depths>(depth);
    DepthMask passes = walk.zs <= stored;
    if constexpr (kPartial) passes &= __builtin_convertvector(inRow, DepthMask);
    if (None(passes)) {
      walk.Skip(1);
      return;
    }
    const Depths keep = reinterpret_cast<Depths>(passes);
    if (walk.depthWrite) Store(depth, (walk.zs & keep) | (stored & ~keep));
    shown = __builtin_convertvector(passes, PixelMask);
  }
  Pixels colour = walk.Sample<kKind.bilinear>();
  if constexpr (kKind.modulate) colour = Modulate(colour, walk.factors);
  const Pixels target = Load<Pixels>(out);
  if constexpr (kKind.blending == SpanBlending::Cutout) {
    shown &= reinterpret_cast<PixelMask>(colour) >> 31;
  } else if constexpr (kKind.blending == SpanBlending::Alpha) {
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
  if constexpr (kKind.blending != SpanBlending::Cutout) colour |= 0xFF000000u;
  if constexpr (kPartial || kKind.depth == SpanDepth::Test ||
                kKind.blending != SpanBlending::None || kKind.covered) {
    colour = Select(shown, colour, target);
  }
  Store(out, colour);
  if constexpr (kKind.covered) StoreCover(cover, covered | shown);
}

// The whole groups of a row of count pixels that have a pixel left to draw, found from the
// cover bytes up to 64 groups at a time; the walk steps over the others at once. Returns
// the pixels the groups span.
template <RowKind kKind>
int64_t DrawOpenGroups(GroupWalk& walk, uint32_t* out, uint16_t* depth, uint8_t* cover,
                       int64_t count) {
  const PixelMask everyLane = PixelMask{} - 1;
  const int64_t whole = count / kGroup;
  for (int64_t first = 0; first < whole; first += 64) {
    const int64_t end = std::min<int64_t>(first + 64, whole);
    uint64_t open = OpenGroups(cover + first * kGroup, end - first);
    int64_t at = first;  // the group the walk is at
    while (open != 0) {
      const int64_t g = first + __builtin_ctzll(open);
      open &= open - 1;
      if (g != at) walk.Skip(g - at);
      const int64_t n = g * kGroup;
      DrawGroup<kKind, false>(walk, out + n, depth == nullptr ? nullptr : depth + n, cover + n,
                              everyLane);
      at = g + 1;
    }
    if (end != at) walk.Skip(end - at);
  }
  return whole * kGroup;
}

// Every whole group of a row of count pixels; returns the pixels they span.
template <RowKind kKind>
int64_t DrawWholeGroups(GroupWalk& walk, uint32_t* out, uint16_t* depth, int64_t count) {
  const PixelMask everyLane = PixelMask{} - 1;
  int64_t n = 0;
#pragma GCC unroll 2
  for (; n + kGroup <= count; n += kGroup) {
    DrawGroup<kKind, false>(walk, out + n, depth == nullptr ? nullptr : depth + n, nullptr,
                            everyLane);
  }
  return n;
}

// The last pixels of a row one by one, from texel coordinates s, t (where the buffers end
// before a group would).
template <RowKind kKind>
void DrawPixels(const TexturedSpans& spans, int64_t s, int64_t t, uint32_t* out, uint16_t* depth,
                uint8_t* cover, int64_t count) {
  const uint32_t* const texels = spans.texels;
  const int shift = spans.widthShift;
  const int64_t maskX = spans.maskX, maskY = spans.maskY;
  for (int64_t n = 0; n < count; ++n, s += spans.ds, t += spans.dt) {
    if constexpr (kKind.covered) {
      if (cover[n] != 0) continue;
    }
    if constexpr (kKind.depth == SpanDepth::WriteOnly) depth[n] = spans.z;
    if constexpr (kKind.depth == SpanDepth::Test) {
      if (spans.z > depth[n]) continue;
      if (spans.depthWrite) depth[n] = spans.z;
    }
    uint32_t colour;
    if constexpr (kKind.bilinear) {
      const int64_t x0 = (s >> 32) & maskX, x1 = (x0 + 1) & maskX;
      const int64_t row0 = ((t >> 32) & maskY) << shift, row1 = (((t >> 32) + 1) & maskY) << shift;
      colour = BlendTexels(texels[row0 | x0], texels[row0 | x1], texels[row1 | x0],
                           texels[row1 | x1], BilinearFraction(s), BilinearFraction(t));
    } else {
      colour = texels[(((t >> 32) & maskY) << shift) | ((s >> 32) & maskX)];
    }
    if constexpr (kKind.modulate) colour = gfx3d::Modulate(colour, spans.diffuse);
    if constexpr (kKind.blending == SpanBlending::Cutout) {
      if ((colour >> 24) == 0) continue;
    } else if constexpr (kKind.blending == SpanBlending::Alpha) {
      colour = gfx3d::BlendOver(colour, out[n]);
    }
    out[n] = colour | 0xFF000000u;
    if constexpr (kKind.covered) cover[n] = 0xFF;
  }
}

// The loop of one kind over the rows.
template <RowKind kKind>
void Rows(const TexturedSpans& spans, const SpanRow* rows, size_t rowCount) {
  GroupWalk walk(spans);
  const size_t pixels = spans.pixels;
  PixelMask laneNumbers;
  for (int i = 0; i < kGroup; ++i) laneNumbers[i] = i;
  for (const SpanRow* row = rows; row != rows + rowCount; ++row) {
    uint32_t* const out = spans.colour + row->offset;
    uint16_t* const depth = kKind.depth == SpanDepth::None ? nullptr : spans.depth + row->offset;
    uint8_t* const cover = kKind.covered ? spans.covered + row->offset : nullptr;
    const int64_t count = row->count;
    walk.Start(row->s, row->t);
    const int64_t n = kKind.covered ? DrawOpenGroups<kKind>(walk, out, depth, cover, count)
                                    : DrawWholeGroups<kKind>(walk, out, depth, count);
    if (n == count) continue;
    uint16_t* const depthAt = depth == nullptr ? nullptr : depth + n;
    uint8_t* const coverAt = cover == nullptr ? nullptr : cover + n;
    // The last pixels as one more group where the buffers reach that far.
    if (row->offset + static_cast<size_t>(n + kGroup) <= pixels) {
      const PixelMask inRow = laneNumbers < PixelMask{} + static_cast<int32_t>(count - n);
      DrawGroup<kKind, true>(walk, out + n, depthAt, coverAt, inRow);
      continue;
    }
    DrawPixels<kKind>(spans, walk.sA[0], walk.tA[0], out + n, depthAt, coverAt, count - n);
  }
}

// Every kind of loop by number: sampling, vertex colour, blending, depth and cover, each a
// digit. Covered loops exist only for rows that replace pixels; the other numbers with the
// cover digit set stand for the loop without it.
constexpr size_t kKinds = 2 * 2 * 3 * 3 * 2;
constexpr size_t KindNumber(const RowKind& k) {
  return (((size_t{k.bilinear} * 2 + size_t{k.modulate}) * 3 + static_cast<size_t>(k.blending)) *
              3 +
          static_cast<size_t>(k.depth)) *
             2 +
         size_t{k.covered};
}
constexpr RowKind KindOf(size_t number) {
  RowKind k;
  k.covered = number % 2 != 0;
  k.depth = static_cast<SpanDepth>(number / 2 % 3);
  k.blending = static_cast<SpanBlending>(number / 6 % 3);
  k.modulate = number / 18 % 2 != 0;
  k.bilinear = number / 36 != 0;
  k.covered = k.covered && k.blending != SpanBlending::Alpha && k.depth != SpanDepth::Test;
  return k;
}

using RowLoop = void (*)(const TexturedSpans&, const SpanRow*, size_t);
template <size_t... kNumbers>
constexpr std::array<RowLoop, kKinds> MakeLoops(std::index_sequence<kNumbers...>) {
  return {Rows<KindOf(kNumbers)>...};
}
constexpr std::array<RowLoop, kKinds> kLoops = MakeLoops(std::make_index_sequence<kKinds>{});

// The loop for the rows' kind, run over them.
void DrawRows(const TexturedSpans& spans, const SpanRow* rows, size_t rowCount) {
  RowKind kind;
  kind.bilinear = spans.bilinear;
  kind.modulate = spans.diffuse != 0xFFFFFFFFu;
  kind.blending = BlendingOf(spans);
  kind.depth = DepthOf(spans);
  kind.covered = spans.covered != nullptr && ReplacesPixels(spans);
  kLoops[KindNumber(kind)](spans, rows, rowCount);
}

}  // namespace
}  // namespace gfx3d
