// Dialog 101: the program entry, the dialog procedure and the dispatch of every command to
// the navigation and editing commands.
#pragma once

#include <cstdint>

#include "platform/ui/ui.h"

namespace celleditor {

// Program entry: prepares the tables and runs dialog 101. Always 0.
int WinMain();
bool MainDialogProc(ui::Window* dialog, const ui::Message& message);
// One command of dialog 101 by control id; 1 when the id is one of the dialog's commands.
int HandleCommand(int id);
// Edit mode, layer and zoom from their radios; the judgement buttons follow the mode.
void ReadModeControls();
void CenterOnDesktop();
// The preview's clear colour (0xAARRGGBB) for a background radio's id, 0 for any other id.
uint32_t BackgroundColour(int id);

}  // namespace celleditor
