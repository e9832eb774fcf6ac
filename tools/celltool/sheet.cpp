// sheet: every linked run (or single cell) of a range drawn as render draws it, packed onto
// pages (sheet_layout) and described in the forms game frameworks read (sheet_json).
#include "tools/celltool/sheet.h"

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "celldata/cell_file.h"
#include "tools/celltool/cell_names.h"
#include "tools/celltool/celltool.h"
#include "tools/celltool/editor_view.h"
#include "tools/celltool/files.h"
#include "tools/celltool/game_view.h"
#include "tools/celltool/inspect.h"
#include "tools/celltool/terminal.h"

namespace celltool {
namespace {

constexpr int kMaxEdge = 64;  // the largest padding, border and extrusion
// Both ends are powers of two, as every --max-size between them must be.
constexpr int kMinPage = 64, kMaxPage = 32768;
// Frames drawn huge (a scale from a broken file) must not take all memory.
constexpr int64_t kMaxSheetPixels = int64_t{1} << 28;

// A 30-mark progress bar on standard error, redrawn in place by a carriage return. It stays silent
// when standard error is not a terminal, so logs and pipes get no bar.
class Progress {
 public:
  explicit Progress(int total) : total_(total), shown_(StandardErrorIsTerminal()) {}
  ~Progress() {
    // Ends the bar's line so that later messages start on their own. As the object is local to
    // BuildSheet, this also happens on its error returns.
    if (shown_ && drawn_) std::fputs("\n", stderr);
  }
  Progress(const Progress&) = delete;
  Progress& operator=(const Progress&) = delete;
  void Step(int done) {
    // A total of 0 would divide by zero below.
    if (!shown_ || total_ == 0) return;
    // Integer division rounds down: 5 of 12 runs gives 150 / 12 = 12 marks, and only the last step
    // reaches 30.
    const int filled = done * 30 / total_;
    // Steps that add no mark are not redrawn, so the count can lag behind; the last step is drawn
    // regardless, to end on the full total.
    if (filled == last_ && done != total_) return;
    last_ = filled;
    drawn_ = true;
    // The precision cuts the 30 marks down to filled, and the empty string padded to the remaining
    // width keeps the closing bracket in place.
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

// Relies on FolderOf returning a leading part of the path, so that skipping its length leaves the
// file name.
std::string BaseName(const std::string& path) { return path.substr(FolderOf(path).size()); }

// One of the sheet's files, or a line that says it cannot be written.
bool WriteSheetFile(const std::string& path, std::string_view bytes) {
  if (WriteOutput(path, bytes) == WriteResult::Written) return true;
  FailFile(IsStandardOutput(path) ? "-" : path, "cannot be written");
  return false;
}

// The runs with a cell in the range, each once, in cell order.
std::vector<SheetFrame> RunsOf(const CellDataFile& doc, int first, int last) {
  std::vector<SheetFrame> runs;
  // A run is taken whole even if the range only touches it. With cells 4..7 linked and a range of
  // 5..6, start is 4, the frame covers 4..7, and c jumps to 7, which ends the loop.
  for (int c = first; c <= last; ++c) {
    const int start = RunStart(doc.cells, c);
    if (!runs.empty() && runs.back().first == start) continue;
    SheetFrame frame;
    frame.first = start;
    frame.last = RunEnd(doc.cells, start);
    // A run goes by the name of its first cell; names on its later cells are not used here.
    frame.name = DecodedCellName(doc.names[start]);
    // Skips the cells this run already covers; max keeps the loop from ever stepping back.
    c = std::max(c, frame.last);
    runs.push_back(std::move(frame));
  }
  return runs;
}

}  // namespace

// Puts the page number before the extension: "out/sheet.png" and page 1 give "out/sheet-1.png". A
// dot inside the folder part is no extension, so "v1.2/sheet" becomes "v1.2/sheet-1".
std::string PageName(const std::string& name, int page) {
  const size_t folder = FolderOf(name).size();
  size_t dot = name.rfind('.');
  if (dot == std::string::npos || dot < folder) dot = name.size();
  return name.substr(0, dot) + "-" + std::to_string(page) + name.substr(dot);
}

// Draws the runs, lays them out, encodes the pages and describes them, all in memory. On false,
// error holds the reason, and result.missing may already be filled for the caller to report.
bool BuildSheet(const CellDataFile& doc, const std::string& folder, const SheetOptions& options,
                SheetResult& result, std::string& error) {
  std::vector<SheetFrame> runs = RunsOf(doc, options.first, options.last);
  std::vector<int> cells;
  for (const SheetFrame& run : runs) {
    for (int c = run.first; c <= run.last; ++c) cells.push_back(c);
  }
  EditorView view;
  if (!view.Open(doc, folder, kGameFrameWidth, kGameFrameHeight)) {
    error = "no renderer could be made";
    return false;
  }
  // Filled before any drawing, so that the later failures still tell the caller which bitmaps were
  // missing.
  result.missing = FindMissingBitmaps(doc, folder, cells, view.LoadedBitmaps());
  Progress progress(static_cast<int>(runs.size()));
  std::vector<SheetFrame> frames;
  int64_t pixels = 0;
  for (size_t i = 0; i < runs.size(); ++i) {
    runs[i].game = RenderGameRun(view, doc, runs[i].first);
    const Picture& p = runs[i].game.picture;
    // The sum runs over all frames drawn so far, blank ones included, in 64 bits; checking it
    // after each run stops the work before further frames add to the memory held.
    pixels += int64_t{p.width} * p.height;
    if (pixels > kMaxSheetPixels) {
      error = "the frames are too large for a sheet (more than " + std::to_string(kMaxSheetPixels) +
              " pixels)";
      return false;
    }
    // Blank runs get no place on the sheet. The move empties runs[i], so nothing may read it, or
    // p, after this line.
    if (!runs[i].game.empty) frames.push_back(std::move(runs[i]));
    progress.Step(static_cast<int>(i + 1));
  }
  // Having no frames is an error only when missing bitmaps may explain it; otherwise an empty page
  // is made further down.
  if (frames.empty() && !result.missing.empty()) {
    error = "no frame draws a pixel without the missing bitmaps; nothing written";
    return false;
  }
  const std::vector<SheetAnimation> animations = GroupFrames(frames);
  std::vector<const Picture*> pictures;
  // These point into frames, which must not grow or be reordered until the pages are encoded.
  for (const SheetFrame& f : frames) pictures.push_back(&f.game.picture);
  Layout layout;
  size_t tooLarge = 0;
  if (!LayOut(pictures, options.layout, layout, tooLarge)) {
    // When the layout fails, tooLarge is the index of the frame that did not fit.
    const SheetFrame& f = frames[tooLarge];
    error = CellList({f.first}) + ": its frame of " + std::to_string(f.game.picture.width) + " x " +
            std::to_string(f.game.picture.height) + " does not fit on a page of " +
            std::to_string(options.layout.maxSize) + " pixels";
    return false;
  }
  if (layout.pages.empty()) layout.pages.push_back({});  // nothing drawn: one empty page
  // A lone page keeps the plain names; several are numbered from 0, the first included.
  const bool single = layout.pages.size() == 1;
  SheetMeta meta;
  meta.format = options.format;
  meta.animations = options.animations;
  for (int page = 0; page < static_cast<int>(layout.pages.size()); ++page) {
    SheetPage out;
    out.imageName = single ? options.imageName : PageName(options.imageName, page);
    out.jsonName = single ? options.jsonName : PageName(options.jsonName, page);
    out.png = EncodePage(pictures, layout, page, options.layout.extrude);
    if (out.png.empty()) {
      error = "the sheet could not be encoded";
      return false;
    }
    // The names are gathered for every page first, and the descriptions are made only after this
    // loop, so each is given the complete list.
    meta.images.push_back(out.imageName);
    meta.jsons.push_back(out.jsonName);
    result.pages.push_back(std::move(out));
  }
  // A multi-atlas has one description for all pages; the other formats get one for each page.
  if (options.format == SheetFormat::MultiAtlas) {
    result.atlas = DescribeAtlas(doc, frames, animations, layout, meta);
  } else {
    for (int page = 0; page < static_cast<int>(result.pages.size()); ++page) {
      result.pages[static_cast<size_t>(page)].json =
          DescribePage(doc, frames, animations, layout, page, meta);
    }
  }
  // Moved out last, because the page encoding and the descriptions above still read both.
  result.frames = std::move(frames);
  result.layout = std::move(layout);
  return true;
}

int Sheet(const Args& args) {
  const std::string& path = args.positional[0];
  if (!args.Has("-o")) return Fail("sheet needs -o SHEET.png");
  SheetOptions options;
  const std::string out = args.Get("-o");
  const std::string jsonOut = args.Get("--json");
  // One stream cannot carry both files, so this is refused before any work is done.
  if (args.Has("--json") && IsStandardOutput(out) && IsStandardOutput(jsonOut))
    return Fail("the sheet and its description cannot both go to standard output");
  LayoutOptions& layout = options.layout;
  const struct {
    const char* name;
    int* value;
  } edges[] = {
      {"--padding", &layout.padding}, {"--border", &layout.border}, {"--extrude", &layout.extrude}};
  for (const auto& edge : edges) {
    // An option that is not given leaves the default in LayoutOptions untouched.
    if (args.Has(edge.name) && !ParseInt(args.Get(edge.name), 0, kMaxEdge, *edge.value))
      return Fail(std::string(edge.name) + " must be 0.." + std::to_string(kMaxEdge));
  }
  // A power of two shares no bit with the number below it: 1024 & 1023 is 0, while 1000 & 999 is
  // 992 and is refused. The range is checked first, so the mask sees only a parsed value.
  if (args.Has("--max-size") &&
      (!ParseInt(args.Get("--max-size"), kMinPage, kMaxPage, layout.maxSize) ||
       (layout.maxSize & (layout.maxSize - 1)) != 0))
    return Fail("--max-size must be a power of two from " + std::to_string(kMinPage) + " to " +
                std::to_string(kMaxPage));
  layout.powerOfTwo = args.Has("--power-of-two");
  const std::string format = args.Get("--format", "hash");
  if (format == "hash") {
    options.format = SheetFormat::Hash;
  } else if (format == "aseprite") {
    options.format = SheetFormat::Aseprite;
  } else if (format == "multiatlas") {
    options.format = SheetFormat::MultiAtlas;
  } else {
    return Fail("--format must be hash, aseprite or multiatlas");
  }
  const std::string animations = args.Get("--animations", "names");
  if (animations != "names" && animations != "none")
    return Fail("--animations must be names or none");
  options.animations = animations == "names";
  // The descriptions refer to files by name without a folder; standard output has no name, so a
  // fixed one stands in.
  options.imageName = IsStandardOutput(out) ? "sheet.png" : BaseName(out);
  options.jsonName =
      !args.Has("--json") || IsStandardOutput(jsonOut) ? "sheet.json" : BaseName(jsonOut);

  auto file = std::make_unique<CellFile>();
  std::string reason;
  if (!BitmapsFindable(path, args.Get("--images"), reason)) return FailFile(path, reason);
  if (!LoadCellFile(path, *file, reason)) return FailFile(path, reason);
  // The range may name cells, so it is looked up in the loaded file.
  if (args.Has("--cells") &&
      !ResolveCellRange(DecodedCellNames(file->doc.names), args.Get("--cells"), options.first,
                        options.last, reason))
    return FailFile(path, "--cells " + args.Get("--cells") + ": " + reason);
  SheetResult result;
  const bool built =
      BuildSheet(file->doc, BitmapFolder(path, args.Get("--images")), options, result, reason);
  // Reported before the build's own error, since missing bitmaps may be its cause.
  ReportMissingBitmaps(result.missing);
  if (!built) return Fail(reason);
  const bool single = result.pages.size() == 1;
  // The page count is known only after the build, so this check waits until here, still ahead of
  // the first write.
  if (!single && (IsStandardOutput(out) || (args.Has("--json") && IsStandardOutput(jsonOut))))
    return Fail("the frames need " + std::to_string(result.pages.size()) +
                " pages, which cannot go to standard output");
  // Everything is made before anything is written.
  for (size_t i = 0; i < result.pages.size(); ++i) {
    const SheetPage& page = result.pages[i];
    // PageName adds the same suffix here as it did to the bare names in BuildSheet, so the files
    // match the names in the descriptions.
    if (!WriteSheetFile(single ? out : PageName(out, static_cast<int>(i)), page.png))
      return kExitFailed;
    // The multi-atlas description belongs to no single page and is written once, after all images.
    if (!args.Has("--json") || options.format == SheetFormat::MultiAtlas) continue;
    if (!WriteSheetFile(single ? jsonOut : PageName(jsonOut, static_cast<int>(i)), page.json))
      return kExitFailed;
  }
  if (args.Has("--json") && options.format == SheetFormat::MultiAtlas &&
      !WriteSheetFile(jsonOut, result.atlas))
    return kExitFailed;
  // The sheet is complete at this point; kExitFound only tells that some frames were drawn without
  // their bitmaps or left out.
  return result.missing.empty() || args.Has("--allow-missing") ? kExitOk : kExitFound;
}

}  // namespace celltool
