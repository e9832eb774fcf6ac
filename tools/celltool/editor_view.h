// The cell editor as celltool uses it: its tables, its bitmap slots and its renderer on a
// device without a window. The preview frame is the editor's own (DrawPreviewFrame over
// the editor's state); a game frame is the renderer's DrawCell with every layer bright.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "celldata/cell_data.h"
#include "platform/gfx3d/device.h"
#include "tools/celltool/png_image.h"

namespace celltool {

// The editor's state for a preview; each field left as it is takes the editor's state at
// start: 100 %, white, 移動, layer 1, no mirrors.
struct PreviewSettings {
  int cell = 0;
  int zoomIndex = 3;  // the zoom radios 25, 50, 75, 100, 200, 400 %
  uint32_t background = 0xFFF0F0F0u;
  int mode = 0;   // the mode radios: move, rect, center, rotate, scalex, scaley
  int layer = 0;  // 0..7
  bool mirrorX = false, mirrorY = false;
};

// The preview's clear colour for white, black, purple or cyan; 0 for any other word.
uint32_t BackgroundByName(std::string_view name);

class EditorView {
 public:
  EditorView() = default;
  ~EditorView();
  EditorView(const EditorView&) = delete;
  EditorView& operator=(const EditorView&) = delete;

  // Puts the document into the editor's tables, makes the renderer of width x height and
  // loads the bitmaps from folder as the editor does after a load. False when no renderer.
  bool Open(const CellDataFile& doc, const std::string& folder, int width, int height);

  // One preview frame (the renderer must be 480 x 360), as the editor paints it.
  Picture Preview(const PreviewSettings& settings);

  // One frame of the linked run from cell `first`, every layer bright, no axes or marks,
  // moved by (x, y) cell pixels, on `clear`. The back buffer stays valid until the next frame.
  gfx3d::PixelView DrawRun(int first, int32_t x, int32_t y, uint32_t clear);

  // Which of the twelve bitmaps the view loaded.
  std::array<bool, 12> LoadedBitmaps() const;

  int width() const { return width_; }
  int height() const { return height_; }
  // The cell origin's pixel in a frame that is not moved.
  int originX() const { return width_ / 2; }
  int originY() const { return height_ * 2 / 3; }

 private:
  bool open_ = false;
  int width_ = 0, height_ = 0;
};

}  // namespace celltool
