#include "celleditor/editor_state.h"

#include <iterator>

namespace celleditor {

EditorState editorState;

CellTable cells;
RectTable rects;
HitSetTable hitSets;
CellNameTable names;

float ZoomFactor(int zoomIndex) {
  // 75 % shows two thirds of the size, so a preview pixel there is 1.5 cell pixels.
  static constexpr float kFactors[] = {4.0f, 2.0f, 1.5f, 1.0f, 0.5f, 0.25f};
  if (zoomIndex < 0 || zoomIndex >= static_cast<int>(std::size(kFactors))) return 1.0f;
  return kFactors[zoomIndex];
}

CellPart& CurrentPart() { return cells[editorState.currentCell].parts[editorState.currentLayer]; }

}  // namespace celleditor
