// The bitmaps that drawn cells need and cannot have: missing from the folder, or refused by
// the editor's loader. render and sheet still draw without those layers, and say so.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "celldata/cell_data.h"
#include "tools/celltool/number_list.h"

namespace celltool {

struct MissingBitmap {
  std::string file;        // image<i>.bmp
  std::string what;        // "missing", or "unreadable (why, in plain words)"
  std::vector<int> cells;  // the cells whose layers draw from it, ascending
};

// Of the bitmaps the layers of these cells draw from, those the folder cannot give, in the
// order of their numbers. loaded: the bitmaps the view has already loaded, which need no
// second look at their files.
std::vector<MissingBitmap> FindMissingBitmaps(const CellDataFile& doc, const std::string& folder,
                                              const std::vector<int>& cells,
                                              const std::array<bool, 12>& loaded);

// One line each on standard error: "celltool: image3.bmp: missing, needed by cells 12-15".
void ReportMissingBitmaps(const std::vector<MissingBitmap>& missing);

}  // namespace celltool
