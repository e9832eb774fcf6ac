/*
 * Draws shapes into one byte per pixel and hands the result to the bitmap encoder. The shapes test
 * pixels one by one and store them through Put, which drops those off the sheet, so no shape clips
 * itself. Later shapes overwrite earlier ones, and whatever none touches stays kBackground.
 */
#include "examples/generator/sheet.h"

#include <algorithm>
#include <cstdint>

#include "celldata/bitmap8_writer.h"

namespace {

// Twice the signed area of (a, b, p): which side of the edge a-b the point p lies on.
int64_t Edge(int64_t ax, int64_t ay, int64_t bx, int64_t by, int64_t px, int64_t py) {
  return (bx - ax) * (py - ay) - (by - ay) * (px - ax);
}

}  // namespace

Sheet::Sheet(int width, int height)
    : width_(width),
      height_(height),
      pixels_(static_cast<size_t>(width) * static_cast<size_t>(height), kBackground) {}

uint8_t Sheet::At(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return kBackground;
  return pixels_[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)];
}

void Sheet::Put(int x, int y, uint8_t colour) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  pixels_[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)] = colour;
}

void Sheet::FillRect(int x1, int y1, int x2, int y2, uint8_t colour) {
  for (int y = y1; y < y2; ++y) {
    for (int x = x1; x < x2; ++x) Put(x, y, colour);
  }
}

void Sheet::FillRoundRect(int x1, int y1, int x2, int y2, int radius, uint8_t colour) {
  // Capped at half the shorter side, so a 10 by 6 rectangle takes at most 3. A larger radius would
  // cross the bounds of the clamps below, which std::clamp does not allow.
  radius = std::min({radius, (x2 - x1) / 2, (y2 - y1) / 2});
  for (int y = y1; y < y2; ++y) {
    for (int x = x1; x < x2; ++x) {
      // Distance from the nearest corner centre, in half pixels.
      int cx = std::clamp(2 * x + 1, 2 * (x1 + radius), 2 * (x2 - radius));
      int cy = std::clamp(2 * y + 1, 2 * (y1 + radius), 2 * (y2 - radius));
      int dx = 2 * x + 1 - cx;
      int dy = 2 * y + 1 - cy;
      // Both sides are in half pixels, hence the 4. With radius 2 at corner (0, 0), pixel (0, 0)
      // gives 9 + 9 = 18 > 16 and stays out, while (1, 0) gives 1 + 9 = 10 and is drawn.
      if (dx * dx + dy * dy <= 4 * radius * radius) Put(x, y, colour);
    }
  }
}

void Sheet::FillDisc(int cx, int cy, int radius, uint8_t colour) {
  FillEllipse(cx, cy, radius, radius, colour);
}

void Sheet::FillEllipse(int cx, int cy, int rx, int ry, uint8_t colour) {
  if (rx <= 0 || ry <= 0) return;
  const int64_t rx2 = int64_t{rx} * rx;
  const int64_t ry2 = int64_t{ry} * ry;
  for (int y = cy - ry; y <= cy + ry; ++y) {
    for (int x = cx - rx; x <= cx + rx; ++x) {
      const int64_t dx = x - cx;
      const int64_t dy = y - cy;
      // The ellipse equation multiplied out, to avoid division. Distances run from pixel (cx, cy)
      // itself, so radius 1 covers five pixels in a plus shape.
      if (dx * dx * ry2 + dy * dy * rx2 <= rx2 * ry2) Put(x, y, colour);
    }
  }
}

void Sheet::FillTriangle(int x0, int y0, int x1, int y1, int x2, int y2, uint8_t colour) {
  const int left = std::min({x0, x1, x2});
  const int right = std::max({x0, x1, x2});
  const int top = std::min({y0, y1, y2});
  const int bottom = std::max({y0, y1, y2});
  // Pixel centres in half pixels, so the corners are even and the centres odd.
  const int64_t ax = 2 * x0, ay = 2 * y0, bx = 2 * x1, by = 2 * y1, qx = 2 * x2, qy = 2 * y2;
  // The corners may come in either order; the signs are turned below so that inside is never
  // negative.
  const bool clockwise = Edge(ax, ay, bx, by, qx, qy) >= 0;
  for (int y = top; y < bottom; ++y) {
    for (int x = left; x < right; ++x) {
      const int64_t px = 2 * x + 1, py = 2 * y + 1;
      int64_t e0 = Edge(ax, ay, bx, by, px, py);
      int64_t e1 = Edge(bx, by, qx, qy, px, py);
      int64_t e2 = Edge(qx, qy, ax, ay, px, py);
      if (!clockwise) {
        e0 = -e0;
        e1 = -e1;
        e2 = -e2;
      }
      // Zero counts as inside, so triangles that share an edge both paint the centres lying on it.
      if (e0 >= 0 && e1 >= 0 && e2 >= 0) Put(x, y, colour);
    }
  }
}

void Sheet::Line(int x0, int y0, int x1, int y1, int radius, uint8_t colour) {
  // Bresenham's walk, one pen dot a step.
  const int dx = x1 > x0 ? x1 - x0 : x0 - x1;
  // Kept at or below zero, so that error can hold the sum of both distances.
  const int dy = y1 > y0 ? y0 - y1 : y1 - y0;
  const int sx = x0 < x1 ? 1 : -1;
  const int sy = y0 < y1 ? 1 : -1;
  int error = dx + dy;
  for (;;) {
    FillDisc(x0, y0, radius, colour);
    if (x0 == x1 && y0 == y1) break;
    // Taken once, before either test, because a step may move both ways: (0, 0) to (2, 1) goes
    // through (1, 1).
    const int twice = 2 * error;
    if (twice >= dy) {
      error += dy;
      x0 += sx;
    }
    if (twice <= dx) {
      error += dx;
      y0 += sy;
    }
  }
}

std::string Sheet::EncodeBmp(const Palette& palette) const {
  bitmap8::Palette colours{};
  for (size_t i = 0; i < palette.size(); ++i)
    colours[i] = uint32_t{palette[i].r} << 16 | uint32_t{palette[i].g} << 8 | palette[i].b;
  return bitmap8::EncodeFile(width_, height_, colours, pixels_.data());
}
