// celltool: batch work on cell data files from the command line, over the programs' own
// libraries. Each command takes its parsed arguments and returns the exit status:
// 0 success, 1 problems or differences found, 2 bad usage or an input that cannot be read.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace celltool {

inline constexpr int kExitOk = 0;
inline constexpr int kExitFound = 1;
inline constexpr int kExitFailed = 2;

// A command line after its command word: the words that are not options, and the options
// with their values ("" for a flag).
struct Args {
  std::vector<std::string> positional;
  std::map<std::string, std::string> options;

  bool Has(const std::string& name) const { return options.count(name) != 0; }
  // The option's value, or fallback when it was not given.
  std::string Get(const std::string& name, const std::string& fallback = "") const;
};

// A whole word as an integer in low..high; false when it is not one.
bool ParseInt(std::string_view text, int low, int high, int& value);

// One line on standard error, "celltool: <text>"; returns kExitFailed.
int Fail(const std::string& text);
// The same for a file: "celltool: <path>: <text>".
int FailFile(const std::string& path, const std::string& text);

int Info(const Args& args);
int Check(const Args& args);
int Header(const Args& args);
int Names(const Args& args);
int Convert(const Args& args);
int ToJson(const Args& args);
int FromJson(const Args& args);
int Diff(const Args& args);
int Render(const Args& args);
int Sheet(const Args& args);
int Bitmap(const Args& args);

}  // namespace celltool
