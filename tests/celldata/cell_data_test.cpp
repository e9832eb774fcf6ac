/*
 * Pins down which cells, hit sets and rects count as blank and what the reset functions leave
 * behind. The table-driven test resets a shared cell and hit set, makes one small change and
 * compares the verdict of IsBlankCell, so a single differing field is enough to decide a row. The
 * reset tests first fill memory with a byte pattern, so that a field the reset skips shows up.
 */
#include "celldata/cell_data.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>

namespace {

struct BlankCase {
  const char* what;
  // Applied to a freshly cleared cell and hit set, so the row's verdict depends on this change
  // alone.
  std::function<void(CellDef&, HitRectSet&)> change;
  bool blank;
};

class BlankCellTest : public ::testing::Test {
 protected:
  void SetUp() override { ClearCell(cell, hits); }
  CellDef cell;
  HitRectSet hits;
};

TEST_F(BlankCellTest, Cases) {
  const BlankCase cases[] = {
      {"untouched", [](CellDef&, HitRectSet&) {}, true},
      {"scale edited back to exactly 1",
       [](CellDef& c, HitRectSet&) {
         // volatile forces the value to be read back at run time. 0.5 * 2.0 is exact in binary
         // floating point, so the scale is 1.0f again and the cell is blank, while 0.99999 is not
         // rounded to 1.
         volatile float half = 0.5f;
         c.parts[4].scaleX = half;
         c.parts[4].scaleX = c.parts[4].scaleX * 2.0f;
       },
       true},
      {"scaleX 0.99999", [](CellDef& c, HitRectSet&) { c.parts[0].scaleX = 0.99999f; }, false},
      {"scaleY 1.00001", [](CellDef& c, HitRectSet&) { c.parts[7].scaleY = 1.00001f; }, false},
      {"scales zero", [](CellDef& c, HitRectSet&) { c.parts[2].scaleX = c.parts[2].scaleY = 0; },
       false},
      {"rect of layer 3", [](CellDef& c, HitRectSet&) { c.parts[3].rect = 1; }, false},
      {"x of layer 8", [](CellDef& c, HitRectSet&) { c.parts[7].x = -1; }, false},
      {"y", [](CellDef& c, HitRectSet&) { c.parts[1].y = 5; }, false},
      {"flip", [](CellDef& c, HitRectSet&) { c.parts[6].flags = kFlipY; }, false},
      {"angle", [](CellDef& c, HitRectSet&) { c.parts[7].angle = 360; }, false},
      {"centreX", [](CellDef& c, HitRectSet&) { c.centerX = 1; }, false},
      {"centreY", [](CellDef& c, HitRectSet&) { c.centerY = -1; }, false},
      {"link", [](CellDef& c, HitRectSet&) { c.linkFlags = kLinkNext; }, false},
      {"foreign link bit", [](CellDef& c, HitRectSet&) { c.linkFlags = 2; }, false},
      {"first hit word", [](CellDef&, HitRectSet& h) { h.attack[0].left = 1; }, false},
      {"an overlap word", [](CellDef&, HitRectSet& h) { h.overlap[1].top = 3; }, false},
      {"last hit word", [](CellDef&, HitRectSet& h) { h.hurt[2].bottom = -7; }, false},
  };
  for (const BlankCase& c : cases) {
    // SetUp runs once for the whole test, not per row; without this reset the change of the row
    // before would still be there.
    ClearCell(cell, hits);
    c.change(cell, hits);
    EXPECT_EQ(IsBlankCell(cell, hits), c.blank) << c.what;
  }
}

// The tables of a program that does not call InitTables are all zero: no cell is blank.
TEST_F(BlankCellTest, AllZeroCellIsNotBlank) {
  // Zeroed scales differ from the 1.0 of a cleared cell, and that alone makes the cell not blank.
  // The hit set is still the one SetUp cleared.
  std::memset(&cell, 0, sizeof cell);
  EXPECT_FALSE(IsBlankCell(cell, hits));
}

TEST_F(BlankCellTest, ClearCellResetsEveryField) {
  // With 0x5A in every byte no integer is zero and no scale is 1, so a field that ClearCell missed
  // would fail below.
  std::memset(&cell, 0x5A, sizeof cell);
  std::memset(&hits, 0x5A, sizeof hits);
  ClearCell(cell, hits);
  EXPECT_TRUE(IsBlankCell(cell, hits));
  for (const CellPart& part : cell.parts) {
    // The OR is zero only if all five integers are zero.
    EXPECT_EQ(part.rect | part.x | part.y | part.flags | part.angle, 0);
    EXPECT_EQ(part.scaleX, 1.0f);
    EXPECT_EQ(part.scaleY, 1.0f);
  }
  EXPECT_EQ(cell.centerX | cell.centerY | cell.linkFlags, 0);
  const HitRectSet zero{};
  EXPECT_EQ(std::memcmp(&hits, &zero, sizeof hits), 0);
}

TEST(InitTables, StartState) {
  auto doc = std::make_unique<CellDataFile>();
  std::memset(doc.get(), 0x33, sizeof *doc);
  std::strcpy(doc->names[9].text, "walk");
  InitTables(doc->cells, doc->rects, doc->hitSets, doc->names);
  for (int i = 0; i < kTableEntries; ++i) {
    EXPECT_TRUE(IsBlankCell(doc->cells[i], doc->hitSets[i])) << i;
    EXPECT_TRUE(IsEmptyRect(doc->rects[i])) << i;
  }
  // Names are left to the program's static storage.
  EXPECT_STREQ(doc->names[9].text, "walk");
  // The strcpy above touched entry 9 only, so entry 0 must still hold the fill byte.
  EXPECT_EQ(static_cast<unsigned char>(doc->names[0].text[0]), 0x33);
}

TEST(IsEmptyRect, EveryWordCounts) {
  EXPECT_TRUE(IsEmptyRect(RectDef{}));
  for (int word = 0; word < 7; ++word) {
    int32_t words[7] = {};
    words[word] = word == 6 ? -1 : 1;  // the last one is centerY
    RectDef rect;
    // Copying sizeof rect bytes out of a 28-byte array relies on RectDef being exactly seven
    // 32-bit words without padding.
    std::memcpy(&rect, words, sizeof rect);
    EXPECT_FALSE(IsEmptyRect(rect)) << word;
  }
}

}  // namespace
