// Program start-up: reads the command line, picks the host and runs the program's entry.
//   PROGRAM [FILE] [--ui-script SCRIPT [--ui-host script|qt]] [--help] [--version]
// Without --ui-script the desktop host shows the program; with it the script host runs the
// script ("-" reads standard input), or with --ui-host qt the script drives the desktop.
// FILE, for programs that take one, answers the program's first open request (see
// platform/ui/startup.h).
#pragma once

#include "platform/script/script_run.h"

namespace ui {

// What --help says about a program beyond the options every program has.
struct ProgramInfo {
  const char* summary = nullptr;  // one sentence: what the program is for
  const char* file = nullptr;     // what FILE is; null when the program takes no file
};

// Returns the process exit status: the entry's result; 0 after --help or --version; 2 when
// the command line or the script was wrong (the usage goes to standard error).
int RunProgram(int argc, char** argv, ProgramEntry entry, const ProgramInfo& info);
// A program that takes no file and says nothing more about itself.
int RunProgram(int argc, char** argv, ProgramEntry entry);

}  // namespace ui
