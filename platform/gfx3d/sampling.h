// The sampling stage: texel addresses wrap around the texture; a sample is the texel under
// it (point) or the four around it weighted (bilinear); the minification filter applies
// where a pixel covers more than about one texel, the magnification filter elsewhere.
#pragma once

#include <algorithm>
#include <cstdint>

#include "platform/gfx3d/device_state.h"
#include "platform/gfx3d/pixel_rules.h"

namespace gfx3d {

// Point sampling looks this far right of and below the pixel centre, so that a centre on
// a texel edge takes the texel on the side the fill rule covers: at 1:1 each pixel shows
// exactly its texel, whichever way the quad is turned or mirrored.
inline constexpr double kPointNudge = 1.0 / 256.0;  // pixels

// How fast the texture coordinates (0 to 1 across the texture) change a pixel along the
// screen's axes.
struct TextureGradient {
  double dudx, dvdx, dudy, dvdy;
};

// Whether a texture of this size is minified where its coordinates change this fast.
bool Minified(const TextureGradient& gradient, uint32_t width, uint32_t height);

struct Sampler {
  const uint32_t* texels = nullptr;  // null: nothing to sample
  int64_t width = 0, height = 0;
  double inverseWidth = 0, inverseHeight = 0;  // 1 / width, 1 / height: divided once
  bool pow2 = false;                           // both sizes are powers of two
  bool linear = false;                         // bilinear, else point
  bool cutout = false;                         // every texel's alpha is 0 or 255
  double pointBias = 0;                        // texels added to point-sampled coordinates (lines)

  int64_t Wrap(int64_t i, int64_t n) const {
    if (pow2) return i & (n - 1);
    const int64_t m = i % n;
    return m < 0 ? m + n : m;
  }

  // The texel under texel coordinates s, t.
  uint32_t PointAt(double s, double t) const {
    const int64_t x = Wrap(Floor(ClampFinite(s, -1e9, 1e9)), width);
    const int64_t y = Wrap(Floor(ClampFinite(t, -1e9, 1e9)), height);
    return texels[y * width + x];
  }

  uint32_t Point(double u, double v) const {
    return PointAt(u * static_cast<double>(width) + pointBias,
                   v * static_cast<double>(height) + pointBias);
  }

  // The four texels from (x0, y0) to (x1, y1), weighted by the fractions fx, fy.
  uint32_t Around(int64_t x0, int64_t x1, int64_t y0, int64_t y1, uint32_t fx, uint32_t fy) const {
    return BlendTexels(texels[y0 * width + x0], texels[y0 * width + x1], texels[y1 * width + x0],
                       texels[y1 * width + x1], fx, fy);
  }

  uint32_t Bilinear(double u, double v) const {
    const double s = ClampFinite(u * static_cast<double>(width) - 0.5, -1e9, 1e9);
    const double t = ClampFinite(v * static_cast<double>(height) - 0.5, -1e9, 1e9);
    const int64_t s0 = Floor(s), t0 = Floor(t);
    const uint32_t fx = BilinearFraction(s, static_cast<double>(s0));
    const uint32_t fy = BilinearFraction(t, static_cast<double>(t0));
    const int64_t x0 = Wrap(s0, width), x1 = Wrap(x0 + 1, width);
    const int64_t y0 = Wrap(t0, height), y1 = Wrap(y0 + 1, height);
    return Around(x0, x1, y0, y1, fx, fy);
  }

  uint32_t Sample(double u, double v) const { return linear ? Bilinear(u, v) : Point(u, v); }

  // Samples at 32.32 fixed-point texel coordinates of a power-of-two texture (counted from
  // texel centres when bilinear).
  uint32_t PointFixed(int64_t s, int64_t t) const {
    return texels[((t >> 32) & (height - 1)) * width + ((s >> 32) & (width - 1))];
  }
  uint32_t BilinearFixed(int64_t s, int64_t t) const {
    const int64_t maskX = width - 1, maskY = height - 1;
    const int64_t x0 = (s >> 32) & maskX, y0 = (t >> 32) & maskY;
    return Around(x0, (x0 + 1) & maskX, y0, (y0 + 1) & maskY, BilinearFraction(s),
                  BilinearFraction(t));
  }
};

// A sampler of the device's texture with the filter its states give for minifying or
// magnifying; one without texels when no texture is set or its texels are locked.
Sampler MakeSampler(DeviceState& d, bool minify);

}  // namespace gfx3d
