// The commands that change the current cell without the mouse, and dialog 102.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>

#include "celldata/cell_data.h"
#include "celleditor/commands.h"
#include "celleditor/editor_state.h"
#include "celleditor/numbers.h"
#include "celleditor/preview_window.h"
#include "platform/text/c_integer.h"
#include "platform/text/cp932.h"
#include "resources/celleditor_dialogs.h"

using namespace resources::celleditor;
using namespace celleditor;  // the preview and its renderer

namespace {

bool Confirm(const std::string& text, const char* caption) {
  return ui::MessageBox(editorState.dialog, text, caption, ui::Buttons::YesNo) == ui::Answer::Yes;
}

// Any kind other than 0 and 1 lands in the hurt group, so the caller must check the range first,
// as SetHitRect does.
HitRect* HitsOfKind(HitRectSet& set, int kind) {
  switch (kind) {
    case 0:
      return set.attack;
    case 1:
      return set.overlap;
    default:
      return set.hurt;
  }
}

// The cast drops the fraction toward zero: with a factor of 0.5, 5 pixels become 2 and -5 become
// -2.
int32_t ScaledByZoom(int pixels) {
  return static_cast<int32_t>(ZoomFactor(editorState.zoomIndex) * static_cast<float>(pixels));
}

void SetBit(int32_t& word, int32_t bit, bool set) { word = set ? (word | bit) : (word & ~bit); }

}  // namespace

// Takes the layers, link flags and hit rectangles but not the name, so a pasted cell keeps the
// name it had.
void CopyCell() {
  editorState.copiedCell = cells[editorState.currentCell];
  editorState.copiedHits = hitSets[editorState.currentCell];
}

void PasteCell() {
  if (!Confirm("コピーしたデータを貼り付けます。\nイイデスカ？", "paste")) return;
  cells[editorState.currentCell] = editorState.copiedCell;
  hitSets[editorState.currentCell] = editorState.copiedHits;
  RefreshCellView();
}

void ClearCurrentCell() {
  const int cell = editorState.currentCell;
  if (!Confirm(std::to_string(cell) + "番のデータを消去します。\nイイデスカ？", "データ消去")) {
    return;
  }
  ClearCell(cells[cell], hitSets[cell]);  // the name stays
  RefreshCellView();
}

// The bounds keep both k - 1 and k inside parts; k = 1 exchanges parts[0] and parts[1]. Link flags
// and hit rectangles belong to the whole cell and do not move.
void SwapLayers(int k) {
  if (k < 1 || k >= kLayers) return;
  CellDef& cell = cells[editorState.currentCell];
  // The current layer stays where it is and now shows the layer that came in.
  std::swap(cell.parts[k - 1], cell.parts[k]);
  RefreshCellView();
}

// Reads every box whichever one was clicked, so the boxes must already mirror the current layer.
// RefreshCellView sees to that after each move; a stale box would be written into the wrong
// layer's flags here.
void ReadCheckControls() {
  ui::Window* dialog = editorState.dialog;
  CellPart& part = CurrentPart();
  SetBit(part.flags, kFlipX, ui::IsChecked(dialog, kIdFlipX));
  SetBit(part.flags, kFlipY, ui::IsChecked(dialog, kIdFlipY));
  editorState.testFlipX = ui::IsChecked(dialog, kIdTestFlipX) ? 1 : 0;
  editorState.testFlipY = ui::IsChecked(dialog, kIdTestFlipY) ? 1 : 0;
  CellDef& cell = cells[editorState.currentCell];
  // Removing the link clears the whole word, bits of foreign files included.
  if (ui::IsChecked(dialog, kIdLinkNext)) {
    cell.linkFlags |= kLinkNext;
  } else {
    cell.linkFlags = 0;
  }
  editorState.skipLinked = ui::IsChecked(dialog, kIdSkipLinked) ? 1 : 0;
  RefreshCellView();
}

