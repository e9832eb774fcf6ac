// Runs a built program from a script, as a user of the command line would:
// `PROGRAM --ui-script - --ui-host HOST` with the script on standard input.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct ProgramRun {
  std::string transcript;  // standard output
  std::string errors;      // standard error
  int status = -1;         // exit status, when the program exited
  int signal = 0;          // the signal that ended it, when one did (none on Windows)
  bool timedOut = false;   // killed because it ran past the timeout
};

struct RunOptions {
  // A safety net against a program that hangs, not a measure of speed.
  // Under Wine on a loaded machine every window a script opens can take seconds to show.
  std::chrono::milliseconds timeout{120000};
  // When set, no file the program writes may grow past this many bytes: a write beyond
  // it fails as on a full disk. Only where CanLimitFileSize() holds.
  std::optional<uint64_t> fileSizeLimit;
  // The host that shows the program, one of TestHosts(): "script" (headless) everywhere;
  // on Linux "qt" (the desktop, offscreen) and "xcb" (the desktop on the tests' own X
  // server); on Windows "win32" (the desktop, on the display the tests run on).
  std::string host = "script";
};

// The hosts of this system. Every host must give the same transcript for the same script.
const std::vector<std::string>& TestHosts();

// Whether RunOptions::fileSizeLimit can be had on this system (Windows has no limit of a
// process's file sizes).
bool CanLimitFileSize();

ProgramRun RunScripted(const std::string& executable, std::string_view script,
                       const RunOptions& options = {});

// The program run with these arguments (after its own path) and `input` on its standard
// input, under options.host's environment.
ProgramRun RunProgram(const std::string& executable, const std::vector<std::string>& arguments,
                      std::string_view input = {}, const RunOptions& options = {});

// Every occurrence of `from` in text replaced by `to` (a temporary folder put into a script
// and its expected transcript).
std::string ReplaceAll(std::string text, std::string_view from, std::string_view to);
