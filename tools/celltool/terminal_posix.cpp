/*
 * Reports whether standard error is a terminal; redirected to a file or pipe, it gives false.
 */
#include <unistd.h>

#include "tools/celltool/terminal.h"

namespace celltool {

bool StandardErrorIsTerminal() { return isatty(STDERR_FILENO) == 1; }

}  // namespace celltool
