// Something that can be named as an input but is neither a plain file nor a folder: a FIFO
// in the folder on POSIX systems, the NUL device on Windows (not_a_file_posix.cpp, _win32.cpp).
#pragma once

#include <string>

#include "tests/support/temp_dir.h"

std::string MakeNotAFile(const TempDir& dir);
