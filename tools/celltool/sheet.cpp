// sheet: every linked run (or single cell) of a range rendered as render does, packed into
// one PNG with stb_rect_pack, and described in the sprite-sheet "frames" hash form.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "tools/celltool/stable_sort.h"

#define STB_RECT_PACK_IMPLEMENTATION
#define STBRP_SORT celltool::StableSort
#include <stb/stb_rect_pack.h>

#include "celldata/cell_file.h"
#include "platform/text/cp932.h"
#include "tools/celltool/celltool.h"
#include "tools/celltool/editor_view.h"
#include "tools/celltool/files.h"
#include "tools/celltool/game_view.h"
#include "tools/celltool/inspect.h"
#include "tools/celltool/png_image.h"
#include "tools/celltool/sheet.h"
#include "tools/celltool/terminal.h"

namespace celltool {
namespace {

constexpr int kMaxPadding = 64;
constexpr int kMaxSheetSide = 32768;
// Frames drawn huge (a scale from a broken file) must not take all memory.
constexpr int64_t kMaxSheetPixels = int64_t{1} << 28;
const char* const kKindNames[kHitKinds] = {"attack", "overlap", "hurt"};

struct Frame {
  int first = 0, last = 0;  // the run's cells
  GameFrame game;
  int x = 0, y = 0;  // on the sheet
};

int RoundUp(int64_t value, int step) { return static_cast<int>((value + step - 1) / step * step); }

// Places every frame; false when they do not fit within the largest sheet.
bool Pack(std::vector<Frame>& frames, int padding, int& sheetW, int& sheetH) {
  int64_t area = 0;
  int widest = 1;
  for (const Frame& f : frames) {
    const int w = f.game.picture.width + padding, h = f.game.picture.height + padding;
    area += int64_t{w} * h;
    widest = std::max(widest, w);
  }
  int width = std::max<int>(widest, static_cast<int>(std::ceil(std::sqrt(double(area) * 1.1))));
  for (; width <= kMaxSheetSide; width = width + width / 4 + 1) {
    std::vector<stbrp_rect> rects(frames.size());
    for (size_t i = 0; i < frames.size(); ++i) {
      rects[i].id = static_cast<int>(i);
      rects[i].w = frames[i].game.picture.width + padding;
      rects[i].h = frames[i].game.picture.height + padding;
    }
    std::vector<stbrp_node> nodes(static_cast<size_t>(width));
    stbrp_context context;
    stbrp_init_target(&context, width, kMaxSheetSide, nodes.data(), width);
    if (!stbrp_pack_rects(&context, rects.data(), static_cast<int>(rects.size()))) continue;
    sheetW = sheetH = 1;
    for (const stbrp_rect& r : rects) {
      Frame& f = frames[static_cast<size_t>(r.id)];
      f.x = r.x;
      f.y = r.y;
      sheetW = std::max(sheetW, r.x + f.game.picture.width);
      sheetH = std::max(sheetH, r.y + f.game.picture.height);
    }
    return true;
  }
  return false;
}

std::string Number(double value) {
  char text[32];
  return std::string(text, std::to_chars(text, text + sizeof text, value).ptr);
}

std::string XYWH(int64_t x, int64_t y, int64_t w, int64_t h) {
  return "{\"x\": " + std::to_string(x) + ", \"y\": " + std::to_string(y) +
         ", \"w\": " + std::to_string(w) + ", \"h\": " + std::to_string(h) + "}";
}

std::string Describe(const CellDataFile& doc, const std::vector<Frame>& frames,
                     const std::string& image, int sheetW, int sheetH) {
  std::string out = "{\"frames\": {";
  std::set<std::string> keys;
  for (size_t i = 0; i < frames.size(); ++i) {
    const Frame& f = frames[i];
    const Picture& p = f.game.picture;
    const std::string name = text::DecodeCp932(
        std::string_view(doc.names[f.first].text, sizeof doc.names[f.first].text));
    std::string key = name;
    if (key.empty() || keys.count(key)) key = "cell_" + std::to_string(f.first);
    keys.insert(key);
    out += i == 0 ? "\n" : ",\n";
    out += JsonString(key) + ": {\"frame\": " + XYWH(f.x, f.y, p.width, p.height) +
           ", \"rotated\": false, \"trimmed\": false, \"spriteSourceSize\": " +
           XYWH(0, 0, p.width, p.height) + ", \"sourceSize\": {\"w\": " + std::to_string(p.width) +
           ", \"h\": " + std::to_string(p.height) +
           "}, \"pivot\": {\"x\": " + Number(double(f.game.originX) / p.width) +
           ", \"y\": " + Number(double(f.game.originY) / p.height) +
           "}, \"origin\": {\"x\": " + std::to_string(f.game.originX) +
           ", \"y\": " + std::to_string(f.game.originY) +
           "}, \"cell\": " + std::to_string(f.first) + ", \"cells\": [";
    for (int c = f.first; c <= f.last; ++c) out += (c == f.first ? "" : ", ") + std::to_string(c);
    out += "], \"name\": " + JsonString(name);
    for (int k = 0; k < kHitKinds; ++k) {
      out += std::string(", \"") + kKindNames[k] + "\": [";
      bool first = true;
      for (int c = f.first; c <= f.last; ++c) {
        const HitRectSet& set = doc.hitSets[c];
        const HitRect* kind = k == 0 ? set.attack : k == 1 ? set.overlap : set.hurt;
        for (int r = 0; r < kHitsPerKind; ++r) {
          const HitRect& h = kind[r];
          if (h.left == 0 && h.top == 0 && h.right == 0 && h.bottom == 0) continue;
          out += first ? "" : ", ";
          first = false;
          out += XYWH(int64_t{h.left} + f.game.originX, int64_t{h.top} + f.game.originY,
                      int64_t{h.right} - h.left, int64_t{h.bottom} - h.top);
        }
      }
      out += "]";
    }
    out += "}";
  }
  out += "\n},\n\"meta\": {\"app\": \"celltool\", \"version\": \"" CELL_TOOLSET_VERSION
         "\", \"image\": " +
         JsonString(image) +
         ", \"format\": \"RGBA8888\", \"size\": {\"w\": " + std::to_string(sheetW) +
         ", \"h\": " + std::to_string(sheetH) + "}, \"scale\": \"1\"}}\n";
  return out;
}

class Progress {
 public:
  explicit Progress(int total) : total_(total), shown_(StandardErrorIsTerminal()) {}
  ~Progress() {
    if (shown_ && drawn_) std::fputs("\n", stderr);
  }
  Progress(const Progress&) = delete;
  Progress& operator=(const Progress&) = delete;
  void Step(int done) {
    if (!shown_ || total_ == 0) return;
    const int filled = done * 30 / total_;
    if (filled == last_ && done != total_) return;
    last_ = filled;
    drawn_ = true;
    std::fprintf(stderr, "\rsheet [%.*s%*s] %d/%d", filled, "##############################",
                 30 - filled, "", done, total_);
    std::fflush(stderr);
  }

