#include "platform/gfx3d/spans.h"

namespace gfx3d {

namespace {

constexpr uint32_t kLowLanes = 0x00FF00FFu;  // blue and red, or green and alpha, as 16-bit lanes

// v / 255 for each 16-bit lane, exact for lanes up to 65153.
uint32_t DivideLanesBy255(uint32_t v) {
  return ((v + 0x00010001u + ((v >> 8) & kLowLanes)) >> 8) & kLowLanes;
}

uint32_t Modulate(uint32_t colour, const uint8_t (*table)[256]) {
  return (colour & 0xFF000000u) | uint32_t{table[2][(colour >> 16) & 255]} << 16 |
         uint32_t{table[1][(colour >> 8) & 255]} << 8 | table[0][colour & 255];
}

template <bool kBilinear, bool kModulate, bool kBlend, bool kDepth>
void Span(const TexturedSpan& span) {
  uint32_t* out = span.colour;
  uint16_t* depth = span.depth;
  const uint32_t* texels = span.texels;
  const int shift = span.widthShift;
  const int64_t maskX = span.maskX, maskY = span.maskY;
  int64_t s = span.s, t = span.t;
  for (int64_t n = 0; n < span.count; ++n, s += span.ds, t += span.dt) {
    if constexpr (kDepth) {
      if (span.z > depth[n]) continue;
      if (span.depthWrite) depth[n] = span.z;
    }
    uint32_t colour;
    if constexpr (kBilinear) {
      const int64_t x0 = (s >> 32) & maskX, y0 = (t >> 32) & maskY;
      const int64_t x1 = (x0 + 1) & maskX, y1 = (y0 + 1) & maskY;
      const uint32_t fx = static_cast<uint32_t>(((s & 0xFFFFFFFF) + (1 << 23)) >> 24);
      const uint32_t fy = static_cast<uint32_t>(((t & 0xFFFFFFFF) + (1 << 23)) >> 24);
      const uint32_t* row0 = texels + (y0 << shift);
      const uint32_t* row1 = texels + (y1 << shift);
      colour = BlendTexels(row0[x0], row0[x1], row1[x0], row1[x1], fx, fy);
    } else {
      colour = texels[(((t >> 32) & maskY) << shift) | ((s >> 32) & maskX)];
    }
    if constexpr (kModulate) colour = Modulate(colour, span.modulate);
    if constexpr (kBlend) {
      const uint32_t a = colour >> 24;
      if (a == 0) continue;
      if (a != 255) colour = BlendOver(colour, out[n]);
    }
    out[n] = colour | 0xFF000000u;
  }
}

using SpanLoop = void (*)(const TexturedSpan&);

template <bool kBilinear, bool kModulate, bool kBlend>
SpanLoop PickDepth(bool depth) {
  return depth ? Span<kBilinear, kModulate, kBlend, true> : Span<kBilinear, kModulate, kBlend, false>;
}

template <bool kBilinear, bool kModulate>
SpanLoop PickBlend(bool blend, bool depth) {
  return blend ? PickDepth<kBilinear, kModulate, true>(depth)
               : PickDepth<kBilinear, kModulate, false>(depth);
}

template <bool kBilinear>
SpanLoop PickModulate(bool modulate, bool blend, bool depth) {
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

void DrawTexturedSpan(const TexturedSpan& span) {
  const bool modulate = span.modulate != nullptr, depth = span.depth != nullptr;
  const SpanLoop loop = span.bilinear ? PickModulate<true>(modulate, span.blend, depth)
                                      : PickModulate<false>(modulate, span.blend, depth);
  loop(span);
}

}  // namespace gfx3d
