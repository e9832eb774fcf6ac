/*
 * Assembles a bitmap file in memory from a BmpImage and makes the pictures and colours the tests
 * put in it. Picture fills the palette and pixels first; a test may then change single fields, and
 * Bytes writes them as they are, so a header can disagree with the data behind it. TestColour
 * serves both the palette and the values the tests expect.
 */
#include "tests/recteditor/bmp_image.h"

namespace {

void Put16(std::string& bytes, uint32_t value) {
  bytes += static_cast<char>(value & 0xFF);
  bytes += static_cast<char>((value >> 8) & 0xFF);
}

// Low half first, so 0x12345678 is stored as 78 56 34 12.
void Put32(std::string& bytes, uint32_t value) {
  Put16(bytes, value & 0xFFFF);
  Put16(bytes, value >> 16);
}

}  // namespace

std::string BmpImage::Bytes(std::optional<size_t> cut) const {
  // Sizes as large as the fields allow, without overflowing.
  const int64_t rows = height < 0 ? -int64_t{height} : int64_t{height};
  const int64_t stride = width > 0 ? (int64_t{width} + 3) / 4 * 4 : 0;
  // Keeps the low 32 bits when the size is larger: 65536 x 65536 gives 0.
  const uint32_t imageBytes = static_cast<uint32_t>(stride * rows);
  const uint32_t tableBytes = static_cast<uint32_t>(palette.size()) * 4;
  std::string info;
  Put32(info, headerSize);
  Put32(info, static_cast<uint32_t>(width));
  Put32(info, static_cast<uint32_t>(height));
  Put16(info, 1);
  Put16(info, bitsPerPixel);
  Put32(info, compression);
  Put32(info, imageBytes);
  Put32(info, 2835);  // 72 dots an inch
  Put32(info, 2835);
  Put32(info, coloursUsed.value_or(static_cast<uint32_t>(palette.size())));
  Put32(info, 0);

  std::string bytes = "BM";
  Put32(bytes, 14 + 40 + tableBytes + imageBytes);
  Put32(bytes, 0);
  Put32(bytes, 14 + 40 + tableBytes);
  bytes += info;
  for (const uint32_t colour : palette) {
    bytes += static_cast<char>(colour & 0xFF);
    bytes += static_cast<char>((colour >> 8) & 0xFF);
    bytes += static_cast<char>((colour >> 16) & 0xFF);
    bytes += '\0';
  }
  // A cut ends the loop early, so huge declared sizes build no rows they do not need.
  for (int64_t r = 0; r < rows && (!cut || bytes.size() < *cut); ++r) {
    const int64_t y = height > 0 ? rows - 1 - r : r;  // bottom row first unless mirrored
    std::string row(static_cast<size_t>(stride), '\0');
    // The bound on pixels leaves zeros where the declared size goes past the picture.
    for (int x = 0; x < width && static_cast<size_t>(y) * width + x < pixels.size(); ++x) {
      row[static_cast<size_t>(x)] = static_cast<char>(At(x, static_cast<int>(y)));
    }
    bytes += row;
  }
  if (cut && *cut < bytes.size()) bytes.resize(*cut);
  return bytes;
}

uint32_t TestColour(int index) {
  if (index == 255) return 0xFFFFFF;
  const uint32_t r = static_cast<uint32_t>(index);
  // The masks wrap: index 200 gives 0xC8AA8C.
  const uint32_t g = (static_cast<uint32_t>(index) * 7 + 50) & 0xFF;
  const uint32_t b = (static_cast<uint32_t>(index) * 13 + 100) & 0xFF;
  return (r << 16) | (g << 8) | b;
}

std::vector<uint32_t> TestPalette() {
  std::vector<uint32_t> palette;
  for (int i = 0; i < 256; ++i) palette.push_back(TestColour(i));
  return palette;
}

BmpImage Picture(int width, int height, const std::function<uint8_t(int, int)>& index) {
  BmpImage image;
  image.width = width;
  image.height = height;
  image.palette = TestPalette();
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) image.pixels.push_back(index(x, y));
  }
  return image;
}

uint8_t PatternIndex(int x, int y) {
  if (x < 40 && y < 30) return 255;
  // Modulo 251 gives 0 to 250, so 255 occurs only in the block above.
  return static_cast<uint8_t>((x * 3 + y * 7) % 251);
}
