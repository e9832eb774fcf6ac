// to-json and from-json: files that stress every rule come back byte for byte, the text
// has its documented form, and text that cannot be a file is refused with its line.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "tests/support/file_images.h"
#include "tests/support/temp_dir.h"
#include "tests/tools/celltool/run_celltool.h"

namespace {

constexpr size_t kImage = CellFileImage::kSize;

// Float bits no text form of a number holds: NaN payloads of both signs and kinds,
// infinities, negative zero, the smallest and largest values.
constexpr uint32_t kOddFloats[] = {0x7FC12345u, 0x7F800001u, 0xFFC00000u, 0x7F800000u,
                                   0xFF800000u, 0x80000000u, 0x00000001u, 0x807FFFFFu,
                                   0x7F7FFFFFu, 0x3DCCCCCDu, 0x3F800001u, 0xC0490FDBu};

// Names that text cannot carry as they are, each in its slot.
const std::vector<std::string> kOddNames = {
    std::string("\0\xFF\x01", 3),  // empty, bytes after the terminator
    std::string(64, 'A'),          // no terminator at all
    "\x81\x20",                    // a lead byte without its trail byte
    "ab\x82",                      // a lead byte at the end
    "\xB1\xB2\xB3",                // half-width katakana
    "a\x01"
    "b\nc\"d\\e\x7F",                  // control bytes, quote and backslash
    std::string(63, 'q'),              // the longest proper name
    std::string("ab\0\xFF\0\x01", 6),  // a name with bytes after it
    "\x87\x40\xED\x40\xFA\x40",        // NEC and IBM extensions (not all come back as text)
    "\x80\xA0\xFD\xFE\xFF",            // bytes that are no character
    "\x95\xE0\x82\xAB",                // 歩き
};

std::string OddFile() {
  CellFileImage image;
  image.BlankScales();
  for (size_t i = 0; i < kOddNames.size(); ++i) image.Name(static_cast<int>(i) * 3, kOddNames[i]);
  std::string bytes = image.bytes();
  for (size_t i = 0; i < std::size(kOddFloats); ++i) {
    const size_t part = CellFileImage::kCells + (i / 8) * 236 + (i % 8) * 28;
    PutWord(bytes, part + 16, kOddFloats[i]);
    PutWord(bytes, part + 20, kOddFloats[(i + 5) % std::size(kOddFloats)]);
  }
  PutWord(bytes, 0, 0);                                  // a header word other than 8
  PutWord(bytes, CellFileImage::kHits + 144 * 1023, 5);  // the last hit set
  return bytes + std::string("tail\0\xFF", 6);
}

std::string RandomFile(uint32_t seed, size_t tail) {
  std::mt19937 random(seed);
  std::string bytes(kImage + tail, '\0');
  for (char& c : bytes) c = static_cast<char>(random());
  PutWord(bytes, 4, 700);
  return bytes;
}

class JsonTest : public testing::Test {
 protected:
  std::string F(const std::string& name) const { return dir_.File(name); }
  TempDir dir_;
};

TEST_F(JsonTest, EveryFileComesBackByteForByte) {
  struct Case {
    const char* name;
    std::string bytes;
  };
  std::string demo;
  {
    TempDir copy;
    std::filesystem::copy_file(std::string(CELL_DEMO_DIR) + "/demo.mxb", copy.File("d.mxb"));
    demo = copy.Read("d.mxb");
  }
  const std::vector<Case> cases = {
      {"Random", RandomFile(1, 0)},
      {"RandomWithTail", RandomFile(2, 4099)},
      {"OddNamesAndReals", OddFile()},
      {"AllZero", std::string(4, '\x08') + CellFileImage().bytes().substr(4)},
      {"Fresh", CellFileImage().BlankScales().bytes()},
      {"Demo", demo},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dir_.Write("in.mxb", c.bytes);
    // A longer old target is replaced whole: nothing of it may stay.
    dir_.Write("out.mxb", std::string(kImage + 9000, '\x77'));
    const ToolRun toJson = RunTool({"to-json", F("in.mxb"), "-o", F("a.json")});
    ASSERT_EQ(toJson.status, 0) << toJson.err;
    const ToolRun fromJson = RunTool({"from-json", F("a.json"), "-o", F("out.mxb")});
    ASSERT_EQ(fromJson.status, 0) << fromJson.err;
    ExpectSameFile("out.mxb", dir_.Read("out.mxb"), c.bytes);
    // The text of the file made from text is the same text; standard output gets it too.
    const ToolRun again = RunTool({"to-json", F("out.mxb")});
    EXPECT_EQ(again.status, 0);
    EXPECT_EQ(again.out, dir_.Read("a.json"));
  }
}

TEST_F(JsonTest, TheTextHasItsDocumentedForm) {
  CellFileImage image;
  image.BlankScales()
      .Name(2, "walk_0")
      .Name(3, "\x95\xE0")
      .Rect(1, 0, 0, 0, 32, 48, 16, 47)
      .Layer(
          2, 0,
          {.rect = 1, .x = -16, .y = -47, .flags = 1, .scaleX = 1.5f, .scaleY = 0.1f, .angle = 30})
      .Centre(2, 0, -40, 1)
      .Hit(2, 2, 1, -8, -30, 8, 0);
  std::string bytes = image.bytes();
  PutWord(bytes, CellFileImage::kCells + 3 * 236 + 7 * 28 + 16, 0x7FC00001u);  // cell 3 layer 8
  dir_.Write("in.mxb", bytes + "\x01\x02");
  const ToolRun run = RunTool({"to-json", F("in.mxb")});
  ASSERT_EQ(run.status, 0);
  EXPECT_EQ(run.out, R"({
  "format": "celltool cell data",
  "version": 700,
  "rects": [
    {"rect": 1, "bitmap": 0, "x1": 0, "y1": 0, "x2": 32, "y2": 48, "centerX": 16, "centerY": 47}
  ],
  "cells": [
    {
      "cell": 2,
      "name": "walk_0",
      "centerY": -40,
      "linkFlags": 1,
      "layers": [
        {"layer": 1, "rect": 1, "x": -16, "y": -47, "flags": 1, "scaleX": 1.5, "scaleY": 0.1, "angle": 30}
      ],
      "hurt": [[0, 0, 0, 0], [-8, -30, 8, 0], [0, 0, 0, 0]]
    },
    {
      "cell": 3,
      "name": "歩",
      "layers": [
        {"layer": 8, "rect": 0, "x": 0, "y": 0, "flags": 0, "scaleX": "0x7FC00001", "scaleY": 1, "angle": 0}
      ]
    }
  ],
  "tail": "0102"
}
)");
}

