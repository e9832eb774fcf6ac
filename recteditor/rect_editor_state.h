// RectEditor: the rect table of a cell data file, cut out of a character's twelve bitmaps.
// The document and the state of dialog 101.
#pragma once

#include <cstdint>

#include "celldata/cell_data.h"

namespace ui {
struct Window;
}

namespace recteditor {

// What the left button does in the bitmap view; the values follow the mode radios.
enum class RectEditMode : int32_t {
  Rect = 0,    // 矩形編集: a drag defines a rectangle for "決定"
  Center = 1,  // 重心編集: a click sets the centre point of the current entry
};

struct RectEditorState {
  int32_t currentRect = 1;    // RECT# being edited, 0..1023
  int32_t currentBitmap = 0;  // bitmap shown in the view, 0..11
  RectEditMode editMode = RectEditMode::Rect;
  ui::Window* dialog = nullptr;  // dialog 101, owner of every message box
  ui::Window* view = nullptr;    // the bitmap view
};

extern RectEditorState rectEditorState;

// The document, for the whole run. Only rects is edited; the rest is passed on as loaded.
extern CellTable cells;
extern RectTable rects;
extern HitSetTable hitSets;
extern CellNameTable names;

inline constexpr int kLastRect = kTableEntries - 1;

// An entry that means something: a bitmap other than the first, or a rectangle of some size.
// The text band and centre editing go by this.
bool IsDefinedRect(const RectDef& rect);
// An entry the searches treat as free: bitmap and rectangle all zero, whatever the centre.
// Not IsEmptyRect, which looks at the centre too.
bool IsBlankRect(const RectDef& rect);

}  // namespace recteditor
