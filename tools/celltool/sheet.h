// The sheet's work without its command line, for the command and the benchmark.
#pragma once

#include <string>
#include <string_view>

#include "celldata/cell_data.h"

namespace celltool {

struct SheetOptions {
  int first = 0, last = kTableEntries - 1;  // the cells whose runs go on the sheet
  int padding = 1;                          // pixels between frames
  std::string imageName = "sheet.png";      // the PNG as the description names it
};

struct SheetResult {
  std::string png, json;
  int frames = 0;
};

// "FIRST-LAST" (or one cell "N") within 0..1023.
bool ParseCellRange(std::string_view text, int& first, int& last);

// Renders, packs and encodes the sheet of the document with bitmaps from folder.
bool BuildSheet(const CellDataFile& doc, const std::string& folder, const SheetOptions& options,
                SheetResult& result, std::string& error);

}  // namespace celltool
