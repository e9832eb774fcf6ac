#include "celldata/cell_header.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

TEST(FormatCellHeader, OneLinePerNamedCellInOrder) {
  auto names = std::make_unique<CellNameTable>();
  EXPECT_EQ(FormatCellHeader(*names), "");
  std::strcpy((*names)[12].text, "b");
  std::strcpy((*names)[5].text, "a");
  EXPECT_EQ(FormatCellHeader(*names), "#define CELL_a 5\n#define CELL_b 12\n");
  std::strcpy((*names)[0].text, "first");
  std::strcpy((*names)[1023].text, "last");
  EXPECT_EQ(FormatCellHeader(*names),
            "#define CELL_first 0\n#define CELL_a 5\n#define CELL_b 12\n#define CELL_last 1023\n");
}

TEST(FormatCellHeader, NameBytesAsStored) {
  auto names = std::make_unique<CellNameTable>();
  // Bytes after the terminator stay unwritten; code page 932 bytes pass as they are
  // (0x5C is the trail byte of ソ).
  std::memcpy((*names)[1].text, "ab\0zz", 5);
  std::memcpy((*names)[2].text, "\x83\x5C\x95\x5C", 5);
  std::memset((*names)[3].text, 'n', kCellNameBytes);  // no terminator: the slot ends it
  std::strcpy((*names)[4].text, "next");
  (*names)[6].text[1] = 'x';  // first byte 0: unnamed
  EXPECT_EQ(FormatCellHeader(*names),
            "#define CELL_ab 1\n#define CELL_\x83\x5C\x95\x5C 2\n#define CELL_" +
                std::string(64, 'n') + " 3\n#define CELL_next 4\n");
}

}  // namespace
