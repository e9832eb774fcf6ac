/*
 * Turns grouped and placed frames into JSON text by joining strings, each helper returning a
 * fragment that its caller puts in place. GroupFrames has to run first: it reorders the frames,
 * and both the indices it stores in the animations and the places of the Layout passed in later
 * must follow that new order. DescribePage then writes one page and DescribeAtlas all of them,
 * sharing FrameFields and AnimationsObject. The cell origin ties an animation's pictures together:
 * their untrimmed box, their pivot and their hit boxes are measured from it.
 */
#include "tools/celltool/sheet_json.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <map>
#include <set>

#include "tools/celltool/inspect.h"

namespace celltool {
namespace {

// Without a precision, to_chars writes the shortest text that reads back as the same double,
// whatever the locale. It adds no terminating zero, so the string has to end at the returned
// pointer.
std::string Number(double value) {
  char text[32];
  return std::string(text, std::to_chars(text, text + sizeof text, value).ptr);
}

// Takes finished text because the pivot passes fractions and the origin whole numbers.
std::string XY(const std::string& x, const std::string& y) {
  return "{\"x\": " + x + ", \"y\": " + y + "}";
}
std::string WH(int64_t w, int64_t h) {
  return "{\"w\": " + std::to_string(w) + ", \"h\": " + std::to_string(h) + "}";
}
std::string XYWH(int64_t x, int64_t y, int64_t w, int64_t h) {
  return "{\"x\": " + std::to_string(x) + ", \"y\": " + std::to_string(y) +
         ", \"w\": " + std::to_string(w) + ", \"h\": " + std::to_string(h) + "}";
}

// The name's animation: the name without its numeric suffix (and one separator before it);
// empty when it has none.
std::string AnimationOf(const std::string& name) {
  size_t end = name.size();
  while (end > 0 && name[end - 1] >= '0' && name[end - 1] <= '9') --end;
  // No digits at the end means no animation. A name of digits alone, such as "12", leaves an empty
  // prefix below and so stays ungrouped too.
  if (end == name.size()) return "";
  // "walk_12" gives "walk", while "walk__12" loses one underscore only and gives "walk_".
  if (end > 0 && (name[end - 1] == '_' || name[end - 1] == '-')) --end;
  return name.substr(0, end);
}

// The hit boxes of the run's cells of one kind, in frame pixels (from the picture's corner)
// or, with fromOrigin, from the cell origin.
std::string HitBoxes(const CellDataFile& doc, const SheetFrame& f, int kind, bool fromOrigin) {
  std::string out = "[";
  // The rectangles are stored relative to the cell origin, so adding the origin's place in the
  // picture gives frame pixels: with originX 10, a left of -5 becomes x 5, or stays -5 with
  // fromOrigin.
  const int64_t dx = fromOrigin ? 0 : f.game.originX, dy = fromOrigin ? 0 : f.game.originY;
  for (int c = f.first; c <= f.last; ++c) {
    const HitRectSet& set = doc.hitSets[c];
    const HitRect* rects = kind == 0 ? set.attack : kind == 1 ? set.overlap : set.hurt;
    for (int r = 0; r < kHitsPerKind; ++r) {
      const HitRect& h = rects[r];
      // Four zeros mark an empty slot. A rectangle repeated in several cells of the run is written
      // once for each of them.
      if (h.left == 0 && h.top == 0 && h.right == 0 && h.bottom == 0) continue;
      out += out.size() == 1 ? "" : ", ";
      out += XYWH(int64_t{h.left} + dx, int64_t{h.top} + dy, int64_t{h.right} - h.left,
                  int64_t{h.bottom} - h.top);
    }
  }
  return out + "]";
}

// A frame's fields after its name.
std::string FrameFields(const CellDataFile& doc, const SheetFrame& f, const FramePlace& place) {
  const Picture& p = f.game.picture;
  const bool trimmed =
      f.sourceX != 0 || f.sourceY != 0 || f.sourceW != p.width || f.sourceH != p.height;
  // For frames of one animation this sum is the same, as GroupFrames sets sourceX to -originX -
  // left, which makes it -left. The shared pivot keeps the picture from jumping between frames of
  // different sizes.
  const int originX = f.sourceX + f.game.originX, originY = f.sourceY + f.game.originY;
  const std::string pivot =
      XY(ExactFraction(originX, f.sourceW), ExactFraction(originY, f.sourceH));
  // The place is the picture's own corner, inside any extrusion, and "rotated" is constant because
  // LayOut never turns a picture.
  std::string out = "\"frame\": " + XYWH(place.x, place.y, p.width, p.height) +
                    ", \"rotated\": false, \"trimmed\": " + (trimmed ? "true" : "false") +
                    ", \"spriteSourceSize\": " + XYWH(f.sourceX, f.sourceY, p.width, p.height) +
                    ", \"sourceSize\": " + WH(f.sourceW, f.sourceH) + ", \"pivot\": " + pivot +
                    ", \"anchor\": " + pivot + ", \"origin\": " +
                    XY(std::to_string(f.game.originX), std::to_string(f.game.originY)) +
                    ", \"cell\": " + std::to_string(f.first) + ", \"cells\": [";
  for (int c = f.first; c <= f.last; ++c) out += (c == f.first ? "" : ", ") + std::to_string(c);
  out += "], \"name\": " + JsonString(f.name);
  // Each kind is written twice: here in picture pixels, and under "hitboxes" from the cell origin.
  for (int k = 0; k < kHitKinds; ++k)
    out += std::string(", \"") + kHitKindNames[k] + "\": " + HitBoxes(doc, f, k, false);
  out += ", \"hitboxes\": {";
  for (int k = 0; k < kHitKinds; ++k) {
    out +=
        std::string(k == 0 ? "\"" : ", \"") + kHitKindNames[k] + "\": " + HitBoxes(doc, f, k, true);
  }
  return out + "}";
}

// The frames of one page, in the frames' order.
std::vector<size_t> FramesOn(const Layout& layout, int page) {
  std::vector<size_t> on;
  for (size_t i = 0; i < layout.places.size(); ++i) {
    if (layout.places[i].page == page) on.push_back(i);
  }
  return on;
}

// The animations object over the frames given (each animation's frames among them).
std::string AnimationsObject(const std::vector<SheetFrame>& frames,
                             const std::vector<SheetAnimation>& animations,
                             const std::vector<size_t>& on, bool indexKeys) {
  // Frame indices count over the whole sheet, but index keys count within one page. With frames 3
  // and 4 on the page, frame 4 gets key "1".
  std::map<size_t, size_t> position;  // frame -> its place among `on`
  for (size_t k = 0; k < on.size(); ++k) position[on[k]] = k;
  std::string out = "{";
  bool first = true;
  for (const SheetAnimation& a : animations) {
    std::string list;
    for (size_t f : a.frames) {
      const auto at = position.find(f);
      if (at == position.end()) continue;
      list += list.empty() ? "" : ", ";
      list += JsonString(indexKeys ? std::to_string(at->second) : frames[f].key);
    }
    // An animation with no frame on this page is left out instead of being listed empty.
    if (list.empty()) continue;
    out += (first ? "\n  " : ",\n  ") + JsonString(a.name) + ": [" + list + "]";
    first = false;
  }
  return out + (first ? "}" : "\n}");
}

// Aseprite's frame tags over the frames given: each animation's run of them.
std::string FrameTags(const std::vector<SheetAnimation>& animations,
                      const std::vector<size_t>& on) {
  std::string out = "[";
  for (const SheetAnimation& a : animations) {
    const std::set<size_t> mine(a.frames.begin(), a.frames.end());
    // from starts one past the last position, which stands for "none found" until a frame matches.
    // GroupFrames keeps an animation's frames adjacent and FramesOn keeps their order, so from and
    // to enclose no other frame.
    size_t from = on.size(), to = 0;
    for (size_t k = 0; k < on.size(); ++k) {
      if (!mine.count(on[k])) continue;
      from = std::min(from, k);
      to = k;
    }
    if (from == on.size()) continue;
    out += out.size() == 1 ? "" : ", ";
    out += "{\"name\": " + JsonString(a.name) + ", \"from\": " + std::to_string(from) +
           ", \"to\": " + std::to_string(to) + ", \"direction\": \"forward\"}";
  }
  return out + "]";
}

}  // namespace

// The plain quotient may be off by a rounding, so that multiplying back misses part. The loop then
// tries the neighbouring doubles, one step further out on both sides each time, and stops at the
// first that is exact. After eight steps without one the quotient is kept. whole must not be zero,
// as the result would be no JSON number.
std::string ExactFraction(int part, int whole) {
  double value = static_cast<double>(part) / whole;
  auto exact = [&](double v) { return v * whole == static_cast<double>(part); };
  double up = value, down = value;
  for (int step = 0; step < 8 && !exact(value); ++step) {
    up = std::nextafter(up, std::numeric_limits<double>::infinity());
    down = std::nextafter(down, -std::numeric_limits<double>::infinity());
    if (exact(up)) value = up;
    if (exact(down)) value = down;
  }
  return Number(value);
}

std::vector<SheetAnimation> GroupFrames(std::vector<SheetFrame>& frames) {
  std::set<std::string> keys;
  std::vector<SheetAnimation> animations;
  std::map<std::string, size_t> byName;
  for (SheetFrame& f : frames) {
    f.key = f.name;
    // The first frame with a name keeps it; a later one with the same name is called after its
    // first cell, such as "cell_7".
    if (f.key.empty() || keys.count(f.key)) f.key = "cell_" + std::to_string(f.first);
    keys.insert(f.key);
    const std::string animation = AnimationOf(f.name);
    f.animation = -1;
    if (animation.empty()) continue;
    // The size before the push is the index the new animation will get, so animations are numbered
    // by first appearance.
    auto [at, added] = byName.try_emplace(animation, animations.size());
    if (added) animations.push_back({animation, {}});
    f.animation = static_cast<int>(at->second);
  }
  // Each animation's frames together, where its first frame was.
  std::vector<SheetFrame> ordered;
  ordered.reserve(frames.size());
  std::vector<bool> placed(animations.size(), false);
  for (size_t i = 0; i < frames.size(); ++i) {
    const int a = frames[i].animation;
    if (a < 0) {
      ordered.push_back(std::move(frames[i]));
      continue;
    }
    // Members were already moved out when the first one was met. Their animation number is still
    // readable here, since moving a frame only copies an int.
    if (placed[static_cast<size_t>(a)]) continue;
    placed[static_cast<size_t>(a)] = true;
    for (size_t j = i; j < frames.size(); ++j) {
      if (frames[j].animation != a) continue;
      // Taken before the push, the size is the frame's new index. From walk_1, idle, walk_2 the
      // order becomes walk_1, walk_2, idle, and "walk" holds 0 and 1.
      animations[static_cast<size_t>(a)].frames.push_back(ordered.size());
      ordered.push_back(std::move(frames[j]));
    }
  }
  frames = std::move(ordered);
  // The untrimmed frames: around the origin, every picture of the animation.
  for (SheetFrame& f : frames) {
    const Picture& p = f.game.picture;
    // A frame without an animation keeps these values; the others are overwritten below.
    f.sourceX = f.sourceY = 0;
    f.sourceW = p.width;
    f.sourceH = p.height;
  }
  for (const SheetAnimation& a : animations) {
    int64_t left = 0, top = 0, right = 0, bottom = 0;
    // The first picture seeds the box, not the zeros above, so a box that lies wholly to one side
    // of the origin stays tight.
    bool first = true;
    for (size_t i : a.frames) {
      const SheetFrame& f = frames[i];
      // With the origin at 0, a picture with originX 10 and width 20 spans -10 to 10, and one with
      // originX 4 and width 30 spans -4 to 26. The box is 36 wide, and their sourceX values are 0
      // and 6.
      const int64_t l = -f.game.originX, t = -f.game.originY;
      const int64_t r = l + f.game.picture.width, b = t + f.game.picture.height;
      left = first ? l : std::min(left, l);
      top = first ? t : std::min(top, t);
      right = first ? r : std::max(right, r);
      bottom = first ? b : std::max(bottom, b);
      first = false;
    }
    for (size_t i : a.frames) {
      SheetFrame& f = frames[i];
      f.sourceX = static_cast<int>(-f.game.originX - left);
      f.sourceY = static_cast<int>(-f.game.originY - top);
      f.sourceW = static_cast<int>(right - left);
      f.sourceH = static_cast<int>(bottom - top);
    }
  }
  return animations;
}

namespace {

// Leaves the meta object open so that DescribePage can append the frame tags before closing it.
// meta.images needs an entry for each page.
std::string Meta(const SheetMeta& meta, int page, const PageSize& size) {
  std::string out =
      "\"meta\": {\"app\": \"celltool\", \"version\": \"" CELL_TOOLSET_VERSION "\", \"image\": " +
      JsonString(meta.images[static_cast<size_t>(page)]) +
      ", \"format\": \"RGBA8888\", \"size\": " + WH(size.width, size.height) + ", \"scale\": \"1\"";
  // Lists the other pages' descriptions, never this one's own.
  if (meta.jsons.size() > 1) {
    out += ", \"related_multi_packs\": [";
    bool first = true;
    for (size_t i = 0; i < meta.jsons.size(); ++i) {
      if (static_cast<int>(i) == page) continue;
      out += (first ? "" : ", ") + JsonString(meta.jsons[i]);
      first = false;
    }
    out += "]";
  }
  return out;
}

}  // namespace

std::string DescribePage(const CellDataFile& doc, const std::vector<SheetFrame>& frames,
                         const std::vector<SheetAnimation>& animations, const Layout& layout,
                         int page, const SheetMeta& meta) {
  const std::vector<size_t> on = FramesOn(layout, page);
  // The Aseprite form names frames by their position on the page, and the animations object must
  // use the same keys to find them.
  const bool indexKeys = meta.format == SheetFormat::Aseprite;
  std::string out = "{\"frames\": {";
  for (size_t k = 0; k < on.size(); ++k) {
    const SheetFrame& f = frames[on[k]];
    out += k == 0 ? "\n" : ",\n";
    out += JsonString(indexKeys ? std::to_string(k) : f.key) + ": {" +
           FrameFields(doc, f, layout.places[on[k]]) + "}";
  }
  out += "\n},\n";
  if (meta.animations)
    out += "\"animations\": " + AnimationsObject(frames, animations, on, indexKeys) + ",\n";
  out += Meta(meta, page, layout.pages[static_cast<size_t>(page)]);
  // An animation split over pages gets a tag on each, covering just the frames there.
  if (meta.animations) out += ", \"frameTags\": " + FrameTags(animations, on);
  return out + "}}\n";
}

std::string DescribeAtlas(const CellDataFile& doc, const std::vector<SheetFrame>& frames,
                          const std::vector<SheetAnimation>& animations, const Layout& layout,
                          const SheetMeta& meta) {
  std::string out = "{\"textures\": [";
  // Gathers the frames of all pages, so that an animation spanning several is listed whole, unlike
  // in DescribePage.
  std::vector<size_t> all;
  for (size_t page = 0; page < layout.pages.size(); ++page) {
    const PageSize& size = layout.pages[page];
    out += page == 0 ? "\n" : ",\n";
    out += "{\"image\": " + JsonString(meta.images[page]) +
           ", \"format\": \"RGBA8888\", \"size\": " + WH(size.width, size.height) +
           ", \"scale\": 1, \"frames\": [";
    const std::vector<size_t> on = FramesOn(layout, static_cast<int>(page));
    for (size_t k = 0; k < on.size(); ++k) {
      const SheetFrame& f = frames[on[k]];
      out += k == 0 ? "\n  " : ",\n  ";
      out += "{\"filename\": " + JsonString(f.key) + ", " +
             FrameFields(doc, f, layout.places[on[k]]) + "}";
    }
    out += "\n]}";
    all.insert(all.end(), on.begin(), on.end());
  }
  out += "\n],\n";
  std::sort(all.begin(), all.end());
  if (meta.animations)
    out += "\"animations\": " + AnimationsObject(frames, animations, all, false) + ",\n";
  return out + "\"meta\": {\"app\": \"celltool\", \"version\": \"" CELL_TOOLSET_VERSION "\"}}\n";
}

}  // namespace celltool
