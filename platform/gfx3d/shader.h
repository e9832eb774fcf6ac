// The pixel stage: what every pixel of one primitive shares (its sampler, depth and blend
// states), the exact per-pixel path (depth test, texture x diffuse, blend, write), and the
// hand-off of the usual triangle's rows to the fast row loops.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/gfx3d/device_state.h"
#include "platform/gfx3d/pixel_rules.h"
#include "platform/gfx3d/sampling.h"
#include "platform/gfx3d/screen.h"
#include "platform/gfx3d/spans.h"

namespace gfx3d {

struct TexturePoint {
  double u, v;
};

// Texel coordinates stepped along a row: the first pixel's and the change a pixel, 32.32
// fixed point.
struct TexelSteps {
  bool on = false;
  int64_t s = 0, t = 0, ds = 0, dt = 0;
};

struct Shader {
  DeviceState* d = nullptr;
  Sampler sampler;
  bool blend = false;
  Blend src = Blend::One, dst = Blend::Zero;
  bool depthTest = false, depthWrite = false;
  Compare zfunc = Compare::LessEqual;

  // Depth test (and write); false when the pixel is hidden.
  bool Depth(size_t index, double z) const {
    if (!depthTest) return true;
    const uint16_t zq = QuantizeDepth(z);
    uint16_t& stored = d->depth[index];
    if (zfunc == Compare::LessEqual ? zq > stored : !DepthPasses(zfunc, zq, stored)) return false;
    if (depthWrite) {
      stored = zq;
      d->depthFloor = std::min(d->depthFloor, zq);
    }
    return true;
  }

  // Blends into the back buffer, which keeps no alpha: it reads as opaque.
  void Write(size_t index, uint32_t colour) const {
    uint32_t& target = d->colour[index];
    if (!blend) {
      target = colour | 0xFF000000u;
      return;
    }
    const uint32_t srcA = colour >> 24, dstA = target >> 24;
    const uint32_t fs = BlendFactor(src, srcA, dstA), fd = BlendFactor(dst, srcA, dstA);
    if (fs == 255 && fd == 0) {
      target = colour | 0xFF000000u;
      return;
    }
    if (fs == 0 && fd == 255) return;
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
      out |= BlendChannel((colour >> shift) & 255, fs, (target >> shift) & 255, fd) << shift;
    }
    target = out | 0xFF000000u;
  }

  // One pixel: depth test, texture x diffuse, blend, write. diffuse is 0xAARRGGBB.
  void Pixel(size_t index, double z, double u, double v, uint32_t diffuse) const {
    if (!Depth(index, z)) return;
    if (sampler.texels == nullptr) {
      Write(index, diffuse);
      return;
    }
    Write(index, Colour(sampler.Sample(u, v), diffuse));
  }

  // Texture x diffuse, without the arithmetic for the usual opaque white.
  static uint32_t Colour(uint32_t texel, uint32_t diffuse) {
    return diffuse == 0xFFFFFFFFu ? texel : Modulate(texel, diffuse);
  }

  // Whether a triangle with one colour, no perspective, these texture coordinates at its
  // vertices and these planes (z, u, v first: the value at the first vertex and its change
  // a pixel along x and y) can go to the fast row loops, and their set-up if so.
  bool PrepareRows(const TexturePoint corners[3], const double* base, const double* ddx,
                   const double* ddy, uint32_t diffuse, TexturedSpans* spans) const;

  // Where the fast loops' rows start in the texture, from texture coordinates (At).
  RowStarts TextureStarts() const {
    RowStarts r;
    r.width = static_cast<double>(sampler.width), r.height = static_cast<double>(sampler.height);
    r.inverseWidth = sampler.inverseWidth, r.inverseHeight = sampler.inverseHeight;
    r.bilinear = sampler.linear;
    return r;
  }
  // The same from pixels (Row), given the planes of u and v: the value at the first vertex,
  // at origin, and the change a pixel along x and y.
  RowStarts Starts(const double* base, const double* ddx, const double* ddy, double originX,
                   double originY) const {
    RowStarts r = TextureStarts();
    r.uBase = base[kU], r.uDx = ddx[kU], r.uDy = ddy[kU];
    r.vBase = base[kV], r.vDx = ddx[kV], r.vDy = ddy[kV];
    r.originX = originX, r.originY = originY;
    return r;
  }

  // The texel steps of a row without perspective whose first pixel has texture coordinates
  // u, v, given the planes' change a pixel along it (ddx, z, u, v first): off where texels
  // are not stepped in fixed point (no texture, a size not a power of two, steps over four
  // texels, coordinates beyond range).
  TexelSteps Stepping(double u, double v, const double* ddx) const;

  // Pixel, with the texture sampled at 32.32 fixed-point texel coordinates (Stepping's).
  void SteppedPixel(size_t index, double z, int64_t s, int64_t t, uint32_t diffuse) const {
    if (!Depth(index, z)) return;
    const uint32_t texel = sampler.linear ? sampler.BilinearFixed(s, t) : sampler.PointFixed(s, t);
    Write(index, Colour(texel, diffuse));
  }
};

// The shader of the device's states, sampling with the minification filter or the
// magnification one.
Shader MakeShader(DeviceState& d, bool minify);

}  // namespace gfx3d
