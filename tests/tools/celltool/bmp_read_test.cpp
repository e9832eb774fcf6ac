// BMP files built byte by byte and read from memory: every header size, the indexed depths in
// both row orders, RLE8 and RLE4 streams, 16-, 24- and 32-bit colours through their masks,
// and broken files, each with its problem.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tools/celltool/source_image.h"

namespace {

using celltool::ReadBmpImage;
using celltool::SourceImage;

// What a test file holds; Build() lays it out as a BMP file.
struct Bmp {
  // The defaults describe an uncompressed 8-bit file of one pixel with a 40-byte header. Tests
  // fill in the rest with designated initializers, which must follow the order of declaration, so
  // moving a field breaks the tests that name it.
  uint32_t infoSize = 40;
  int64_t width = 1, height = 1;  // as stored: negative height for rows top first
  uint32_t bits = 8;
  // Stored as given, so a test can ask for a value that does not fit `bits` or that no reader
  // knows.
  uint32_t compression = 0;
  uint32_t coloursUsed = 0;
  // These must fit in the infoSize - 40 bytes after the basic fields: three take a header to 52
  // bytes, a fourth to 56. Build() cuts or fills the header to infoSize afterwards, so more masks
  // than fit would be lost.
  std::vector<uint32_t> masks = {};       // in a header of 52 bytes or more
  std::vector<uint32_t> extraMasks = {};  // after the header
  // Its length is independent of coloursUsed, so a file can claim more colours than it holds.
  std::vector<uint32_t> palette = {};     // 0xRRGGBB
  // Already packed, padded and in file order; IndexRows, ByteRows or Bytes prepare it.
  std::string pixels = "";
  int64_t offsetShift = 0;  // moves the pixel-data offset from where the pixels are
};

// Appends the low 16 bits, low byte first as BMP stores numbers. Higher bits are dropped.
void Put16(std::string& out, uint32_t v) {
  out += static_cast<char>(v & 0xFF);
  out += static_cast<char>((v >> 8) & 0xFF);
}
// The low half goes first, so 0x00FF0000 becomes the bytes 00 00 FF 00.
void Put32(std::string& out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

// Lays out the info header, extra masks, colour table and pixels without checking that they agree,
// since the broken files depend on getting what they ask for. The file header is made last because
// its offset depends on the length of everything before the pixels.
std::string Build(const Bmp& bmp) {
  std::string info;
  Put32(info, bmp.infoSize);
  // The 12-byte header has 16-bit sides and ends after the depth. Compression, coloursUsed and
  // masks have no place in it and are ignored here.
  if (bmp.infoSize == 12) {
    Put16(info, static_cast<uint32_t>(bmp.width));
    Put16(info, static_cast<uint32_t>(bmp.height));
    Put16(info, 1);
    Put16(info, bmp.bits);
  } else {
    Put32(info, static_cast<uint32_t>(bmp.width));
    // The cast keeps the two's complement bits, so a top-first height of -2 is stored as
    // 0xFFFFFFFE.
    Put32(info, static_cast<uint32_t>(bmp.height));
    Put16(info, 1);
    Put16(info, bmp.bits);
    Put32(info, bmp.compression);
    Put32(info, static_cast<uint32_t>(bmp.pixels.size()));
    Put32(info, 2835);
    Put32(info, 2835);
    Put32(info, bmp.coloursUsed);
    Put32(info, 0);
    for (uint32_t mask : bmp.masks) Put32(info, mask);
    // The rest of the header: colour space and the like, which the reader ignores.
    info.resize(bmp.infoSize, static_cast<char>(0x5A));
  }
  // Added after the header has its final size, so they count towards the pixel offset but not
  // towards infoSize. This is where a 40-byte header keeps its bit-field masks.
  for (uint32_t mask : bmp.extraMasks) Put32(info, mask);
  for (uint32_t colour : bmp.palette) {
    info += static_cast<char>(colour & 0xFF);
    info += static_cast<char>((colour >> 8) & 0xFF);
    info += static_cast<char>((colour >> 16) & 0xFF);
    // Colour table entries are three bytes after a 12-byte header and four after the others. The
    // filler is neither 0 nor 0xFF, so a reader that took it for alpha would fail the comparisons
    // with Opaque().
    if (bmp.infoSize != 12) info += static_cast<char>(0xAB);  // reserved, not alpha
  }
  std::string file = "BM";
  // The file header takes 14 bytes: "BM", the file size, a reserved field and this offset. For
  // Small() the offset is 14 + 40 + 16 = 70.
  const uint64_t offset = 14 + info.size();
  Put32(file, static_cast<uint32_t>(offset + bmp.pixels.size()));
  Put32(file, 0);
  // Added in 64 bits and then cut to 32, so a shift may be negative or very large: from 70, -4
  // gives 66 and 0xF0000000 gives 0xF0000046. The size field above keeps the file's real length.
  Put32(file, static_cast<uint32_t>(static_cast<int64_t>(offset) + bmp.offsetShift));
  return file + info + bmp.pixels;
}

// Takes ints so that lists can hold values above 127 without casts, and appends them one at a time
// so that zero bytes are kept.
std::string Bytes(const std::vector<int>& values) {
  std::string out;
  for (int v : values) out += static_cast<char>(v);
  return out;
}

// Rows of indices (given top first) packed at `bits` and padded to 4 bytes, in file order.
std::string IndexRows(const std::vector<std::vector<int>>& topFirst, uint32_t bits,
                      bool bottomFirst) {
  std::string out;
  for (size_t r = 0; r < topFirst.size(); ++r) {
    // Bottom first walks the rows backwards: of three rows, r = 0 takes row 2.
    const auto& row = topFirst[bottomFirst ? topFirst.size() - 1 - r : r];
    // Rounds the row's bits up to whole 32-bit words: 13 pixels of 1 bit take 4 bytes, 5 pixels of
    // 8 bits take 8. The zero fill matters because the pixels are ORed in.
    std::string packed((row.size() * bits + 31) / 32 * 4, '\0');
    for (size_t x = 0; x < row.size(); ++x) {
      const size_t bit = x * bits;
      // The leftmost pixel goes into the highest bits. At 4 bits, x = 0 shifts by 4 and x = 1 by
      // 0, so {1, 2} packs to 0x12. An index must fit in `bits`, or it would spill into its
      // neighbour.
      packed[bit / 8] = static_cast<char>(packed[bit / 8] | row[x] << (8 - bits - bit % 8));
    }
    out += packed;
  }
  return out;
}

// Rows of raw pixel bytes (given top first), each padded to 4 bytes, in file order.
std::string ByteRows(const std::vector<std::string>& topFirst, bool bottomFirst) {
  std::string out;
  for (size_t r = 0; r < topFirst.size(); ++r) {
    // A copy, because the padding below changes it. Three 24-bit pixels are 9 bytes and grow to
    // 12.
    std::string row = topFirst[bottomFirst ? topFirst.size() - 1 - r : r];
    row.resize((row.size() + 3) / 4 * 4, '\0');
    out += row;
  }
  return out;
}

// Joins the rows top first, the order in which the tests expect SourceImage::indices whatever the
// file's row order.
std::vector<uint8_t> Flat(const std::vector<std::vector<int>>& rows) {
  std::vector<uint8_t> out;
  for (const auto& row : rows) out.insert(out.end(), row.begin(), row.end());
  return out;
}

// Uses EXPECT because googletest's ASSERT macros cannot be used in a function that returns a
// value. After a failure the caller goes on with the image as the reader left it.
SourceImage Read(const std::string& file) {
  SourceImage image;
  std::string problem;
  EXPECT_TRUE(ReadBmpImage(file, image, problem)) << problem;
  return image;
}

// Turns 0xRRGGBB into the 0xFFRRGGBB expected of colours without alpha. The argument is a copy, so
// the caller's palette stays as it was.
std::vector<uint32_t> Opaque(std::vector<uint32_t> colours) {
  for (uint32_t& c : colours) c |= 0xFF000000u;
  return colours;
}

// Sixteen entries are a whole table at 4 bits, so a file with this palette may leave coloursUsed
// at 0.
const std::vector<uint32_t> kPalette16 = {
    0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
    0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};

TEST(BmpReadTest, EveryHeaderSizeGivesTheSamePixels) {
  const std::vector<std::vector<int>> indices = {{1, 2, 15}, {0, 9, 4}};
  // Pixel bytes are stored blue, green, red: 1, 2, 3 is expected as 0xFF030201.
  const std::vector<std::string> colours = {Bytes({1, 2, 3, 4, 5, 6, 7, 8, 9}),
                                            Bytes({10, 11, 12, 13, 14, 15, 16, 17, 18})};
  const std::vector<uint32_t> expectedColours = {0xFF030201, 0xFF060504, 0xFF090807,
                                                 0xFF0C0B0A, 0xFF0F0E0D, 0xFF121110};
  for (uint32_t infoSize : {12u, 40u, 52u, 56u, 64u, 108u, 124u}) {
    SCOPED_TRACE(infoSize);
    std::vector<uint32_t> masks;
    // The 64-byte header is larger than 52 but does not hold masks at this place, so its extra
    // bytes are left to the filler.
    if (infoSize >= 52 && infoSize != 64) masks = {0x00FF0000, 0x0000FF00, 0x000000FF};
    // A zero alpha mask means no alpha. Without it the header's filler would stand in that field
    // as 0x5A5A5A5A.
    if (infoSize >= 56 && infoSize != 64) masks.push_back(0);
    // coloursUsed stays 0, so this also checks that zero means 2^4 = 16 entries. The bottom row
    // {0, 9, 4} comes first in the file as 09 40 00 00.
    const SourceImage indexed = Read(Build({.infoSize = infoSize,
                                            .width = 3,
                                            .height = 2,
                                            .bits = 4,
                                            .masks = masks,
                                            .palette = kPalette16,
                                            .pixels = IndexRows(indices, 4, true)}));
    EXPECT_EQ(indexed.width, 3);
    EXPECT_EQ(indexed.height, 2);
    EXPECT_TRUE(indexed.indexed);
    EXPECT_EQ(indexed.palette, Opaque(kPalette16));
    EXPECT_EQ(indexed.indices, Flat(indices));
    // An image has one form or the other: indexed fills palette and indices and leaves pixels
    // empty, direct colour does the reverse.
    EXPECT_TRUE(indexed.pixels.empty());

    // Each row has 9 bytes of pixels and 3 of padding, so a reader that did not skip the padding
    // would go wrong from the second row on.
    const SourceImage direct = Read(Build({.infoSize = infoSize,
                                           .width = 3,
                                           .height = 2,
                                           .bits = 24,
                                           .masks = masks,
                                           .pixels = ByteRows(colours, true)}));
    EXPECT_FALSE(direct.indexed);
    EXPECT_EQ(direct.pixels, expectedColours);
    EXPECT_TRUE(direct.indices.empty());
    EXPECT_TRUE(direct.palette.empty());
  }
}

TEST(BmpReadTest, IndexedDepthsInBothRowOrders) {
  struct Case {
    uint32_t bits;
    uint32_t coloursUsed;
    // The rows of a case must be equally long, since the width is taken from the first.
    std::vector<std::vector<int>> rows;  // top first
  };
  const std::vector<Case> cases = {
      // 13 pixels: two bytes a row and a pad; rows of 1, 2 and 3 rows.
      {1, 0, {{1, 0, 1, 1, 0, 0, 0, 1, 1, 0, 1, 0, 1}}},
      {1, 2, {{1, 1, 1, 1, 1, 1, 1, 1, 0}, {0, 0, 0, 0, 0, 0, 0, 0, 1}}},
      {4, 3, {{1, 2, 3, 4, 5}, {15, 14, 13, 12, 11}, {0, 0, 7, 0, 0}}},  // indices past 3 stay
      {8, 0, {{0, 255, 17, 200, 3}, {9, 8, 7, 6, 5}}},
      {8, 5, {{4, 250}, {1, 0}, {3, 2}}},
  };
  for (const Case& c : cases) {
    // Both orders describe the same picture: the sign of the height and the order of the rows in
    // the file change together, and the expected result does not change.
    for (bool bottomFirst : {true, false}) {
      SCOPED_TRACE(testing::Message() << c.bits << " bits, bottom first " << bottomFirst);
      // Zero stands for the full table, 2 entries at 1 bit and 256 at 8.
      const size_t entries = c.coloursUsed != 0 ? c.coloursUsed : size_t{1} << c.bits;
      std::vector<uint32_t> palette(entries);
      // Gives the entries different colours, so a shifted table shows. Entry 255 comes to
      // 0x010100FD, past 24 bits; Build() writes its low three bytes and Opaque() sets the top
      // byte, so both sides still agree.
      for (size_t i = 0; i < entries; ++i) palette[i] = static_cast<uint32_t>(i * 0x010203);
      const auto rows = static_cast<int64_t>(c.rows.size());
      const SourceImage image = Read(Build({.width = static_cast<int64_t>(c.rows[0].size()),
                                            .height = bottomFirst ? rows : -rows,
                                            .bits = c.bits,
                                            .coloursUsed = c.coloursUsed,
                                            .palette = palette,
                                            .pixels = IndexRows(c.rows, c.bits, bottomFirst)}));
      // The height comes back positive even where it was stored negative.
      EXPECT_EQ(image.height, rows);
      // The palette keeps the number of entries the file claims, while indices beyond it are
      // returned unchanged: with 3 colours, index 15 stays 15. Code using the image cannot assume
      // that an index lies inside the palette.
      EXPECT_EQ(image.palette, Opaque(palette));
      EXPECT_EQ(image.indices, Flat(c.rows));
    }
  }
}

TEST(BmpReadTest, RleStreamsDecode) {
  struct Case {
    const char* name;
    uint32_t compression;  // 1: RLE8, 2: RLE4
    int width, height;
    // Pairs of count and value, where a count of 0 starts an escape: 0 ends the line, 1 ends the
    // bitmap, 2 moves right and up by the next two bytes, and 3 or more copies that many pixels,
    // padded to an even number of bytes.
    std::vector<int> stream;             // rows bottom first
    std::vector<std::vector<int>> rows;  // top first
  };
  // In the RLE8 delta case, 1,4 sets x = 0 of the bottom row and leaves x at 1. Then 0,2,2,1 moves
  // to x = 3 one row up, where 2,5 fills x = 3 and 4. In RLE4 a run alternates the two halves of
  // its byte: 5,0x12 gives 1 2 1 2 1.
  const std::vector<Case> cases = {
      {"RLE8 encoded runs",
       1,
       4,
       2,
       {3, 7, 1, 9, 0, 0, 2, 1, 2, 2, 0, 0, 0, 1},
       {{1, 1, 2, 2}, {7, 7, 7, 9}}},
      {"RLE8 absolute runs, odd and even",
       1,
       7,
       2,
       {0, 3, 10, 11, 12, 0, 0, 4, 20, 21, 22, 23, 0, 0,  // a pad after 3
        0, 5, 1,  2,  3,  4, 5, 0, 2,  6,  0,  1},
       {{1, 2, 3, 4, 5, 6, 6}, {10, 11, 12, 20, 21, 22, 23}}},
      {"RLE8 delta leaves zeros",
       1,
       5,
       3,
       {1, 4, 0, 2, 2, 1, 2, 5, 0, 0, 0, 2, 4, 0, 1, 6, 0, 1},
       {{0, 0, 0, 0, 6}, {0, 0, 0, 5, 5}, {4, 0, 0, 0, 0}}},
      {"RLE8 end of line and of bitmap early",
       1,
       3,
       3,
       {1, 8, 0, 0, 2, 9, 0, 1},
       {{0, 0, 0}, {9, 9, 0}, {8, 0, 0}}},
      {"RLE8 without end of bitmap once the last row is full",
       1,
       2,
       2,
       {2, 3, 0, 0, 2, 4},
       {{4, 4}, {3, 3}}},
      {"RLE4 encoded runs alternate",
       2,
       5,
       2,
       {5, 0x12, 0, 0, 2, 0xF0, 3, 0x77, 0, 1},
       {{15, 0, 7, 7, 7}, {1, 2, 1, 2, 1}}},
      {"RLE4 absolute runs, odd lengths",
       2,
       8,
       2,
       {0, 3, 0xAB, 0xC0, 5,    0x11, 0, 0,                  // 2 bytes: no pad
        0, 5, 0x12, 0x34, 0x50, 0,    3, 0x99, 0, 0, 0, 1},  // 3 bytes and a pad
       {{1, 2, 3, 4, 5, 9, 9, 9}, {10, 11, 12, 1, 1, 1, 1, 1}}},
      {"RLE4 delta and end of bitmap",
       2,
       4,
       2,
       {2, 0x34, 0, 2, 1, 1, 1, 0x50, 0, 1},
       {{0, 0, 0, 5}, {3, 4, 0, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const uint32_t bits = c.compression == 1 ? 8 : 4;
    // coloursUsed must be given here: zero would claim 256 colours for the RLE8 cases, and the
    // table holds 16.
    const SourceImage image = Read(Build({.width = c.width,
                                          .height = c.height,
                                          .bits = bits,
                                          .compression = c.compression,
                                          .coloursUsed = 16,
                                          .palette = kPalette16,
                                          .pixels = Bytes(c.stream)}));
    EXPECT_TRUE(image.indexed);
    EXPECT_EQ(image.palette, Opaque(kPalette16));
    // Pixels the stream skips, by a delta or by ending a line or the bitmap early, are expected as
    // index 0.
    EXPECT_EQ(image.indices, Flat(c.rows));
  }
}

TEST(BmpReadTest, ColoursThroughTheirMasks) {
  struct Case {
    const char* name;
    Bmp bmp;                       // width 2, one row, or two rows for 24 bits
    std::vector<uint32_t> pixels;  // top first
  };
  // As little-endian numbers the two pixels are 0x40030201 and 0x00FDFEFF. Several cases share
  // them, so their results differ only through the header and masks: with red in the low byte the
  // first becomes 0xFF010203.
  const std::string bgrx = Bytes({1, 2, 3, 0x40, 0xFF, 0xFE, 0xFD, 0x00});
  // Channels narrower than 8 bits are scaled to 0..255 and rounded to the nearest. Green 512 of
  // 1023 gives 127.6, so 0x80; alpha 1 of 3 gives 0x55; blue 16 of 31 gives 131.6, so 0x84.
  const std::vector<Case> cases = {
      {"24 bits top first",
       {.width = 2,
        .height = -2,
        .bits = 24,
        .pixels = ByteRows({Bytes({1, 2, 3, 4, 5, 6}), Bytes({7, 8, 9, 10, 11, 12})}, false)},
       {0xFF030201, 0xFF060504, 0xFF090807, 0xFF0C0B0A}},
      {"32 bits: the fourth byte is no alpha",
       {.width = 2, .bits = 32, .pixels = bgrx},
       {0xFF030201, 0xFFFDFEFF}},
      {"32 bits with a 56-byte header's alpha mask",
       {.infoSize = 56, .width = 2, .bits = 32, .masks = {0, 0, 0, 0xFF000000}, .pixels = bgrx},
       {0x40030201, 0x00FDFEFF}},
      {"32 bits with a 124-byte header's alpha mask",
       {.infoSize = 124,
        .width = 2,
        .bits = 32,
        .masks = {0xFF, 0xFF00, 0xFF0000, 0xFF000000},  // colour masks of BI_RGB are ignored
        .pixels = bgrx},
       {0x40030201, 0x00FDFEFF}},
      {"32-bit bit fields after a 40-byte header",
       {.width = 2,
        .bits = 32,
        .compression = 3,
        .extraMasks = {0x000000FF, 0x0000FF00, 0x00FF0000},
        .pixels = bgrx},
       {0xFF010203, 0xFFFFFEFD}},
      {"32-bit alpha bit fields after a 40-byte header",
       {.width = 2,
        .bits = 32,
        .compression = 6,
        .extraMasks = {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000},
        .pixels = bgrx},
       {0x40030201, 0x00FDFEFF}},
      {"32-bit 10-10-10-2 scaled and rounded",
       {.infoSize = 108,
        .width = 2,
        .bits = 32,
        .compression = 3,
        .masks = {0x3FF00000, 0x000FFC00, 0x000003FF, 0xC0000000},
        // red 1023, green 512, blue 0, alpha 1; then red 1, green 0, blue 3, alpha 3
        .pixels = Bytes({0x00, 0x00, 0xF8, 0x7F, 0x03, 0x00, 0x10, 0xC0})},
       {0x55FF8000, 0xFF000001}},
      {"16 bits 5-5-5",
       {.width = 2, .bits = 16, .pixels = Bytes({0x00, 0x7C, 0x10, 0x80})},  // top bit unused
       {0xFFFF0000, 0xFF000084}},
      {"16-bit 5-6-5 bit fields in a 52-byte header",
       {.infoSize = 52,
        .width = 2,
        .bits = 16,
        .compression = 3,
        .masks = {0xF800, 0x07E0, 0x001F},
        .pixels = Bytes({0xE0, 0x07, 0x21, 0x08})},
       {0xFF00FF00, 0xFF080408}},
      {"16-bit 4-4-4-4 bit fields in a 124-byte header",
       {.infoSize = 124,
        .width = 2,
        .bits = 16,
        .compression = 3,
        .masks = {0x0F00, 0x00F0, 0x000F, 0xF000},
        .pixels = Bytes({0x5A, 0x8F, 0x00, 0x00})},
       {0x88FF55AA, 0x00000000}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const SourceImage image = Read(Build(c.bmp));
    EXPECT_FALSE(image.indexed);
    // Where there is an alpha mask, a pixel with alpha 0 keeps its colour, as 0x00FDFEFF does.
    EXPECT_EQ(image.pixels, c.pixels);
  }
}

// A 2 x 2 8-bit file with a 4-colour palette: the base of the broken files.
Bmp Small() {
  // A valid file of 78 bytes: 54 of headers, 16 of colour table and two rows of 4. Being valid, it
  // lets a case fail for the one thing it changes.
  return {.width = 2,
          .height = 2,
          .coloursUsed = 4,
          .palette = {1, 2, 3, 4},
          .pixels = IndexRows({{0, 1}, {2, 3}}, 8, true)};
}

// A 2 x 2 RLE8 picture of this stream, with a whole colour table of black.
Bmp Rle8(std::vector<int> stream) {
  // coloursUsed stays 0, which claims 256 colours, so the whole table must be there or the reader
  // would stop before reaching the stream.
  return {.width = 2,
          .height = 2,
          .compression = 1,
          .palette = std::vector<uint32_t>(256),
          .pixels = Bytes(stream)};
}

TEST(BmpReadTest, BrokenFilesSayWhy) {
  // Takes the Bmp by value and builds it after the change, so cases cannot affect one another and
  // the size and offset fields follow the change.
  auto with = [](Bmp bmp, auto change) {
    change(bmp);
    return Build(bmp);
  };
  auto rle8 = [&](std::vector<int> stream, int64_t height = 2) {
    Bmp bmp = Rle8(std::move(stream));
    bmp.height = height;
    return Build(bmp);
  };
  // Cases that cut this string leave its header fields describing the whole file, unlike those
  // that change a Bmp and build it again.
  const std::string small = Build(Small());
  const std::string rows = "the file ends inside the pixel rows";
  const std::string rlePast = "its RLE data runs past the picture";
  struct Case {
    const char* name;
    std::string file;
    std::string problem;
  };
  const std::vector<Case> cases = {
      {"empty", "", "not a BMP file"},
      {"another format", "\x89PNG\r\n\x1a\n" + small, "not a BMP file"},
      {"cut in the file header", small.substr(0, 12), "the file ends inside its headers"},
      {"cut in the info header", small.substr(0, 40), "the file ends inside its headers"},
      {"an unknown header size", with(Small(), [](Bmp& b) { b.infoSize = 41; }),
       "its info header is 41 bytes, which is not a BMP info header"},
      {"bit-field masks cut off",
       with(Small(),
            [](Bmp& b) {
              // The palette and pixels are removed so that the file ends after 4 of the 12 mask
              // bytes. Otherwise their bytes would be read as the missing masks.
              b.bits = 32;
              b.compression = 3;
              b.palette = {};
              b.pixels = "";
              b.extraMasks = {0xFF};
            }),
       "the file ends inside its headers"},
      {"more colours than the bits address",
       with(Small(),
            [](Bmp& b) {
              b.bits = 4;
              b.coloursUsed = 17;
            }),
       "its palette claims 17 colours; 4 bits a pixel address 16"},
      {"colour table past the end",
       with(Small(),
            [](Bmp& b) {
              // The claimed table would end at 54 + 800 = 854 in a file of 70 bytes. It also
              // passes the pixel offset, but the end of the file is the problem reported.
              b.coloursUsed = 200;
              b.pixels = "";
            }),
       "the file ends inside its colour table"},
      {"colour table past the pixel offset", with(Small(), [](Bmp& b) { b.offsetShift = -4; }),
       "its colour table runs into its pixel data"},
      {"pixel offset inside the headers",
       with(Small(),
            [](Bmp& b) {
              // The offset becomes 54 - 10 = 44, inside the 54 bytes of headers.
              b.bits = 24;
              b.palette = {};
              b.offsetShift = -10;
            }),
       "its pixel data starts inside its headers"},
      {"rows past the end", small.substr(0, small.size() - 1), rows},
      {"pixel offset past the end", with(Small(), [](Bmp& b) { b.offsetShift = 100; }), rows},
      {"pixel offset near 4 GB", with(Small(), [](Bmp& b) { b.offsetShift = 0xF0000000; }), rows},
      {"a side too long",
       with(Small(),
            [](Bmp& b) {
              // One more than the longest side allowed. There are no pixels at all, so the size
              // must be refused before the rows are looked for.
              b.width = 32769;
              b.pixels = "";
            }),
       "its size 32769 x 2 is larger than celltool reads (32768 a side, 2^28 pixels)"},
      {"too many pixels",
       with(Small(),
            [](Bmp& b) {
              // Both sides are within 32768, but 400,000,000 pixels are more than 2^28 =
              // 268,435,456. The message gives the height without its sign.
              b.width = 20000;
              b.height = -20000;
              b.pixels = "";
            }),
       "its size 20000 x 20000 is larger than celltool reads (32768 a side, 2^28 pixels)"},
      {"width 0", with(Small(), [](Bmp& b) { b.width = 0; }),
       "its size 0 x 2 is not a picture's size"},
      {"negative width", with(Small(), [](Bmp& b) { b.width = -2; }),
       "its size -2 x 2 is not a picture's size"},
      {"height 0", with(Small(), [](Bmp& b) { b.height = 0; }),
       "its size 2 x 0 is not a picture's size"},
      {"height INT32_MIN", with(Small(), [](Bmp& b) { b.height = INT32_MIN; }),
       "its size 2 x -2147483648 is not a picture's size"},
      {"JPEG",
       with(Small(),
            [](Bmp& b) {
              // The depth of 0 is not one the reader accepts either, so this also checks that the
              // compression is reported first.
              b.bits = 0;
              b.compression = 4;
            }),
       "JPEG-compressed; celltool reads uncompressed and RLE bitmaps"},
      {"PNG",
       with(Small(),
            [](Bmp& b) {
              b.bits = 0;
              b.compression = 5;
            }),
       "PNG-compressed; celltool reads uncompressed and RLE bitmaps"},
      {"OS/2 Huffman",
       with(Small(),
            [](Bmp& b) {
              // With a 64-byte header, compression 3 means Huffman; with the others it means bit
              // fields. The reader has to look at the header size before naming it.
              b.infoSize = 64;
              b.bits = 1;
              b.compression = 3;
            }),
       "Huffman-compressed; celltool reads uncompressed and RLE bitmaps"},
      {"unknown compression", with(Small(), [](Bmp& b) { b.compression = 9; }),
       "its compression 9 is not one celltool reads"},
      {"2 bits a pixel", with(Small(), [](Bmp& b) { b.bits = 2; }),
       "2 bits a pixel; celltool reads 1, 4, 8, 16, 24 and 32"},
      {"RLE8 with 4 bits",
       with(Small(),
            [](Bmp& b) {
              b.bits = 4;
              b.compression = 1;
            }),
       "RLE8-compressed with 4 bits a pixel; RLE8 needs 8"},
      {"RLE4 with 8 bits", with(Small(), [](Bmp& b) { b.compression = 2; }),
       "RLE4-compressed with 8 bits a pixel; RLE4 needs 4"},
      {"bit fields with 24 bits",
       with(Small(),
            [](Bmp& b) {
              b.bits = 24;
              b.compression = 3;
              // Each mask is a single run of bits, so the depth is what is refused.
              b.extraMasks = {1, 2, 4};
            }),
       "colour masks with 24 bits a pixel; celltool reads them with 16 and 32"},
      {"a mask in two runs",
       with(Small(),
            [](Bmp& b) {
              b.bits = 32;
              b.compression = 3;
              b.palette = {};
              // Green has bits 0 to 3 and 12 to 15 with a gap between them. Two rows of two 32-bit
              // pixels would need 16 bytes and the file has 8, so the masks must be checked before
              // the rows.
              b.extraMasks = {0xFF0000, 0xF00F, 0xFF};
            }),
       "its green mask 0x0000F00F is not one run of bits"},
      {"top-down RLE", rle8({0, 1}, -2), "a top-down bitmap cannot be RLE-compressed"},
      {"an encoded run past the row", rle8({3, 1, 0, 1}), rlePast},
      {"an absolute run past the row", rle8({1, 1, 0, 3, 1, 2, 3, 0, 0, 1}), rlePast},
      {"a run past the last row", rle8({2, 1, 0, 0, 2, 1, 0, 0, 1, 1, 0, 1}), rlePast},
      {"a delta past the row", rle8({0, 2, 3, 0, 0, 1}), rlePast},
      {"a delta past the picture", rle8({0, 2, 0, 3, 0, 1}), rlePast},
      {"a run cut off", rle8({2, 1, 0, 0, 2}), rows},
      {"an absolute run cut off", rle8({0, 0, 0, 3, 1, 2}), rows},
      {"a delta cut off", rle8({0, 2, 1}), rows},
      {"no end of bitmap before the last row", rle8({2, 1, 0, 0}), rows},
      {"an empty RLE stream", rle8({}), rows},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SourceImage image;
    // Stands for a picture left from an earlier read; the check for 0 below shows that a failed
    // read clears it.
    image.width = 7;
    std::string problem;
    EXPECT_FALSE(ReadBmpImage(c.file, image, problem));
    EXPECT_EQ(problem, c.problem);
    EXPECT_EQ(image.width, 0);  // nothing half-read is left behind
    EXPECT_TRUE(image.indices.empty());
  }
}

// Every prefix of a valid file is refused with a problem: no read past the bytes given (the
// sanitizer build checks that), and no picture from a cut file.
TEST(BmpReadTest, EveryCutFileIsRefused) {
  // The last file's pixels are given with their length of 4, because a string made from the
  // literal alone would stop at its first zero byte.
  const std::vector<std::string> files = {
      Build(Small()),
      Build({.infoSize = 124,
             .width = 3,
             .bits = 32,
             .compression = 3,
             .masks = {0xFF0000, 0xFF00, 0xFF, 0xFF000000},
             .pixels = std::string(12, '\x11')}),
      Build({.infoSize = 12,
             .width = 3,
             .bits = 1,
             .palette = {0, 1},
             .pixels = std::string("\xA0\0\0\0", 4)}),
  };
  for (const std::string& file : files) {
    SourceImage image;
    std::string problem;
    // The whole file must be readable first, or refusing its prefixes would prove nothing. ASSERT
    // ends the test here.
    ASSERT_TRUE(ReadBmpImage(file, image, problem)) << problem;
    // The longest prefix lacks one byte. In the first and last files that byte is row padding, so
    // even a row with all its pixels is refused if its padding is cut.
    for (size_t length = 0; length < file.size(); ++length) {
      EXPECT_FALSE(ReadBmpImage(file.substr(0, length), image, problem)) << length;
      EXPECT_FALSE(problem.empty());
    }
  }
  // An RLE file is whole without its end-of-bitmap once its last row is full, not before.
  const std::vector<int> stream = {2, 1, 0, 0, 1, 5, 1, 6, 0, 1};
  const std::string file = Build(Rle8(stream));
  // One number of the stream is one byte of the file, so this cuts from nothing up to the whole
  // stream while the headers and colour table stay complete.
  for (size_t cut = 0; cut <= stream.size(); ++cut) {
    SourceImage image;
    std::string problem;
    const bool whole = ReadBmpImage(file.substr(0, file.size() - cut), image, problem);
    // Cutting 1 or 2 bytes removes part or all of the final 0,1 with both rows already full.
    // Cutting 3 also takes the value of the run 1,6 and leaves the last row one pixel short.
    EXPECT_EQ(whole, cut <= 2) << cut << ": " << problem;
    if (whole) {
      // The stream starts with the bottom row, so its second row, 5 6, comes first here.
      EXPECT_EQ(image.indices, (std::vector<uint8_t>{5, 6, 1, 1}));
    }
  }
}

}  // namespace
