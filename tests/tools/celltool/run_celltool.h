// Runs the built celltool with arguments, as a shell would, and collects what it printed.
#pragma once

#include <string>
#include <vector>

struct ToolRun {
  std::string out;
  std::string err;
  int status = -1;  // exit status, -1 when it did not exit normally
};

// Standard input is empty; standard output and error are collected to the program's end.
ToolRun RunTool(const std::vector<std::string>& args);

// The program at words[0] (not empty) with the other words as its arguments, in the same way.
ToolRun RunWords(std::vector<std::string> words);