 private:
  int total_;
  bool shown_;
  bool drawn_ = false;
  int last_ = -1;
};

std::string BaseName(const std::string& path) { return path.substr(FolderOf(path).size()); }

}  // namespace

bool ParseCellRange(std::string_view text, int& first, int& last) {
  size_t dash = text.find('-');
  std::string one;  // a single cell N stands for N-N
  if (dash == std::string_view::npos) {
    one = std::string(text) + "-" + std::string(text);
    text = one;
    dash = text.find('-');
  }
  const auto a = std::from_chars(text.data(), text.data() + dash, first);
  const auto b = std::from_chars(text.data() + dash + 1, text.data() + text.size(), last);
  return a.ec == std::errc() && a.ptr == text.data() + dash && b.ec == std::errc() &&
         b.ptr == text.data() + text.size() && first >= 0 && last < kTableEntries && first <= last;
}

bool BuildSheet(const CellDataFile& doc, const std::string& folder, const SheetOptions& options,
                SheetResult& result, std::string& error) {
  // The runs that have a cell in the range, each once.
  std::vector<Frame> frames;
  std::vector<Box> boxes;
  int64_t widest = 1, tallest = 1;
  for (int c = options.first; c <= options.last; ++c) {
    const int start = RunStart(doc.cells, c);
    if (!frames.empty() && frames.back().first == start) continue;
    Frame frame;
    frame.first = start;
    frame.last = RunEnd(doc.cells, start);
    const Box box = RunBounds(doc, start);
    c = std::max(c, frame.last);
    if (box.Empty()) continue;
    widest = std::max(widest, box.Width());
    tallest = std::max(tallest, box.Height());
    frames.push_back(frame);
    boxes.push_back(box);
  }
  // Frames as large as the largest run, within reason: clearing costs per pixel.
  const int frameW = std::clamp(RoundUp(widest, 32), 64, 512);
  const int frameH = std::clamp(RoundUp(tallest, 48), 96, 768);
  EditorView view;
  if (!view.Open(doc, folder, frameW, frameH)) {
    error = "no renderer could be made";
    return false;
  }
  Progress progress(static_cast<int>(frames.size()));
  std::vector<Frame> drawn;
  int64_t pixels = 0;
  for (size_t i = 0; i < frames.size(); ++i) {
    frames[i].game = RenderRun(view, doc, frames[i].first, boxes[i]);
    const Picture& p = frames[i].game.picture;
    pixels += int64_t{p.width} * p.height;
    if (pixels > kMaxSheetPixels) {
      error = "the frames are too large for one sheet (more than " +
              std::to_string(kMaxSheetPixels) + " pixels)";
      return false;
    }
    if (!frames[i].game.empty) drawn.push_back(std::move(frames[i]));
    progress.Step(static_cast<int>(i + 1));
  }
  const int padding = options.padding;
  int sheetW = 1, sheetH = 1;
  if (!drawn.empty() && !Pack(drawn, padding, sheetW, sheetH)) {
    error = "the frames do not fit on a sheet of " + std::to_string(kMaxSheetSide) + " pixels";
    return false;
  }
  // The sheet's rows straight from the frames, top to bottom.
  std::vector<const Frame*> byTop;
  for (const Frame& f : drawn) byTop.push_back(&f);
  std::sort(byTop.begin(), byTop.end(), [](const Frame* a, const Frame* b) { return a->y < b->y; });
  std::vector<const Frame*> open;
  size_t next = 0;
  result.png = EncodePng(
      sheetW, sheetH, {.alpha = true, .offset = std::nullopt, .fast = true},
      [&](int y, uint32_t* row) {
        std::fill_n(row, sheetW, 0u);
        while (next < byTop.size() && byTop[next]->y <= y) open.push_back(byTop[next++]);
        std::erase_if(open, [&](const Frame* f) { return y >= f->y + f->game.picture.height; });
        for (const Frame* f : open) {
          const Picture& p = f->game.picture;
          std::copy_n(p.pixels.begin() + static_cast<ptrdiff_t>(y - f->y) * p.width, p.width,
                      row + f->x);
        }
      });
  if (result.png.empty()) {
    error = "the sheet could not be encoded";
    return false;
  }
  result.json = Describe(doc, drawn, options.imageName, sheetW, sheetH);
  result.frames = static_cast<int>(drawn.size());
  return true;
}

int Sheet(const Args& args) {
  const std::string& path = args.positional[0];
  if (!args.Has("-o")) return Fail("sheet needs -o SHEET.png");
  SheetOptions options;
  const std::string out = args.Get("-o");
  const std::string jsonOut = args.Get("--json");
  if (args.Has("--json") && IsStandardOutput(out) && IsStandardOutput(jsonOut))
    return Fail("the sheet and its description cannot both go to standard output");
  if (args.Has("--cells") && !ParseCellRange(args.Get("--cells"), options.first, options.last))
    return Fail("--cells must be FIRST-LAST (or N) within 0..1023, FIRST not after LAST");
  if (args.Has("--padding")) {
    const std::string text = args.Get("--padding");
    const auto r = std::from_chars(text.data(), text.data() + text.size(), options.padding);
    if (r.ec != std::errc() || r.ptr != text.data() + text.size() || options.padding < 0 ||
        options.padding > kMaxPadding)
      return Fail("--padding must be 0.." + std::to_string(kMaxPadding));
  }
  options.imageName = IsStandardOutput(out) ? "sheet.png" : BaseName(out);

  auto file = std::make_unique<CellFile>();
  std::string reason;
  if (!LoadCellFile(path, *file, reason)) return FailFile(path, reason);
  SheetResult result;
  if (!BuildSheet(file->doc, BitmapFolder(path, args.Get("--images")), options, result, reason))
    return Fail(reason);
  // Both outputs are made before either is written.
  if (WriteOutput(out, result.png) != WriteResult::Written)
    return FailFile(IsStandardOutput(out) ? "-" : out, "cannot be written");
  if (args.Has("--json") && WriteOutput(jsonOut, result.json) != WriteResult::Written)
    return FailFile(IsStandardOutput(jsonOut) ? "-" : jsonOut, "cannot be written");
  return kExitOk;
}

}  // namespace celltool
