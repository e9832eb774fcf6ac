// A run of triangles whose rows replace pixels whole (opaque or cutout texels, depths only
// written, all the same depth), held back and drawn last first. Each pixel of such a run ends
// as the last triangle that wrote it left it, so drawing in that order lets every earlier
// triangle skip the pixels already written, and the overdraw of stacked layers costs a test
// a group of pixels instead of a texel fetch and a blend a pixel. The pixels and depths come
// out exactly as drawing in order gives them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/gfx3d/spans.h"

namespace gfx3d {

struct TextureData;

class OpaqueRun {
 public:
  OpaqueRun() = default;
  ~OpaqueRun();  // drops what is held: the buffers go with it
  OpaqueRun(const OpaqueRun&) = delete;
  OpaqueRun& operator=(const OpaqueRun&) = delete;

  // Whether a triangle's rows may join the run, once what it holds is drawn if need be.
  static bool Takes(const TexturedSpans& spans) { return ReplacesPixels(spans); }
  // Holds a triangle that Takes, sampling texture's texels: its rows (in order down the
  // target, which is width pixels wide) and where they start in the texture.
  // Their starts are worked out when the run is drawn, and only for rows with a pixel not
  // covered by then. What the run held is drawn first when the triangle cannot join it
  // (another depth) or it has grown large.
  void Add(const TexturedSpans& spans, const RowStarts& starts, const RowSpan* rows,
           size_t rowCount, int width, const std::shared_ptr<TextureData>& texture);
  // Draws what is held, last first, and holds nothing after.
  void Draw();

 private:
  struct Held {
    TexturedSpans spans;
    RowStarts starts;
    size_t firstRow = 0, rowCount = 0;
  };
  bool Joins(const TexturedSpans& spans) const;
  // The fast loops' rows of a held triangle, leaving out those whose pixels are all
  // covered when covered is not null.
  void MakeRows(const Held& held, const uint8_t* covered);
  void Release();

  std::vector<Held> held_;
  std::vector<RowSpan> rows_;
  std::vector<SpanRow> spanRows_;  // one triangle's rows as it is drawn
  std::vector<uint32_t> open_;     // which of its rows have a pixel to draw
  int width_ = 0;                  // the target's width
  // The textures the held rows sample, kept alive and told to have the run drawn before
  // anything changes their texels.
  std::vector<std::shared_ptr<TextureData>> textures_;
  std::vector<uint8_t> covered_;                 // a byte a pixel, zero between draws
  size_t firstPixel_ = SIZE_MAX, endPixel_ = 0;  // the pixels the held rows reach
};

}  // namespace gfx3d
