// The routines of dialog 101: the shell and its dispatch, moving between cells, and the
// commands that edit the current cell.
#pragma once

#include <cstdint>
#include <string>

#include "platform/ui/ui.h"

// ---- Shell

// Program entry: prepares the tables and runs dialog 101. Always 0.
int WinMain();
bool MainDialogProc(ui::Window* dialog, const ui::Message& message);
// One command of dialog 101 by control id; 1 when the id is one of the dialog's commands.
int HandleCommand(int id);
// Edit mode, layer and zoom from their radios; the judgement buttons follow the mode.
void ReadModeControls();
// The cell number into edit 1015, then the name and the rest of the cell's view.
void ShowCurrentCell();
// The current cell's name into edit 1027.
void ShowCellName();
// Repaints the RECT# number and the preview and sets the five check boxes from the data.
void RefreshCellView();
// Dialog 101's paint: the current layer's RECT# between "<" and ">".
void PaintRectNumber();
void CenterOnDesktop();
// The preview's clear colour (0xAARRGGBB) for a background radio's id, 0 for any other id.
uint32_t BackgroundColour(int id);

// ---- Navigation

enum Direction : int {
  kBack = -1,
  kAhead = 1,
};

void PreviousCell();   // "＜"
void NextCell();       // "＞"
void TenCellsBack();   // "＜＜"
void TenCellsAhead();  // "＞＞"
// The current cell from the text of edit 1015.
void ReadCellNumber();
// The next blank (FindBlank) or used (FindFind) cell in the direction; the current cell
// itself is not tested and the search does not wrap.
void FindBlank(Direction direction);
void FindFind(Direction direction);

// ---- Editing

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
// The preview's rubber band, scaled by the zoom, as rectangle i of kind (0 attack,
// 1 overlap, 2 hurt).
void SetHitRect(int kind, int i);
void ClearHitRects();  // after a question
// Dialog 102: scale and rotation of the current layer by numbers.
void EditNumerically();
bool NumericDialogProc(ui::Window* dialog, const ui::Message& message);
