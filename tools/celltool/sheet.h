// The sheet's work without its command line, for the command and the benchmark.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "celldata/cell_data.h"
#include "tools/celltool/missing_bitmaps.h"
#include "tools/celltool/sheet_json.h"
#include "tools/celltool/sheet_layout.h"

namespace celltool {

struct SheetOptions {
  int first = 0, last = kTableEntries - 1;  // the cells whose runs go on the sheet
  LayoutOptions layout;
  SheetFormat format = SheetFormat::Hash;
  bool animations = true;
  // What the descriptions name the pages and each other by: the single page's own names, or
  // NAME-0.png, NAME-0.json, ... when the frames need more pages.
  std::string imageName = "sheet.png";
  std::string jsonName = "sheet.json";
};

struct SheetPage {
  std::string imageName, jsonName;  // as the descriptions name them
  std::string png, json;            // json empty in the multi-atlas form
};

struct SheetResult {
  std::vector<SheetPage> pages;
  std::string atlas;               // the multi-atlas description of every page
  std::vector<SheetFrame> frames;  // the frames with pixels, in the descriptions' order
  Layout layout;                   // their places
  std::vector<MissingBitmap> missing;
};

// The name of page `page` of many: "dir/sheet.png" gives "dir/sheet-0.png".
std::string PageName(const std::string& name, int page);

// Renders, packs and encodes the sheet of the document with bitmaps from folder. False with
// the reason when nothing can be written: no renderer, a frame too large for a page, or no
// frame with a pixel where bitmaps are missing.
bool BuildSheet(const CellDataFile& doc, const std::string& folder, const SheetOptions& options,
                SheetResult& result, std::string& error);

}  // namespace celltool
