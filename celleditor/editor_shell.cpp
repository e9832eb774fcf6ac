// Dialog 101: the program entry, the dialog procedure, the dispatch of every command, and
// the routines that bring the controls and the state into line.
#include <iterator>
#include <string_view>

#include "celldata/cell_data.h"
#include "celldata/cell_file.h"
#include "celldata/cell_header.h"
#include "celleditor/bitmaps.h"
#include "celleditor/commands.h"
#include "celleditor/editor_state.h"
#include "celleditor/numbers.h"
#include "celleditor/preview_window.h"
#include "celleditor/render/renderer.h"
#include "platform/text/cp932.h"
#include "platform/ui/draw.h"
#include "resources/celleditor_dialogs.h"

using namespace resources::celleditor;
using namespace celleditor;  // the preview and its renderer

namespace {

// The gap between the RECT# buttons "<" and ">", client pixels.
constexpr ui::Rect kRectNumberArea{190, 380, 240, 430};

// The radios in the order of their values.
constexpr int kModeRadios[] = {kIdModeMove,   kIdModeRect,   kIdModeCenter,
                               kIdModeRotate, kIdModeScaleX, kIdModeScaleY};
constexpr int kZoomRadios[] = {kIdZoom25, kIdZoom50, kIdZoom75, kIdZoom100, kIdZoom200, kIdZoom400};
constexpr int kHitButtons[] = {kIdOverlap0, kIdOverlap1, kIdOverlap2, kIdHurt0,  kIdHurt1,
                               kIdHurt2,    kIdAttack0,  kIdAttack1,  kIdAttack2};

constexpr uint32_t kWhiteBackground = 0xFFF0F0F0u;

// The background radios' choice, kept here and cleared to by the renderer.
void SetClearColor(uint32_t colour) {
  editorState.clearColor = colour;
  if (CDirectDraw* renderer = PreviewRenderer()) renderer->clearColor = colour;
}

}  // namespace

uint32_t BackgroundColour(int id) {
  switch (id) {
    case kIdBackgroundWhite:
      return kWhiteBackground;
    case kIdBackgroundBlack:
      return 0xFF0F0F0Fu;
    case kIdBackgroundPurple:
      return 0xFFF000F0u;
    case kIdBackgroundCyan:
      return 0xFF00F0F0u;
    default:
      return 0;
  }
}

int WinMain() {
  InitTables(cells, rects, hitSets, names);
  ui::RunDialog(resources::kCellEditorMain, nullptr, &MainDialogProc);
  // The renderer goes after the dialog has gone: its textures, the device, the 3D object.
  ReleasePreviewRenderer();
  cellFileOwner = nullptr;
  editorState.dialog = nullptr;
  editorState.preview = nullptr;
  return 0;  // nothing is saved at exit
}

bool MainDialogProc(ui::Window* dialog, const ui::Message& message) {
  switch (message.type) {
    case ui::MessageType::InitDialog:
      editorState.dialog = dialog;
      cellFileOwner = dialog;
      ui::ShowWindow(CreatePreviewWindow(dialog));
      ui::SetChecked(dialog, kIdModeMove, true);
      ui::SetChecked(dialog, kIdLayer1, true);
      ui::SetChecked(dialog, kIdZoom100, true);
      SetClearColor(kWhiteBackground);
      ui::SetChecked(dialog, kIdBackgroundWhite, true);
      ReadModeControls();
      ShowCurrentCell();
      CenterOnDesktop();
      return true;
    case ui::MessageType::Command:
      return HandleCommand(message.id) != 0;
    case ui::MessageType::Paint:
      PaintRectNumber();
      return true;
    default:
      return false;
  }
}

