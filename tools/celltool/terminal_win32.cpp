#include <windows.h>

#include "tools/celltool/terminal.h"

namespace celltool {

// A console, not merely a character device: NUL is one too, and takes no progress bar.
bool StandardErrorIsTerminal() {
  const HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
  DWORD mode = 0;
  return error != nullptr && error != INVALID_HANDLE_VALUE &&
         GetFileType(error) == FILE_TYPE_CHAR && GetConsoleMode(error, &mode) != 0;
}

}  // namespace celltool
