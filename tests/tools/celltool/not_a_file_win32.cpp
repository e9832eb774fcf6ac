/*
 * Names the NUL device, so nothing is created in the folder.
 */
#include "tests/tools/celltool/not_a_file.h"

std::string MakeNotAFile(const TempDir&) { return "NUL"; }
