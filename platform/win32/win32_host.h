// The Windows desktop host (user32, gdi32, comdlg32). Nothing here includes <windows.h>, so
// program start-up can pick it.
#pragma once

#include <string_view>

#include "platform/script/script_run.h"

namespace script {
class ScriptDriver;
}

namespace win32ui {

// Runs the entry on the Windows desktop and returns its result; with a driver the script
// drives the real widgets and its answers are given to the real prompts.
int RunOnDesktop(int argc, char** argv, ui::ProgramEntry entry, script::ScriptDriver* driver);

// The script run of ui::RunScript under this host, in this process (for tests).
ui::ScriptRun RunScriptOnDesktop(std::string_view script, ui::ProgramEntry entry);

}  // namespace win32ui
