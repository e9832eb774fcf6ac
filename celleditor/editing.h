// The commands of dialog 101 that change the current cell without the mouse, and dialog 102
// for scale and rotation by numbers. Each ends by showing what it changed.
#pragma once

#include "celleditor/editor_state.h"
#include "platform/ui/ui.h"

namespace celleditor {

// The three kinds of judgement rectangle, in the order of their groups in a HitRectSet.
enum class HitKind : int {
  Attack = 0,   // 攻撃
  Overlap = 1,  // 重なり
  Hurt = 2,     // 喰らい
};

void CopyCell();
void PasteCell();         // after a question
void ClearCurrentCell();  // after a question
// Exchanges layers k - 1 and k (the dialog's layers k and k + 1), k = 1..7.
void SwapLayers(int k);
// All six check boxes into the data and the state.
void ReadCheckControls();
// The current layer's RECT# to the count-th non-empty entry in the direction.
void StepRect(Direction direction, int count);
// The text of edit 1027 as the current cell's name, when it is not the text shown.
void StoreCellName();
// The preview's rubber band, scaled by the zoom, as rectangle i of the kind.
void SetHitRect(HitKind kind, int i);
void ClearHitRects();  // after a question
// Dialog 102: scale and rotation of the current layer by numbers.
void EditNumerically();
bool NumericDialogProc(ui::Window* dialog, const ui::Message& message);

}  // namespace celleditor
