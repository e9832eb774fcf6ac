// The desktop host of the system the program was built for: Qt's widgets on Linux, the
// Win32 host on Windows. Each system has its own file behind this header.
#pragma once

#include "platform/script/script_run.h"

namespace script {
class ScriptDriver;
}

namespace program {

// The word of --ui-host that picks the desktop's widgets ("qt" or "win32").
extern const char* const kDesktopHostName;

// Runs the entry on the desktop and returns its result. With a driver, the script's actions
// drive the real widgets and its answers go to the real prompts.
int RunOnDesktop(int argc, char** argv, ui::ProgramEntry entry, script::ScriptDriver* driver);

}  // namespace program
