// Moving the current cell of dialog 101: single steps that can pass over linked runs, steps
// of ten, a typed number, and searches for blank and used cells. Each move ends by showing
// the cell.
#pragma once

#include "celleditor/editor_state.h"

namespace celleditor {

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

}  // namespace celleditor
