#include "tools/celltool/source_image.h"

#include <cstddef>
#include <cstdint>

namespace celltool {
namespace {

uint32_t Little(const std::string& bytes, size_t at, size_t size) {
  uint32_t value = 0;
  for (size_t i = size; i-- > 0;) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

// A BMP the editors read as it is: 40-byte info header, 8 bits a pixel, uncompressed.
bool IsEditorsLayout(const std::string& bytes) {
  return bytes.size() >= 54 && Little(bytes, 14, 4) == 40 && Little(bytes, 28, 2) == 8 &&
         Little(bytes, 30, 4) == 0;
}

}  // namespace

bool ReadSourceImage(const std::string& bytes, SourceImage& image, std::string& problem) {
  if (bytes.compare(0, 4, "\x89PNG") == 0) return ReadPngImage(bytes, image, problem);
  if (bytes.compare(0, 2, "BM") == 0) {
    if (!ReadBmpImage(bytes, image, problem)) return false;
    image.backgroundAt255 = IsEditorsLayout(bytes);
    return true;
  }
  problem = "neither a PNG nor a BMP file";
  return false;
}

}  // namespace celltool
