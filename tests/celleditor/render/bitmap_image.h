// 8-bit bitmap files laid out by hand, for the loader's and the textures' tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/file_images.h"

// A bitmap file laid out by hand: the 14-byte file header, the 40-byte info header, the
// palette (0x00RRGGBB per entry, written blue, green, red, 0) and the rows bottom first,
// each padded to 4 bytes with 0xEE so that padding read as a pixel shows.
struct BitmapImage {
  int32_t width = 0;
  int32_t height = 0;  // negative: rows written top first
  uint32_t infoSize = 40;
  uint16_t bitsPerPixel = 8;
  uint32_t compression = 0;
  uint32_t coloursUsed = 0;
  std::vector<uint32_t> palette;
  std::vector<std::vector<uint8_t>> rows;  // top row first

  std::string Bytes() const {
    std::string bytes(54, '\0');
    bytes[0] = 'B';
    bytes[1] = 'M';
    PutWord(bytes, 10, static_cast<uint32_t>(54 + 4 * palette.size()));
    PutWord(bytes, 14, infoSize);
    PutWord(bytes, 18, static_cast<uint32_t>(width));
    PutWord(bytes, 22, static_cast<uint32_t>(height));
    bytes[26] = 1;
    bytes[28] = static_cast<char>(bitsPerPixel);
    PutWord(bytes, 30, compression);
    PutWord(bytes, 46, coloursUsed);
    for (uint32_t colour : palette) bytes += WordBytes(colour);
    const auto putRow = [&](const std::vector<uint8_t>& row) {
      bytes.append(row.begin(), row.end());
      bytes.append((4 - row.size() % 4) % 4, '\xEE');
    };
    if (height < 0) {
      for (const auto& row : rows) putRow(row);
    } else {
      for (auto row = rows.rbegin(); row != rows.rend(); ++row) putRow(*row);
    }
    return bytes;
  }
};
