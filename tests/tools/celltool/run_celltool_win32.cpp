// celltool started as every other program of the tests is on Windows: its standard input
// empty, both outputs read through pipes.
#include "tests/support/run_program.h"
#include "tests/tools/celltool/run_celltool.h"

ToolRun RunTool(const std::vector<std::string>& args) {
  const ProgramRun run = RunProgram(CELLTOOL, args);
  ToolRun tool;
  tool.out = run.transcript;
  tool.err = run.errors;
  if (!run.timedOut) tool.status = run.status;
  return tool;
}
