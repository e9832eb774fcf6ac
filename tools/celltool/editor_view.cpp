// What celltool takes from the cell editor: its bitmap loader. With editor_view's render
// half, the one place (besides program_commands.cpp) that calls into the programs' code.
#include <sys/stat.h>

#include <cstdint>
#include <string>
#include <vector>

#include "celleditor/render/bitmap_loader.h"
#include "tools/celltool/debug_capture.h"
#include "tools/celltool/inspect.h"

namespace celltool {

BitmapStatus ProbeBitmap(const std::string& folder, int index) {
  BitmapStatus status;
  status.file = "image" + std::to_string(index + 1) + ".bmp";
  const std::string path = folder + status.file;
  struct stat info{};
  status.exists = ::stat(path.c_str(), &info) == 0;
  if (!status.exists) return status;
  TakeDebugText();
  std::vector<uint32_t> picture;
  int32_t width = 0, height = 0;
  status.usable = celleditor::Load256Bitmapbits(&picture, &width, &height, path.c_str(), nullptr) == 1;
  if (status.usable) {
    status.width = width;
    status.height = height;
    return status;
  }
  // The loader's lines, one after the other on one line.
  std::string reason = TakeDebugText();
  for (char& c : reason) {
    if (c == '\n') c = ' ';
  }
  while (!reason.empty() && reason.back() == ' ') reason.pop_back();
  status.reason = reason.empty() ? "refused by the loader" : reason;
  return status;
}

std::array<BitmapStatus, 12> ProbeBitmaps(const std::string& folder) {
  std::array<BitmapStatus, 12> statuses;
  for (int i = 0; i < 12; ++i) statuses[static_cast<size_t>(i)] = ProbeBitmap(folder, i);
  return statuses;
}

}  // namespace celltool
