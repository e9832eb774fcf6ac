// What the cell editor works on: the four tables of the document and the editing state of
// dialog 101, process-wide for the whole run.
#pragma once

#include <cstdint>
#include <string>

#include "celldata/cell_data.h"
#include "platform/ui/command_table.h"

namespace ui {
struct Window;
}

namespace celleditor {

// What a mouse gesture in the preview edits; the values are those of the mode radios in
// their order.
enum class CellEditMode : int32_t {
  Move = 0,    // 移動: a layer's position
  Rect = 1,    // 矩形編集: a rubber band for a judgement rectangle
  Center = 2,  // 重心指定: the centre of gravity
  Rotate = 3,  // 回転: a layer's angle
  ScaleX = 4,  // 拡大縮小(X)
  ScaleY = 5,  // 拡大縮小(Y)
};

// The way a step or a search goes: through the cells, or through the RECT#s of a layer; and
// the step of "＜＜" and "＞＞" through the cells and of "<<" and ">>" through the RECT#s.
using ui::Direction;
using ui::kAhead;
using ui::kBack;
using ui::kLongStep;

struct EditorState {
  int currentCell = 0;   // 0..1023
  int currentLayer = 0;  // 0..7, radio "1".."8"
  CellEditMode editMode = CellEditMode::Move;
  int zoomIndex = -1;    // zoom radio 0..5; -1 until the dialog starts
  int testFlipX = 0;     // 左右反転(テスト)
  int testFlipY = 0;     // 上下反転(テスト)
  int skipLinked = 0;    // ﾘﾝｸｾﾙを飛ばす: single steps pass over continuation cells
  CellDef copiedCell{};  // コピー / 貼り付け; all zero bytes until the first copy
  HitRectSet copiedHits{};
  ui::Window* dialog = nullptr;   // dialog 101
  ui::Window* preview = nullptr;  // the preview window
  // The text of edit 1027 that matches the current cell's stored name bytes: the text last
  // shown for the cell, or last stored from the box. A name is stored only when the box
  // holds something else, so looking at a cell never rewrites its bytes.
  std::string shownName;
};

extern EditorState editorState;

// The document, entry n of names and hitSets belonging to cell n.
extern CellTable cells;
extern RectTable rects;
extern HitSetTable hitSets;
extern CellNameTable names;

// Cell pixels per preview pixel of a zoom index: 4, 2, 1.5, 1, 0.5, 0.25; 1 for any other.
float ZoomFactor(int zoomIndex);

// Layer currentLayer of cell currentCell.
CellPart& CurrentPart();

}  // namespace celleditor
