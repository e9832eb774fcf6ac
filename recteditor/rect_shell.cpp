// Dialog 101: the program entry, the dialog procedure, the dispatch of every command, the
// RECT# navigation and searches, commit and delete, and the text band.
#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "celldata/cell_data.h"
#include "celldata/cell_file.h"
#include "platform/text/c_integer.h"
#include "platform/ui/draw.h"
#include "platform/ui/startup.h"
#include "recteditor/bitmap_slots.h"
#include "recteditor/bitmap_view.h"
#include "recteditor/rect_editor.h"
#include "resources/recteditor_dialogs.h"

using namespace resources::recteditor;

namespace {

// The text band below the view, in the dialog's client pixels.
constexpr ui::Rect kRectInfoArea{0, 410, 510, 500};

// The RECT# box is read up to this many bytes.
constexpr size_t kRectNumberBytes = 255;

// The bitmap radios in the order of the bitmaps.
constexpr int kBitmapRadios[kBitmapSlots] = {kIdBitmap1, kIdBitmap2,  kIdBitmap3,  kIdBitmap4,
                                             kIdBitmap5, kIdBitmap6,  kIdBitmap7,  kIdBitmap8,
                                             kIdBitmap9, kIdBitmap10, kIdBitmap11, kIdBitmap12};

// A difference of two stored words as the 32-bit word arithmetic gives it.
int32_t WordDifference(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

void StepRect(int delta) {
  rectEditorState.currentRect = std::clamp(rectEditorState.currentRect + delta, 0, kLastRect);
  ShowRectNumber();
}

// The first entry from the current one in the direction whose blankness is `blank`; the
// search never reaches entry 0. "ありません" under the caption when there is none.
void Search(RectDirection direction, bool blank, const char* caption) {
  for (int i = rectEditorState.currentRect + direction; i >= 1 && i <= kLastRect; i += direction) {
    if (IsBlankRect(rects[i]) == blank) {
      rectEditorState.currentRect = i;
      return;
    }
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

int HandleCommand(int id) {
  switch (id) {
    case kIdCancel:
      // Unsaved changes are dropped without a question.
      ui::EndDialog(rectEditorState.dialog, 0);
      return 1;
    case kIdLoad:
      LoadFile();
      return 1;
    case kIdSave:
      SaveCellDataFile(cells, rects, hitSets, &names);
      return 1;
    case kIdBitmap1:
    case kIdBitmap2:
    case kIdBitmap3:
    case kIdBitmap4:
    case kIdBitmap5:
    case kIdBitmap6:
    case kIdBitmap7:
    case kIdBitmap8:
    case kIdBitmap9:
    case kIdBitmap10:
    case kIdBitmap11:
    case kIdBitmap12:
      ReadBitmapRadios();
      return 1;
    case kIdPrevRect:
      StepRect(-1);
      return 1;
    case kIdNextRect:
      StepRect(1);
      return 1;
    case kIdPrevRect10:
      StepRect(-10);
      return 1;
    case kIdNextRect10:
      StepRect(10);
      return 1;
    case kIdRectNumber:
      ReadRectNumber();
      return 1;
    case kIdBlankAhead:
      FindBlank(kRectAhead);
      return 1;
    case kIdBlankBack:
      FindBlank(kRectBack);
      return 1;
    case kIdFindAhead:
      FindFind(kRectAhead);
      return 1;
    case kIdFindBack:
      FindFind(kRectBack);
      return 1;
    case kIdCommit:
      CommitRect();
      return 1;
    case kIdDeleteRect:
      DeleteRect();
      return 1;
    case kIdModeRect:
    case kIdModeCenter:
      ReadModeRadios();
      return 1;
    default:
      return 0;  // Enter (1) among them: there is no default button
  }
}

void ShowRectNumber() {
  // Raises the box's change notification, which reads the same number back.
  ui::SetItemText(rectEditorState.dialog, kIdRectNumber,
                  std::to_string(rectEditorState.currentRect));
  RefreshRectInfo();
}

void RefreshRectInfo() {
  ui::Invalidate(rectEditorState.dialog, &kRectInfoArea, true);
  RedrawView();
}

void ReadRectNumber() {
  std::string text = ui::GetItemText(rectEditorState.dialog, kIdRectNumber);
  if (text.size() > kRectNumberBytes) text.resize(kRectNumberBytes);
  // The box keeps what was typed, even beyond the range.
  rectEditorState.currentRect = std::clamp(text::ParseCInteger(text), 0, kLastRect);
  RefreshRectInfo();
}

void FindBlank(RectDirection direction) {
  Search(direction, true, "FindBlank()");
  ShowRectNumber();
}

void FindFind(RectDirection direction) {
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

std::string RectInfoText(const RectDef& rect) {
  if (!IsDefinedRect(rect)) return "未定義";
  const auto n = [](int32_t value) { return std::to_string(value); };
  return "定義済み\nbmp=" + n(rect.bitmap) + " , x=" + n(rect.x1) + "～" + n(rect.x2) + " (" +
         n(WordDifference(rect.x2, rect.x1)) + ") , y=" + n(rect.y1) + "～" + n(rect.y2) + " (" +
         n(WordDifference(rect.y2, rect.y1)) + ")\ncenter : " + n(rect.centerX) + "/" +
         n(rect.centerY);
}

void PaintRectInfo() {
  ui::PaintContext paint(rectEditorState.dialog);
  paint.DrawText(kRectInfoArea, RectInfoText(rects[rectEditorState.currentRect]));
}
