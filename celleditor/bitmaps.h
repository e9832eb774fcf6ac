// The character's bitmaps as preview textures.
#pragma once

#include <array>

namespace celleditor {

struct TextureDiv;

// Slot i holds bitmap number i (the file image<i + 1>.bmp), null when absent.
extern std::array<TextureDiv*, 12> bitmapTextures;

// Reloads the twelve bitmap slots from the folder of the cell data file last loaded.
// 0 when nothing was loaded for want of a usable renderer, 1 otherwise.
int ReloadBitmaps();

}  // namespace celleditor
