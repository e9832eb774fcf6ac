// A linked run as the game shows it: every layer at full colour on a transparent
// background, cut to the drawn pixels, with the cell origin's place in the picture.
#pragma once

#include <cstdint>

#include "celldata/cell_data.h"
#include "tools/celltool/editor_view.h"
#include "tools/celltool/png_image.h"

namespace celltool {

// A box in cell pixels, right and bottom exclusive; empty when right <= left.
struct Box {
  int64_t left = 0, top = 0, right = 0, bottom = 0;
  bool Empty() const { return right <= left || bottom <= top; }
  int64_t Width() const { return right - left; }
  int64_t Height() const { return bottom - top; }
};

// Every pixel the run from cell `first` can draw lies in this box (a few pixels to spare),
// cut to the largest picture celltool renders.
Box RunBounds(const CellDataFile& doc, int first);

// The frames runs are drawn in, by render and sheet alike so that both give the same pixels:
// the cell origin on pixel (128, 256) of each.
inline constexpr int kGameFrameWidth = 256;
inline constexpr int kGameFrameHeight = 384;

// The largest side of a rendered run, in pixels.
inline constexpr int64_t kMaxRunSide = 8192;

struct GameFrame {
  Picture picture;               // cut to the drawn pixels; 1 x 1 transparent when nothing is drawn
  int originX = 0, originY = 0;  // the cell origin's pixel in the picture
  bool empty = true;             // nothing was drawn
};

// Renders the box of the run in frames of the view's size. A run whose layers are all
// point-sampled takes one pass on a key colour no texel has; others (and any frame where
// something blended) take two, on black and on white, so that coverage comes back as alpha.
GameFrame RenderRun(EditorView& view, const CellDataFile& doc, int first, const Box& bounds);

// The run from cell `first` as the game shows it, on a view opened at the game frame's size.
inline GameFrame RenderGameRun(EditorView& view, const CellDataFile& doc, int first) {
  return RenderRun(view, doc, first, RunBounds(doc, first));
}

}  // namespace celltool
