// The cell data of one character: four fixed tables of 1024 plain records. The file is a
// direct image of them, so every record's layout is fixed byte for byte.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <limits>

static_assert(std::endian::native == std::endian::little,
              "the cell data file is a little-endian image of the tables");
static_assert(std::numeric_limits<float>::is_iec559 && sizeof(float) == 4,
              "reals in the cell data file are IEEE single precision");

inline constexpr int kTableEntries = 1024;
inline constexpr int kLayers = 8;
inline constexpr int kHitKinds = 3;
inline constexpr int kHitsPerKind = 3;
inline constexpr size_t kCellNameBytes = 64;  // 63 bytes of name and the terminating NUL

// One rectangle of source pixels in one of the twelve bitmaps, with its pivot.
struct RectDef {
  int32_t bitmap;   // 0 = image1.bmp .. 11 = image12.bmp
  int32_t x1, y1;   // top-left, bitmap pixels, y from the top row
  int32_t x2, y2;   // bottom-right
  int32_t centerX;  // pivot, relative to x1
  int32_t centerY;  // pivot, relative to y1
};

enum CellPartFlags : int32_t {
  kFlipX = 1,  // mirror the rectangle left-right within its box
  kFlipY = 2,  // mirror it up-down
};

// One layer of a cell.
struct CellPart {
  int32_t rect;          // RECT# shown
  int32_t x, y;          // where the rectangle's top-left corner lands, cell space
  int32_t flags;         // CellPartFlags
  float scaleX, scaleY;  // about the rectangle's pivot
  int32_t angle;         // whole degrees about the pivot
};

enum CellLinkFlags : int32_t {
  kLinkNext = 1,  // this cell continues into the next one
};

// One cell (one frame).
struct CellDef {
  CellPart parts[kLayers];
  int32_t centerX, centerY;  // centre of gravity, cell space
  int32_t linkFlags;         // CellLinkFlags
};

// One judgement rectangle in cell space; all zero when not in use.
struct HitRect {
  int32_t left, top, right, bottom;
};

// The judgement rectangles of one cell, three of each kind.
struct HitRectSet {
  HitRect attack[kHitsPerKind];   // 攻撃
  HitRect overlap[kHitsPerKind];  // 重なり
  HitRect hurt[kHitsPerKind];     // 喰らい
};

// A NUL-terminated code page 932 name; empty when the first byte is 0.
struct CellName {
  char text[kCellNameBytes];
};

static_assert(sizeof(RectDef) == 28);
static_assert(sizeof(CellPart) == 28);
static_assert(sizeof(CellDef) == 236);
static_assert(offsetof(CellDef, centerX) == 56 * 4 && offsetof(CellDef, linkFlags) == 58 * 4);
static_assert(sizeof(HitRect) == 16);
static_assert(sizeof(HitRectSet) == 144);
static_assert(offsetof(HitRectSet, overlap) == 48 && offsetof(HitRectSet, hurt) == 96);
static_assert(sizeof(CellName) == 64);

using CellNameTable = std::array<CellName, kTableEntries>;
using RectTable = std::array<RectDef, kTableEntries>;
using CellTable = std::array<CellDef, kTableEntries>;
using HitSetTable = std::array<HitRectSet, kTableEntries>;

static_assert(sizeof(CellNameTable) == 0x10000);
static_assert(sizeof(RectTable) == 0x7000);
static_assert(sizeof(CellTable) == 0x3B000);
static_assert(sizeof(HitSetTable) == 0x24000);

// The document: entry n of names and hitSets belongs to cell n.
struct CellDataFile {
  CellNameTable names;
  RectTable rects;
  CellTable cells;
  HitSetTable hitSets;
};

// The start state: rects, cells and hit sets zero, every layer's scales 1.0; names untouched.
void InitTables(CellTable& cells, RectTable& rects, HitSetTable& hitSets, CellNameTable& names);
// Puts one cell and its hit set into the blank state; the name is not touched.
void ClearCell(CellDef& cell, HitRectSet& hits);
// True when the cell and its hit set are exactly blank; the name does not count.
bool IsBlankCell(const CellDef& cell, const HitRectSet& hits);
// True when all seven words are zero.
bool IsEmptyRect(const RectDef& rect);
