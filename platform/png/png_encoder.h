// PNG files of 8-bit RGB or RGBA pictures, made in memory so that a file goes out whole or not
// at all: IHDR, an optional oFFs, the pixels unfiltered in IDAT chunks, IEND.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "platform/png/deflate.h"

namespace png {

struct EncodeOptions {
  bool alpha = true;                          // RGBA; RGB drops the alpha
  std::optional<std::pair<int, int>> offset;  // the oFFs chunk, in pixels
  Compression compression = Compression::Best;
};

// Fills row y (width pixels, 0xAARRGGBB) of a picture that need not be held whole.
using RowSource = std::function<void(int y, uint32_t* row)>;

// The file's bytes; empty when the picture cannot be encoded (no pixels, a side over 2^24,
// too large to compress).
std::string Encode(int width, int height, const EncodeOptions& options, const RowSource& source);

}  // namespace png
