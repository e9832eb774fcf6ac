// A picture as one of the editors' 8-bit bitmaps: what their loader shows transparent (index
// 255, and every entry of pure black) decided from the picture's own transparency, its
// palette order and indices kept where they can be.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "celldata/bitmap8_writer.h"
#include "tools/celltool/source_image.h"

namespace celltool {

inline constexpr int kTransparentIndex = 255;

struct EditorBitmap {
  int width = 0, height = 0;
  bitmap8::Palette palette{};    // 0x00RRGGBB; entry 255 is black
  std::vector<uint8_t> indices;  // rows top first
};

struct BitmapOptions {
  std::optional<int> transparentIndex;  // an indexed picture's index that is transparent
  bool liftBlack = false;               // pure black that is seen becomes (0, 0, 1)
};

struct BitmapConversion {
  bool converted = false;
  std::string problem;  // why not, when not converted
  EditorBitmap bitmap;
  uint64_t blackPixels = 0;  // pixels seen in the picture that the editors show transparent
  int colours = 0;           // the visible entries the pixels use
};

// The rules:
// - An indexed picture keeps its palette and its indices, except that its transparent
//   entries (alpha below 128, or options.transparentIndex) go to 255. In a BMP the editors
//   already read (image.backgroundAt255), entry 255 is transparent whatever its colour, as
//   they show it, unless options.transparentIndex names another. A picture whose entry 255
//   is transparent is in the editors' layout: its pure-black transparent entries stay where
//   they are, as the editors show them transparent there too, and entry 255 keeps its colour
//   (so the editors' bitmaps go to PNG and back, or to BMP again, unchanged). Otherwise
//   entry 255 is black.
// - A visible colour at 255 moves to the lowest index no pixel uses.
// - Colours get a palette in the order they first appear, rows top first; alpha below 128
//   is transparent. options.transparentIndex is refused for them.
// - More than 255 visible colours do not fit.
// - Visible pure black is counted in blackPixels, and with options.liftBlack becomes
//   (0, 0, 1).
BitmapConversion ToEditorBitmap(const SourceImage& image, const BitmapOptions& options);

// The editors' transparency as palette alphas: 0 for index 255 and every pure-black entry,
// 255 for the rest (for a PNG that shows what the editors show).
std::vector<uint32_t> PaletteWithTransparency(const bitmap8::Palette& palette);

}  // namespace celltool
