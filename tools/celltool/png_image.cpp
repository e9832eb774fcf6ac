/*
 * Encodes pictures as PNG bytes through one path: a whole picture becomes a row source for the
 * row-by-row overload, which translates the options.
 */
#include "tools/celltool/png_image.h"

#include <algorithm>

#include "platform/png/png_encoder.h"

namespace celltool {

std::string EncodePng(int width, int height, const PngOptions& options, const RowSource& source) {
  const png::EncodeOptions encode{
      .alpha = options.alpha,
      .offset = options.offset,
      .compression = options.fast ? png::Compression::Fast : png::Compression::Best};
  return png::Encode(width, height, encode, source);
}

std::string EncodePng(const Picture& picture, const PngOptions& options) {
  // Rows are copied unchecked below, so a buffer that does not hold exactly width * height pixels
  // gives no bytes.
  if (picture.pixels.size() != static_cast<size_t>(picture.width) * picture.height) return {};
  return EncodePng(picture.width, picture.height, options, [&](int y, uint32_t* row) {
    std::copy_n(picture.pixels.data() + static_cast<size_t>(y) * picture.width, picture.width, row);
  });
}

}  // namespace celltool
