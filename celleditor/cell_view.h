// What dialog 101 shows of the current cell: its number, its name, the RECT# of the current
// layer and the check boxes that mirror its data. Every command that moves or edits the
// cell ends here; nothing here calls back into the commands.
#pragma once

namespace celleditor {

// The cell number into edit 1015, then the name and the rest of the cell's view.
void ShowCurrentCell();
// The current cell's name into edit 1027.
void ShowCellName();
// Repaints the RECT# number and the preview and sets the five check boxes from the data.
void RefreshCellView();
// Dialog 101's paint: the current layer's RECT# between "<" and ">".
void PaintRectNumber();

}  // namespace celleditor
