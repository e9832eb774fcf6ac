// A picture as a paint program's file holds it (PNG or BMP), read before it becomes one of
// the editors' 8-bit bitmaps: either palette indices with their palette, or colours.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace celltool {

// Sides the readers accept: each at most this many pixels, and at most kMaxSourcePixels in
// all, so that a hostile header cannot make a reader allocate without bound.
inline constexpr uint32_t kMaxSourceSide = 32768;
inline constexpr uint64_t kMaxSourcePixels = uint64_t{1} << 28;

struct SourceImage {
  int width = 0, height = 0;
  bool indexed = false;
  // Indexed: the file's palette as 0xAARRGGBB, at most 256 entries, alpha 255 where the file
  // gives none. An index may point past the end of the palette (a short BMP colour table).
  std::vector<uint32_t> palette;
  // Indexed: one index a pixel, rows top first.
  std::vector<uint8_t> indices;
  // Not indexed: one 0xAARRGGBB colour a pixel, rows top first.
  std::vector<uint32_t> pixels;
  // Index 255 is transparent whatever its colour: ReadBmpImage sets it for a BMP the editors
  // read as it is (40-byte header, 8 bits, uncompressed), which they show so.
  bool backgroundAt255 = false;
};

// The file's bytes as a picture. False with the reason in plain words ("not a PNG file",
// "the file ends inside the pixel rows", "2 bits a pixel; celltool reads 1, 4, 8, 16, 24 and
// 32").
bool ReadPngImage(const std::string& bytes, SourceImage& image, std::string& problem);
bool ReadBmpImage(const std::string& bytes, SourceImage& image, std::string& problem);
// Either, by the file's first bytes.
bool ReadSourceImage(const std::string& bytes, SourceImage& image, std::string& problem);
// The same for a file, or standard input for "-"; the problem may be that it cannot be read.
bool ReadSourceFile(const std::string& path, SourceImage& image, std::string& problem);

}  // namespace celltool
