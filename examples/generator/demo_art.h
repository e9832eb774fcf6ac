// The pictures of the demo character, a small robot: its parts and effects laid out on two
// sheets, and the boxes (with pivots) that the cells cut out of them.
#pragma once

#include <vector>

#include "celldata/cell_data.h"
#include "examples/generator/sheet.h"

// RECT# of each part. RECT# 0 stays empty: it is what an unused layer shows.
enum DemoRect : int {
  kRectHead = 1,
  kRectHeadBlink,
  kRectHeadHurt,
  kRectBody,
  kRectBodyFire,
  kRectArm,
  kRectLeg,
  kRectSpark,
  kRectDust,
  kRectShadow,
  kRectBeam,
  kDemoRectCount,
};

Palette DemoPalette();
// Sheet i becomes image<i + 1>.bmp.
std::vector<Sheet> DrawDemoSheets();
// Puts the boxes of the parts into rects (entries 1 .. kDemoRectCount - 1).
void DefineDemoRects(RectTable& rects);
