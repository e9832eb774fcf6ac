/*
 * Reads the older layout front to back in one pass: header, optional names, rectangles, cells.
 * Each stage that falls short returns its own code, and the blocks go straight into OldData's
 * arrays, so the counts must be checked before the record reads.
 */
#include "converter/old_layout.h"

#include <cstring>

#include "celldata/input_file.h"

namespace converter {

namespace {

// Keeps the record reads inside the arrays: 1024 passes, 1025 does not, and a negative count would
// become a huge size_t.
bool CountFits(int32_t count) { return count >= 0 && count <= kTableEntries; }

}  // namespace

OldReadResult ReadOldFile(const std::string& path, OldData& data) {
  std::memset(&data, 0, sizeof data);
  OldReadResult result;
  InputFile file(path);
  if (!file.IsOpen()) return result;

  OldFileHeader header;
  if (!file.ReadFully(&header, sizeof header)) {
    result.code = OldReadCode::HeaderShort;
    return result;
  }
  // Stored before the check so that a BadCounts report can show the rejected numbers.
  result.header = header;
  if (!CountFits(header.rectCount) || !CountFits(header.cellCount)) {
    result.code = OldReadCode::BadCounts;
    return result;
  }

  size_t total = sizeof header;
  if (header.flags & kOldHasNames) {
    if (!file.ReadFully(data.names.data(), sizeof data.names)) {
      result.code = OldReadCode::NamesShort;
      return result;
    }
    total += sizeof data.names;
  }
  const size_t rectBytes = static_cast<size_t>(header.rectCount) * sizeof(OldRectDef);
  if (!file.ReadFully(data.rects.data(), rectBytes)) {
    result.code = OldReadCode::RectsShort;
    return result;
  }
  const size_t cellBytes = static_cast<size_t>(header.cellCount) * sizeof(OldCellDef);
  if (!file.ReadFully(data.cells.data(), cellBytes)) {
    result.code = OldReadCode::CellsShort;
    return result;
  }
  total += rectBytes + cellBytes;
  result.code = OldReadCode::Loaded;
  result.bytesRead = static_cast<int>(total);
  return result;
}

}  // namespace converter
