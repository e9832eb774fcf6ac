// The Windows build's PNG reader (zlib) against libpng's: files libpng writes with every
// filter and in every 8-bit colour type read as libpng reads them, and rows whose filter
// byte is unknown refused.
#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <csetjmp>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/png_file.h"
#include "tests/support/temp_dir.h"

namespace {

// `channels` is also the bytes per pixel, as samples are 8 bits; a palette picture has one, the
// index.
struct Layout {
  const char* name;
  int colourType;
  int channels;
};

// libpng's low-level writer, one filter for every row. Nothing here needs destroying when
// libpng jumps back on an error: the caller owns the file and the structs.
bool WriteRows(png_structp png, png_infop info, std::FILE* file, const Layout& layout, int filter,
               int width, int height, std::vector<png_bytep>& rows) {
  // libpng reports an error by jumping back here, where setjmp then returns nonzero. The calls
  // that follow stay in this function because the jump needs its frame to be still active.
  if (setjmp(png_jmpbuf(png))) return false;
  png_init_io(png, file);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               layout.colourType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  if (layout.colourType == PNG_COLOR_TYPE_PALETTE) {
    std::vector<png_color> palette(200);
    std::vector<png_byte> alphas(30);
    // The red value wraps at 256: entry 40 is (280 - 256, 215, 40) = (24, 215, 40).
    for (int i = 0; i < 200; ++i) palette[i] = {png_byte(i * 7), png_byte(255 - i), png_byte(i)};
    // Fewer alphas than entries: a PNG's palette entries beyond the tRNS list, here 30 to 199, are
    // opaque.
    for (int i = 0; i < 30; ++i) alphas[i] = i % 2 == 0 ? 0 : 255;
    png_set_PLTE(png, info, palette.data(), 200);
    png_set_tRNS(png, info, alphas.data(), 30, nullptr);
  }
  png_set_filter(png, PNG_FILTER_TYPE_BASE, filter);
  png_write_info(png, info);
  png_write_image(png, rows.data());
  png_write_end(png, info);
  return true;
}

bool WriteWithLibpng(const std::string& path, const Layout& layout, int filter, int width,
                     int height, std::vector<uint8_t>& bytes) {
  std::vector<png_bytep> rows(static_cast<size_t>(height));
  // libpng takes one pointer per row; these point into `bytes`, which must stay unchanged in size
  // until the file is written.
  for (int y = 0; y < height; ++y) rows[y] = bytes.data() + y * width * layout.channels;
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  // Without an info struct WriteRows is not called, and the cleanup below still runs.
  const bool written =
      info != nullptr && WriteRows(png, info, file, layout, filter, width, height, rows);
  png_destroy_write_struct(&png, info != nullptr ? &info : nullptr);
  // fclose comes first so that the file is closed even when writing failed; its result counts
  // because buffered bytes may reach the disk only then.
  return std::fclose(file) == 0 && written;
}

// An empty `rgb` means that libpng could not read the file.
struct Reference {
  uint32_t format = 0;
  std::vector<uint8_t> rgb;
};

// Repeats the libpng calls of png_file.cpp, since both readers define ReadPng and PngPicture::At
// and so cannot be linked into one program.
Reference ReadWithLibpng(const std::string& path) {
  Reference result;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return result;
  result.format = image.format;
  image.format = PNG_FORMAT_RGB;
  result.rgb.resize(PNG_IMAGE_SIZE(image));
  // Drops a partly decoded picture, so that the caller's check for emptiness catches the failure.
  if (!png_image_finish_read(&image, nullptr, result.rgb.data(), 0, nullptr)) result.rgb.clear();
  png_image_free(&image);
  return result;
}

TEST(PngFileZlib, ReadsEveryFilterAndColourTypeAsLibpng) {
  const std::vector<Layout> layouts = {{"Grey", PNG_COLOR_TYPE_GRAY, 1},
                                       {"GreyAlpha", PNG_COLOR_TYPE_GRAY_ALPHA, 2},
                                       {"Rgb", PNG_COLOR_TYPE_RGB, 3},
                                       {"Rgba", PNG_COLOR_TYPE_RGB_ALPHA, 4},
                                       {"Palette", PNG_COLOR_TYPE_PALETTE, 1}};
  const std::vector<std::pair<const char*, int>> filters = {
      {"None", PNG_FILTER_NONE},   {"Sub", PNG_FILTER_SUB},     {"Up", PNG_FILTER_UP},
      {"Average", PNG_FILTER_AVG}, {"Paeth", PNG_FILTER_PAETH}, {"Adaptive", PNG_ALL_FILTERS}};
  constexpr int kWidth = 37, kHeight = 11;
  TempDir dir;
  const std::string path = dir.File("p.png");
  for (const Layout& layout : layouts) {
    // Smooth ramps with noise, so that every filter has neighbours to predict from; alpha
    // clear or opaque (partly clear pixels are mixed differently by the two readers).
    std::vector<uint8_t> bytes(static_cast<size_t>(kWidth) * kHeight * layout.channels);
    uint32_t state = 99;
    for (size_t i = 0; i < bytes.size(); ++i) {
      state = state * 1103515245u + 12345u;
      const int channel = static_cast<int>(i % layout.channels);
      const bool alpha =
          (layout.channels == 2 || layout.channels == 4) && channel == layout.channels - 1;
      // The ramp rises by one every three bytes, with noise of 0 to 15 on top, and wraps at 256:
      // the RGBA picture has 1,628 bytes, so its ramp reaches 542 and wraps twice.
      const uint8_t value = static_cast<uint8_t>(i / 3 + ((state >> 16) & 15));
      // Indices stay below the 200 entries that WriteRows puts in the palette; an index without an
      // entry makes the zlib reader refuse the file.
      bytes[i] = layout.colourType == PNG_COLOR_TYPE_PALETTE ? static_cast<uint8_t>(value % 200)
                 : alpha ? static_cast<uint8_t>((state >> 31) != 0 ? 255 : 0)
                         : value;
    }
    // The same pixels go through each filter, so a mismatch under one name only points to that
    // filter's undoing. "Adaptive" lets libpng choose row by row.
    for (const auto& [filterName, filter] : filters) {
      SCOPED_TRACE(std::string(layout.name) + " " + filterName);
      ASSERT_TRUE(WriteWithLibpng(path, layout, filter, kWidth, kHeight, bytes));
      const Reference want = ReadWithLibpng(path);
      // Without this a failed reference would be compared as if it were a picture.
      ASSERT_FALSE(want.rgb.empty());
      const PngPicture got = ReadPng(path);
      ASSERT_TRUE(got.ok);
      // Flags add up: the palette file, whose tRNS counts as alpha, gives 8 + 2 + 1 = 11 in the
      // zlib reader.
      EXPECT_EQ(got.format, want.format);
      EXPECT_EQ(got.width, kWidth);
      EXPECT_EQ(got.height, kHeight);
      EXPECT_EQ(got.rgb, want.rgb);
    }
  }
}

// A one-row grey file around raw (filter byte included) compressed by zlib.
std::string GreyFile(int width, const std::string& raw) {
  const auto big32 = [](uint32_t v) {
    return std::string{static_cast<char>(v >> 24), static_cast<char>(v >> 16),
                       static_cast<char>(v >> 8), static_cast<char>(v)};
  };
  const auto chunk = [&](const std::string& type, const std::string& data) {
    const std::string body = type + data;
    // As the format asks, the CRC runs over type and data; the length in front is left out.
    const uLong crc =
        crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()));
    return big32(static_cast<uint32_t>(data.size())) + body + big32(static_cast<uint32_t>(crc));
  };
  std::string compressed(compressBound(static_cast<uLong>(raw.size())), '\0');
  // Goes in as the room available and comes back as the size used, to which the string is then
  // cut; leftover zeros would otherwise become part of the IDAT data.
  uLongf length = compressed.size();
  compress(reinterpret_cast<Bytef*>(compressed.data()), &length,
           reinterpret_cast<const Bytef*>(raw.data()), static_cast<uLong>(raw.size()));
  compressed.resize(length);
  // Thirteen bytes: width, height 1, depth 8, then zeros for grey, deflate, the standard filter
  // method and no interlace.
  const std::string header =
      big32(static_cast<uint32_t>(width)) + big32(1) + '\x08' + std::string(4, '\0');
  return std::string("\x89PNG\r\n\x1A\n", 8) + chunk("IHDR", header) + chunk("IDAT", compressed) +
         chunk("IEND", "");
}

TEST(PngFileZlib, RowsMustBeWholeWithAKnownFilter) {
  struct Case {
    const char* name;
    std::string raw;
    bool ok;
  };
  // At width 3 a row is 4 bytes, filter byte first. The lengths are given because a string built
  // from a plain literal would end at its first zero byte. PNG's filters are 0 to 4, so 5 is
  // unknown.
  const std::vector<Case> cases = {
      {"Whole", std::string("\x01\x05\x05\x05", 4), true},
      {"FilterFive", std::string("\x05\x05\x05\x05", 4), false},
      {"RowShort", std::string("\x00\x05\x05", 3), false},
      {"BytesAfterTheRow", std::string("\x00\x05\x05\x05\x05", 5), false},
  };
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dir.Write("g.png", GreyFile(3, c.raw));
    const PngPicture got = ReadPng(dir.File("g.png"));
    EXPECT_EQ(got.ok, c.ok);
    if (c.ok) {
      // Filter 1 adds the pixel to the left: 5, 5 + 5 = 10, 10 + 5 = 15, each grey repeated as
      // red, green and blue.
      EXPECT_EQ(got.rgb, (std::vector<uint8_t>{5, 5, 5, 10, 10, 10, 15, 15, 15}));
    }
  }
}

}  // namespace
