// What info and check look at: the twelve bitmaps as the editor's loader sees them, the
// linked runs, and JSON text.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "celldata/cell_data.h"

namespace celltool {

struct BitmapStatus {
  std::string file;  // image<i>.bmp
  bool exists = false;
  bool usable = false;
  int width = 0, height = 0;
};

// The three kinds of judgement rectangle as celltool's texts and JSON name them.
inline constexpr const char* kHitKindNames[kHitKinds] = {"attack", "overlap", "hurt"};

// Bitmap i (0-based) of the folder through the cell editor's loader.
BitmapStatus ProbeBitmap(const std::string& folder, int index);
std::array<BitmapStatus, 12> ProbeBitmaps(const std::string& folder);

// Cells whose LinkNext joins them to the next: a run is its first cell up to and including
// the first cell without the bit.
int RunStart(const CellTable& cells, int cell);
int RunEnd(const CellTable& cells, int cell);  // may be 1023 with LinkNext still set

// A JSON string of UTF-8 text.
std::string JsonString(std::string_view utf8);

}  // namespace celltool
