/*
 * Looks options up with a fallback, parses whole numbers within bounds, and turns an error into
 * one line on standard error plus the failed exit code, which a command can return directly.
 */
#include <charconv>
#include <cstdio>
#include <string>

#include "tools/celltool/celltool.h"

namespace celltool {

std::string Args::Get(const std::string& name, const std::string& fallback) const {
  const auto found = options.find(name);
  return found == options.end() ? fallback : found->second;
}

bool ParseInt(std::string_view text, int low, int high, int& value) {
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  // The pointer test refuses trailing text such as "12x". On false, value may already hold the
  // number read.
  return result.ec == std::errc() && result.ptr == text.data() + text.size() && value >= low &&
         value <= high;
}

int Fail(const std::string& text) {
  std::fprintf(stderr, "celltool: %s\n", text.c_str());
  return kExitFailed;
}

int FailFile(const std::string& path, const std::string& text) { return Fail(path + ": " + text); }

}  // namespace celltool
