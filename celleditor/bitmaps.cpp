#include "celleditor/bitmaps.h"

// The renderer loads image1.bmp .. image12.bmp from dataFolder into its tile textures here.
// The preview has no renderer yet, so there is nothing to load them into.
int ReloadBitmaps() { return 0; }
