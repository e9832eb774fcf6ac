// A PNG file read back as 8-bit RGB, alpha composited onto black, for tests that look at
// `snap` pictures and celltool's output: libpng on Linux (png_file.cpp), zlib on Windows
// (png_file_zlib.cpp).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The layouts of PngPicture::format the tests ask about (libpng's PNG_FORMAT_RGB, _RGBA).
inline constexpr uint32_t kPngFormatRgb = 2, kPngFormatRgba = 3;

struct PngPicture {
  bool ok = false;
  uint32_t format = 0;  // the file's own layout, as libpng names it (PNG_FORMAT_...)
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;
  uint32_t At(int x, int y) const;  // 0xRRGGBB
};

PngPicture ReadPng(const std::string& path);
