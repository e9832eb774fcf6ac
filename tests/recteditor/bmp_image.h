// 8-bit bitmap files assembled byte by byte for the tests: the 14-byte file header, the
// 40-byte info header, the colour table and the rows, each padded to 4 bytes. Every field
// can be set to a wrong value to make a broken file.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

struct BmpImage {
  int32_t width = 0;
  int32_t height = 0;  // negative: the rows are stored top row first
  // 0xRRGGBB colours, written as blue, green, red, 0.
  std::vector<uint32_t> palette;
  // Palette indices, top row first, width x |height|.
  std::vector<uint8_t> pixels;
  // The header's colours-used field; the palette's size when not set.
  std::optional<uint32_t> coloursUsed;
  uint32_t headerSize = 40;
  uint16_t bitsPerPixel = 8;
  uint32_t compression = 0;

  // The file, or its first `cut` bytes.
  std::string Bytes(std::optional<size_t> cut = std::nullopt) const;

  // The index at column x of row y (from the top).
  uint8_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// The test colour of index i: every index its own colour, with red, green and blue all
// different so that a swapped channel shows. Index 255 is white here; shown, it is black.
uint32_t TestColour(int index);
std::vector<uint32_t> TestPalette();

// A width x height bitmap of TestPalette whose pixels come from index(x, y).
BmpImage Picture(int width, int height, const std::function<uint8_t(int, int)>& index);

// The index pattern of the pixel tests: changes with every column and row, and holds 255
// (the background index) in a block at the top left.
uint8_t PatternIndex(int x, int y);
