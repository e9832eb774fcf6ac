/*
 * Refills the twelve preview texture slots from numbered image files in the data folder, releasing
 * each old texture just before its replacement is loaded.
 */
#include "celleditor/bitmaps.h"

#include <string>

#include "celldata/cell_file.h"
#include "celleditor/preview_window.h"
#include "celleditor/render/renderer.h"

namespace celleditor {

std::array<TextureDiv*, 12> bitmapTextures{};

int ReloadBitmaps() {
  if (!RendererReady()) return 0;
  CDirectDraw& dd = *PreviewRenderer();
  dd.LendRecords(&bitmapTextures);
  for (size_t i = 0; i < bitmapTextures.size(); ++i) {
    CDirectDraw::ReleaseTextureDiv(bitmapTextures[i]);
    // File numbers start at one: slot 0 takes image1.bmp, slot 11 image12.bmp.
    const std::string path = dataFolder + "image" + std::to_string(i + 1) + ".bmp";
    bitmapTextures[i] = dd.LoadTextureDiv(path.c_str(), nullptr);
  }
  return 1;
}

}  // namespace celleditor
