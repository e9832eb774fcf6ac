/*
 * Chooses the picture reader by the leading bytes, not by the file's name, and passes the reader's
 * result and problem straight on.
 */
#include "tools/celltool/source_image.h"

#include "tools/celltool/files.h"

namespace celltool {

bool ReadSourceImage(const std::string& bytes, SourceImage& image, std::string& problem) {
  // Input shorter than the signature, even empty, simply compares unequal.
  if (bytes.compare(0, 4, "\x89PNG") == 0) return ReadPngImage(bytes, image, problem);
  if (bytes.compare(0, 2, "BM") == 0) return ReadBmpImage(bytes, image, problem);
  problem = "neither a PNG nor a BMP file";
  return false;
}

bool ReadSourceFile(const std::string& path, SourceImage& image, std::string& problem) {
  std::string bytes;
  return ReadInput(path, bytes, problem) && ReadSourceImage(bytes, image, problem);
}

}  // namespace celltool
