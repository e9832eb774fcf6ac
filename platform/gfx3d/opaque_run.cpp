#include "platform/gfx3d/opaque_run.h"

#include <algorithm>
#include <cstring>

#include "platform/gfx3d/device_state.h"

namespace gfx3d {

namespace {

// Rows held at most before the run is drawn (a megabyte of them): a frame of thousands of
// layers is drawn as several runs, each exact on its own.
constexpr size_t kMaxRows = size_t{1} << 15;

// Whether all count cover bytes from cover on are set. Every byte is looked at, without a
// branch on what it holds: whether a row is covered follows no pattern a branch could learn.
bool AllCovered(const uint8_t* cover, int64_t count) {
  using Block = uint64_t __attribute__((vector_size(16)));
  auto block = [cover](int64_t at) {
    Block b;
    std::memcpy(&b, cover + at, sizeof b);
    return b;
  };
  if (count >= 16) {
    Block all = block(count - 16);  // the last bytes, overlapping the blocks before
    for (int64_t n = 0; n + 16 <= count; n += 16) all &= block(n);
    return (all[0] & all[1]) == ~uint64_t{0};
  }
  uint64_t all = ~uint64_t{0};
  for (int64_t n = 0; n < count; ++n) all &= cover[n] != 0 ? ~uint64_t{0} : 0;
  return all == ~uint64_t{0};
}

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

void OpaqueRun::Add(const TexturedSpans& spans, const RowStarts& starts, const RowSpan* rows,
                    size_t rowCount, int width, const std::shared_ptr<TextureData>& texture) {
  if (rowCount == 0) return;
  if (!Joins(spans) || rows_.size() + rowCount > kMaxRows) Draw();
  const size_t firstRow = rows_.size();
  rows_.insert(rows_.end(), rows, rows + rowCount);
  if (texture->heldBy != this) {
    if (texture->heldBy != nullptr) texture->heldBy->Draw();  // another device's run
    texture->heldBy = this;
    textures_.push_back(texture);
  }
  width_ = width;
  held_.push_back({spans, starts, firstRow, rows_.size() - firstRow});
  const RowSpan& first = rows_[firstRow];
  const RowSpan& last = rows_.back();
  firstPixel_ = std::min(firstPixel_, static_cast<size_t>(first.y) * width + first.left);
  // None of the rows reaches past the target's right edge.
  endPixel_ = std::max(endPixel_, static_cast<size_t>(last.y + 1) * width);
}

void OpaqueRun::MakeRows(const Held& held, const uint8_t* covered) {
  const RowSpan* const rows = rows_.data() + held.firstRow;
  auto offset = [this](const RowSpan& row) {
    return static_cast<size_t>(row.y) * width_ + static_cast<size_t>(row.left);
  };
  // The rows still open first, listed without a branch on each, then their starts.
  open_.resize(held.rowCount);
  size_t count = 0;
  for (size_t i = 0; i < held.rowCount; ++i) {
    open_[count] = static_cast<uint32_t>(i);
    count += covered == nullptr || !AllCovered(covered + offset(rows[i]), rows[i].count);
  }
  spanRows_.resize(count);
  for (size_t k = 0; k < count; ++k) {
    const RowSpan& row = rows[open_[k]];
    spanRows_[k] = held.starts.Row(offset(row), row.count, row.left, row.y);
  }
}

void OpaqueRun::Draw() {
  if (held_.empty()) return;
  if (held_.size() == 1) {
    MakeRows(held_.front(), nullptr);
    DrawTexturedSpans(held_.front().spans, spanRows_.data(), spanRows_.size());
  } else {
    const size_t pixels = held_.front().spans.pixels;
    if (covered_.size() != pixels) covered_.assign(pixels, 0);
    for (auto held = held_.rbegin(); held != held_.rend(); ++held) {
      // Nothing is covered before the last triangle is drawn.
      MakeRows(*held, held == held_.rbegin() ? nullptr : covered_.data());
      if (spanRows_.empty()) continue;
      TexturedSpans spans = held->spans;
      spans.covered = covered_.data();
      DrawTexturedSpans(spans, spanRows_.data(), spanRows_.size());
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
