#include "recteditor/rect_shell.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>

#include "celldata/cell_data.h"
#include "celldata/cell_file.h"
#include "platform/text/c_integer.h"
#include "platform/ui/startup.h"
#include "recteditor/bitmap_slots.h"
#include "recteditor/bitmap_view.h"
#include "recteditor/rect_editor_state.h"
#include "recteditor/rect_info.h"
#include "resources/recteditor_dialogs.h"

using namespace resources::recteditor;

namespace recteditor {

namespace {

// The RECT# box is read up to this many bytes.
constexpr size_t kRectNumberBytes = 255;

// The bitmap radios in the order of the bitmaps.
constexpr int kBitmapRadios[kBitmapSlots] = {kIdBitmap1, kIdBitmap2,  kIdBitmap3,  kIdBitmap4,
                                             kIdBitmap5, kIdBitmap6,  kIdBitmap7,  kIdBitmap8,
                                             kIdBitmap9, kIdBitmap10, kIdBitmap11, kIdBitmap12};

void StepRect(int delta) {
  rectEditorState.currentRect = std::clamp(rectEditorState.currentRect + delta, 0, kLastRect);
  ShowRectNumber();
}

// The first entry from the current one in the direction whose blankness is `blank`; the
// search never reaches entry 0. "ありません" under the caption when there is none.
void Search(ui::Direction direction, bool blank, const char* caption) {
  const std::optional<int> found =
      ui::FindFrom(rectEditorState.currentRect, direction, 1, kLastRect,
                   [blank](int i) { return IsBlankRect(rects[i]) == blank; });
  if (found) {
    rectEditorState.currentRect = *found;
    return;
  }
  ui::MessageBox(rectEditorState.dialog, "ありません", caption, ui::Buttons::Ok);
}

void ReadBitmapRadios() {
  for (int n = 0; n < kBitmapSlots; ++n) {
    if (ui::IsChecked(rectEditorState.dialog, kBitmapRadios[n])) rectEditorState.currentBitmap = n;
  }
  RefreshRectInfo();
  ResetScrollRanges();
  RedrawView();
}

void ReadModeRadios() {
  ui::Window* dialog = rectEditorState.dialog;
  if (ui::IsChecked(dialog, kIdModeRect)) rectEditorState.editMode = RectEditMode::Rect;
  if (ui::IsChecked(dialog, kIdModeCenter)) rectEditorState.editMode = RectEditMode::Center;
  RefreshRectInfo();
  ResetScrollRanges();
  RedrawView();
}

void LoadFile() {
  if (OpenCellDataFile(cells, rects, hitSets, &names)) {
    LoadBitmapSet();
    // The band describes the loaded entry, not the one before.
    RefreshRectInfo();
  }
  ResetScrollRanges();
  RedrawView();
}

// Unsaved changes are dropped without a question.
void CloseDialog() { ui::EndDialog(rectEditorState.dialog, 0); }

void SaveDataFile() { SaveCellDataFile(cells, rects, hitSets, &names); }

// Every command of dialog 101 by control id.
constexpr ui::Command kCommands[] = {
    {kIdCancel, CloseDialog},
    {kIdLoad, LoadFile},
    {kIdSave, SaveDataFile},
    {kIdBitmap1, ReadBitmapRadios},
    {kIdBitmap2, ReadBitmapRadios},
    {kIdBitmap3, ReadBitmapRadios},
    {kIdBitmap4, ReadBitmapRadios},
    {kIdBitmap5, ReadBitmapRadios},
    {kIdBitmap6, ReadBitmapRadios},
    {kIdBitmap7, ReadBitmapRadios},
    {kIdBitmap8, ReadBitmapRadios},
    {kIdBitmap9, ReadBitmapRadios},
    {kIdBitmap10, ReadBitmapRadios},
    {kIdBitmap11, ReadBitmapRadios},
    {kIdBitmap12, ReadBitmapRadios},
    {kIdPrevRect, [] { StepRect(ui::kBack); }},
    {kIdNextRect, [] { StepRect(ui::kAhead); }},
    {kIdPrevRect10, [] { StepRect(ui::kBack * ui::kLongStep); }},
    {kIdNextRect10, [] { StepRect(ui::kAhead * ui::kLongStep); }},
    {kIdRectNumber, ReadRectNumber},
    {kIdBlankAhead, [] { FindBlank(ui::kAhead); }},
    {kIdBlankBack, [] { FindBlank(ui::kBack); }},
    {kIdFindAhead, [] { FindFind(ui::kAhead); }},
    {kIdFindBack, [] { FindFind(ui::kBack); }},
    {kIdCommit, CommitRect},
    {kIdDeleteRect, DeleteRect},
    {kIdModeRect, ReadModeRadios},
    {kIdModeCenter, ReadModeRadios},
};

}  // namespace

int WinMain() {
  InitTables(cells, rects, hitSets, names);
  rectEditorState.currentRect = 1;
  ui::RunDialog(resources::kRectEditorMain, nullptr, &MainDialogProc);
  ReleaseBitmapSlots();
  cellFileOwner = nullptr;
  rectEditorState.dialog = nullptr;
  rectEditorState.view = nullptr;
  return 0;  // nothing is saved at exit
}

bool MainDialogProc(ui::Window* dialog, const ui::Message& message) {
  switch (message.type) {
    case ui::MessageType::InitDialog:
      rectEditorState.dialog = dialog;
      cellFileOwner = dialog;
      ui::ShowWindow(CreateBitmapView(dialog));
      ui::SetChecked(dialog, kIdBitmap1, true);
      ui::SetChecked(dialog, kIdModeRect, true);
      // A file named on the command line opens as if Load had been pressed.
      if (ui::HasStartupFile()) HandleCommand(kIdLoad);
      return true;
    case ui::MessageType::Command:
      return HandleCommand(message.id) != 0;
    case ui::MessageType::Paint:
      PaintRectInfo();
      return true;
    default:
      return false;
  }
}

// Enter (1) is not handled: there is no default button.
int HandleCommand(int id) { return ui::RunCommand(kCommands, id) ? 1 : 0; }

void ShowRectNumber() {
  // Raises the box's change notification, which reads the same number back.
  ui::SetItemText(rectEditorState.dialog, kIdRectNumber,
                  std::to_string(rectEditorState.currentRect));
  RefreshRectInfo();
}

void ReadRectNumber() {
  std::string text = ui::GetItemText(rectEditorState.dialog, kIdRectNumber);
  if (text.size() > kRectNumberBytes) text.resize(kRectNumberBytes);
  // The box keeps what was typed, even beyond the range.
  rectEditorState.currentRect = std::clamp(text::ParseCInteger(text), 0, kLastRect);
  RefreshRectInfo();
}

void FindBlank(ui::Direction direction) {
  Search(direction, true, "FindBlank()");
  ShowRectNumber();
}

void FindFind(ui::Direction direction) {
  Search(direction, false, "FindFind()");
  ShowRectNumber();
}

void CommitRect() {
  // The bitmap checked now counts, not the one shown during the drag; the centre stays.
  const ui::Rect dragged = GetDraggedRect();
  RectDef& entry = rects[rectEditorState.currentRect];
  entry.bitmap = rectEditorState.currentBitmap;
  entry.x1 = dragged.left;
  entry.y1 = dragged.top;
  entry.x2 = dragged.right;
  entry.y2 = dragged.bottom;
  RefreshRectInfo();
}

void DeleteRect() {
  const int number = rectEditorState.currentRect;
  const std::string question = std::to_string(number) + "番の矩形を消去します。\nよろしいですか？";
  if (ui::MessageBox(rectEditorState.dialog, question, "矩形消去", ui::Buttons::YesNo) !=
      ui::Answer::Yes) {
    return;
  }
  rects[number] = RectDef{};
  RefreshRectInfo();
}

}  // namespace recteditor
