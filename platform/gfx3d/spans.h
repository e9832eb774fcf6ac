// The rasterizer's fast loops for the usual triangle of a frame: a power-of-two texture
// stepped in 32.32 fixed point, one vertex colour, opaque writes or source-alpha blending,
// and one depth for the whole triangle (or no depth test), drawn row by row. They give the
// same pixels as the general per-pixel path: their arithmetic is that of pixel_rules.h,
// a group of four or eight pixels at a time.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/gfx3d/pixel_rules.h"

namespace gfx3d {

// What every row of one textured triangle shares.
struct TexturedSpans {
  uint32_t* colour = nullptr;  // the back buffer
  uint16_t* depth = nullptr;   // the depth buffer, or null when the rows are not depth-tested
  uint16_t z = 0;              // passes where z <= the stored depth
  bool depthWrite = false;
  bool depthPasses = false;          // every pixel passes (z lies before all stored depths):
                                     // the depths are only written
  const uint32_t* texels = nullptr;  // 0xAARRGGBB rows
  int widthShift = 0;                // the texture is 1 << widthShift texels wide
  int64_t maskX = 0, maskY = 0;      // width - 1, height - 1
  int64_t ds = 0, dt = 0;            // texel steps a pixel, 32.32 fixed point
  bool bilinear = false;             // coordinates then count from texel centres
  uint32_t diffuse = 0xFFFFFFFFu;    // the vertex colour, 0xAARRGGBB; its alpha is not used
  bool blend = false;                // source alpha over the back buffer, else opaque
  bool cutout = false;               // every texel's alpha is 0 or 255
  size_t pixels = 0;  // the buffers' length: a row's last pixels may be drawn as part of a
                      // group of pixels reaching past its end (those rewritten as they are)
                      // where the buffers are that long; 0 when not known
  // One byte a pixel, or null: pixels a later draw has already replaced (0xFF), which these
  // rows leave alone, marking those they replace in turn. Only for rows that replace pixels
  // (ReplacesPixels); the buffer is as long as the back buffer, and where the rows write
  // depths, a covered pixel holds z already (what covered it wrote the same depth).
  uint8_t* covered = nullptr;
};

// How a triangle's rows meet the back buffer and the depth buffer.
enum class SpanBlending {
  None,    // the sample is written
  Cutout,  // every sample's alpha is 0 or 255: written where opaque, else left
  Alpha,   // source alpha over the back buffer
};
enum class SpanDepth {
  None,       // no depth buffer, or one that is neither tested nor written
  WriteOnly,  // every pixel passes: its depth is only written
  Test,
};

inline SpanBlending BlendingOf(const TexturedSpans& spans) {
  // Bilinear samples mix alphas, so only point samples of a cutout texture stay cutout.
  if (!spans.blend) return SpanBlending::None;
  return spans.cutout && !spans.bilinear ? SpanBlending::Cutout : SpanBlending::Alpha;
}
inline SpanDepth DepthOf(const TexturedSpans& spans) {
  if (spans.depth == nullptr) return SpanDepth::None;
  return spans.depthPasses ? SpanDepth::WriteOnly : SpanDepth::Test;
}

// Whether each of the rows' pixels ends either as the sample alone or as it was, whatever the
// back buffer held, and no depth is read: such rows may be drawn after the ones that follow
// them, with covered, when those write the same depths.
inline bool ReplacesPixels(const TexturedSpans& spans) {
  return BlendingOf(spans) != SpanBlending::Alpha && DepthOf(spans) != SpanDepth::Test;
}

// One row: where it starts in the buffers, its length and its first texel coordinates.
struct SpanRow {
  size_t offset = 0;  // pixels from the start of the buffers
  int64_t count = 0;
  int64_t s = 0, t = 0;  // 32.32 fixed point
};

// The pixels a triangle covers in one row of the target: count of them from column left.
struct RowSpan {
  int32_t y, left, count;
};

// Where the rows of one triangle start in its texture: the planes of u and v over the
// screen, counted from the first vertex, and the size of the texture, a power of two.
struct RowStarts {
  double uBase = 0, uDx = 0, uDy = 0, vBase = 0, vDx = 0, vDy = 0;
  double originX = 0, originY = 0;  // the first vertex
  double width = 1, height = 1, inverseWidth = 1, inverseHeight = 1;
  bool bilinear = false;  // coordinates then count from texel centres

  // The row of count pixels at index whose first pixel has texture coordinates u, v.
  SpanRow At(size_t index, int64_t count, double u, double v) const {
    const double centre = bilinear ? 0.5 : 0.0;
    return {index, count, WrappedFixed(u * width - centre, width, inverseWidth),
            WrappedFixed(v * height - centre, height, inverseHeight)};
  }
  // The row of count pixels at index whose first pixel is (x, y) on the target.
  SpanRow Row(size_t index, int64_t count, int64_t x, int64_t y) const {
    const double lx = static_cast<double>(x) - originX, ry = static_cast<double>(y) - originY;
    return At(index, count, uBase + uDx * lx + uDy * ry, vBase + vDx * lx + vDy * ry);
  }
};

// Draws the rows with the loops built for the fastest instruction set the CPU has, or with
// the baseline loops when the environment says CELL_GFX3D_ISA=baseline (read once a run).
void DrawTexturedSpans(const TexturedSpans& spans, const SpanRow* rows, size_t rowCount);

}  // namespace gfx3d
