// Converting the older records into the current ones.
#pragma once

#include "celldata/cell_data.h"
#include "converter/old_layout.h"

namespace converter {

// The rectangle with its pivot at 0.
RectDef ConvertRect(const OldRectDef& old);

// The layers with their scales rounded to single precision (a zero or NaN scale becomes
// 1.0) and no angle; no centre or link; each old judgement rectangle in slot 0 of its kind.
void ConvertCell(const OldCellDef& old, CellDef& cell, HitRectSet& hits);

}  // namespace converter
