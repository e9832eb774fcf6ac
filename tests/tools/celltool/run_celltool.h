// Runs the built celltool with arguments, as a shell would, and collects what it printed.
// One file a system starts it: run_celltool_posix.cpp, run_celltool_win32.cpp.
#pragma once

#include <string>
#include <vector>

struct ToolRun {
  std::string out;
  std::string err;
  int status = -1;  // exit status, -1 when it did not exit normally
};

// Standard input is empty; standard output and error go to files, read back after the exit.
ToolRun RunTool(const std::vector<std::string>& args);

#if !defined(_WIN32)
// The program at words[0] with the other words as its arguments, in the same way.
ToolRun RunWords(std::vector<std::string> words);
#endif
