// Where a sheet's frames go: packed onto as few pages as the largest page side allows, with
// padding between frames, a border around each page's edge and each frame's edge pixels
// repeated outward (extrusion), so that linear filtering of one frame never reads another.
#pragma once

#include <string>
#include <vector>

#include "tools/celltool/png_image.h"

namespace celltool {

struct LayoutOptions {
  int padding = 1;          // transparent pixels between two frames' extrusions
  int border = 1;           // transparent pixels between the page's edge and any frame's
  int extrude = 0;          // each frame's edge pixels repeated this far outward
  int maxSize = 4096;       // the largest side of a page, a power of two up to 65536
  bool powerOfTwo = false;  // each page's sides rounded up to a power of two
};

// A frame's place: its page and the page pixel of its picture's top-left corner (inside
// its extrusion).
struct FramePlace {
  int page = 0, x = 0, y = 0;
};

struct PageSize {
  int width = 1, height = 1;
};

struct Layout {
  std::vector<FramePlace> places;  // one a frame, in the frames' order
  std::vector<PageSize> pages;
};

// Packs frames of these sizes (each at least 1 x 1). Returns false, with tooLarge set to the
// index of the first frame that cannot fit on a page of maxSize with its extrusion and
// the border, when one cannot (with options out of their ranges none can); the layout is then
// empty. The same sizes and options always give the same layout, on every system.
bool LayOut(const std::vector<const Picture*>& frames, const LayoutOptions& options, Layout& layout,
            size_t& tooLarge);

// The PNG of one page: every frame placed on it, extruded, transparent elsewhere. Empty when
// it cannot be encoded.
std::string EncodePage(const std::vector<const Picture*>& frames, const Layout& layout, int page,
                       int extrude);

}  // namespace celltool
