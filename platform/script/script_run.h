// One scripted run of a program, whatever host shows it.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/script/script_driver.h"

namespace script {

// Starts from a clean platform state (no errors, default 3D device settings), sends the
// transcript to `sink`, reads the script's first settings and answers, lets `run` run the
// program against the driver, and finishes the transcript. Returns the exit status.
int RunScripted(std::string_view script, std::function<void(const std::string&)> sink,
                const std::function<int(ScriptDriver&)>& run);

// Runs the entry under the headless script host with that driver; returns its result.
int RunUnderScriptHost(ScriptDriver& driver, int (*entry)());

}  // namespace script

namespace ui {

using ProgramEntry = int (*)();

// Runs an entry under the script host in this process, for tests of the platform itself.
struct ScriptRun {
  std::string transcript;  // every line ends in a line feed
  int status = 0;
};
ScriptRun RunScript(std::string_view script, ProgramEntry entry);

}  // namespace ui

namespace script {

// RunScripted with the transcript gathered into a ScriptRun: a run inside a test's process,
// under whatever host `run` starts.
ui::ScriptRun GatherScriptRun(std::string_view script,
                              const std::function<int(ScriptDriver&)>& run);

}  // namespace script
