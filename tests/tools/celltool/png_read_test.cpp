// PNG files made in the test (by the project's encoder, and by libpng's writer for the kinds
// the encoder does not make) and read from memory: palette pictures keep their indices and
// alphas, every other kind becomes RGBA, broken files give a problem. Also the editors'
// bitmaps through PNG and back unchanged.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdint>
#include <string>
#include <vector>

#include "celldata/bitmap8_writer.h"
#include "platform/png/deflate.h"
#include "platform/png/png_encoder.h"
#include "tests/support/libpng_writer.h"
#include "tools/celltool/editor_bitmap.h"
#include "tools/celltool/source_image.h"

namespace {

using celltool::ReadPngImage;
using celltool::SourceImage;

// Palette entries are 0xAARRGGBB. `indices` must hold width * height bytes, row after row, because
// the encoder gets a bare pointer without a length.
std::string Indexed(int width, int height, std::vector<uint32_t> palette,
                    const std::vector<uint8_t>& indices) {
  return png::EncodeIndexed(width, height, {std::move(palette)}, indices.data(),
                            png::Compression::Fast);
}

// The encoder asks for one row at a time, and the callback copies it out of `pixels`, which holds
// the rows one after another. Without alpha the top byte of a pixel is dropped: the case below
// writes 0x12112233 and expects 0xFF112233 back.
std::string Rgb(int width, int height, bool alpha, const std::vector<uint32_t>& pixels) {
  png::EncodeOptions options;
  options.alpha = alpha;
  return png::Encode(width, height, options, [&](int y, uint32_t* row) {
    for (int x = 0; x < width; ++x) row[x] = pixels[static_cast<size_t>(y * width + x)];
  });
}

// The greys and palette of libpng-written cases.
const std::vector<png_color> kFour = {
    {0x10, 0x20, 0x30}, {0x40, 0x50, 0x60}, {0x70, 0x80, 0x90}, {0xA0, 0xB0, 0xC0}};
// The colours of kFour as the reader returns them, with full alpha on top: {0x10, 0x20, 0x30} is
// 0xFF102030. The two tables must stay in step.
const std::vector<uint32_t> kFourArgb = {0xFF102030, 0xFF405060, 0xFF708090, 0xFFA0B0C0};

// A palette file and what reading it must give: colours with their tRNS alphas merged in, and one
// byte per pixel whatever the bit depth of the file.
struct IndexedCase {
  const char* name;
  std::string file;
  int width, height;
  std::vector<uint32_t> palette;
  std::vector<uint8_t> indices;
};

TEST(PngRead, PalettePicturesKeepIndicesAndAlphas) {
  std::vector<uint8_t> ramp(25);
  // The remainder keeps the indices inside the four entries of kFour.
  for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<uint8_t>(i % 4);
  // PNG packs the leftmost pixel into the highest bits and starts each row on a new byte. At 2
  // bits, 0b00011011 and 0b01000000 are the pixels 0, 1, 2, 3 and 1; at 4 bits, a row of three
  // pixels 0x32 0x10 is 3, 2, 1 and an unused half byte. A tRNS list may be shorter than the
  // palette, and entries beyond its end are opaque: {0xFF, 0x30} changes only entry 1.
  const IndexedCase cases[] = {
      {"encoder, with tRNS",
       Indexed(3, 2, {0xFF112233, 0x80445566, 0x00778899}, {0, 1, 2, 2, 1, 0}),
       3,
       2,
       {0xFF112233, 0x80445566, 0x00778899},
       {0, 1, 2, 2, 1, 0}},
      {"encoder, opaque",
       Indexed(2, 1, {0xFF112233, 0xFF445566}, {1, 0}),
       2,
       1,
       {0xFF112233, 0xFF445566},
       {1, 0}},
      // 9 pixels: the last byte of a row holds one pixel.
      {"1 bit",
       WriteLibpng({9,
                    1,
                    PNG_COLOR_TYPE_PALETTE,
                    1,
                    false,
                    {kFour[0], kFour[1]},
                    {0x00},
                    {0b10110001, 0b10000000}}),
       9,
       1,
       {0x00102030, 0xFF405060},
       {1, 0, 1, 1, 0, 0, 0, 1, 1}},
      {"2 bits",
       WriteLibpng({5, 1, PNG_COLOR_TYPE_PALETTE, 2, false, kFour, {}, {0b00011011, 0b01000000}}),
       5,
       1,
       kFourArgb,
       {0, 1, 2, 3, 1}},
      {"4 bits, two rows",
       WriteLibpng(
           {3, 2, PNG_COLOR_TYPE_PALETTE, 4, false, kFour, {0xFF, 0x30}, {0x32, 0x10, 0x01, 0x20}}),
       3,
       2,
       {0xFF102030, 0x30405060, 0xFF708090, 0xFFA0B0C0},
       {3, 2, 1, 0, 1, 2}},
      {"8 bits interlaced", WriteLibpng({5, 5, PNG_COLOR_TYPE_PALETTE, 8, true, kFour, {}, ramp}),
       5, 5, kFourArgb, ramp},
  };
  for (const IndexedCase& c : cases) {
    SCOPED_TRACE(c.name);
    SourceImage image;
    std::string problem;
    ASSERT_TRUE(ReadPngImage(c.file, image, problem)) << problem;
    EXPECT_TRUE(image.indexed);
    EXPECT_EQ(image.width, c.width);
    EXPECT_EQ(image.height, c.height);
    EXPECT_EQ(image.palette, c.palette);
    EXPECT_EQ(image.indices, c.indices);
    // A palette picture fills `indices` and leaves `pixels` empty; the colour test below checks
    // the reverse.
    EXPECT_TRUE(image.pixels.empty());
  }
}

// A file and its expected pixels as 0xAARRGGBB. Colours are not multiplied by alpha, so 0x00445566
// keeps its colour although it is fully transparent.
struct ColourCase {
  const char* name;
  std::string file;
  int width, height;
  std::vector<uint32_t> pixels;
};

TEST(PngRead, OtherKindsBecomeRgba) {
  // tRNS of an RGB picture: the one colour (16 bits a sample) that is transparent.
  LibpngPicture keyed{2, 1, PNG_COLOR_TYPE_RGB, 8, false, {}, {}, {1, 2, 3, 4, 5, 6}};
  // The members are index, red, green, blue and grey. The key 4, 5, 6 matches the second pixel,
  // which must come back as 0x00040506, while the first stays opaque.
  keyed.key = png_color_16{0, 4, 5, 6, 0};
  std::vector<uint8_t> rgb16;  // 0xAB, 0x12, 0xFE as 16-bit samples (v * 257 scales back to v)
  // Both bytes of a 16-bit sample are the same, so 0xAB becomes 0xABAB, which is 0xAB * 257, and
  // the byte order cannot matter.
  for (int i = 0; i < 2; ++i)
    for (const uint8_t v : {0xAB, 0x12, 0xFE}) rgb16.insert(rgb16.end(), {v, v});
  std::vector<uint8_t> interlaced, interlacedGrey;
  std::vector<uint32_t> interlacedPixels;
  // No two of the 16 pixels are equal, so a pixel put in the wrong place by the interlacing passes
  // shows. For i = 3 the bytes are 3, 6, 252 and the pixel is 0xFF0306FC.
  for (uint8_t i = 0; i < 16; ++i) {
    interlaced.insert(interlaced.end(),
                      {i, static_cast<uint8_t>(i * 2), static_cast<uint8_t>(255 - i)});
    interlacedPixels.push_back(0xFF000000u | uint32_t{i} << 16 | uint32_t{i * 2u} << 8 |
                               (255u - i));
  }
  // Greys of fewer than 8 bits are stretched to the full range: a 2-bit value is multiplied by 85,
  // so 1 becomes 0x55 and 2 becomes 0xAA. The last two bits of that one-byte row belong to no
  // pixel.
  const ColourCase cases[] = {
      {"encoder RGBA",
       Rgb(2, 2, true, {0xFF112233, 0x00445566, 0x80778899, 0x7FAABBCC}),
       2,
       2,
       {0xFF112233, 0x00445566, 0x80778899, 0x7FAABBCC}},
      {"encoder RGB", Rgb(2, 1, false, {0x12112233, 0x00445566}), 2, 1, {0xFF112233, 0xFF445566}},
      {"grey 8 bits",
       WriteLibpng({2, 1, PNG_COLOR_TYPE_GRAY, 8, false, {}, {}, {0x40, 0xFF}}),
       2,
       1,
       {0xFF404040, 0xFFFFFFFF}},
      {"grey 2 bits",
       WriteLibpng({3, 1, PNG_COLOR_TYPE_GRAY, 2, false, {}, {}, {0b00011011}}),
       3,
       1,
       {0xFF000000, 0xFF555555, 0xFFAAAAAA}},
      {"grey with alpha",
       WriteLibpng({1, 1, PNG_COLOR_TYPE_GRAY_ALPHA, 8, false, {}, {}, {0x40, 0x20}}),
       1,
       1,
       {0x20404040}},
      {"RGB 16 bits",
       WriteLibpng({2, 1, PNG_COLOR_TYPE_RGB, 16, false, {}, {}, rgb16}),
       2,
       1,
       {0xFFAB12FE, 0xFFAB12FE}},
      {"RGB with a colour key", WriteLibpng(keyed), 2, 1, {0xFF010203, 0x00040506}},
      {"RGB interlaced", WriteLibpng({4, 4, PNG_COLOR_TYPE_RGB, 8, true, {}, {}, interlaced}), 4, 4,
       interlacedPixels},
  };
  for (const ColourCase& c : cases) {
    SCOPED_TRACE(c.name);
    SourceImage image;
    std::string problem;
    ASSERT_TRUE(ReadPngImage(c.file, image, problem)) << problem;
    EXPECT_FALSE(image.indexed);
    EXPECT_EQ(image.width, c.width);
    EXPECT_EQ(image.height, c.height);
    EXPECT_EQ(image.pixels, c.pixels);
    EXPECT_TRUE(image.indices.empty());
  }
}

// Where a chunk's type begins in a file, its length 4 bytes before it.
size_t ChunkAt(const std::string& file, const char* type) {
  // The first match in the whole file counts, so the four letters must not turn up earlier in
  // other data.
  const size_t at = file.find(type);
  EXPECT_NE(at, std::string::npos) << type;
  return at;
}

// PNG numbers have their highest byte first: 00 00 01 02 is 258. The cast to uint8_t stops bytes
// above 0x7F from being sign-extended into the higher bits.
uint32_t Big32(const std::string& file, size_t at) {
  uint32_t value = 0;
  for (size_t i = 0; i < 4; ++i) value = value << 8 | static_cast<uint8_t>(file[at + i]);
  return value;
}

// The reverse of Big32: the cast keeps the low 8 bits of each shifted value.
void PutBig32(std::string& out, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>(value >> shift);
}

// The length counts the data alone, but the CRC covers the type as well, hence the joined string.
// Empty data gives length 0 and a CRC of the four letters.
void PutChunk(std::string& out, const std::string& type, const std::string& data) {
  PutBig32(out, static_cast<uint32_t>(data.size()));
  const std::string chunk = type + data;
  out += chunk;
  PutBig32(out, png::Crc32(0, chunk.data(), chunk.size()));
}

// Signature, the IHDR of an RGB picture of the sides given and an empty IDAT: all that is
// read before the pixels.
std::string HeaderOnly(uint32_t width, uint32_t height) {
  std::string header;
  PutBig32(header, width);
  PutBig32(header, height);
  // The explicit length keeps the zero bytes, at which a plain C string would end.
  header += std::string("\x08\x02\x00\x00\x00", 5);
  std::string file("\x89PNG\r\n\x1A\n", 8);
  PutChunk(file, "IHDR", header);
  PutChunk(file, "IDAT", "");
  return file;
}

TEST(PngRead, BrokenFilesGiveAProblem) {
  std::vector<uint8_t> indices(64 * 64);
  // The values vary enough to keep the compressed data long: the cut at idat + 40 lies inside the
  // chunk only if it holds more than 36 bytes of data.
  for (size_t i = 0; i < indices.size(); ++i) indices[i] = static_cast<uint8_t>(i * 7919 >> 3);
  std::vector<uint32_t> palette(256);
  for (uint32_t i = 0; i < 256; ++i) palette[i] = 0xFF000000u | i * 0x010101u;
  const std::string good = Indexed(64, 64, palette, indices);
  const size_t idat = ChunkAt(good, "IDAT");
  // `idat` is the place of the type letters. With these at 50 and a length of 100, the data fill
  // 54 to 153 and the CRC 154 to 157.
  const size_t idatEnd = idat + 4 + Big32(good, idat - 4);  // where its CRC begins
  std::string badCrc = good;
  // One bit of the CRC's last byte is flipped and the pixel data stay whole, so nothing but the
  // CRC check can refuse this file.
  badCrc[idatEnd + 3] = static_cast<char>(badCrc[idatEnd + 3] ^ 0x01);

  // The size cases sit next to the limits. 32768 x 8192 is exactly 2^28, so 8193 rows pass the
  // limit on sides and fail the one on area. 16384 x 16384 is also exactly 2^28 and therefore
  // allowed, so that file must fail for its missing rows instead. A cut at 20 bytes leaves the
  // signature, the length and type of IHDR and the 4 bytes of its width.
  struct Broken {
    const char* name;
    std::string file;
    const char* problem;  // a part of the problem
  } cases[] = {
      {"not a PNG", "GIF89a\x01\x00\x01\x00", "not a PNG"},
      {"empty", "", "not a PNG"},
      {"only the signature", good.substr(0, 8), "unreadable PNG"},
      {"cut in IHDR", good.substr(0, 20), "unreadable PNG"},
      {"cut in IDAT", good.substr(0, idat + 40), "unreadable PNG"},
      {"bad CRC of IDAT", badCrc, "unreadable PNG"},
      {"width over 32768", HeaderOnly(32769, 1), "32769 x 1"},
      {"height over 32768", HeaderOnly(1, 40000), "1 x 40000"},
      {"over 2^28 pixels", HeaderOnly(32768, 8193), "32768 x 8193"},
      // Refused before 1 GiB of picture is allocated for it.
      {"too little pixel data for its size", HeaderOnly(16384, 16384),
       "the file ends inside the pixel rows"},
  };
  for (const Broken& c : cases) {
    SCOPED_TRACE(c.name);
    SourceImage image;
    std::string problem;
    EXPECT_FALSE(ReadPngImage(c.file, image, problem));
    EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
  }
}

TEST(PngRead, FileCutAfterItsPixelsIsRead) {
  const std::vector<uint8_t> indices = {0, 1, 1, 0, 2, 2};
  const std::string good = Indexed(3, 2, {0xFF112233, 0xFF445566, 0x00000000}, indices);
  const size_t iend = ChunkAt(good, "IEND");
  // The type letters follow a 4-byte length, so the first cut removes the IEND chunk entirely and
  // the second splits its type. Both leave IDAT complete with its CRC.
  for (const size_t cut : {iend - 4, iend + 2}) {
    SourceImage image;
    std::string problem;
    ASSERT_TRUE(ReadPngImage(good.substr(0, cut), image, problem)) << cut << ": " << problem;
    EXPECT_EQ(image.indices, indices);
  }
}

TEST(PngRead, LargestSideIsRead) {
  // The limit is inclusive: 32768 is read here and 32769 is refused above. Index 1 is used because
  // a buffer left at zero would then not pass.
  const std::vector<uint8_t> indices(32768, 1);
  SourceImage image;
  std::string problem;
  ASSERT_TRUE(ReadPngImage(Indexed(32768, 1, {0xFF000000, 0xFFFFFFFF}, indices), image, problem))
      << problem;
  EXPECT_EQ(image.width, 32768);
  EXPECT_EQ(image.indices, indices);
}

// An editor bitmap with black entries (seen as transparent by the editors), as its PNG
// through PaletteWithTransparency or as its own bitmap file, converts back to the same file.
TEST(PngRead, EditorBitmapGoesToPngAndBackUnchanged) {
  bitmap8::Palette palette{};
  // The product is taken before the mask, which clears the top byte: entry 254 would be 0x2FEFCF2
  // and becomes 0xFEFCF2.
  for (uint32_t i = 0; i < 255; ++i) palette[i] = i * 0x030507u & 0xFFFFFF;
  palette[2] = 0;
  // One step from black, so it must not be treated as black. Entries 0, 2 and 40 are all exactly
  // black and must still keep their separate indices.
  palette[9] = 0x000001;
  palette[40] = 0;
  palette[255] = 0x445566;  // shown transparent by the editors, kept as it is
  const int width = 5, height = 3;
  const std::vector<uint8_t> indices = {0, 2, 9, 40, 255, 255, 1, 2, 3, 254, 40, 40, 0, 7, 9};
  const std::string original = bitmap8::EncodeFile(width, height, palette, indices.data());
  const std::string png =
      png::EncodeIndexed(width, height, {celltool::PaletteWithTransparency(palette)},
                         indices.data(), png::Compression::Best);
  // ReadSourceImage is given both kinds of file and has to tell them apart by their contents.
  for (const std::string* file : {&png, &original}) {
    SCOPED_TRACE(file == &png ? "PNG" : "BMP");
    SourceImage image;
    std::string problem;
    ASSERT_TRUE(celltool::ReadSourceImage(*file, image, problem)) << problem;
    const celltool::BitmapConversion back = celltool::ToEditorBitmap(image, {});
    ASSERT_TRUE(back.converted) << back.problem;
    EXPECT_EQ(back.bitmap.indices, indices);
    // Encoding again compares size, palette and indices byte for byte with the original file.
    EXPECT_EQ(bitmap8::EncodeFile(back.bitmap.width, back.bitmap.height, back.bitmap.palette,
                                  back.bitmap.indices.data()),
              original);
  }
}

}  // namespace
