/*
 * Checks the host against this system's list before starting anything, so an unknown one yields an
 * error text and status -1, then passes the script on as standard input.
 */
#include "tests/support/run_program.h"

#include <algorithm>

#include "tests/support/run_program_system.h"

ProgramRun RunScripted(const std::string& executable, std::string_view script,
                       const RunOptions& options) {
  const std::vector<std::string>& hosts = TestHosts();
  if (std::find(hosts.begin(), hosts.end(), options.host) == hosts.end()) {
    ProgramRun run;
    run.errors = "no test host \"" + options.host + "\" on this system; it has:";
    for (const std::string& host : hosts) run.errors += " " + host;
    return run;
  }
  return RunProgram(executable, {"--ui-script", "-", "--ui-host", UiHostWord(options.host)}, script,
                    options);
}

std::string ReplaceAll(std::string text, std::string_view from, std::string_view to) {
  if (from.empty()) return text;
  // Searching on after the inserted text keeps a `to` that contains `from` from being replaced
  // endlessly.
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}
