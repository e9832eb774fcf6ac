#include "platform/gfx3d/opaque_run.h"

#include <algorithm>

#include "platform/gfx3d/device_state.h"

namespace gfx3d {

namespace {

// Rows held at most before the run is drawn (a megabyte of them): a frame of thousands of
// layers is drawn as several runs, each exact on its own.
constexpr size_t kMaxRows = size_t{1} << 15;

}  // namespace

OpaqueRun::~OpaqueRun() { Release(); }

bool OpaqueRun::Joins(const TexturedSpans& spans) const {
  if (held_.empty()) return true;
  const TexturedSpans& first = held_.front().spans;
  const SpanDepth depth = DepthOf(spans);
  // Every held triangle writes the same depth, so the depths come out the same whichever
  // of them writes a pixel last.
  return spans.colour == first.colour && spans.pixels == first.pixels &&
         spans.depth == first.depth && depth == DepthOf(first) &&
         (depth == SpanDepth::None || spans.z == first.z);
}

void OpaqueRun::Add(const TexturedSpans& spans, const SpanRow* rows, size_t rowCount,
                    const std::shared_ptr<TextureData>& texture) {
  if (rowCount == 0) return;
  if (!Joins(spans) || rows_.size() + rowCount > kMaxRows) Draw();
  if (texture->heldBy != this) {
    if (texture->heldBy != nullptr) texture->heldBy->Draw();  // another device's run
    texture->heldBy = this;
    textures_.push_back(texture);
  }
  held_.push_back({spans, rows_.size(), rowCount});
  rows_.insert(rows_.end(), rows, rows + rowCount);
  for (size_t i = 0; i < rowCount; ++i) {
    firstPixel_ = std::min(firstPixel_, rows[i].offset);
    endPixel_ = std::max(endPixel_, rows[i].offset + static_cast<size_t>(rows[i].count));
  }
}

void OpaqueRun::Draw() {
  if (held_.empty()) return;
  if (held_.size() == 1) {
    DrawTexturedSpans(held_.front().spans, rows_.data(), rows_.size());
  } else {
    const size_t pixels = held_.front().spans.pixels;
    if (covered_.size() != pixels) covered_.assign(pixels, 0);
    for (auto held = held_.rbegin(); held != held_.rend(); ++held) {
      TexturedSpans spans = held->spans;
      spans.covered = covered_.data();
      DrawTexturedSpans(spans, rows_.data() + held->firstRow, held->rowCount);
    }
    endPixel_ = std::min(endPixel_, pixels);
    if (firstPixel_ < endPixel_) {
      std::fill(covered_.begin() + static_cast<ptrdiff_t>(firstPixel_),
                covered_.begin() + static_cast<ptrdiff_t>(endPixel_), 0);
    }
  }
  Release();
}

void OpaqueRun::Release() {
  for (const std::shared_ptr<TextureData>& texture : textures_) texture->heldBy = nullptr;
  textures_.clear();
  held_.clear();
  rows_.clear();
  firstPixel_ = SIZE_MAX;
  endPixel_ = 0;
}

}  // namespace gfx3d
