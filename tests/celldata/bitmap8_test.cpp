// The 8-bit bitmap reader: the sizes a header declares, and rows that the file must hold
// before anything is allocated.
#include "celldata/bitmap8.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>

#include "tests/support/temp_dir.h"

namespace {

struct SizeCase {
  int32_t width, height;
  bitmap8::SizeCheck check;
  uint64_t stride, rows, bytes, pixels;
  bool topRowFirst;
};

const SizeCase kSizes[] = {
    {0, 5, bitmap8::SizeCheck::NoWidth, 0, 0, 0, 0, false},
    {INT32_MIN, 5, bitmap8::SizeCheck::NoWidth, 0, 0, 0, 0, false},
    {5, 0, bitmap8::SizeCheck::NoHeight, 0, 0, 0, 0, false},
    // The lowest height has no positive height to hand on.
    {5, INT32_MIN, bitmap8::SizeCheck::TooLarge, 0, 0, 0, 0, false},
    {5, 3, bitmap8::SizeCheck::Fits, 8, 3, 24, 15, false},
    {5, -3, bitmap8::SizeCheck::Fits, 8, 3, 24, 15, true},
    {8256, 8200, bitmap8::SizeCheck::Fits, 8256, 8200, 67699200, 67699200, false},
    // The largest sides still have sizes 64 bits can hold.
    {INT32_MAX, -INT32_MAX, bitmap8::SizeCheck::Fits, uint64_t{1} << 31, INT32_MAX,
     (uint64_t{1} << 31) * INT32_MAX, uint64_t{INT32_MAX} * INT32_MAX, true},
};

TEST(Bitmap8Test, CheckSizeGivesTheRowsTheHeaderDeclares) {
  for (const SizeCase& c : kSizes) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    bitmap8::InfoHeader header{};
    header.width = c.width;
    header.height = c.height;
    bitmap8::RowLayout layout;
    layout.stride = 99;  // shows whether a refusal wrote anything
    EXPECT_EQ(bitmap8::CheckSize(header, &layout), c.check);
    if (c.check != bitmap8::SizeCheck::Fits) {
      EXPECT_EQ(layout.stride, 99u);
      continue;
    }
    EXPECT_EQ(layout.width, static_cast<uint32_t>(c.width));
    EXPECT_EQ(layout.rows, c.rows);
    EXPECT_EQ(layout.stride, c.stride);
    EXPECT_EQ(layout.bytes, c.bytes);
    EXPECT_EQ(layout.pixels, c.pixels);
    EXPECT_EQ(layout.topRowFirst, c.topRowFirst);
  }
}

// The rows are compared with what the file holds after the read position: one byte short
// fails before any block is made, exactly enough reads them.
TEST(Bitmap8Test, ReadRowsNeedsTheFileToHoldEveryRow) {
  TempDir dir;
  const std::string bytes = "0123456789abcdefghijklmnopqrstuvwxyz";
  dir.Write("rows", bytes);
  bitmap8::RowLayout layout;
  layout.bytes = bytes.size() - 6;
  for (const uint64_t skip : {6, 7}) {
    SCOPED_TRACE(skip);
    InputFile file(dir.File("rows"));
    char skipped[7];
    ASSERT_TRUE(file.ReadFully(skipped, skip));
    EXPECT_EQ(file.BytesLeft(), bytes.size() - skip);
    bitmap8::RowBlock block;
    const bitmap8::RowsRead read = bitmap8::ReadRows(file, layout, &block);
    if (skip == 7) {
      EXPECT_EQ(read, bitmap8::RowsRead::Short);
      EXPECT_EQ(block, nullptr);
      continue;
    }
    EXPECT_EQ(read, bitmap8::RowsRead::Read);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(std::memcmp(block.get(), bytes.data() + 6, layout.bytes), 0);
  }
  // 2^62 bytes declared: refused by the comparison, never asked of the allocator.
  layout.bytes = uint64_t{1} << 62;
  InputFile file(dir.File("rows"));
  bitmap8::RowBlock block;
  EXPECT_EQ(bitmap8::ReadRows(file, layout, &block), bitmap8::RowsRead::Short);
}

// A header cut short reads as 0 past the cut; colours used 0 is 256; the colour table is
// black past its entries and at the background index.
TEST(Bitmap8Test, HeadersAndColourTable) {
  TempDir dir;
  std::string bytes(14 + 40, '\0');
  bytes[0] = 'B';
  bytes[1] = 'M';
  bytes[14] = 40;
  bytes[18] = 7;   // width
  bytes[22] = -2;  // height -2
  bytes[23] = bytes[24] = bytes[25] = -1;
  bytes[28] = 8;
  bytes[46] = 3;  // three colours
  const std::string table = "\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a\x0b\x0c";
  dir.Write("full", bytes + table);
  dir.Write("cut", bytes.substr(0, 14 + 12));
  {
    InputFile file(dir.File("full"));
    const bitmap8::FileHeader fileHeader = bitmap8::ReadFileHeader(file);
    EXPECT_TRUE(fileHeader.read);
    EXPECT_TRUE(fileHeader.isBitmap);
    bitmap8::InfoHeader header;
    ASSERT_TRUE(bitmap8::ReadInfoHeader(file, &header));
    EXPECT_EQ(header.width, 7);
    EXPECT_EQ(header.height, -2);
    EXPECT_EQ(header.coloursUsed, 3u);
    bitmap8::ColourTable colours;
    std::memset(colours, 0x55, sizeof colours);
    ASSERT_TRUE(bitmap8::ReadColourTable(file, header, colours));
    EXPECT_EQ(colours[2][3], 0x0c);
    EXPECT_EQ(colours[3][0], 0);
    EXPECT_EQ(colours[255][0], 0);
  }
  {
    InputFile file(dir.File("cut"));
    bitmap8::ReadFileHeader(file);
    bitmap8::InfoHeader header;
    EXPECT_FALSE(bitmap8::ReadInfoHeader(file, &header));
    EXPECT_EQ(header.width, 7);
    EXPECT_EQ(header.bitsPerPixel, 0);
    EXPECT_EQ(header.coloursUsed, 256u);
    EXPECT_FALSE(bitmap8::IsEightBit(header));
  }
}

}  // namespace
