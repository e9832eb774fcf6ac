// A PNG file read back as 8-bit RGB, for tests that look at `snap` pictures.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct PngPicture {
  bool ok = false;
  uint32_t format = 0;  // the file's own layout, as libpng names it (PNG_FORMAT_...)
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;
  uint32_t At(int x, int y) const;  // 0xRRGGBB
};

PngPicture ReadPng(const std::string& path);
