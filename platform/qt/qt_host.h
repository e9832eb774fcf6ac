// The desktop host (Qt Widgets). Nothing here includes Qt, so program start-up can pick it.
#pragma once

#include <string_view>

#include "platform/script/script_run.h"

namespace script {
class ScriptDriver;
}

namespace qtui {

// Runs the entry on the desktop and returns its result. With a driver, the script's actions
// drive the real widgets and its answers are given to the real message boxes and file
// dialogs; the caller set up the transcript.
int RunOnDesktop(int argc, char** argv, ui::ProgramEntry entry, script::ScriptDriver* driver);

// The script run of ui::RunScript, under this host, in this process.
ui::ScriptRun RunScriptOnDesktop(std::string_view script, ui::ProgramEntry entry);

}  // namespace qtui
