// PNG files of 8-bit RGB, RGBA or palette pictures, made in memory so that a file goes out
// whole or not at all: IHDR, an optional oFFs (or PLTE and tRNS), the pixels unfiltered in
// IDAT chunks, IEND.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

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

// A picture's palette: 0xAARRGGBB entries, 1 to 256 of them.
struct IndexedPalette {
  std::vector<uint32_t> entries;
};

// An 8-bit palette picture (colour type 3): PLTE with the entries' colours and tRNS with
// their alphas (left out when every entry is opaque). indices: width x height, rows top
// first. Empty when the picture cannot be encoded.
std::string EncodeIndexed(int width, int height, const IndexedPalette& palette,
                          const uint8_t* indices, Compression compression);

}  // namespace png
