/*
 * Works in two passes: the first gathers for each of the twelve bitmaps the cells that draw from
 * it, the second probes the files of those that are needed but not loaded. The records it makes
 * are what ReportMissingBitmaps prints.
 */
#include "tools/celltool/missing_bitmaps.h"

#include <array>
#include <cstdio>

#include "tools/celltool/bitmap_problem.h"
#include "tools/celltool/inspect.h"

namespace celltool {

std::vector<MissingBitmap> FindMissingBitmaps(const CellDataFile& doc, const std::string& folder,
                                              const std::vector<int>& cells,
                                              const std::array<bool, 12>& loaded) {
  std::array<std::vector<int>, 12> needing;
  for (int c : cells) {
    for (const CellPart& part : doc.cells[c].parts) {
      if (part.rect < 0 || part.rect >= kTableEntries) continue;
      const RectDef& rect = doc.rects[part.rect];
      // A rectangle without width or height draws nothing, so its bitmap is not needed.
      if (rect.bitmap < 0 || rect.bitmap >= 12 || rect.x1 == rect.x2 || rect.y1 == rect.y2)
        continue;
      std::vector<int>& list = needing[static_cast<size_t>(rect.bitmap)];
      // A cell's parts come one after another, so comparing with the last entry is enough to list
      // it once.
      if (list.empty() || list.back() != c) list.push_back(c);
    }
  }
  std::vector<MissingBitmap> missing;
  for (int i = 0; i < 12; ++i) {
    std::vector<int>& list = needing[static_cast<size_t>(i)];
    if (list.empty() || loaded[static_cast<size_t>(i)]) continue;
    const BitmapStatus status = ProbeBitmap(folder, i);
    // Not loaded, yet the file can be used, so nothing is missing.
    if (status.usable) continue;
    missing.push_back({status.file,
                       status.exists ? "unreadable (" + UnusableReason(folder, status) + ")"
                                     : MissingReason(folder, status),
                       std::move(list)});
  }
  return missing;
}

void ReportMissingBitmaps(const std::vector<MissingBitmap>& missing) {
  for (const MissingBitmap& m : missing) {
    std::fprintf(stderr, "celltool: %s: %s, needed by %s\n", m.file.c_str(), m.what.c_str(),
                 CellList(m.cells).c_str());
  }
}

}  // namespace celltool
