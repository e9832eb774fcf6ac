// The rasterizer's fast loops for the usual span of a frame: a power-of-two texture stepped
// in 32.32 fixed point, one vertex colour, opaque writes or source-alpha blending, and one
// depth for the whole span (or no depth test). They give the same pixels as the general
// per-pixel path.
#pragma once

#include <cstdint>

namespace gfx3d {

struct TexturedSpan {
  uint32_t* colour = nullptr;  // the span's first back-buffer pixel
  uint16_t* depth = nullptr;   // its first depth, or null when the span is not depth-tested
  uint16_t z = 0;              // passes where z <= the stored depth
  bool depthWrite = false;
  int64_t count = 0;
  const uint32_t* texels = nullptr;      // 0xAARRGGBB rows
  int widthShift = 0;                    // the texture is 1 << widthShift texels wide
  int64_t maskX = 0, maskY = 0;          // width - 1, height - 1
  int64_t s = 0, t = 0, ds = 0, dt = 0;  // texel coordinates and steps, 32.32 fixed point
  bool bilinear = false;                 // s and t then count from texel centres
  uint32_t diffuse = 0xFFFFFFFFu;        // the vertex colour, 0xAARRGGBB; its alpha is not used
  bool blend = false;                    // source alpha over the back buffer, else opaque
};

void DrawTexturedSpan(const TexturedSpan& span);

// The four texels around a sample, weighted by its fractions fx, fy (0 to 256).
uint32_t BlendTexels(uint32_t c00, uint32_t c10, uint32_t c01, uint32_t c11, uint32_t fx,
                     uint32_t fy);

// Source over target by the source's alpha; the back buffer keeps no alpha.
uint32_t BlendOver(uint32_t colour, uint32_t target);

}  // namespace gfx3d
