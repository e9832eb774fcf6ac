// 2D drawing into windows. Child windows keep a 32-bit backing surface that drawing and
// the 3D device write into and the hosts show. Dialogs have none: text drawn into a
// dialog is handed to the host (and transcribed).
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "platform/ui/ui.h"

namespace ui {

// 0xAARRGGBB pixels, top row first.
struct Surface {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;

  void Resize(int w, int h, uint32_t fill);
  bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
  uint32_t& At(int x, int y) { return pixels[static_cast<size_t>(y) * width + x]; }
  uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// The child window's backing surface; null for a dialog.
Surface* WindowSurface(Window* window);
// Tells the host that the surface changed outside a device context (the 3D device's present).
void SurfaceChanged(Window* window);

constexpr uint32_t Rgb(uint8_t r, uint8_t g, uint8_t b) {
  return 0xFF000000u | (uint32_t{r} << 16) | (uint32_t{g} << 8) | b;
}

enum class RasterOp {
  CopyPen,  // the pen's colour
  Not,      // inverts what is underneath; drawing twice restores it
  Black,    // black
};

// An 8-bit bitmap as stored in a bitmap file: rows bottom first, each padded to 4 bytes,
// with its colour table of blue, green, red, reserved entries.
struct Bitmap8View {
  int width = 0;
  int height = 0;                    // rows, positive
  std::span<const uint8_t> rows;     // stride x height bytes
  std::span<const uint8_t> colours;  // 4 bytes an entry
  int Stride() const { return (width + 3) / 4 * 4; }
};

// Drawing on one window. GDI rules: a line leaves out its end point, an ellipse is drawn
// inside its bounding box with the right and bottom edges left out.
class DeviceContext {
 public:
  DeviceContext(const DeviceContext&) = delete;
  DeviceContext& operator=(const DeviceContext&) = delete;

  Window* window() const { return window_; }

  RasterOp SetRasterOp(RasterOp op);       // returns the previous one
  uint32_t SetPenColour(uint32_t colour);  // one pixel wide; returns the previous colour

  void MoveTo(int x, int y);
  void LineTo(int x, int y);
  void Ellipse(int left, int top, int right, int bottom);  // outline only
  void FillRect(const Rect& rect, uint32_t colour);
  // Left-aligned from the top of the rectangle, one line per line feed, default colours.
  void DrawText(const Rect& rect, std::string_view text);
  // Copies w x h pixels 1:1 to (x, y), from column srcX and from row srcRowFromBottom
  // counted from the bottom row, as stored. Parts outside the bitmap are left alone.
  void DrawBitmap8(int x, int y, int w, int h, const Bitmap8View& bitmap, int srcX,
                   int srcRowFromBottom);

 protected:
  explicit DeviceContext(Window* window);
  ~DeviceContext();

 private:
  void Plot(int x, int y);

  Window* window_;
  Surface* surface_;
  RasterOp rop_ = RasterOp::CopyPen;
  uint32_t pen_ = Rgb(0, 0, 0);
  int penX_ = 0, penY_ = 0;
  bool changed_ = false;
};

// Drawing inside a paint message (BeginPaint ... EndPaint).
class PaintContext : public DeviceContext {
 public:
  explicit PaintContext(Window* window) : DeviceContext(window) {}
};

// Drawing outside painting: shows at once and causes no paint.
class WindowContext : public DeviceContext {
 public:
  explicit WindowContext(Window* window) : DeviceContext(window) {}
};

}  // namespace ui
