// RectEditor: the rect table of a cell data file, cut out of a character's twelve bitmaps.
// The document, the state of dialog 101 and the routines of its shell.
#pragma once

#include <cstdint>
#include <string>

#include "celldata/cell_data.h"
#include "platform/ui/ui.h"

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

// ---- Shell

// Program entry: prepares the tables, runs dialog 101, releases the bitmaps. Always 0.
int WinMain();
bool MainDialogProc(ui::Window* dialog, const ui::Message& message);
// One command of dialog 101 by control id; 1 when the id is one of the dialog's commands.
int HandleCommand(int id);

// currentRect into the RECT# box, then RefreshRectInfo.
void ShowRectNumber();
// Queues a repaint of the text band and of the whole view.
void RefreshRectInfo();
// currentRect from the RECT# box, read as atoi does and clamped to 0..1023.
void ReadRectNumber();

enum RectDirection : int {
  kRectBack = -1,
  kRectAhead = 1,
};

// The next blank (FindBlank) or used (FindFind) entry in the direction, entry 0 never;
// "ありません" when there is none. Both show the number afterwards.
void FindBlank(RectDirection direction);
void FindFind(RectDirection direction);

// "決定": the last dragged rectangle on the checked bitmap into the current entry.
void CommitRect();
// "矩形消去": the current entry to all zero, after a question.
void DeleteRect();

// The text of the band for one entry: "定義済み..." or "未定義".
std::string RectInfoText(const RectDef& rect);
// Dialog 101's paint: the text band below the view.
void PaintRectInfo();
