// Program start-up: picks the host from the command line and runs the program's entry.
//   PROGRAM                         the desktop host
//   PROGRAM --ui-script FILE        the script host ("-" reads standard input)
//   PROGRAM --ui-script FILE --ui-host script|qt
#pragma once

#include "platform/script/script_run.h"

namespace ui {

// Returns the process exit status: the entry's result, or 2 when the command line or the
// script was wrong (or no desktop host is built in and no script was given).
int RunProgram(int argc, char** argv, ProgramEntry entry);

}  // namespace ui
