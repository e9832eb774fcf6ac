#include "tools/celltool/game_view.h"

#include <algorithm>
#include <cmath>

namespace celltool {
namespace {

constexpr int64_t kSpare = 2;  // pixels around the computed box, for rounding at its edges

}  // namespace

Box RunBounds(const CellDataFile& doc, int first) {
  double minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
  for (int c = first; c < kTableEntries; ++c) {
    const CellDef& cell = doc.cells[c];
    for (const CellPart& part : cell.parts) {
      if (part.rect < 0 || part.rect >= kTableEntries) continue;
      const RectDef& rect = doc.rects[part.rect];
      if (rect.bitmap < 0 || rect.bitmap >= 12) continue;
      const double w = std::abs(static_cast<double>(rect.x2) - rect.x1),
                   h = std::abs(static_cast<double>(rect.y2) - rect.y1);
      if (w == 0 || h == 0) continue;
      if (!std::isfinite(part.scaleX) || !std::isfinite(part.scaleY)) continue;
      // The renderer's own degree in single precision.
      const double angle = static_cast<double>(static_cast<float>(part.angle) * 0.017453292f);
      const double cosA = std::cos(angle), sinA = std::sin(angle);
      const double corners[4][2] = {{0, 0}, {w, 0}, {0, h}, {w, h}};
      for (const auto& corner : corners) {
        // About the pivot: scaled, turned, then placed at the layer's position.
        const double px = (corner[0] - rect.centerX) * part.scaleX;
        const double py = (corner[1] - rect.centerY) * part.scaleY;
        const double x = px * cosA - py * sinA + rect.centerX + part.x;
        const double y = px * sinA + py * cosA + rect.centerY + part.y;
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
      }
    }
    if (c == kTableEntries - 1 || !(cell.linkFlags & kLinkNext)) break;
  }
  Box box;
  if (!(minX <= maxX) || !(minY <= maxY)) return box;
  const double limit = static_cast<double>(kMaxRunSide) / 2;
  box.left = static_cast<int64_t>(std::floor(std::clamp(minX, -limit, limit))) - kSpare;
  box.top = static_cast<int64_t>(std::floor(std::clamp(minY, -limit, limit))) - kSpare;
  box.right = static_cast<int64_t>(std::ceil(std::clamp(maxX, -limit, limit))) + kSpare;
  box.bottom = static_cast<int64_t>(std::ceil(std::clamp(maxY, -limit, limit))) + kSpare;
  return box;
}

namespace {

// A clear colour no point-sampled texel can give: the 5-bit channels of the textures widen
// to 0, 8, 16 .. 255, never 1.
constexpr uint32_t kKey = 0xFF010101u;

// A channel that a 5-bit texel channel widens to.
bool Widened(uint32_t channel) { return (channel & 7) == (channel >> 5); }

// Layers drawn smaller than their texels are sampled bilinearly, and their edges blend.
bool AnyMinified(const CellDataFile& doc, int first) {
  for (int c = first; c < kTableEntries; ++c) {
    for (const CellPart& part : doc.cells[c].parts) {
      if (!(std::abs(part.scaleX) >= 1.0f) || !(std::abs(part.scaleY) >= 1.0f)) return true;
    }
    if (!(doc.cells[c].linkFlags & kLinkNext)) break;
  }
  return false;
}

// The frames that cover the box, each drawn on `clear` and handed to take with the frame's
// place in the box.
template <typename Take>
void EachFrame(EditorView& view, int first, const Box& bounds, uint32_t clear, Take take) {
  const int boxW = static_cast<int>(bounds.Width()), boxH = static_cast<int>(bounds.Height());
  const int W = view.width(), H = view.height();
  for (int ty = 0; ty < boxH; ty += H) {
    for (int tx = 0; tx < boxW; tx += W) {
      // Cell point (left + tx, top + ty) on the frame's pixel (0, 0).
      const int32_t x = static_cast<int32_t>(-(bounds.left + tx) - view.originX());
      const int32_t y = static_cast<int32_t>(-(bounds.top + ty) - view.originY());
      take(view.DrawRun(first, x, y, clear), tx, ty, std::min(W, boxW - tx),
           std::min(H, boxH - ty));
    }
  }
}

// One pass on the key colour: every pixel is the key or an opaque texel. False when a pixel
// is neither (something blended), which the two passes must then resolve.
bool KeyPass(EditorView& view, int first, const Box& bounds, std::vector<uint32_t>& result) {
  const int boxW = static_cast<int>(bounds.Width());
  bool plain = true;
  EachFrame(
      view, first, bounds, kKey, [&](const gfx3d::PixelView& frame, int tx, int ty, int w, int h) {
        for (int r = 0; r < h && plain; ++r) {
          const uint32_t* in = frame.pixels + static_cast<size_t>(r) * frame.width;
          uint32_t* out = result.data() + static_cast<size_t>(ty + r) * boxW + tx;
          for (int c = 0; c < w; ++c) {
            const uint32_t p = in[c];
            if (p == kKey) {
              out[c] = 0;
              continue;
            }
            plain = plain && Widened(p >> 16 & 255) && Widened(p >> 8 & 255) && Widened(p & 255);
            out[c] = p | 0xFF000000u;
          }
        }
      });
  return plain;
}

// Two passes, on black and on white: a pixel covered by a part a shows colour * a on black
// and adds (1 - a) * 255 on white, so both together give its colour and alpha.
void TwoPasses(EditorView& view, int first, const Box& bounds, std::vector<uint32_t>& result) {
  const int boxW = static_cast<int>(bounds.Width());
  EachFrame(view, first, bounds, 0xFF000000u,
            [&](const gfx3d::PixelView& frame, int tx, int ty, int w, int h) {
              for (int r = 0; r < h; ++r) {
                std::copy_n(frame.pixels + static_cast<size_t>(r) * frame.width, w,
                            result.begin() + static_cast<ptrdiff_t>((ty + r) * boxW + tx));
              }
            });
  EachFrame(view, first, bounds, 0xFFFFFFFFu,
            [&](const gfx3d::PixelView& frame, int tx, int ty, int w, int h) {
              for (int r = 0; r < h; ++r) {
                const uint32_t* white = frame.pixels + static_cast<size_t>(r) * frame.width;
                uint32_t* out = result.data() + static_cast<size_t>(ty + r) * boxW + tx;
                for (int c = 0; c < w; ++c) {
                  const uint32_t b = out[c] & 0xFFFFFFu, wh = white[c] & 0xFFFFFFu;
                  if (b == wh) {
                    out[c] = 0xFF000000u | b;  // fully covered
                    continue;
                  }
                  int gap = 0;
                  for (int shift = 0; shift < 24; shift += 8)
                    gap += static_cast<int>(wh >> shift & 255) - static_cast<int>(b >> shift & 255);
                  const int alpha = std::clamp(255 - (gap + 1) / 3, 0, 255);
                  uint32_t pixel = static_cast<uint32_t>(alpha) << 24;
                  for (int shift = 0; alpha != 0 && shift < 24; shift += 8) {
                    const int value = static_cast<int>(b >> shift & 255) * 255 / alpha;
                    pixel |= static_cast<uint32_t>(std::min(value, 255)) << shift;
                  }
                  out[c] = alpha == 0 ? 0 : pixel;
                }
              }
            });
}

}  // namespace

GameFrame RenderRun(EditorView& view, const CellDataFile& doc, int first, const Box& bounds) {
  GameFrame frame;
  frame.picture.width = frame.picture.height = 1;
  frame.picture.pixels.assign(1, 0);
  if (bounds.Empty()) return frame;
  const int boxW = static_cast<int>(bounds.Width()), boxH = static_cast<int>(bounds.Height());
  // Reused from run to run: a sheet renders a thousand of them.
  static std::vector<uint32_t> result;
  result.resize(static_cast<size_t>(boxW) * boxH);
  if (AnyMinified(doc, first) || !KeyPass(view, first, bounds, result))
    TwoPasses(view, first, bounds, result);
  // Cut to the drawn pixels (transparent ones are all zero): each row from both ends.
  int left = boxW, right = -1, top = boxH, bottom = -1;
  for (int r = 0; r < boxH; ++r) {
    const uint32_t* row = result.data() + static_cast<size_t>(r) * boxW;
    int first = 0;
    while (first < boxW && row[first] == 0) ++first;
    if (first == boxW) continue;
    int last = boxW - 1;
    while (row[last] == 0) --last;
    left = std::min(left, first);
    right = std::max(right, last);
    top = std::min(top, r);
    bottom = r;
  }
  if (right < 0) return frame;
  frame.empty = false;
  Picture& picture = frame.picture;
  picture.width = right - left + 1;
  picture.height = bottom - top + 1;
  picture.pixels.clear();
  picture.pixels.reserve(static_cast<size_t>(picture.width) * picture.height);
  for (int r = 0; r < picture.height; ++r) {
    const auto row = result.begin() + static_cast<ptrdiff_t>((top + r) * boxW + left);
    picture.pixels.insert(picture.pixels.end(), row, row + picture.width);
  }
  frame.originX = static_cast<int>(-bounds.left - left);
  frame.originY = static_cast<int>(-bounds.top - top);
  return frame;
}

}  // namespace celltool
