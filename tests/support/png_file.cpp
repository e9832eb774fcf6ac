/*
 * Decodes with libpng's simplified API in two steps: the header gives size and layout, then the
 * pixels are converted to packed RGB. An early failure returns `ok` false.
 */
#include "tests/support/png_file.h"

#include <png.h>

uint32_t PngPicture::At(int x, int y) const {
  const uint8_t* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
  return (uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | p[2];
}

PngPicture ReadPng(const std::string& path) {
  PngPicture result;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return result;
  // Kept now, because the next line replaces it with the layout wanted.
  result.format = image.format;
  image.format = PNG_FORMAT_RGB;
  result.width = static_cast<int>(image.width);
  result.height = static_cast<int>(image.height);
  result.rgb.resize(PNG_IMAGE_SIZE(image));
  result.ok = png_image_finish_read(&image, nullptr, result.rgb.data(), 0, nullptr) != 0;
  png_image_free(&image);
  return result;
}
