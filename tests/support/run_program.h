// Runs a built program from a script, as a user of the command line would:
// `PROGRAM --ui-script - --ui-host HOST` with the script on standard input.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct ProgramRun {
  std::string transcript;  // standard output
  std::string errors;      // standard error
  int status = -1;         // exit status, when the program exited
  int signal = 0;          // the signal that ended it, when one did
  bool timedOut = false;   // killed because it ran past the timeout
};

struct RunOptions {
  // A safety net against a program that hangs, not a measure of speed.
  std::chrono::milliseconds timeout{30000};
  // When set, no file the program writes may grow past this many bytes: a write beyond
  // it fails as on a full disk.
  std::optional<uint64_t> fileSizeLimit;
  // The host that shows the program: "script" (headless), "qt" (the desktop, offscreen) or
  // "xcb" (the desktop on the tests' own X server).
  std::string host = "script";
};

// Every host must give the same transcript for the same script.
inline constexpr const char* kHosts[] = {"script", "qt", "xcb"};

ProgramRun RunScripted(const std::string& executable, std::string_view script,
                       const RunOptions& options = {});

// Every occurrence of `from` in text replaced by `to` (a temporary folder put into a script
// and its expected transcript).
std::string ReplaceAll(std::string text, std::string_view from, std::string_view to);
