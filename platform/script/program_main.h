// Program start-up: picks the host from the command line and runs the program's entry.
//   PROGRAM                         the desktop host
//   PROGRAM --ui-script FILE        the script host ("-" reads standard input)
//   PROGRAM --ui-script FILE --ui-host script|qt
#pragma once

#include <string>
#include <string_view>

namespace ui {

using ProgramEntry = int (*)();

// Returns the process exit status: the entry's result, or 2 when the command line or the
// script was wrong (or no desktop host is built in and no script was given).
int RunProgram(int argc, char** argv, ProgramEntry entry);

// Runs an entry under the script host in this process, for tests of the platform itself.
struct ScriptRun {
  std::string transcript;  // every line ends in a line feed
  int status = 0;
};
ScriptRun RunScript(std::string_view script, ProgramEntry entry);

}  // namespace ui
