// Pictures celltool writes: 8-bit RGBA (or RGB) PNG bytes in memory, so that the output goes
// out whole or not at all (platform/png's encoder; fast compression for sheets of tens of
// megapixels).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace celltool {

// 0xAARRGGBB pixels, top row first.
struct Picture {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;
  uint32_t& At(int x, int y) { return pixels[static_cast<size_t>(y) * width + x]; }
  uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

struct PngOptions {
  bool alpha = true;                          // RGBA; RGB drops the alpha
  std::optional<std::pair<int, int>> offset;  // the oFFs chunk, in pixels
  bool fast = false;                          // quick compression for large sheets
};

// The PNG file's bytes; empty when the picture cannot be encoded.
std::string EncodePng(const Picture& picture, const PngOptions& options);

// Fills row y (width pixels) of a picture that is not held whole.
using RowSource = std::function<void(int y, uint32_t* row)>;
std::string EncodePng(int width, int height, const PngOptions& options, const RowSource& source);

}  // namespace celltool
