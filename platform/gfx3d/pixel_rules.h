// The arithmetic of one pixel, written once for every drawing path: the general per-pixel
// path, the fast row loops (whose vector forms must agree with these) and the loops' test
// reference. Channels are 0 to 255; colours are 0xAARRGGBB.
#pragma once

#include <algorithm>
#include <cstdint>

#include "platform/gfx3d/device.h"

namespace gfx3d {

// 1.0 in the 32.32 fixed-point texel coordinates of the row loops.
inline constexpr double kFixedOne = 4294967296.0;

// floor for values already clamped to a range that fits; cheaper than the library call.
inline int64_t Floor(double value) {
  const int64_t i = static_cast<int64_t>(value);
  return value < static_cast<double>(i) ? i - 1 : i;
}

// A texel coordinate of a texture of a power-of-two size, wrapped into the texture, in
// 32.32 fixed point; inverse is 1 / size, which is exact.
inline int64_t WrappedFixed(double coordinate, double size, double inverse) {
  return static_cast<int64_t>(
      (coordinate - static_cast<double>(Floor(coordinate * inverse)) * size) * kFixedOne);
}

// value clamped to [low, high], NaN taken as low: no NaN reaches an integer conversion.
constexpr double ClampFinite(double value, double low, double high) {
  return value > low ? (value < high ? value : high) : low;
}

// x / 255 rounded to nearest, for x up to 255 x 255 plus a little.
constexpr uint32_t DivideBy255(uint32_t x) { return (x + 127) / 255; }

// An interpolated colour channel as a byte.
constexpr uint32_t RoundChannel(double c) {
  return static_cast<uint32_t>(ClampFinite(c, 0.0, 255.0) + 0.5);
}

constexpr uint32_t PackColour(double a, double r, double g, double b) {
  return (RoundChannel(a) << 24) | (RoundChannel(r) << 16) | (RoundChannel(g) << 8) |
         RoundChannel(b);
}

// A depth of 0 to 1 as the 16-bit depth buffer stores it.
constexpr uint16_t QuantizeDepth(double z) {
  return static_cast<uint16_t>(ClampFinite(z, 0.0, 1.0) * 65535.0 + 0.5);
}

// Whether a pixel of depth z passes against the stored depth.
constexpr bool DepthPasses(Compare f, uint16_t z, uint16_t stored) {
  switch (f) {
    case Compare::Never:
      return false;
    case Compare::Less:
      return z < stored;
    case Compare::Equal:
      return z == stored;
    case Compare::LessEqual:
      return z <= stored;
    case Compare::Greater:
      return z > stored;
    case Compare::NotEqual:
      return z != stored;
    case Compare::GreaterEqual:
      return z >= stored;
    case Compare::Always:
      return true;
  }
  return false;
}

// Texture colour x diffuse colour, channel by channel; the alpha is the texture's.
constexpr uint32_t ModulateChannel(uint32_t texel, uint32_t diffuse) {
  return DivideBy255(texel * diffuse);
}
// An opaque white diffuse colour leaves the texel as it is.
constexpr uint32_t Modulate(uint32_t texel, uint32_t diffuse) {
  uint32_t colour = texel & 0xFF000000u;
  for (int shift = 0; shift < 24; shift += 8) {
    colour |= ModulateChannel((texel >> shift) & 255, (diffuse >> shift) & 255) << shift;
  }
  return colour;
}

// The weight (0 to 255) a blend factor gives a colour.
constexpr uint32_t BlendFactor(Blend f, uint32_t srcA, uint32_t dstA) {
  switch (f) {
    case Blend::Zero:
      return 0;
    case Blend::One:
      return 255;
    case Blend::SrcAlpha:
      return srcA;
    case Blend::InvSrcAlpha:
      return 255 - srcA;
    case Blend::DestAlpha:
      return dstA;
    case Blend::InvDestAlpha:
      return 255 - dstA;
  }
  return 0;
}

// One channel of source x fs + target x fd.
constexpr uint32_t BlendChannel(uint32_t source, uint32_t fs, uint32_t target, uint32_t fd) {
  return std::min<uint32_t>(255, DivideBy255(source * fs + target * fd));
}

// Source over target by the source's alpha, into the back buffer (which keeps no alpha).
constexpr uint32_t BlendOver(uint32_t colour, uint32_t target) {
  const uint32_t a = colour >> 24;
  uint32_t out = 0xFF000000u;
  for (int shift = 0; shift < 24; shift += 8) {
    out |= BlendChannel((colour >> shift) & 255, a, (target >> shift) & 255, 255 - a) << shift;
  }
  return out;
}

// Bilinear filtering. A sample's fractions fx, fy (0 to 256) are its distance past the
// texel centre to its upper left, rounded to 1/256 texel; from a coordinate in texels
// counted from texel centres, or from its 32.32 fixed-point form.
inline uint32_t BilinearFraction(double coordinate, double whole) {
  return static_cast<uint32_t>((coordinate - whole) * 256.0 + 0.5);
}
constexpr uint32_t BilinearFraction(int64_t fixed) {
  return static_cast<uint32_t>(((fixed & 0xFFFFFFFF) + (1 << 23)) >> 24);
}

// The weights of the four texels around the sample, adding up to 65536.
struct CornerWeights {
  uint32_t w00, w10, w01, w11;  // upper left, upper right, lower left, lower right
};
constexpr CornerWeights BilinearWeights(uint32_t fx, uint32_t fy) {
  return {(256 - fx) * (256 - fy), fx * (256 - fy), (256 - fx) * fy, fx * fy};
}

// A channel's weighted sum of four texels back to 0 to 255.
constexpr uint32_t RoundWeighted(uint32_t sum) { return (sum + 32768) >> 16; }

// The four texels around a sample, weighted. Two channels at a time in 32-bit lanes of a
// 64-bit word: each weighted sum stays below 255 x 65536 + 32768.
inline uint32_t BlendTexels(uint32_t c00, uint32_t c10, uint32_t c01, uint32_t c11, uint32_t fx,
                            uint32_t fy) {
  const CornerWeights w = BilinearWeights(fx, fy);
  auto spread = [](uint32_t c) {
    const uint64_t lanes = c & 0x00FF00FFu;
    return (lanes | lanes << 16) & 0x000000FF000000FFull;
  };
  auto mix = [&](int shift) {
    const uint64_t sum = spread(c00 >> shift) * w.w00 + spread(c10 >> shift) * w.w10 +
                         spread(c01 >> shift) * w.w01 + spread(c11 >> shift) * w.w11 +
                         0x0000800000008000ull;  // RoundWeighted in both lanes
    const uint64_t lanes = (sum >> 16) & 0x000000FF000000FFull;
    return static_cast<uint32_t>(lanes | lanes >> 16) & 0x00FF00FFu;
  };
  return mix(0) | mix(8) << 8;
}

}  // namespace gfx3d
