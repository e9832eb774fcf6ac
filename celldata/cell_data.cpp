/*
 * Puts cells into a blank start state and tests whether records still hold it. Blank means zero in
 * every word but the two scales of a layer, which are 1.0. A new field whose default is not zero
 * must be set in both InitTables and ClearCell and tested in IsBlankCell, or the three disagree.
 */
#include "celldata/cell_data.h"

#include <cstring>
#include <initializer_list>

namespace {

void ResetPart(CellPart& part) {
  part.rect = 0;
  part.x = 0;
  part.y = 0;
  part.flags = 0;
  part.scaleX = 1.0f;
  part.scaleY = 1.0f;
  part.angle = 0;
}

bool IsBlankPart(const CellPart& part) {
  return part.rect == 0 && part.x == 0 && part.y == 0 && part.flags == 0 && part.scaleX == 1.0f &&
         part.scaleY == 1.0f && part.angle == 0;
}

bool IsEmptyHitRect(const HitRect& hit) {
  return hit.left == 0 && hit.top == 0 && hit.right == 0 && hit.bottom == 0;
}

}  // namespace

void InitTables(CellTable& cells, RectTable& rects, HitSetTable& hitSets,
                CellNameTable& /*names*/) {
  std::memset(rects.data(), 0, sizeof(RectTable));
  std::memset(cells.data(), 0, sizeof(CellTable));
  std::memset(hitSets.data(), 0, sizeof(HitSetTable));
  // All-zero bytes mean a scale of 0.0, which IsBlankPart rejects; without this loop a fresh table
  // would hold no blank cell.
  for (CellDef& cell : cells) {
    for (CellPart& part : cell.parts) {
      part.scaleX = 1.0f;
      part.scaleY = 1.0f;
    }
  }
}

void ClearCell(CellDef& cell, HitRectSet& hits) {
  for (CellPart& part : cell.parts) ResetPart(part);
  cell.linkFlags = 0;
  cell.centerY = 0;
  cell.centerX = 0;
  std::memset(&hits, 0, sizeof hits);
}

bool IsBlankCell(const CellDef& cell, const HitRectSet& hits) {
  for (const CellPart& part : cell.parts) {
    if (!IsBlankPart(part)) return false;
  }
  if (cell.centerX != 0 || cell.centerY != 0 || cell.linkFlags != 0) return false;
  // Each array decays to a pointer to its first rectangle, so the two loops cover three kinds of
  // three.
  for (const HitRect* kind : {hits.attack, hits.overlap, hits.hurt}) {
    for (int i = 0; i < kHitsPerKind; ++i) {
      if (!IsEmptyHitRect(kind[i])) return false;
    }
  }
  return true;
}

bool IsEmptyRect(const RectDef& rect) {
  return rect.bitmap == 0 && rect.x1 == 0 && rect.y1 == 0 && rect.x2 == 0 && rect.y2 == 0 &&
         rect.centerX == 0 && rect.centerY == 0;
}
