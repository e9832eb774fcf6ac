#include "converter/convert.h"

#include <cmath>
#include <cstring>

#include "celldata/single_float.h"

namespace converter {

namespace {

// A float64 scale rounded to the nearest float (single_float::Nearest). A zero of either
// sign or NaN is no scale: 1.0.
float ConvertScale(double value) {
  if (std::isnan(value)) return 1.0f;
  const float result = single_float::Nearest(value);
  return result == 0.0f ? 1.0f : result;
}

}  // namespace

RectDef ConvertRect(const OldRectDef& old) {
  return RectDef{old.bitmap, old.x1, old.y1, old.x2, old.y2, 0, 0};
}

void ConvertCell(const OldCellDef& old, CellDef& cell, HitRectSet& hits) {
  for (int p = 0; p < kLayers; ++p) {
    const OldCellPart& from = old.parts[p];
    CellPart& to = cell.parts[p];
    to.rect = from.rect;
    to.x = from.x;
    to.y = from.y;
    to.flags = from.flags;
    to.scaleX = ConvertScale(from.scaleX);
    to.scaleY = ConvertScale(from.scaleY);
    to.angle = 0;
  }
  cell.centerX = 0;
  cell.centerY = 0;
  cell.linkFlags = 0;
  std::memset(&hits, 0, sizeof hits);
  hits.attack[0] = old.attack;
  hits.overlap[0] = old.overlap;
  hits.hurt[0] = old.hurt;
}

}  // namespace converter