int HandleCommand(int id) {
  if (id >= kIdLayer1 && id <= kIdLayer8) {
    ReadModeControls();
    return 1;
  }
  if (id >= kIdSwap12 && id <= kIdSwap78) {
    SwapLayers(id - kIdSwap12 + 1);
    return 1;
  }
  switch (id) {
    case kIdCancel:
      // Unsaved changes are dropped without a question.
      ui::EndDialog(editorState.dialog, 0);
      return 1;
    case kIdLoad:
      if (OpenCellDataFile(cells, rects, hitSets, &names)) {
        ReloadBitmaps();
        ShowCurrentCell();
      }
      InvalidatePreview();
      return 1;
    case kIdSave:
      SaveCellDataFile(cells, rects, hitSets, &names);
      return 1;
    case kIdSaveHeader:
      SaveFile(names);
      return 1;
    case kIdModeMove:
    case kIdModeRect:
    case kIdModeCenter:
    case kIdModeRotate:
    case kIdModeScaleX:
    case kIdModeScaleY:
    case kIdZoom25:
    case kIdZoom50:
    case kIdZoom75:
    case kIdZoom100:
    case kIdZoom200:
    case kIdZoom400:
      ReadModeControls();
      return 1;
    case kIdBackgroundWhite:
    case kIdBackgroundBlack:
    case kIdBackgroundPurple:
    case kIdBackgroundCyan:
      SetClearColor(BackgroundColour(id));
      InvalidatePreview();
      return 1;
    case kIdPrevCell:
      PreviousCell();
      return 1;
    case kIdNextCell:
      NextCell();
      return 1;
    case kIdPrevCell10:
      TenCellsBack();
      return 1;
    case kIdNextCell10:
      TenCellsAhead();
      return 1;
    case kIdCellNumber:
      ReadCellNumber();
      return 1;
    case kIdBlankAhead:
      FindBlank(kAhead);
      return 1;
    case kIdBlankBack:
      FindBlank(kBack);
      return 1;
    case kIdFindAhead:
      FindFind(kAhead);
      return 1;
    case kIdFindBack:
      FindFind(kBack);
      return 1;
    case kIdNextRect:
      StepRect(kAhead, 1);
      return 1;
    case kIdNextRect10:
      StepRect(kAhead, 10);
      return 1;
    case kIdPrevRect:
      StepRect(kBack, 1);
      return 1;
    case kIdPrevRect10:
      StepRect(kBack, 10);
      return 1;
    case kIdFlipX:
    case kIdFlipY:
    case kIdTestFlipX:
    case kIdLinkNext:
    case kIdTestFlipY:
    case kIdSkipLinked:
      ReadCheckControls();
      return 1;
    case kIdCopy:
      CopyCell();
      return 1;
    case kIdPaste:
      PasteCell();
      return 1;
    case kIdClearCell:
      ClearCurrentCell();
      return 1;
    case kIdCellName:
      StoreCellName();
      return 1;
    case kIdAttack0:
    case kIdAttack1:
    case kIdAttack2:
      SetHitRect(0, id - kIdAttack0);
      return 1;
    case kIdOverlap0:
      SetHitRect(1, 0);
      return 1;
    case kIdOverlap1:
      SetHitRect(1, 1);
      return 1;
    case kIdOverlap2:
      SetHitRect(1, 2);
      return 1;
    case kIdHurt0:
      SetHitRect(2, 0);
      return 1;
    case kIdHurt1:
      SetHitRect(2, 1);
      return 1;
    case kIdHurt2:
      SetHitRect(2, 2);
      return 1;
    case kIdResetHits:
      ClearHitRects();
      return 1;
    case kIdNumericDialog:
      EditNumerically();
      return 1;
    default:
      return 0;
  }
}

void ReadModeControls() {
  ui::Window* dialog = editorState.dialog;
  for (int mode = 0; mode < static_cast<int>(std::size(kModeRadios)); ++mode) {
    if (ui::IsChecked(dialog, kModeRadios[mode])) editorState.editMode = CellEditMode{mode};
  }
  const bool rectMode = editorState.editMode == CellEditMode::Rect;
  for (const int id : kHitButtons) ui::EnableItem(dialog, id, rectMode);
  for (int layer = 0; layer < kLayers; ++layer) {
    if (ui::IsChecked(dialog, kIdLayer1 + layer)) editorState.currentLayer = layer;
  }
  for (int zoom = 0; zoom < static_cast<int>(std::size(kZoomRadios)); ++zoom) {
    if (ui::IsChecked(dialog, kZoomRadios[zoom])) editorState.zoomIndex = zoom;
  }
  RefreshCellView();
  InvalidatePreview();
}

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

void CenterOnDesktop() {
  const ui::Rect desktop = ui::DesktopRect();
  const ui::Rect window = ui::WindowRect(editorState.dialog);
  ui::MoveDialog(editorState.dialog, (desktop.right - window.Width()) / 2,
                 (desktop.bottom - window.Height()) / 2);
}
