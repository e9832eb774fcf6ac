// The cell editor's 256-colour bitmap loader: a failure writes none of the outputs, a load
// gives width x height pixels that the file held in full, and every colour is either
// transparent black or opaque.
#include <cstdint>
#include <vector>

#include "celleditor/render/bitmap_loader.h"
#include "tests/fuzz/fuzz_support.h"

using namespace celleditor;

namespace {

constexpr size_t kHeadersBytes = 14 + 40;

bool SoundColour(uint32_t colour) {
  const uint32_t alpha = colour >> 24;
  return (alpha == 0 && colour == 0) || (alpha == 255 && (colour & 0xFFFFFFu) != 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static MemoryFile file;
  file.Fill(data, size);
  const char* path = file.path().c_str();

  Palette palette;
  palette.fill(0x12345678u);
  const int gotPalette = GetPallet(path, &palette);
  FUZZ_CHECK(gotPalette == 0 || gotPalette == 1);
  if (gotPalette == 0) {
    for (uint32_t colour : palette) FUZZ_CHECK(colour == 0x12345678u);
  } else {
    FUZZ_CHECK(size >= kHeadersBytes);
    FUZZ_CHECK(palette[255] == 0);
    for (uint32_t colour : palette) FUZZ_CHECK(SoundColour(colour));
  }

  // The bitmap with its own palette, and once more with the palette taken from the same
  // file by name: both must agree.
  std::vector<uint32_t> picture = {0xDEADBEEFu};
  int32_t width = -7, height = -7;
  const int loaded = Load256Bitmapbits(&picture, &width, &height, path, nullptr);
  FUZZ_CHECK(loaded == 0 || loaded == 1);
  if (loaded == 0) {
    FUZZ_CHECK(picture.size() == 1 && picture[0] == 0xDEADBEEFu);
    FUZZ_CHECK(width == -7 && height == -7);
    return 0;
  }
  FUZZ_CHECK(gotPalette == 1);
  FUZZ_CHECK(width > 0 && height > 0);
  FUZZ_CHECK(picture.size() == uint64_t(width) * uint64_t(height));
  // Every row was in the file: the headers, the colour table (at least one entry) and the
  // rows padded to four bytes.
  const uint64_t stride = (uint64_t(width) + 3) / 4 * 4;
  FUZZ_CHECK(uint64_t(size) >= kHeadersBytes + 4 + stride * uint64_t(height));
  for (uint32_t colour : picture) FUZZ_CHECK(SoundColour(colour));

  std::vector<uint32_t> again;
  int32_t againWidth = 0, againHeight = 0;
  FUZZ_CHECK(Load256Bitmapbits(&again, &againWidth, &againHeight, path, path) == 1);
  FUZZ_CHECK(again == picture && againWidth == width && againHeight == height);
  return 0;
}
