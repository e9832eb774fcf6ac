// What celltool asks of the terminal: whether a progress bar on standard error would be seen.
// One file a system: terminal_posix.cpp, terminal_win32.cpp.
#pragma once

namespace celltool {

bool StandardErrorIsTerminal();

}  // namespace celltool
