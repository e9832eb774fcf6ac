// 2D drawing on window surfaces.
#include "platform/ui/draw.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "platform/ui/host.h"
#include "platform/ui/transcript.h"

namespace ui {

// Negative sizes become 0. The old picture is not kept: the whole surface takes the fill value.
void Surface::Resize(int w, int h, uint32_t fill) {
  width = std::max(w, 0);
  height = std::max(h, 0);
  pixels.assign(static_cast<size_t>(width) * height, fill);
}

DeviceContext::DeviceContext(Window* window) : window_(window), surface_(WindowSurface(window)) {}

// The host is told once, when the context is destroyed, however many pixels were drawn, and not at
// all when nothing changed.
DeviceContext::~DeviceContext() {
  if (changed_ && window_ != nullptr) CurrentHost().SurfaceChanged(*window_);
}

RasterOp DeviceContext::SetRasterOp(RasterOp op) { return std::exchange(rop_, op); }

uint32_t DeviceContext::SetPenColour(uint32_t colour) { return std::exchange(pen_, colour); }

void DeviceContext::Plot(int x, int y) {
  // Clips point by point, so lines and ellipses may run off the surface. A dialog has no surface,
  // and nothing is plotted there.
  if (surface_ == nullptr || !surface_->Contains(x, y)) return;
  uint32_t& pixel = surface_->At(x, y);
  switch (rop_) {
    case RasterOp::CopyPen:
      pixel = pen_ | 0xFF000000u;
      break;
    case RasterOp::Not:
      // Only the colour bits are inverted and alpha stays opaque: FF102030 becomes FFEFDFCF, and a
      // second pass brings it back.
      pixel = (~pixel & 0x00FFFFFFu) | 0xFF000000u;
      break;
    case RasterOp::Black:
      pixel = 0xFF000000u;
      break;
  }
  changed_ = true;
}

void DeviceContext::MoveTo(int x, int y) {
  penX_ = x;
  penY_ = y;
}

// Bresenham from the current position, leaving out the end point, so that the segments of
// a polyline touch each pixel once and an inverted figure drawn twice disappears.
void DeviceContext::LineTo(int x, int y) {
  int x0 = penX_, y0 = penY_;
  const int dx = std::abs(x - x0), dy = -std::abs(y - y0);
  const int sx = x0 < x ? 1 : -1, sy = y0 < y ? 1 : -1;
  // dy is held negative, so one error term serves both axes. From (0, 0) to (3, 1) it starts at 2
  // and the loop plots (0, 0), (1, 0) and (2, 1), then stops at the end point without plotting it.
  int error = dx + dy;
  while (x0 != x || y0 != y) {
    Plot(x0, y0);
    const int e2 = 2 * error;
    if (e2 >= dy) {
      error += dy;
      x0 += sx;
    }
    if (e2 <= dx) {
      error += dx;
      y0 += sy;
    }
  }
  MoveTo(x, y);
}

void DeviceContext::Ellipse(int left, int top, int right, int bottom) {
  if (right < left) std::swap(left, right);
  if (bottom < top) std::swap(top, bottom);
  // The outline lies within columns left..right-1 and rows top..bottom-1.
  const int lastX = right - 1, lastY = bottom - 1;
  if (lastX < left || lastY < top) return;
  // Centre and radii are measured between the outermost pixels: left 0 and right 5 give lastX 4,
  // cx 2.0 and a 2.0.
  const double cx = (left + lastX) / 2.0, cy = (top + lastY) / 2.0;
  const double a = (lastX - left) / 2.0, b = (lastY - top) / 2.0;
  std::vector<std::pair<int, int>> points;
  // Sweep columns and rows so that the outline has no gaps where it runs steeply.
  for (int x = left; x <= lastX; ++x) {
    // A box one column wide has a radius of 0; t is then set to 0 to avoid dividing by it.
    const double t = a > 0 ? (x - cx) / a : 0.0;
    // The clamp keeps the argument of sqrt from going negative if rounding takes t past 1.
    const double extent = b * std::sqrt(std::max(0.0, 1.0 - t * t));
    points.emplace_back(x, static_cast<int>(std::lround(cy - extent)));
    points.emplace_back(x, static_cast<int>(std::lround(cy + extent)));
  }
  for (int y = top; y <= lastY; ++y) {
    const double t = b > 0 ? (y - cy) / b : 0.0;
    const double extent = a * std::sqrt(std::max(0.0, 1.0 - t * t));
    points.emplace_back(static_cast<int>(std::lround(cx - extent)), y);
    points.emplace_back(static_cast<int>(std::lround(cx + extent)), y);
  }
  // The two sweeps find many of the same pixels. Each must be plotted once, because under
  // RasterOp::Not a second plot would undo the first and leave a hole.
  std::sort(points.begin(), points.end());
  points.erase(std::unique(points.begin(), points.end()), points.end());
  for (const auto& [x, y] : points) Plot(x, y);
}

void DeviceContext::FillRect(const Rect& rect, uint32_t colour) {
  if (surface_ == nullptr) return;
  // Clipping the rectangle first spares the loops a check for each pixel. The colour is written as
  // it is, whatever raster operation is set.
  const int left = std::max(rect.left, 0), top = std::max(rect.top, 0);
  const int right = std::min(rect.right, surface_->width);
  const int bottom = std::min(rect.bottom, surface_->height);
  for (int y = top; y < bottom; ++y) {
    for (int x = left; x < right; ++x) surface_->At(x, y) = colour | 0xFF000000u;
  }
  if (left < right && top < bottom) changed_ = true;
}

void DeviceContext::DrawText(const Rect& rect, std::string_view text) {
  if (window_ == nullptr) return;
  Transcribe("drawtext window=" + WindowName(window_) + " rect=" + std::to_string(rect.left) + "," +
             std::to_string(rect.top) + "," + std::to_string(rect.right) + "," +
             std::to_string(rect.bottom) + " " + Quote(text));
  CurrentHost().DrawText(*window_, rect, text);
}

void DeviceContext::DrawBitmap8(int x, int y, int w, int h, const Bitmap8View& bitmap, int srcX,
                                int srcRowFromBottom) {
  if (surface_ == nullptr || bitmap.width <= 0 || bitmap.height <= 0) return;
  const size_t stride = static_cast<size_t>(bitmap.Stride());
  // The data must hold a full stride for each row, so that the row and column checks below keep
  // the reads inside it. A width of 5 has a stride of 8.
  if (bitmap.rows.size() / stride < static_cast<size_t>(bitmap.height)) return;
  // Stored rows run upwards while j runs down the window: with h 4 and srcRowFromBottom 2, j 0
  // reads row 5 and j 3 reads row 2.
  for (int j = 0; j < h; ++j) {
    // The top destination row shows the highest source row of the block.
    const int row = srcRowFromBottom + (h - 1 - j);
    const int dy = y + j;
    if (row < 0 || row >= bitmap.height || dy < 0 || dy >= surface_->height) continue;
    const uint8_t* source = bitmap.rows.data() + static_cast<size_t>(row) * stride;
    for (int i = 0; i < w; ++i) {
      const int column = srcX + i;
      const int dx = x + i;
      if (column < 0 || column >= bitmap.width || dx < 0 || dx >= surface_->width) continue;
      const size_t entry = static_cast<size_t>(source[column]) * 4;
      uint32_t colour = Rgb(0, 0, 0);
      // The colour table may have fewer than 256 entries; a pixel whose entry lies past its end is
      // drawn black. Index 10 needs bytes 40 to 42, stored as blue, green, red.
      if (entry + 2 < bitmap.colours.size()) {
        colour = Rgb(bitmap.colours[entry + 2], bitmap.colours[entry + 1], bitmap.colours[entry]);
      }
      surface_->At(dx, dy) = colour;
      changed_ = true;
    }
  }
}

}  // namespace ui
