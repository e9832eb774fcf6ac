// celltool started as every other program of the tests is: through RunProgram, its standard
// input empty, both outputs read through pipes.
#include "tests/tools/celltool/run_celltool.h"

#include <utility>

#include "tests/support/run_program.h"

ToolRun RunWords(std::vector<std::string> words) {
  const std::string program = std::move(words.front());
  words.erase(words.begin());
  const ProgramRun run = RunProgram(program, words);
  ToolRun tool;
  tool.out = run.transcript;
  tool.err = run.errors;
  tool.status = run.status;  // -1 when it did not exit normally, or ran out of time
  return tool;
}

ToolRun RunTool(const std::vector<std::string>& args) {
  std::vector<std::string> words = {CELLTOOL};
  words.insert(words.end(), args.begin(), args.end());
  return RunWords(std::move(words));
}
