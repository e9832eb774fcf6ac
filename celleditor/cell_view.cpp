#include "celleditor/cell_view.h"

#include <string_view>

#include "celldata/cell_data.h"
#include "celleditor/editor_state.h"
#include "celleditor/numbers.h"
#include "celleditor/preview_window.h"
#include "platform/text/cp932.h"
#include "platform/ui/draw.h"
#include "platform/ui/ui.h"
#include "resources/celleditor_dialogs.h"

using namespace resources::celleditor;

namespace celleditor {

namespace {

// The gap between the RECT# buttons "<" and ">", client pixels.
constexpr ui::Rect kRectNumberArea{190, 380, 240, 430};

}  // namespace

void ShowCurrentCell() {
  // Raises the edit's change notification, which reads the same number back.
  ui::SetItemText(editorState.dialog, kIdCellNumber, FormatInt(editorState.currentCell));
  ShowCellName();
  RefreshCellView();
}

void ShowCellName() {
  const CellName& name = names[editorState.currentCell];
  // Remembered before the box changes: its change notification must find the text as shown.
  editorState.shownName = text::DecodeCp932(std::string_view(name.text, sizeof name.text));
  ui::SetItemText(editorState.dialog, kIdCellName, editorState.shownName);
}

void RefreshCellView() {
  ui::Window* dialog = editorState.dialog;
  ui::Invalidate(dialog, &kRectNumberArea, true);
  InvalidatePreview();
  const CellPart& part = CurrentPart();
  ui::SetChecked(dialog, kIdFlipX, (part.flags & kFlipX) != 0);
  ui::SetChecked(dialog, kIdFlipY, (part.flags & kFlipY) != 0);
  ui::SetChecked(dialog, kIdTestFlipX, editorState.testFlipX != 0);
  ui::SetChecked(dialog, kIdTestFlipY, editorState.testFlipY != 0);
  ui::SetChecked(dialog, kIdLinkNext, (cells[editorState.currentCell].linkFlags & kLinkNext) != 0);
}

void PaintRectNumber() {
  ui::PaintContext paint(editorState.dialog);
  const ui::RasterOp previous = paint.SetRasterOp(ui::RasterOp::Black);
  paint.DrawText(kRectNumberArea, FormatInt(CurrentPart().rect));
  paint.SetRasterOp(previous);
}

}  // namespace celleditor
