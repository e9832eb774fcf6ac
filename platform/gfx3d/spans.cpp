#include "platform/gfx3d/spans.h"

#include <cstring>

namespace gfx3d {

namespace {

constexpr uint32_t kLowLanes = 0x00FF00FFu;  // blue and red, or green and alpha, as 16-bit lanes

// v / 255 for each 16-bit lane, exact for lanes up to 65153.
uint32_t DivideLanesBy255(uint32_t v) {
  return ((v + 0x00010001u + ((v >> 8) & kLowLanes)) >> 8) & kLowLanes;
}

uint32_t Modulate(uint32_t colour, uint32_t diffuse) {
  uint32_t out = colour & 0xFF000000u;
  for (int shift = 0; shift < 24; shift += 8) {
    const uint32_t c = ((colour >> shift) & 255) * ((diffuse >> shift) & 255);
    out |= ((c + 127) / 255) << shift;
  }
  return out;
}

// Four pixels at a time: channels in 16-bit lanes, two pixels a vector. Every product
// below (a channel times a factor of at most 255, or two such products whose factors add
// up to 255, plus 127) stays below 65153, where the division by 255 is exact.
using Bytes = uint8_t __attribute__((vector_size(16)));
using Lanes = uint16_t __attribute__((vector_size(16)));
using Pixels = uint32_t __attribute__((vector_size(16)));
using Depths = uint16_t __attribute__((vector_size(8)));
using DepthMask = int16_t __attribute__((vector_size(8)));
using PixelMask = int32_t __attribute__((vector_size(16)));
using Wide = int64_t __attribute__((vector_size(16)));  // two 32.32 texel coordinates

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
  const Bytes l = reinterpret_cast<Bytes>(low), h = reinterpret_cast<Bytes>(high);
  return reinterpret_cast<Pixels>(
      __builtin_shufflevector(l, h, 0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30));
}
Lanes DivideBy255(Lanes v) { return (v + 1 + (v >> 8)) >> 8; }
Lanes Alphas(Lanes v) { return __builtin_shufflevector(v, v, 3, 3, 3, 3, 7, 7, 7, 7); }

// Each channel times the diffuse colour's (alpha kept).
Pixels Modulate(Pixels colour, Lanes factors) {
  return Join(DivideBy255(LowPixels(colour) * factors + 127),
              DivideBy255(HighPixels(colour) * factors + 127));
}

// Source over target by the source's alpha.
bool All(PixelMask m) {
  uint64_t halves[2];
  __builtin_memcpy(halves, &m, sizeof halves);
  return (halves[0] & halves[1]) == ~uint64_t{0};
}

[[gnu::always_inline]] inline Pixels BlendOver(Pixels colour, Pixels target) {
  auto blend = [](Lanes c, Lanes t) {
    const Lanes a = Alphas(c);
    return DivideBy255(c * a + t * (255 - a) + 127);
  };
  return Join(blend(LowPixels(colour), LowPixels(target)),
              blend(HighPixels(colour), HighPixels(target)));
}

template <bool kBilinear, bool kModulate, bool kBlend, bool kDepth>
void Rows(const TexturedSpans& spans, const SpanRow* rows, size_t rowCount) {
  // Everything in locals: the stores below could otherwise alias the record.
  const uint16_t z = spans.z;
  const bool depthWrite = spans.depthWrite;
  const bool passesAll = spans.depthPasses;  // depths are then only written
  const bool cutout = spans.cutout;
  const uint32_t* const texels = spans.texels;
  const int shift = spans.widthShift;
  const int rowShift = 32 - shift;
  const int64_t maskX = spans.maskX, maskRows = spans.maskY << shift;
  const int64_t ds = spans.ds, dt = spans.dt;
  const uint32_t diffuse = spans.diffuse;
  int64_t s = 0, t = 0;
  auto sample = [&] {
    uint32_t colour;
    if constexpr (kBilinear) {
      const int64_t x0 = (s >> 32) & maskX, x1 = (x0 + 1) & maskX;
      const int64_t row0 = (t >> rowShift) & maskRows;
      const int64_t row1 = (row0 + (maskX + 1)) & maskRows;
      const uint32_t fx = static_cast<uint32_t>(((s & 0xFFFFFFFF) + (1 << 23)) >> 24);
      const uint32_t fy = static_cast<uint32_t>(((t & 0xFFFFFFFF) + (1 << 23)) >> 24);
      colour = BlendTexels(texels[row0 | x0], texels[row0 | x1], texels[row1 | x0],
                           texels[row1 | x1], fx, fy);
    } else {
      colour = texels[((t >> rowShift) & maskRows) | ((s >> 32) & maskX)];
    }
    s += ds;
    t += dt;
    return colour;
  };

  const Lanes factors = {
      static_cast<uint16_t>(diffuse & 255),         static_cast<uint16_t>((diffuse >> 8) & 255),
      static_cast<uint16_t>((diffuse >> 16) & 255), 255,
      static_cast<uint16_t>(diffuse & 255),         static_cast<uint16_t>((diffuse >> 8) & 255),
      static_cast<uint16_t>((diffuse >> 16) & 255), 255};
  const Depths zs = {z, z, z, z};
  const Wide sOffsets01 = {0, ds}, sOffsets23 = {2 * ds, 3 * ds};
  const Wide tOffsets01 = {0, dt}, tOffsets23 = {2 * dt, 3 * dt};
  const Pixels wrapX = Pixels{} + static_cast<uint32_t>(maskX);
  const Pixels wrapY = Pixels{} + static_cast<uint32_t>(spans.maskY);
  for (const SpanRow* row = rows; row != rows + rowCount; ++row) {
    uint32_t* const out = spans.colour + row->offset;
    uint16_t* const depth = kDepth ? spans.depth + row->offset : nullptr;
    const int64_t count = row->count;
    s = row->s;
    t = row->t;
    int64_t n = 0;
    for (; n + 4 <= count; n += 4) {
      PixelMask shown = {-1, -1, -1, -1};
      if constexpr (kDepth) {
        if (passesAll) {
          __builtin_memcpy(depth + n, &zs, sizeof zs);
        } else {
          Depths stored;
          __builtin_memcpy(&stored, depth + n, sizeof stored);
          const DepthMask passes = zs <= stored;
          uint64_t any;
          __builtin_memcpy(&any, &passes, sizeof any);
          if (any == 0) {
            s += 4 * ds;
            t += 4 * dt;
            continue;
          }
          if (depthWrite) {
            const Depths kept = (zs & reinterpret_cast<Depths>(passes)) |
                                (stored & ~reinterpret_cast<Depths>(passes));
            __builtin_memcpy(depth + n, &kept, sizeof kept);
          }
          shown = __builtin_convertvector(passes, PixelMask);
        }
      }
      Pixels colour;
      if constexpr (kBilinear) {
        // Sampled one by one into registers; a vector built through memory would stall.
        const uint32_t c0 = sample(), c1 = sample(), c2 = sample(), c3 = sample();
        colour = Pixels{c0, c1, c2, c3};
      } else {
        // The four texel addresses at once, from the whole texel parts of the coordinates.
        const Pixels x = WholeParts(Wide{s, s} + sOffsets01, Wide{s, s} + sOffsets23) & wrapX;
        const Pixels y = WholeParts(Wide{t, t} + tOffsets01, Wide{t, t} + tOffsets23) & wrapY;
        const Pixels at = (y << shift) | x;
        colour = Pixels{texels[at[0]], texels[at[1]], texels[at[2]], texels[at[3]]};
        s += 4 * ds;
        t += 4 * dt;
      }
      if constexpr (kModulate) colour = Modulate(colour, factors);
      Pixels target;
      __builtin_memcpy(&target, out + n, sizeof target);
      if constexpr (kBlend) {
        // Texels fully opaque or fully clear need no arithmetic.
        const Pixels alpha = colour >> 24;
        const PixelMask opaque = alpha == 255;
        if (!kBilinear && cutout) {
          shown &= reinterpret_cast<PixelMask>(colour) >> 31;
        } else if (All(opaque | (alpha == 0))) {
          shown &= opaque;
        } else {
          colour = BlendOver(colour, target);
        }
      }
      colour |= 0xFF000000u;
      if constexpr (kDepth || kBlend) {
        const Pixels keep = reinterpret_cast<Pixels>(shown);
        colour = (colour & keep) | (target & ~keep);
      }
      __builtin_memcpy(out + n, &colour, sizeof colour);
    }
    for (; n < count; ++n) {
      if constexpr (kDepth) {
        if (!passesAll && z > depth[n]) {
          s += ds;
          t += dt;
          continue;
        }
        if (passesAll || depthWrite) depth[n] = z;
      }
      uint32_t colour = sample();
      if constexpr (kModulate) colour = Modulate(colour, diffuse);
      if constexpr (kBlend) colour = gfx3d::BlendOver(colour, out[n]);
      out[n] = colour | 0xFF000000u;
    }
  }
}

using RowLoop = void (*)(const TexturedSpans&, const SpanRow*, size_t);

template <bool kBilinear, bool kModulate, bool kBlend>
RowLoop PickDepth(bool depth) {
  return depth ? Rows<kBilinear, kModulate, kBlend, true>
               : Rows<kBilinear, kModulate, kBlend, false>;
}

template <bool kBilinear, bool kModulate>
RowLoop PickBlend(bool blend, bool depth) {
  return blend ? PickDepth<kBilinear, kModulate, true>(depth)
               : PickDepth<kBilinear, kModulate, false>(depth);
}

template <bool kBilinear>
RowLoop PickModulate(bool modulate, bool blend, bool depth) {
  return modulate ? PickBlend<kBilinear, true>(blend, depth)
                  : PickBlend<kBilinear, false>(blend, depth);
}

}  // namespace

