// What run_program.cpp asks of the file of each system (run_program_posix.cpp,
// run_program_win32.cpp).
#pragma once

#include <string>

// The word of --ui-host that starts a program under the test host `host` (one of TestHosts()).
std::string UiHostWord(const std::string& host);
