// Dialog 101: the program entry, the dialog procedure, the table of its commands, and the
// reading of the mode, layer and zoom radios.
#include "celleditor/editor_shell.h"

#include <cstdint>
#include <iterator>

#include "celldata/cell_data.h"
#include "celldata/cell_file.h"
#include "celldata/cell_header.h"
#include "celleditor/bitmaps.h"
#include "celleditor/cell_view.h"
#include "celleditor/editing.h"
#include "celleditor/editor_state.h"
#include "celleditor/navigation.h"
#include "celleditor/preview_window.h"
#include "celleditor/render/renderer.h"
#include "platform/ui/command_table.h"
#include "platform/ui/startup.h"
#include "resources/celleditor_dialogs.h"

using namespace resources::celleditor;

namespace celleditor {

namespace {

// The radios in the order of their values.
constexpr int kModeRadios[] = {kIdModeMove,   kIdModeRect,   kIdModeCenter,
                               kIdModeRotate, kIdModeScaleX, kIdModeScaleY};
// The position in this table becomes editorState.zoomIndex, so 25 is 0 and 100 is 3. Reordering
// the entries would change which zoom each radio selects.
constexpr int kZoomRadios[] = {kIdZoom25, kIdZoom50, kIdZoom75, kIdZoom100, kIdZoom200, kIdZoom400};
// The order does not matter here: these buttons are only enabled and disabled together.
constexpr int kHitButtons[] = {kIdOverlap0, kIdOverlap1, kIdOverlap2, kIdHurt0,  kIdHurt1,
                               kIdHurt2,    kIdAttack0,  kIdAttack1,  kIdAttack2};

// The background radios' colours.
constexpr uint32_t kWhiteBackground = 0xFFF0F0F0u;
constexpr uint32_t kBlackBackground = 0xFF0F0F0Fu;
constexpr uint32_t kPurpleBackground = 0xFFF000F0u;
constexpr uint32_t kCyanBackground = 0xFF00F0F0u;

// The background radios' choice: the renderer keeps it and clears to it.
void SetClearColor(uint32_t colour) {
  // Without a renderer the choice is dropped, as nothing else here remembers the colour.
  if (CDirectDraw* renderer = PreviewRenderer()) renderer->SetClearColor(colour);
}

// The colour must be set before the repaint is asked for, so that the next drawing clears to it.
void SetBackground(uint32_t colour) {
  SetClearColor(colour);
  InvalidatePreview();
}

// Unsaved changes are dropped without a question.
void CloseDialog() { ui::EndDialog(editorState.dialog, 0); }

// The bitmaps are reloaded only after the data file has opened, because their folder is that of
// the file last loaded. The current cell number is kept, and its view is then filled from the new
// tables. A failed or cancelled load leaves the bitmaps and the cell's view alone.
void LoadDataFile() {
  if (OpenCellDataFile(cells, rects, hitSets, &names)) {
    ReloadBitmaps();
    ShowCurrentCell();
  }
  InvalidatePreview();
}

void SaveDataFile() { SaveCellDataFile(cells, rects, hitSets, &names); }

// The header is made from the cell names alone, so the other tables are not passed.
void SaveHeaderFile() { SaveFile(names); }

// Every command of dialog 101 by control id.
constexpr ui::Command kCommands[] = {
    {kIdCancel, CloseDialog},
    {kIdLoad, LoadDataFile},
    {kIdSave, SaveDataFile},
    {kIdSaveHeader, SaveHeaderFile},
    {kIdModeMove, ReadModeControls},
    {kIdModeRect, ReadModeControls},
    {kIdModeCenter, ReadModeControls},
    {kIdModeRotate, ReadModeControls},
    {kIdModeScaleX, ReadModeControls},
    {kIdModeScaleY, ReadModeControls},
    {kIdLayer1, ReadModeControls},
    {kIdLayer2, ReadModeControls},
    {kIdLayer3, ReadModeControls},
    {kIdLayer4, ReadModeControls},
    {kIdLayer5, ReadModeControls},
    {kIdLayer6, ReadModeControls},
    {kIdLayer7, ReadModeControls},
    {kIdLayer8, ReadModeControls},
    {kIdZoom25, ReadModeControls},
    {kIdZoom50, ReadModeControls},
    {kIdZoom75, ReadModeControls},
    {kIdZoom100, ReadModeControls},
    {kIdZoom200, ReadModeControls},
    {kIdZoom400, ReadModeControls},
    {kIdBackgroundWhite, [] { SetBackground(kWhiteBackground); }},
    {kIdBackgroundBlack, [] { SetBackground(kBlackBackground); }},
    {kIdBackgroundPurple, [] { SetBackground(kPurpleBackground); }},
    {kIdBackgroundCyan, [] { SetBackground(kCyanBackground); }},
    {kIdPrevCell, PreviousCell},
    {kIdNextCell, NextCell},
    {kIdPrevCell10, TenCellsBack},
    {kIdNextCell10, TenCellsAhead},
    {kIdCellNumber, ReadCellNumber},
    {kIdBlankAhead, [] { FindBlank(kAhead); }},
    {kIdBlankBack, [] { FindBlank(kBack); }},
    {kIdFindAhead, [] { FindFind(kAhead); }},
    {kIdFindBack, [] { FindFind(kBack); }},
    {kIdNextRect, [] { StepRect(kAhead, 1); }},
    {kIdNextRect10, [] { StepRect(kAhead, kLongStep); }},
    {kIdPrevRect, [] { StepRect(kBack, 1); }},
    {kIdPrevRect10, [] { StepRect(kBack, kLongStep); }},
    {kIdFlipX, ReadCheckControls},
    {kIdFlipY, ReadCheckControls},
    {kIdTestFlipX, ReadCheckControls},
    {kIdLinkNext, ReadCheckControls},
    {kIdTestFlipY, ReadCheckControls},
    {kIdSkipLinked, ReadCheckControls},
    {kIdCopy, CopyCell},
    {kIdPaste, PasteCell},
    {kIdClearCell, ClearCurrentCell},
    {kIdCellName, StoreCellName},
    {kIdSwap12, [] { SwapLayers(1); }},
    {kIdSwap23, [] { SwapLayers(2); }},
    {kIdSwap34, [] { SwapLayers(3); }},
    {kIdSwap45, [] { SwapLayers(4); }},
    {kIdSwap56, [] { SwapLayers(5); }},
    {kIdSwap67, [] { SwapLayers(6); }},
    {kIdSwap78, [] { SwapLayers(7); }},
    {kIdAttack0, [] { SetHitRect(HitKind::Attack, 0); }},
    {kIdAttack1, [] { SetHitRect(HitKind::Attack, 1); }},
    {kIdAttack2, [] { SetHitRect(HitKind::Attack, 2); }},
    {kIdOverlap0, [] { SetHitRect(HitKind::Overlap, 0); }},
    {kIdOverlap1, [] { SetHitRect(HitKind::Overlap, 1); }},
    {kIdOverlap2, [] { SetHitRect(HitKind::Overlap, 2); }},
    {kIdHurt0, [] { SetHitRect(HitKind::Hurt, 0); }},
    {kIdHurt1, [] { SetHitRect(HitKind::Hurt, 1); }},
    {kIdHurt2, [] { SetHitRect(HitKind::Hurt, 2); }},
    {kIdResetHits, ClearHitRects},
    {kIdNumericDialog, EditNumerically},
};

}  // namespace

uint32_t BackgroundColour(int id) {
  switch (id) {
    case kIdBackgroundWhite:
      return kWhiteBackground;
    case kIdBackgroundBlack:
      return kBlackBackground;
    case kIdBackgroundPurple:
      return kPurpleBackground;
    case kIdBackgroundCyan:
      return kCyanBackground;
    default:
      // Zero cannot be mistaken for a choice: each of the four colours has 0xFF in its top byte.
      return 0;
  }
}

int WinMain() {
  // The tables must be ready before the dialog runs, since its InitDialog step already shows the
  // current cell from them.
  InitTables(cells, rects, hitSets, names);
  ui::RunDialog(resources::kCellEditorMain, nullptr, &MainDialogProc);
  // The renderer goes after the dialog has gone: its textures, the device, the 3D object.
  ReleasePreviewRenderer();
  // These pointers refer to windows that are gone by now, so they are cleared rather than left
  // dangling.
  cellFileOwner = nullptr;
  editorState.dialog = nullptr;
  editorState.preview = nullptr;
  return 0;  // nothing is saved at exit
}

// The result tells the caller whether the message was dealt with; types not listed here, and
// commands missing from the table, give false.
bool MainDialogProc(ui::Window* dialog, const ui::Message& message) {
  switch (message.type) {
    case ui::MessageType::InitDialog:
      // Stored before anything else because ReadModeControls, ShowCurrentCell and CenterOnDesktop
      // all find the dialog through editorState rather than by parameter.
      editorState.dialog = dialog;
      cellFileOwner = dialog;
      ui::ShowWindow(CreatePreviewWindow(dialog));
      // The starting radios are checked before ReadModeControls runs, because it takes the mode,
      // layer and zoom from them. With these defaults it yields mode 0, layer 0 and zoom index 3.
      ui::SetChecked(dialog, kIdModeMove, true);
      ui::SetChecked(dialog, kIdLayer1, true);
      ui::SetChecked(dialog, kIdZoom100, true);
      // Sets the colour without a repaint of its own; ReadModeControls invalidates the preview a
      // few steps later.
      SetClearColor(kWhiteBackground);
      ui::SetChecked(dialog, kIdBackgroundWhite, true);
      // Comes before ShowCurrentCell so that the current layer is settled when the RECT# and flip
      // boxes are filled in.
      ReadModeControls();
      ShowCurrentCell();
      CenterOnDesktop();
      // A file named on the command line opens as if Load had been pressed.
      if (ui::HasStartupFile()) HandleCommand(kIdLoad);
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

// Dispatch rests wholly on kCommands: a new control needs a row there, and an id without one gives
// 0.
int HandleCommand(int id) { return ui::RunCommand(kCommands, id) ? 1 : 0; }

// One handler serves all three radio groups. It is not told which radio was clicked, so it reads
// every group again and then refreshes what depends on them.
void ReadModeControls() {
  ui::Window* dialog = editorState.dialog;
  for (int mode = 0; mode < static_cast<int>(std::size(kModeRadios)); ++mode) {
    // The index is cast straight to CellEditMode, so kModeRadios must follow the enum's values;
    // kIdModeCenter, third in the table, gives 2. If no radio of a group is checked, the previous
    // value stays.
    if (ui::IsChecked(dialog, kModeRadios[mode])) editorState.editMode = CellEditMode{mode};
  }
  const bool rectMode = editorState.editMode == CellEditMode::Rect;
  // The judgement buttons can be pressed only in Rect mode; in the other modes they are disabled.
  for (const int id : kHitButtons) ui::EnableItem(dialog, id, rectMode);
  for (int layer = 0; layer < kLayers; ++layer) {
    // Layers have no table: the ids from kIdLayer1 on must be consecutive in the resources. The
    // third radio, kIdLayer1 + 2, selects layer 2.
    if (ui::IsChecked(dialog, kIdLayer1 + layer)) editorState.currentLayer = layer;
  }
  for (int zoom = 0; zoom < static_cast<int>(std::size(kZoomRadios)); ++zoom) {
    if (ui::IsChecked(dialog, kZoomRadios[zoom])) editorState.zoomIndex = zoom;
  }
  // Needed after a layer change, because the RECT# and the flip boxes belong to the layer, not to
  // the cell.
  RefreshCellView();
  InvalidatePreview();
}

// Half of the space left over goes on each side: a window of 800 by 600 on a desktop of 1920 by
// 1080 is placed at 560, 240. The desktop's right and bottom serve as its width and height, which
// holds for a desktop starting at 0, 0. A window larger than the desktop gets negative coordinates
// and overhangs both edges.
void CenterOnDesktop() {
  const ui::Rect desktop = ui::DesktopRect();
  const ui::Rect window = ui::WindowRect(editorState.dialog);
  ui::MoveDialog(editorState.dialog, (desktop.right - window.Width()) / 2,
                 (desktop.bottom - window.Height()) / 2);
}

}  // namespace celleditor