// Walks from the neighbour of the current RECT#, counting non-empty entries. When fewer than count
// remain ahead, the RECT# is left as it was. Going back from 3 with count 10 passes 2 and 1 and
// settles on 0.
void StepRect(Direction direction, int count) {
  int32_t& rect = CurrentPart().rect;
  // A RECT# from a file may be anything; the walk runs in 64 bits so it cannot overflow.
  int64_t e = int64_t{rect} + direction;
  // A RECT# equal to kTableEntries can still step back onto the last entry; anything larger stays
  // unchanged.
  if (e >= kTableEntries) return;
  int found = 0;
  for (;;) {
    if (e < 0) return;
    if (e == 0) break;  // going back, RECT# 0 ends every walk and is taken as it is
    // found grows only for non-empty entries, because the emptiness test comes first in the
    // condition.
    if (!IsEmptyRect(rects[static_cast<size_t>(e)]) && ++found == count) break;
    e += direction;
    if (e >= kTableEntries) return;
  }
  rect = static_cast<int32_t>(e);
  RefreshCellView();
}

void StoreCellName() {
  const std::string text = ui::GetItemText(editorState.dialog, kIdCellName);
  // Filling the box from ShowCellName raises this command too. The equal text stops it here, so
  // merely showing a cell does not re-encode its name.
  if (text == editorState.shownName) return;
  // A name longer than the record holds is cut at a character boundary.
  const std::string bytes = text::EncodeCp932(text, kCellNameBytes - 1);
  CellName& name = names[editorState.currentCell];
  // Zeroed first, so a shorter name leaves no tail of the longer one before it.
  std::memset(name.text, 0, sizeof name.text);
  std::memcpy(name.text, bytes.data(), std::min(bytes.size(), kCellNameBytes - 1));
  // Keeps the text as typed, even when the record holds a cut form, because the next comparison is
  // with what the box contains.
  editorState.shownName = text;
}

void SetHitRect(int kind, int i) {
  // Both indices are checked before HitsOfKind and the array access, which have no bounds of their
  // own.
  if (kind < 0 || kind >= kHitKinds || i < 0 || i >= kHitsPerKind) return;
  const ui::Rect band = GetBandRect();
  HitsOfKind(hitSets[editorState.currentCell], kind)[i] = {
      ScaledByZoom(band.left), ScaledByZoom(band.top), ScaledByZoom(band.right),
      ScaledByZoom(band.bottom)};
  RefreshCellView();
}

void ClearHitRects() {
  if (!Confirm("判定の矩形を全部クリアします。\nOK?", "確認")) return;
  // All three kinds go, for this cell only. The check boxes and the RECT# do not depend on hit
  // rectangles, so redrawing the preview is enough.
  std::memset(&hitSets[editorState.currentCell], 0, sizeof(HitRectSet));
  InvalidatePreview();
}

void EditNumerically() {
  ui::RunDialog(resources::kCellEditorNumeric, editorState.dialog, &NumericDialogProc);
  // The dialog procedure stores values without redrawing, so the preview is refreshed here,
  // whichever button closed it.
  InvalidatePreview();
}

bool NumericDialogProc(ui::Window* dialog, const ui::Message& message) {
  if (message.type == ui::MessageType::InitDialog) {
    const CellPart& part = CurrentPart();
    ui::SetItemText(dialog, kIdNumericScaleX, FormatReal(part.scaleX));
    ui::SetItemText(dialog, kIdNumericScaleY, FormatReal(part.scaleY));
    ui::SetItemText(dialog, kIdNumericAngle, FormatInt(part.angle));
    return true;
  }
  if (message.type != ui::MessageType::Command) return false;
  switch (message.id) {
    case kIdOk: {
      CellPart& part = CurrentPart();
      // The current part is looked up afresh on OK rather than kept from the opening. Scales are
      // parsed as doubles and then narrowed to single precision; the angle is parsed as an
      // integer.
      part.scaleX = ToSingle(ParseReal(NumberText(dialog, kIdNumericScaleX)));
      part.scaleY = ToSingle(ParseReal(NumberText(dialog, kIdNumericScaleY)));
      part.angle = text::ParseCInteger(NumberText(dialog, kIdNumericAngle));
      ui::EndDialog(dialog, kIdOk);
      return true;
    }
    case kIdCancel:
      ui::EndDialog(dialog, kIdCancel);
      return true;
    case kIdNumericReset:
      // Shown only; nothing is stored until "これでよし".
      ui::SetItemText(dialog, kIdNumericScaleX, "1");
      ui::SetItemText(dialog, kIdNumericScaleY, "1");
      ui::SetItemText(dialog, kIdNumericAngle, "0");
      return true;
    default:
      return false;
  }
}