uint32_t BlendTexels(uint32_t c00, uint32_t c10, uint32_t c01, uint32_t c11, uint32_t fx,
                     uint32_t fy) {
  const uint32_t w00 = (256 - fx) * (256 - fy), w10 = fx * (256 - fy);
  const uint32_t w01 = (256 - fx) * fy, w11 = fx * fy;
  // Two channels at a time in 32-bit lanes of a 64-bit word: each weighted sum stays below
  // 255 x 65536 + 32768.
  auto spread = [](uint32_t c) {
    const uint64_t lanes = c & kLowLanes;
    return (lanes | lanes << 16) & 0x000000FF000000FFull;
  };
  auto mix = [&](int shift) {
    const uint64_t sum = spread(c00 >> shift) * w00 + spread(c10 >> shift) * w10 +
                         spread(c01 >> shift) * w01 + spread(c11 >> shift) * w11 +
                         0x0000800000008000ull;
    const uint64_t lanes = (sum >> 16) & 0x000000FF000000FFull;
    return static_cast<uint32_t>(lanes | lanes >> 16) & kLowLanes;
  };
  return mix(0) | mix(8) << 8;
}

uint32_t BlendOver(uint32_t colour, uint32_t target) {
  const uint32_t a = colour >> 24, rest = 255 - a;
  const uint32_t blueRed = (colour & kLowLanes) * a + (target & kLowLanes) * rest + 0x007F007Fu;
  const uint32_t green = ((colour >> 8) & 255) * a + ((target >> 8) & 255) * rest + 127;
  return DivideLanesBy255(blueRed) | DivideLanesBy255(green) << 8;
}

void DrawTexturedSpans(const TexturedSpans& spans, const SpanRow* rows, size_t rowCount) {
  const bool modulate = spans.diffuse != 0xFFFFFFFFu, depth = spans.depth != nullptr;
  const RowLoop loop = spans.bilinear ? PickModulate<true>(modulate, spans.blend, depth)
                                      : PickModulate<false>(modulate, spans.blend, depth);
  loop(spans, rows, rowCount);
}

}  // namespace gfx3d
