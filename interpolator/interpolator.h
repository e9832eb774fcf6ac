// CellInterpolator's dialog 101: the start-up load, the two cell lists, the name prefix, the
// interpolation command and saving.
#pragma once

#include <string>

#include "platform/ui/ui.h"

namespace interpolator {

// Program entry: loads a file (no owner; a cancelled or failed load leaves the tables all
// zero), then runs dialog 101. Always 0; nothing is saved at exit.
int WinMain();
bool MainDialogProc(ui::Window* dialog, const ui::Message& message);

// Empties lists 1000 and 1001 and puts one line per cell into each; neither keeps a
// selection.
void FillCellLists(ui::Window* dialog);
// Cell k's list line: "%d - %s" with the cell's name shown from code page 932, never read
// past its 64 bytes (a name without a terminator shows all 64).
std::string CellListLine(int k);

// Button 1006 "補間": the cells between the two selected cells, after every check and both
// questions. Nonzero when cells were generated; 0 when it stopped or the user declined, with
// nothing changed.
int InterpolateCells(ui::Window* dialog);

}  // namespace interpolator
