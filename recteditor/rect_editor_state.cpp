/*
 * Defines the state and tables that the shell, the view and the text band share.
 */
#include "recteditor/rect_editor_state.h"

namespace recteditor {

RectEditorState rectEditorState;

CellTable cells;
RectTable rects;
HitSetTable hitSets;
CellNameTable names;

bool IsDefinedRect(const RectDef& rect) {
  return rect.bitmap != 0 || rect.x1 != rect.x2 || rect.y1 != rect.y2;
}

// Not the opposite of IsDefinedRect: bitmap 0 with the rectangle 5,5 to 5,5 is neither defined nor
// blank.
bool IsBlankRect(const RectDef& rect) {
  return rect.bitmap == 0 && rect.x1 == 0 && rect.y1 == 0 && rect.x2 == 0 && rect.y2 == 0;
}

}  // namespace recteditor
