// celltool bitmap's path from a PNG or BMP file to an editor bitmap: a picture that is read
// has as many pixels as its sides say, a conversion keeps its sides, the bitmap file it
// writes reads back with the editors' reader to the same indices, and it and its PNG both
// convert again to the same bitmap file.
#include <cstdint>
#include <cstring>
#include <string>

#include "celldata/bitmap8.h"
#include "celldata/bitmap8_writer.h"
#include "platform/png/png_encoder.h"
#include "tests/fuzz/fuzz_support.h"
#include "tools/celltool/editor_bitmap.h"
#include "tools/celltool/source_image.h"

using namespace celltool;

namespace {

// The picture's sides against the readers' limits, and its pixels against its sides.
void CheckImage(const SourceImage& image) {
  FUZZ_CHECK(image.width > 0 && image.height > 0);
  FUZZ_CHECK(uint32_t(image.width) <= kMaxSourceSide && uint32_t(image.height) <= kMaxSourceSide);
  const uint64_t pixels = uint64_t(image.width) * uint64_t(image.height);
  FUZZ_CHECK(pixels <= kMaxSourcePixels);
  if (image.indexed) {
    FUZZ_CHECK(image.indices.size() == pixels && image.pixels.empty());
    FUZZ_CHECK(image.palette.size() <= 256);
  } else {
    FUZZ_CHECK(image.pixels.size() == pixels && image.indices.empty() && image.palette.empty());
  }
}

// The bitmap file as the editors read it: its sides, and its rows (bottom first, padded to
// four bytes) holding the bitmap's indices.
void CheckBitmapFile(const std::string& bytes, const EditorBitmap& bitmap) {
  static MemoryFile memory;
  memory.Fill(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  InputFile file(memory.path());
  FUZZ_CHECK(file.IsOpen());
  const bitmap8::FileHeader fileHeader = bitmap8::ReadFileHeader(file);
  FUZZ_CHECK(fileHeader.read && fileHeader.isBitmap);
  bitmap8::InfoHeader info{};
  FUZZ_CHECK(bitmap8::ReadInfoHeader(file, &info));
  FUZZ_CHECK(bitmap8::HasInfoSize(info) && bitmap8::IsEightBit(info) &&
             bitmap8::IsUncompressed(info) && bitmap8::ColourCountFits(info));
  bitmap8::RowLayout layout;
  FUZZ_CHECK(bitmap8::CheckSize(info, &layout) == bitmap8::SizeCheck::Fits);
  FUZZ_CHECK(layout.width == uint32_t(bitmap.width) && layout.rows == uint32_t(bitmap.height));
  FUZZ_CHECK(!layout.topRowFirst);
  bitmap8::ColourTable table;
  FUZZ_CHECK(bitmap8::ReadColourTable(file, info, table));
  bitmap8::RowBlock rows;
  FUZZ_CHECK(bitmap8::ReadRows(file, layout, &rows) == bitmap8::RowsRead::Read);
  for (uint32_t y = 0; y < layout.rows; ++y) {
    const uint8_t* stored = rows.get() + (layout.rows - 1 - y) * layout.stride;
    FUZZ_CHECK(
        std::memcmp(stored, bitmap.indices.data() + uint64_t(y) * layout.width, layout.width) == 0);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  SourceImage image;
  std::string problem;
  if (!ReadSourceImage(bytes, image, problem)) {
    FUZZ_CHECK(!problem.empty());
    return 0;
  }
  CheckImage(image);

  // The options from the input's last byte, so that the fuzzer varies them with the file.
  const uint8_t last = size > 0 ? data[size - 1] : 0;
  BitmapOptions options;
  options.liftBlack = (last & 1) != 0;
  if ((last & 6) == 6) options.transparentIndex = last;
  const BitmapConversion conversion = ToEditorBitmap(image, options);
  if (!conversion.converted) {
    FUZZ_CHECK(!conversion.problem.empty());
    return 0;
  }
  const EditorBitmap& bitmap = conversion.bitmap;
  FUZZ_CHECK(bitmap.width == image.width && bitmap.height == image.height);
  FUZZ_CHECK(bitmap.indices.size() == uint64_t(image.width) * uint64_t(image.height));
  FUZZ_CHECK(conversion.colours >= 0 && conversion.colours <= 255);
  FUZZ_CHECK(conversion.blackPixels <= bitmap.indices.size());
  for (const uint32_t colour : bitmap.palette) FUZZ_CHECK(colour <= 0xFFFFFF);

  const std::string file =
      bitmap8::EncodeFile(bitmap.width, bitmap.height, bitmap.palette, bitmap.indices.data());
  FUZZ_CHECK(!file.empty());
  CheckBitmapFile(file, bitmap);
  // The bitmap file is in the editors' layout: read and converted again, it stays as it is.
  SourceImage reread;
  FUZZ_CHECK(ReadSourceImage(file, reread, problem));
  const BitmapConversion same = ToEditorBitmap(reread, {});
  FUZZ_CHECK(same.converted);
  FUZZ_CHECK(bitmap8::EncodeFile(same.bitmap.width, same.bitmap.height, same.bitmap.palette,
                                 same.bitmap.indices.data()) == file);

  // Its PNG, as celltool bitmap writes one, goes back to the same bitmap file.
  const std::string png =
      png::EncodeIndexed(bitmap.width, bitmap.height, {PaletteWithTransparency(bitmap.palette)},
                         bitmap.indices.data(), png::Compression::Fast);
  FUZZ_CHECK(!png.empty());
  SourceImage again;
  FUZZ_CHECK(ReadPngImage(png, again, problem));
  FUZZ_CHECK(again.indexed && again.indices == bitmap.indices);
  const BitmapConversion back = ToEditorBitmap(again, {});
  FUZZ_CHECK(back.converted);
  FUZZ_CHECK(bitmap8::EncodeFile(back.bitmap.width, back.bitmap.height, back.bitmap.palette,
                                 back.bitmap.indices.data()) == file);
  return 0;
}
