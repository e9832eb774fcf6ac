// celltool's readers inside the test's process: the cell data image parsed from memory as the
// file module reads it from a file, and JSON objects with very many keys.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "celldata/cell_file.h"
#include "tests/support/file_images.h"
#include "tests/support/temp_dir.h"
#include "tools/celltool/json.h"

namespace {

struct Tables {
  CellTable cells;
  RectTable rects;
  HitSetTable hitSets;
  CellNameTable names;
};

// Every length that ends in another block, and the lengths around the image's end: the
// same code and the same tables from memory as from a file.
TEST(CellImageParse, AgreesWithTheFileReader) {
  TempDir dir;
  CellFileImage image;
  image.Pattern(7).Name(3, "walk");
  const std::string whole = image.bytes() + "tail";
  const CellFileImage bad = CellFileImage().Version(701);
  struct Case {
    const char* name;
    std::string bytes;
    int code;
  };
  const std::vector<Case> cases = {
      {"Empty", "", 2},
      {"HeaderShort", whole.substr(0, 7), 2},
      {"HeaderOnly", whole.substr(0, 8), 4},
      {"NamesShort", whole.substr(0, CellFileImage::kRects - 1), 4},
      {"RectsShort", whole.substr(0, CellFileImage::kCells - 1), 5},
      {"CellsShort", whole.substr(0, CellFileImage::kHits - 1), 6},
      {"HitsShort", whole.substr(0, CellFileImage::kSize - 1), 7},
      {"Exact", whole.substr(0, CellFileImage::kSize), 0},
      {"WithTail", whole, 0},
      {"Version", bad.bytes(), 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dir.Write("in.mxb", c.bytes);
    auto fromFile = std::make_unique<Tables>();
    auto fromMemory = std::make_unique<Tables>();
    std::memset(fromFile.get(), 0x5A, sizeof(Tables));
    std::memset(fromMemory.get(), 0x5A, sizeof(Tables));
    EXPECT_EQ(ReadCellDataFile(dir.File("in.mxb"), fromFile->cells, fromFile->rects,
                               fromFile->hitSets, &fromFile->names),
              c.code);
    EXPECT_EQ(ParseCellDataImage(c.bytes.data(), c.bytes.size(), fromMemory->cells,
                                 fromMemory->rects, fromMemory->hitSets, &fromMemory->names),
              c.code);
    EXPECT_EQ(std::memcmp(fromFile.get(), fromMemory.get(), sizeof(Tables)), 0);
  }
}

// The keys of one object, each "kN": N from 0 to count - 1.
std::string ObjectWithKeys(int count, int repeated) {
  std::string text = "{";
  for (int i = 0; i < count; ++i) text += (i == 0 ? "\"k" : ",\n\"k") + std::to_string(i) + "\": 1";
  if (repeated >= 0) text += ",\n\"k" + std::to_string(repeated) + "\": 2";
  return text + "}";
}

TEST(JsonManyKeys, ParsesAndFindsARepeatedKey) {
  constexpr int kKeys = 200000;
  celltool::json::Value value;
  std::string error;
  ASSERT_TRUE(celltool::json::Parse(ObjectWithKeys(kKeys, -1), value, error)) << error;
  ASSERT_EQ(value.members.size(), static_cast<size_t>(kKeys));
  EXPECT_EQ(value.members.back().key, "k199999");
  EXPECT_FALSE(celltool::json::Parse(ObjectWithKeys(kKeys, 12345), value, error));
  EXPECT_EQ(error, "line 200001: key \"k12345\" given twice");
}

// A long string without escapes can stay in the text; one with an escape is decoded.
TEST(JsonLongStrings, StayInTheTextWhenAsked) {
  const std::string longText(5000, 'a');
  const std::string text = "[\"" + longText + "\", \"short\", \"" + longText + "\\n\"]";
  celltool::json::Value value;
  std::string error;
  ASSERT_TRUE(celltool::json::Parse(text, value, error, {.longString = 100})) << error;
  ASSERT_EQ(value.items.size(), 3u);
  EXPECT_TRUE(value.items[0].text.empty());
  EXPECT_EQ(value.items[0].String(), longText);
  EXPECT_EQ(value.items[0].String().data(), text.data() + 2);
  EXPECT_EQ(value.items[1].String(), "short");
  EXPECT_EQ(value.items[1].text, "short");
  EXPECT_EQ(value.items[2].String(), longText + "\n");
  ASSERT_TRUE(celltool::json::Parse(text, value, error)) << error;
  EXPECT_EQ(value.items[0].text, longText);
  EXPECT_TRUE(value.items[0].inText.empty());
}

}  // namespace
