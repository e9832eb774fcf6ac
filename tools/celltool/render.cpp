// render: one cell as CellEditor's preview shows it (--preview), or its linked run as the
// game shows it.
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/celltool/cell_names.h"
#include "tools/celltool/celltool.h"
#include "tools/celltool/editor_view.h"
#include "tools/celltool/files.h"
#include "tools/celltool/game_view.h"
#include "tools/celltool/inspect.h"
#include "tools/celltool/missing_bitmaps.h"
#include "tools/celltool/png_image.h"

namespace celltool {
namespace {

// The option's word as its index in choices; false when it is none of them.
bool Choice(const Args& args, const std::string& option,
            std::initializer_list<std::string_view> choices, int& index) {
  // An absent option succeeds and leaves index alone, so the caller's default stands; only a given
  // word that matches nothing returns false.
  if (!args.Has(option)) return true;
  const std::string value = args.Get(option);
  int i = 0;
  for (const std::string_view choice : choices) {
    if (value == choice) {
      // The position in the list is the value: --zoom 100 is the fourth word and gives 3, so
      // reordering the choices at a call changes what is selected.
      index = i;
      return true;
    }
    ++i;
  }
  return false;
}

int WritePicture(const std::string& out, const Picture& picture, const PngOptions& options) {
  const std::string png = EncodePng(picture, options);
  // Encoding ends before the output is touched, and empty bytes stand for failure, so a picture
  // that cannot be encoded writes nothing.
  if (png.empty()) return Fail("the picture could not be encoded");
  return WriteOutputOrFail(out, png);
}

}  // namespace

int Render(const Args& args) {
  const std::string& path = args.positional[0];
  if (!args.Has("-o")) return Fail("render needs -o OUT.png");
  const std::string out = args.Get("-o");
  const bool preview = args.Has("--preview");
  if (!preview) {
    // These options only fill the preview's settings, so without --preview they are refused rather
    // than silently ignored.
    for (const char* option :
         {"--zoom", "--background", "--mode", "--layer", "--mirror-x", "--mirror-y"}) {
      if (args.Has(option)) return Fail(std::string(option) + " needs --preview");
    }
  }
  PreviewSettings settings;
  if (!Choice(args, "--zoom", {"25", "50", "75", "100", "200", "400"}, settings.zoomIndex))
    return Fail("--zoom must be 25, 50, 75, 100, 200 or 400");
  if (args.Has("--background")) {
    settings.background = BackgroundByName(args.Get("--background"));
    if (settings.background == 0) return Fail("--background must be white, black, purple or cyan");
  }
  if (!Choice(args, "--mode", {"move", "rect", "center", "rotate", "scalex", "scaley"},
              settings.mode))
    return Fail("--mode must be move, rect, center, rotate, scalex or scaley");
  if (args.Has("--layer")) {
    int layer = 0;
    if (!ParseInt(args.Get("--layer"), 1, kLayers, layer)) return Fail("--layer must be 1..8");
    // Layers count from 1 on the command line and from 0 in the settings: --layer 3 is stored as
    // 2.
    settings.layer = layer - 1;
  }
  settings.mirrorX = args.Has("--mirror-x");
  settings.mirrorY = args.Has("--mirror-y");

  auto file = std::make_unique<CellFile>();
  std::string reason;
  if (!BitmapsFindable(path, args.Get("--images"), reason)) return FailFile(path, reason);
  if (!LoadCellFile(path, *file, reason)) return FailFile(path, reason);
  // CELL may be a name, so it is looked up in the loaded file.
  int cell = 0;
  if (!ResolveCell(DecodedCellNames(file->doc.names), args.positional[1], cell, reason))
    return FailFile(path, reason);
  settings.cell = cell;
  const std::string folder = BitmapFolder(path, args.Get("--images"));
  // The bitmaps the run needs and cannot have: named, and drawn without.
  const int first = RunStart(file->doc.cells, cell);
  // The list covers the whole run, both ends included, even when previewing one cell, so a bitmap
  // missing from a neighbour is reported and counts in the exit code too.
  std::vector<int> runCells;
  for (int c = first; c <= RunEnd(file->doc.cells, first); ++c) runCells.push_back(c);
  EditorView view;
  const bool opened = preview ? view.Open(file->doc, folder, 480, 360)
                              : view.Open(file->doc, folder, kGameFrameWidth, kGameFrameHeight);
  if (!opened) return Fail("no renderer could be made");
  const std::vector<MissingBitmap> missing =
      FindMissingBitmaps(file->doc, folder, runCells, view.LoadedBitmaps());
  ReportMissingBitmaps(missing);
  // Missing bitmaps alone do not stop the writing; they turn the exit code into kExitFound once
  // the picture is out, unless --allow-missing accepts them.
  const int missingStatus = missing.empty() || args.Has("--allow-missing") ? kExitOk : kExitFound;
  if (preview) {
    const int status = WritePicture(out, view.Preview(settings),
                                    {.alpha = false, .offset = std::nullopt, .fast = false});
    // A failed write outranks missing bitmaps in the exit code.
    return status != kExitOk ? status : missingStatus;
  }
  // Drawing starts from the run's first cell, so naming a later cell of the same run gives the
  // same picture.
  const GameFrame frame = RenderGameRun(view, file->doc, first);
  // A blank frame with bitmaps missing would pass for a real result, so it fails before writing,
  // and --allow-missing does not change that.
  if (frame.empty && !missing.empty()) {
    return FailFile(path, "cell " + std::to_string(cell) +
                              " draws nothing without its missing bitmaps; nothing written");
  }
  // oFFs holds the picture's top-left corner relative to the cell origin.
  std::optional<std::pair<int, int>> offset;
  // The signs turn: an origin 12 pixels right and 20 down inside the picture gives the offset
  // (-12, -20).
  if (!args.Has("--no-offset")) offset = std::make_pair(-frame.originX, -frame.originY);
  const int status =
      WritePicture(out, frame.picture, {.alpha = true, .offset = offset, .fast = false});
  if (status != kExitOk) return status;
  // With bitmaps missing the function has already returned, so here the cell itself is blank: the
  // picture is kept and a note explains it.
  if (frame.empty) {
    std::fprintf(stderr,
                 "celltool: %s: cell %d draws nothing; the picture is one transparent pixel\n",
                 path.c_str(), cell);
  }
  // The origin goes to standard output, unless the picture does.
  if (!IsStandardOutput(out)) std::printf("%d %d\n", frame.originX, frame.originY);
  return missingStatus;
}

}  // namespace celltool
