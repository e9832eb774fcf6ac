// The 256-colour bitmap loader of the cell editor's renderer: a character's 8-bit
// palettised bitmaps as 32-bit pixels with alpha, ready to be copied into textures.
// Every problem is a line on the debug output; the user sees only the caller's report.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "celldata/bitmap8.h"

namespace celleditor {

// A converted palette: 0xAARRGGBB per entry. Index 255 and every black entry are 0
// (transparent black), every other colour has alpha 255.
using Palette = std::array<uint32_t, 256>;

// Reads the palette of the bitmap `fileName` into `palette`. 1 on success, 0 otherwise
// (palette then unchanged).
int GetPallet(const char* fileName, Palette* palette);

// A bitmap as its file stores it: the rows and their layout, with its palette converted.
struct IndexedBitmap {
  bitmap8::RowLayout layout;
  bitmap8::RowBlock rows;
  Palette palette{};

  // The indices of picture row y (0 is the top row), width of them.
  const uint8_t* Row(uint64_t y) const {
    return rows.get() + (layout.topRowFirst ? y : layout.rows - 1 - y) * layout.stride;
  }
};

// Load256Bitmapbits without the conversion to 32 bits: the same reads, the same lines and
// the same result, the picture left as indices for a caller that converts it straight into
// another format. On failure `bitmap` is left as it was.
int ReadIndexedBitmap(IndexedBitmap* bitmap, const char* fileName, const char* paletteFileName);

// Reads the 8-bit bitmap `fileName` as width x height 32-bit values, top row first, each
// row exactly width values long. The colours come from the palette of `paletteFileName`, or
// of the bitmap itself when that is null. A bitmap stored top row first (negative height)
// is loaded right side up, and `height` is then its number of rows. Any size whose pixels
// fit in memory loads; a file too short for the rows its header declares fails as a short
// read, before anything is allocated.
// 1 with the three outputs stored, or 0 with none of them written. The picture is a vector
// the caller owns, so nothing is freed by hand.
// The renderer calls this as its own operation (CDirectDraw::Load256Bitmapbits); it touches
// none of the renderer's state, so it lives here as a plain function.
int Load256Bitmapbits(std::vector<uint32_t>* picture, int32_t* width, int32_t* height,
                      const char* fileName, const char* paletteFileName);

}  // namespace celleditor
