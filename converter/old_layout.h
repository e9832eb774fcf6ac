// The older, smaller cell layout that CellDataConverter lifts into the current file: a
// header with record counts and a flag word, an optional names block, rectangles without a
// pivot, cells with one judgement rectangle per kind and 64-bit scales. The records are
// little-endian images, read straight into memory like the cell data file.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>

#include "celldata/cell_data.h"

namespace converter {

struct OldFileHeader {
  int32_t reserved;   // anything
  int32_t rectCount;  // OldRectDef records that follow
  int32_t cellCount;  // OldCellDef records that follow them
  int32_t flags;      // OldFileFlags
};

enum OldFileFlags : int32_t {
  kOldHasNames = 1,  // the names block follows the header
};

struct OldRectDef {
  int32_t bitmap;
  int32_t x1, y1;
  int32_t x2, y2;
};

struct OldCellPart {
  int32_t rect;
  int32_t x, y;
  int32_t flags;
  double scaleX, scaleY;
  unsigned char unused[8];
};

struct OldCellDef {
  HitRect attack;  // one judgement rectangle of each kind
  HitRect overlap;
  HitRect hurt;
  OldCellPart parts[kLayers];
};

static_assert(std::numeric_limits<double>::is_iec559 && sizeof(double) == 8);
static_assert(sizeof(OldFileHeader) == 16);
static_assert(sizeof(OldRectDef) == 20);
static_assert(sizeof(OldCellPart) == 40);
static_assert(offsetof(OldCellPart, scaleX) == 16 && offsetof(OldCellPart, scaleY) == 24);
static_assert(sizeof(OldCellDef) == 368);
static_assert(offsetof(OldCellDef, parts) == 48);

// The sizes of the blocks before the records, as the file lays them out.
inline constexpr size_t kOldHeaderBytes = sizeof(OldFileHeader);
inline constexpr size_t kOldNamesBytes = sizeof(CellNameTable);

// The older data in memory: room for 1024 records of each kind, zero past the counts.
struct OldData {
  CellNameTable names;
  std::array<OldRectDef, kTableEntries> rects;
  std::array<OldCellDef, kTableEntries> cells;
};

enum class OldReadCode {
  Loaded,
  CannotOpen,  // missing, unreadable, or not a plain file
  HeaderShort,
  BadCounts,  // a count below 0 or above 1024; nothing past the header is read
  NamesShort,
  RectsShort,
  CellsShort,
};

struct OldReadResult {
  OldReadCode code = OldReadCode::CannotOpen;
  OldFileHeader header{};  // as read, once the header was complete
  int bytesRead = 0;       // header, names and records, when loaded
};

// Zeroes data, then reads the file into it. On failure data holds what was read so far.
OldReadResult ReadOldFile(const std::string& path, OldData& data);

}  // namespace converter