TEST_F(JsonTest, TextThatIsNoFileIsRefusedWithItsLine) {
  const std::string head = "{\"format\": \"celltool cell data\", \"version\": 700,\n";
  struct Case {
    const char* name;
    std::string text;
    std::string error;
  };
  const std::vector<Case> cases = {
      {"NotJson", "{\"format\": ", "line 1: unexpected end of the text"},
      {"Format", "{\"format\": \"other\", \"version\": 700}", "\"format\" must be"},
      {"Version", "{\"format\": \"celltool cell data\", \"version\": 701}",
       "\"version\" must be 700"},
      {"UnknownKey", head + "\"cels\": []}", "line 2: unknown key \"cels\""},
      {"RectOutOfRange", head + "\"rects\": [{\"rect\": 1024}]}",
       "\"rect\" must be an integer in 0..1023"},
      {"CellTwice", head + "\"cells\": [{\"cell\": 4},\n{\"cell\": 4}]}",
       "line 3: cell 4 is listed twice"},
      {"LayerNine", head + "\"cells\": [{\"cell\": 4, \"layers\": [{\"layer\": 9}]}]}",
       "\"layer\" must be an integer in 1..8"},
      {"RealTooLarge",
       head + "\"cells\": [{\"cell\": 4, \"layers\": [{\"layer\": 1, \"scaleX\": 1e39}]}]}",
       "\"scaleX\" is not a single-precision number"},
      {"WordTooLarge", head + "\"cells\": [{\"cell\": 4, \"centerX\": 2147483648}]}",
       "\"centerX\" must be an integer"},
      {"NameNotCp932", head + "\"cells\": [{\"cell\": 4, \"name\": \"\\ud83d\\ude00\"}]}",
       "code page 932 cannot hold"},
      {"NameTooLong",
       head + "\"cells\": [{\"cell\": 4, \"name\": \"" + std::string(60, 'a') +
           "\", \"nameTail\": \"0102030405\"}]}",
       "do not fit in 64 bytes"},
      {"OddTail", head + "\"tail\": \"abc\"}", "\"tail\" must be hex digits"},
      {"ThreeRects", head + "\"cells\": [{\"cell\": 4, \"attack\": [[1, 2, 3, 4]]}]}",
       "must be a list of three rectangles"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dir_.Write("in.json", c.text);
    const ToolRun run = RunTool({"from-json", F("in.json"), "-o", F("out.mxb")});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err.rfind("celltool: " + F("in.json") + ": ", 0), 0u) << run.err;
    EXPECT_NE(run.err.find(c.error), std::string::npos) << run.err;
    EXPECT_FALSE(dir_.Exists("out.mxb"));
  }
}

}  // namespace
