// The 256-colour bitmap loader of the cell editor's renderer: a character's 8-bit
// palettised bitmaps as 32-bit pixels with alpha, ready to be copied into textures.
// Every problem is a line on the debug output; the user sees only the caller's report.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace celleditor {

// A converted palette: 0xAARRGGBB per entry. Index 255 and every black entry are 0
// (transparent black), every other colour has alpha 255.
using Palette = std::array<uint32_t, 256>;

// Reads the palette of the bitmap `fileName` into `palette`. 1 on success, 0 otherwise
// (palette then unchanged).
int GetPallet(const char* fileName, Palette* palette);

// The largest block of stored pixel rows (stride x rows) a bitmap may have: 64 MiB, e.g.
// 8192 x 8192, so the picture stays within 256 MiB. Beyond it a bitmap is refused, never
// allocated; the rect editor's bitmap slots take the same bitmaps.
inline constexpr uint64_t kMaxRowBytes = uint64_t{64} << 20;

// Reads the 8-bit bitmap `fileName` as width x height 32-bit values, top row first, each
// row exactly width values long. The colours come from the palette of `paletteFileName`, or
// of the bitmap itself when that is null. A bitmap stored top row first (negative height)
// is loaded right side up, and `height` is then its number of rows.
// 1 with the three outputs stored, or 0 with none of them written. The picture is a vector
// the caller owns, so nothing is freed by hand.
// The renderer calls this as its own operation (CDirectDraw::Load256Bitmapbits); it touches
// none of the renderer's state, so it lives here as a plain function.
int Load256Bitmapbits(std::vector<uint32_t>* picture, int32_t* width, int32_t* height,
                      const char* fileName, const char* paletteFileName);

}  // namespace celleditor
