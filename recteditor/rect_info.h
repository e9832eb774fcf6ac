// The text band below the bitmap view that describes the current entry.
#pragma once

#include <string>

#include "celldata/cell_data.h"

namespace recteditor {

// The text of the band for one entry: "定義済み..." or "未定義".
std::string RectInfoText(const RectDef& rect);
// Queues a repaint of the band, erased first.
void InvalidateRectInfo();
// Dialog 101's paint: the band.
void PaintRectInfo();

}  // namespace recteditor
