// Packing a sheet's frames onto pages with stb_rect_pack, and drawing one page row by row.
#include "tools/celltool/sheet_layout.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>

#include "tools/celltool/stable_sort.h"

// Static, so that this file's copy of the packer is its own whatever else links one in.
#define STB_RECT_PACK_IMPLEMENTATION
#define STBRP_STATIC
#define STBRP_SORT celltool::StableSort
#include <stb/stb_rect_pack.h>

namespace celltool {
namespace {

// A frame as the packer sees it: its extruded rectangle with the padding on its right and
// bottom.
struct Cell {
  size_t frame = 0;
  int w = 0, h = 0;
};

// The cells' places on one page, in cells' order, relative to the page's inner corner.
struct Packing {
  std::vector<stbrp_rect> rects;
  int64_t width = 0, height = 0;  // the extruded rectangles' extent
};

// The largest page side taken: the packer keeps a node a column of the page.
constexpr int kLargestPage = 1 << 16;

bool ValidOptions(const LayoutOptions& o) {
  return o.padding >= 0 && o.border >= 0 && o.extrude >= 0 && o.maxSize > 0 &&
         o.maxSize <= kLargestPage && (o.maxSize & (o.maxSize - 1)) == 0 &&
         o.padding <= o.maxSize && o.border <= o.maxSize && o.extrude <= o.maxSize;
}

int PowerOfTwoAtLeast(int64_t value) {
  int64_t side = 1;
  while (side < value) side *= 2;
  return static_cast<int>(side);
}

// Packs the cells within width x height (the padding included); the rects keep the cells'
// order and say which were packed.
std::vector<stbrp_rect> PackInto(const std::vector<Cell>& cells, int width, int height) {
  std::vector<stbrp_rect> rects(cells.size());
  for (size_t i = 0; i < cells.size(); ++i) {
    rects[i].id = static_cast<int>(i);
    rects[i].w = cells[i].w;
    rects[i].h = cells[i].h;
  }
  std::vector<stbrp_node> nodes(static_cast<size_t>(width));
  stbrp_context context;
  stbrp_init_target(&context, width, height, nodes.data(), width);
  stbrp_setup_heuristic(&context, STBRP_HEURISTIC_Skyline_default);
  if (!rects.empty()) stbrp_pack_rects(&context, rects.data(), static_cast<int>(rects.size()));
  return rects;
}

Packing Measure(std::vector<stbrp_rect> rects, int padding) {
  Packing packing;
  for (const stbrp_rect& r : rects) {
    packing.width = std::max<int64_t>(packing.width, int64_t{r.x} + r.w - padding);
    packing.height = std::max<int64_t>(packing.height, int64_t{r.y} + r.h - padding);
  }
  packing.rects = std::move(rects);
  return packing;
}

PageSize SizeOf(const Packing& packing, const LayoutOptions& o) {
  const int64_t w = std::max<int64_t>(1, packing.width + 2 * int64_t{o.border});
  const int64_t h = std::max<int64_t>(1, packing.height + 2 * int64_t{o.border});
  if (!o.powerOfTwo) return {static_cast<int>(w), static_cast<int>(h)};
  return {std::min(o.maxSize, PowerOfTwoAtLeast(w)), std::min(o.maxSize, PowerOfTwoAtLeast(h))};
}

int64_t AreaOf(PageSize size) { return int64_t{size.width} * size.height; }

// The smallest page these cells (all known to fit within side x side) find: a narrow width
// first, grown from a square of about their area until they all fit, else the whole page.
Packing Tighten(const std::vector<Cell>& cells, Packing whole, int side, const LayoutOptions& o) {
  int64_t area = 0;
  int widest = 1;
  for (const Cell& c : cells) {
    area += int64_t{c.w} * c.h;
    widest = std::max(widest, c.w);
  }
  const double square = std::ceil(std::sqrt(static_cast<double>(area) * 1.1));
  int width = std::max(widest, static_cast<int>(std::min<double>(square, side)));
  for (; width < side; width += width / 4 + 1) {
    std::vector<stbrp_rect> rects = PackInto(cells, width, side);
    if (!std::all_of(rects.begin(), rects.end(), [](const stbrp_rect& r) { return r.was_packed; }))
      continue;
    Packing narrow = Measure(std::move(rects), o.padding);
    if (AreaOf(SizeOf(narrow, o)) <= AreaOf(SizeOf(whole, o))) return narrow;
    break;
  }
  return whole;
}

}  // namespace

bool LayOut(const std::vector<const Picture*>& frames, const LayoutOptions& options, Layout& layout,
            size_t& tooLarge) {
  layout = {};
  tooLarge = 0;
  if (frames.empty()) return true;
  if (!ValidOptions(options)) return false;  // no frame fits a page that cannot be
  const int64_t edge = 2 * int64_t{options.extrude};
  const int64_t room = int64_t{options.maxSize} - 2 * int64_t{options.border};
  std::vector<Cell> remaining;
  for (size_t i = 0; i < frames.size(); ++i) {
    const Picture* p = frames[i];
    if (p == nullptr || p->width < 1 || p->height < 1 || p->width + edge > room ||
        p->height + edge > room) {
      tooLarge = i;
      return false;
    }
    remaining.push_back({i, static_cast<int>(p->width + edge + options.padding),
                         static_cast<int>(p->height + edge + options.padding)});
  }
  // The padding of a frame in the last column or row may stick out of the inner square, as
  // long as the frame itself does not.
  const int side = static_cast<int>(room + options.padding);
  layout.places.resize(frames.size());
  while (!remaining.empty()) {
    std::vector<stbrp_rect> rects = PackInto(remaining, side, side);
    std::vector<Cell> here, later;
    for (size_t i = 0; i < remaining.size(); ++i) {
      (rects[i].was_packed ? here : later).push_back(remaining[i]);
    }
    if (here.empty()) {  // cannot happen for frames that fit alone; never loop forever
      tooLarge = later.front().frame;
      layout = {};
      return false;
    }
    // This page's cells and their places, numbered as in `here`.
    std::erase_if(rects, [](const stbrp_rect& r) { return !r.was_packed; });
    for (size_t i = 0; i < rects.size(); ++i) rects[i].id = static_cast<int>(i);
    const Packing packing =
        Tighten(here, Measure(std::move(rects), options.padding), side, options);
    const int page = static_cast<int>(layout.pages.size());
    for (const stbrp_rect& r : packing.rects) {
      const Cell& c = here[static_cast<size_t>(r.id)];
      layout.places[c.frame] = {page, options.border + r.x + options.extrude,
                                options.border + r.y + options.extrude};
    }
    layout.pages.push_back(SizeOf(packing, options));
    remaining = std::move(later);
  }
  return true;
}

std::string EncodePage(const std::vector<const Picture*>& frames, const Layout& layout, int page,
                       int extrude) {
  if (page < 0 || static_cast<size_t>(page) >= layout.pages.size() ||
      layout.places.size() != frames.size() || extrude < 0)
    return {};
  const PageSize size = layout.pages[static_cast<size_t>(page)];
  if (size.width < 1 || size.height < 1) return {};
  // The page's frames, each checked to lie on the page with its extrusion, by their top.
  struct Placed {
    const Picture* picture;
    int64_t x, y;  // the picture's top-left corner
  };
  std::vector<Placed> placed;
  for (size_t i = 0; i < frames.size(); ++i) {
    const FramePlace& at = layout.places[i];
    if (at.page != page) continue;
    const Picture* p = frames[i];
    if (p == nullptr || p->width < 1 || p->height < 1 ||
        p->pixels.size() != static_cast<size_t>(p->width) * static_cast<size_t>(p->height) ||
        int64_t{at.x} - extrude < 0 || int64_t{at.y} - extrude < 0 ||
        int64_t{at.x} + p->width + extrude > size.width ||
        int64_t{at.y} + p->height + extrude > size.height)
      return {};
    placed.push_back({p, at.x, at.y});
  }
  std::stable_sort(placed.begin(), placed.end(),
                   [](const Placed& a, const Placed& b) { return a.y < b.y; });
  std::vector<const Placed*> open;  // the frames whose extruded rows cover the current row
  size_t next = 0;
  return EncodePng(size.width, size.height, {.alpha = true, .offset = std::nullopt, .fast = true},
                   [&](int y, uint32_t* row) {
                     std::fill_n(row, size.width, 0u);
                     while (next < placed.size() && placed[next].y - extrude <= y)
                       open.push_back(&placed[next++]);
                     std::erase_if(open, [&](const Placed* f) {
                       return y >= f->y + f->picture->height + extrude;
                     });
                     for (const Placed* f : open) {
                       const Picture& p = *f->picture;
                       // Rows above and below the picture repeat its first and last row.
                       const int64_t sy = std::clamp<int64_t>(y - f->y, 0, p.height - 1);
                       const uint32_t* source = p.pixels.data() + sy * p.width;
                       uint32_t* out = row + f->x;
                       std::copy_n(source, p.width, out);
                       std::fill_n(out - extrude, extrude, source[0]);
                       std::fill_n(out + p.width, extrude, source[p.width - 1]);
                     }
                   });
}

}  // namespace celltool
