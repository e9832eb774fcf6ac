// The programs' libraries report their diagnostics (the bitmap loader's reasons, in the
// programs' own words) on the debug output. celltool installs a host that drops them: it
// tells every problem in its own words, and asks nothing.
#pragma once

namespace celltool {

class QuietHost {
 public:
  QuietHost();
  ~QuietHost();
  QuietHost(const QuietHost&) = delete;
  QuietHost& operator=(const QuietHost&) = delete;
};

}  // namespace celltool
