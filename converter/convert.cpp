#include "converter/convert.h"

#include <cfloat>
#include <cmath>
#include <cstring>

namespace converter {

namespace {

// A float64 scale rounded to the nearest float. Beyond the float range the conversion
// itself is undefined, so that part of IEEE round-to-nearest is spelt out: from the
// midpoint between FLT_MAX and 2^128 on (a tie goes to the even neighbour, infinity) the
// result is infinite, below it FLT_MAX. A zero of either sign or NaN is no scale: 1.0.
float ConvertScale(double value) {
  if (std::isnan(value)) return 1.0f;
  const double magnitude = std::fabs(value);
  float result;
  if (magnitude <= FLT_MAX) {
    result = static_cast<float>(value);
  } else {
    const double infinityFrom = std::ldexp(1.0, 128) - std::ldexp(1.0, 103);
    const float big = magnitude >= infinityFrom ? INFINITY : FLT_MAX;
    result = std::signbit(value) ? -big : big;
  }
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
