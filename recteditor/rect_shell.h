// Dialog 101 of RectEditor: the program entry, the dialog procedure, the dispatch of every
// command, the RECT# navigation and searches, commit and delete.
#pragma once

#include "platform/ui/command_table.h"
#include "platform/ui/ui.h"

namespace recteditor {

// Program entry: prepares the tables, runs dialog 101, releases the bitmaps. Always 0.
int WinMain();
bool MainDialogProc(ui::Window* dialog, const ui::Message& message);
// One command of dialog 101 by control id; 1 when the id is one of the dialog's commands.
int HandleCommand(int id);

// currentRect into the RECT# box, then RefreshRectInfo.
void ShowRectNumber();
// currentRect from the RECT# box, read as atoi does and clamped to 0..1023.
void ReadRectNumber();

// The next blank (FindBlank) or used (FindFind) entry in the direction, entry 0 never;
// "ありません" when there is none. Both show the number afterwards.
void FindBlank(ui::Direction direction);
void FindFind(ui::Direction direction);

// "決定": the last dragged rectangle on the checked bitmap into the current entry.
void CommitRect();
// "矩形消去": the current entry to all zero, after a question.
void DeleteRect();

}  // namespace recteditor
