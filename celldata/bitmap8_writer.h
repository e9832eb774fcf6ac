// The writer of the one bitmap layout the editors read: 14-byte file header, 40-byte info
// header, 8 bits a pixel, uncompressed, a 256-entry colour table, rows bottom first and each
// padded to a multiple of 4 bytes. The same picture gives the same bytes.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace bitmap8 {

// Colour table entries as 0x00RRGGBB.
using Palette = std::array<uint32_t, 256>;

// The file's bytes for width x height indices, rows top first; empty when a side is 0 or
// less or the file would not fit the format's 32-bit sizes.
std::string EncodeFile(int width, int height, const Palette& palette, const uint8_t* indices);

}  // namespace bitmap8
