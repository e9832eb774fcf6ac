// Cells picked by number or name: whole names before splits at '-', CELL_ in front, the
// nearest names for an unknown one, and names two cells share.
#include "tools/celltool/cell_names.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using celltool::DecodedCellNames;
using celltool::ResolveCell;
using celltool::ResolveCellRange;

// A table with names in a few cells, the rest without.
std::vector<std::string> Names() {
  std::vector<std::string> names(1024);
  names[1] = "walk_1";
  names[2] = "walk_2";
  names[3] = "walk_3";
  names[4] = "walk_4";
  names[5] = "jump-up";  // a '-' inside a name
  names[6] = "jump";
  names[7] = "up";
  names[8] = "twin";
  names[9] = "twin";
  names[10] = "CELL_raw";  // stored with the prefix itself
  names[11] = "歩く";
  names[12] = "a-b";
  names[13] = "b-c";
  names[14] = "a";
  names[15] = "c";
  names[20] = "stand";
  return names;
}

TEST(CellNamesTest, RangesResolveByNumberAndName) {
  struct Case {
    const char* text;
    int first, last;  // -1: an error starting with error
    std::string error = "";
  };
  const std::vector<Case> cases = {
      {"0", 0, 0},
      {"1023", 1023, 1023},
      {"007", 7, 7},
      {"3-9", 3, 9},
      {"walk_2", 2, 2},
      {"CELL_walk_2", 2, 2},
      {"walk_1-walk_4", 1, 4},
      {"CELL_walk_1-CELL_walk_3", 1, 3},
      {"3-walk_4", 3, 4},
      {"walk_1-20", 1, 20},
      {"jump-up", 5, 5},  // the whole name before the split into jump and up
      {"walk_1-jump-up", 1, 5},
      {"jump-up-stand", 5, 20},
      {"CELL_raw", 10, 10},
      {"歩く", 11, 11},
      {"歩く-stand", 11, 20},
      {"1024", -1, -1, "cell 1024 is outside 0..1023"},
      {"0-1024", -1, -1, "cell 1024 is outside 0..1023"},
      {"99999999999", -1, -1, "cell 99999999999 is outside 0..1023"},
      {"9-2", -1, -1, "the range 9-2 runs backwards: cell 9 comes after cell 2"},
      {"walk_4-walk_1", -1, -1, "the range walk_4-walk_1 runs backwards"},
      {"", -1, -1, "an empty word names no cell"},
      {"walk_9", -1, -1, "no cell named walk_9; nearest: walk_1, walk_2, walk_3, walk_4"},
      {"walk_1-walk_9", -1, -1, "no cell named walk_9; nearest: walk_1, walk_2, walk_3, walk_4"},
      {"wlak_9-walk_2", -1, -1, "no cell named wlak_9; nearest: walk_1, walk_2, walk_3, walk_4"},
      {"CELL_stnad", -1, -1, "no cell named CELL_stnad; nearest: stand"},
      {"walk", -1, -1, "no cell named walk; nearest: walk_1, walk_2, walk_3, walk_4"},
      {"zzzzzzzz", -1, -1, "no cell named zzzzzzzz"},
      {"歩け", -1, -1, "no cell named 歩け; nearest: 歩く"},
      {"twin", -1, -1, "twin names cells 8-9; use a number"},
      {"twin-stand", -1, -1, "twin names cells 8-9; use a number"},
      {"a-b-c", -1, -1, "a-b-c splits into a range at more than one '-'; use numbers"},
      {"-5", -1, -1, "an empty word names no cell"},
  };
  const std::vector<std::string> names = Names();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    int first = -1, last = -1;
    std::string error;
    const bool ok = ResolveCellRange(names, c.text, first, last, error);
    if (c.first >= 0) {
      EXPECT_TRUE(ok) << error;
      EXPECT_EQ(first, c.first);
      EXPECT_EQ(last, c.last);
    } else {
      EXPECT_FALSE(ok);
      EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
      if (c.error.find("nearest") != std::string::npos || c.error.rfind("no cell", 0) == 0) {
        EXPECT_EQ(error, c.error);  // the whole list of nearest names, and no more
      }
    }
  }
}

TEST(CellNamesTest, OneCellIsNeverARange) {
  const std::vector<std::string> names = Names();
  int cell = -1;
  std::string error;
  EXPECT_TRUE(ResolveCell(names, "jump-up", cell, error));
  EXPECT_EQ(cell, 5);
  EXPECT_FALSE(ResolveCell(names, "walk_1-walk_2", cell, error));
  EXPECT_EQ(error.rfind("no cell named walk_1-walk_2", 0), 0u) << error;
  EXPECT_FALSE(ResolveCell(names, "-1", cell, error));
  // An unnamed cell is never matched by an empty or prefix-only word.
  EXPECT_FALSE(ResolveCell(names, "CELL_", cell, error));
  // A word far longer than any name is refused without comparing it.
  EXPECT_FALSE(ResolveCell(names, std::string(100000, 'w'), cell, error));
  EXPECT_EQ(error.find("nearest"), std::string::npos);
}

TEST(CellNamesTest, NearestNamesAreAtMostFiveAndEachOnce) {
  std::vector<std::string> names(1024);
  for (int i = 0; i < 8; ++i) names[static_cast<size_t>(i)] = "run_" + std::to_string(i);
  names[100] = "run_0";  // the same name twice is listed once
  int cell = -1;
  std::string error;
  EXPECT_FALSE(ResolveCell(names, "run_9", cell, error));
  EXPECT_EQ(error, "no cell named run_9; nearest: run_0, run_1, run_2, run_3, run_4");
}

TEST(CellNamesTest, StoredNamesDecodeFromCodePage932) {
  CellNameTable table{};
  std::memcpy(table[3].text, "\x95\xE0\x82\xAD", 4);  // 歩く
  std::memcpy(table[4].text, "stand", 5);
  const std::vector<std::string> names = DecodedCellNames(table);
  ASSERT_EQ(names.size(), 1024u);
  EXPECT_EQ(names[3], "歩く");
  EXPECT_EQ(names[4], "stand");
  EXPECT_EQ(names[0], "");
}

}  // namespace
