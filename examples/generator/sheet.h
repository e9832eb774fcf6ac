// An 8-bit picture sheet drawn with integer shapes (so the output is the same on every
// machine) and written as an uncompressed 256-colour Windows bitmap.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct Rgb {
  uint8_t r, g, b;
};

using Palette = std::array<Rgb, 256>;

// Palette index 255 is the background that the tools treat as transparent.
inline constexpr uint8_t kBackground = 255;

class Sheet {
 public:
  Sheet(int width, int height);

  int width() const { return width_; }
  int height() const { return height_; }
  uint8_t At(int x, int y) const;

  // Every shape covers the pixels whose centres lie inside it; pixels off the sheet are
  // ignored. Right and bottom edges are exclusive.
  void FillRect(int x1, int y1, int x2, int y2, uint8_t colour);
  void FillRoundRect(int x1, int y1, int x2, int y2, int radius, uint8_t colour);
  void FillDisc(int cx, int cy, int radius, uint8_t colour);
  void FillEllipse(int cx, int cy, int rx, int ry, uint8_t colour);
  void FillTriangle(int x0, int y0, int x1, int y1, int x2, int y2, uint8_t colour);
  // A line of round pen dots of the given radius.
  void Line(int x0, int y0, int x1, int y1, int radius, uint8_t colour);

  // The bitmap file in the layout the editors read (bitmap8::EncodeFile).
  std::string EncodeBmp(const Palette& palette) const;

 private:
  void Put(int x, int y, uint8_t colour);

  int width_;
  int height_;
  std::vector<uint8_t> pixels_;  // top row first
};
