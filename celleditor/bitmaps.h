// The character's bitmaps as preview textures.
#pragma once

// Reloads the twelve bitmap slots from the folder of the cell data file last loaded.
// 0 when nothing was loaded for want of a usable renderer, 1 otherwise.
int ReloadBitmaps();
