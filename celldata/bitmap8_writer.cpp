#include "celldata/bitmap8_writer.h"

#include "celldata/bitmap8.h"

namespace bitmap8 {
namespace {

void PutU16(char*& out, uint32_t value) {
  *out++ = static_cast<char>(value & 0xFF);
  *out++ = static_cast<char>((value >> 8) & 0xFF);
}

void PutU32(char*& out, uint32_t value) {
  PutU16(out, value & 0xFFFF);
  PutU16(out, value >> 16);
}

}  // namespace

std::string EncodeFile(int width, int height, const Palette& palette, const uint8_t* indices) {
  if (width <= 0 || height <= 0) return {};
  const uint64_t stride = (static_cast<uint64_t>(width) + 3) & ~uint64_t{3};
  const uint64_t imageBytes = stride * static_cast<uint64_t>(height);
  const uint64_t pixelOffset = kFileHeaderSize + kInfoHeaderSize + kPaletteEntries * 4;
  if (pixelOffset + imageBytes > UINT32_MAX) return {};
  // The headers and colour table first; the rows are appended, as clearing them first would
  // cost as much as copying them.
  std::string file(pixelOffset, '\0');
  file.reserve(pixelOffset + imageBytes);
  char* out = file.data();
  *out++ = 'B';
  *out++ = 'M';
  PutU32(out, static_cast<uint32_t>(pixelOffset + imageBytes));
  PutU32(out, 0);  // reserved
  PutU32(out, static_cast<uint32_t>(pixelOffset));
  PutU32(out, kInfoHeaderSize);
  PutU32(out, static_cast<uint32_t>(width));
  PutU32(out, static_cast<uint32_t>(height));  // positive: bottom row first
  PutU16(out, 1);                              // planes
  PutU16(out, 8);                              // bits a pixel
  PutU32(out, 0);                              // uncompressed
  PutU32(out, static_cast<uint32_t>(imageBytes));
  PutU32(out, 2835);  // 72 dots an inch
  PutU32(out, 2835);
  PutU32(out, kPaletteEntries);  // colours used
  PutU32(out, 0);                // all colours important
  for (const uint32_t colour : palette) {
    *out++ = static_cast<char>(colour & 0xFF);
    *out++ = static_cast<char>((colour >> 8) & 0xFF);
    *out++ = static_cast<char>((colour >> 16) & 0xFF);
    *out++ = '\0';
  }
  const size_t padding = static_cast<size_t>(stride) - static_cast<size_t>(width);
  for (int y = height - 1; y >= 0; --y) {
    file.append(reinterpret_cast<const char*>(indices) +
                    static_cast<size_t>(y) * static_cast<size_t>(width),
                static_cast<size_t>(width));
    file.append(padding, '\0');
  }
  return file;
}

}  // namespace bitmap8
