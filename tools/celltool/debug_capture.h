// The programs' libraries report their diagnostics (the bitmap loader's reasons) on the
// debug output. celltool installs a host that collects them instead of showing them.
#pragma once

#include <string>

namespace celltool {

class DebugCapture {
 public:
  DebugCapture();
  ~DebugCapture();
  DebugCapture(const DebugCapture&) = delete;
  DebugCapture& operator=(const DebugCapture&) = delete;
};

// The debug text collected since the last call, emptied.
std::string TakeDebugText();

}  // namespace celltool
