// The demo character in examples/demo: the committed files are exactly what make_demo
// writes, and they make a character that the tools can open and draw; its older-layout copy
// converts back into it.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "celldata/cell_data.h"
#include "celldata/cell_file.h"
#include "celldata/cell_header.h"
#include "converter/convert.h"
#include "converter/old_layout.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace {

const std::string kDemo = DEMO_FOLDER;

// A file that cannot be opened reads as an empty string, so a missing file shows up later as a
// failed comparison or as "too short", not as an error here.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// make_demo's exit status, or -1 when it did not exit normally.
int RunMakeDemo(const std::string& folder) { return RunProgram(MAKE_DEMO, {folder}).status; }

// The generated files of a folder: everything but the README.
std::set<std::string> GeneratedFiles(const std::filesystem::path& folder) {
  // The set sorts the names, so two folders compare equal whatever order the directory iterator
  // yields.
  std::set<std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (name != "README.md") files.insert(name);
  }
  return files;
}

// Each byte goes through unsigned char so that values from 0x80 up are not sign-extended into the
// higher bytes; 36 04 00 00 in hex gives 0x436 = 1078. There is no bounds check, so the caller
// must know that at + 3 is inside the string.
uint32_t Le32(const std::string& b, size_t at) {
  return static_cast<uint32_t>(static_cast<unsigned char>(b[at])) |
         static_cast<uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8 |
         static_cast<uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16 |
         static_cast<uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24;
}

uint16_t Le16(const std::string& b, size_t at) {
  return static_cast<uint16_t>(static_cast<unsigned char>(b[at]) |
                               static_cast<unsigned char>(b[at + 1]) << 8);
}

// A source bitmap as the tools read it: the palette right after the 40-byte info header,
// the rows right after the palette, bottom row first.
struct Bitmap {
  int width = 0, height = 0;
  std::string bytes;
  // Offset in bytes of the first stored row, which is the bottom row of the picture.
  size_t rows = 0;
  // Returns the palette index, not a colour, with y counted from the top: in a bitmap 3 high, y =
  // 0 is stored row 2. Coordinates are not checked, so callers keep them inside the bitmap.
  uint8_t At(int x, int y) const {
    // Stored rows are padded to a multiple of four bytes: a width of 5 gives (5 + 3) & ~3 = 8.
    const size_t stride = (static_cast<size_t>(width) + 3) & ~size_t{3};
    return static_cast<uint8_t>(
        bytes[rows + static_cast<size_t>(height - 1 - y) * stride + static_cast<size_t>(x)]);
  }
};

// Checks the bitmap the way the tools' loaders do and hands it back; false with a failure
// recorded when it would not load.
bool LoadBitmap(const std::string& path, Bitmap& bitmap) {
  bitmap.bytes = ReadAll(path);
  const std::string& b = bitmap.bytes;
  // 14 bytes of file header, 40 of info header and 256 palette entries of 4 bytes. The header
  // reads below rely on this length having been checked first.
  if (b.size() < 54 + 1024) {
    ADD_FAILURE() << path << " is too short";
    return false;
  }
  // These checks do not stop the function, so one run reports every wrong header field; the
  // HasFailure test at the end turns them into a false result.
  EXPECT_EQ(b.substr(0, 2), "BM") << path;
  EXPECT_EQ(Le32(b, 14), 40u) << path;
  EXPECT_EQ(Le16(b, 28), 8u) << path;
  EXPECT_EQ(Le32(b, 30), 0u) << path;
  EXPECT_EQ(Le32(b, 46), 256u) << path;
  EXPECT_EQ(Le32(b, 10), 54u + 1024u) << path << ": rows must follow the palette";
  // The sizes are read as signed, so a bitmap stored top row first, which has a negative height,
  // is refused below.
  bitmap.width = static_cast<int32_t>(Le32(b, 18));
  bitmap.height = static_cast<int32_t>(Le32(b, 22));
  bitmap.rows = 54 + 1024;
  if (bitmap.width <= 0 || bitmap.height <= 0) {
    ADD_FAILURE() << path << ": bad size";
    return false;
  }
  const size_t stride = (static_cast<size_t>(bitmap.width) + 3) & ~size_t{3};
  EXPECT_EQ(b.size(), bitmap.rows + stride * static_cast<size_t>(bitmap.height)) << path;
  // A file that is too long has just recorded a failure as well, but a short one must stop here
  // because At would read past its end.
  if (b.size() < bitmap.rows + stride * static_cast<size_t>(bitmap.height)) return false;
  // HasFailure covers the whole running test, so a failure recorded before this call also gives
  // false.
  if (testing::Test::HasFailure()) return false;
  return true;
}

// An unused layer has a scale of 1, not 0, so a part filled with zeros counts as in use. The float
// comparison is exact.
bool IsDefaultLayer(const CellPart& p) {
  return p.rect == 0 && p.x == 0 && p.y == 0 && p.flags == 0 && p.scaleX == 1.0f &&
         p.scaleY == 1.0f && p.angle == 0;
}

bool IsUsed(const HitRect& r) { return r.left != 0 || r.top != 0 || r.right != 0 || r.bottom != 0; }

// The committed character, loaded through the file module.
class DemoFile : public testing::Test {
 protected:
  // Runs before each test and loads the tables again; a fatal failure here keeps the test body
  // from running.
  void SetUp() override {
    ASSERT_EQ(ReadCellDataFile(kDemo + "/demo.mxb", doc.cells, doc.rects, doc.hitSets, &doc.names),
              0);
  }
  static inline CellDataFile doc;
};

}  // namespace

TEST(DemoGenerator, CommittedFilesAreExactlyWhatMakeDemoWrites) {
  TempDir fresh;
  ASSERT_EQ(RunMakeDemo(fresh.Folder()), 0);
  const std::set<std::string> made = GeneratedFiles(fresh.path());
  // Comparing the sets catches a stale extra file in the committed folder, which the loop over the
  // made names would not visit.
  EXPECT_EQ(GeneratedFiles(kDemo), made) << "regenerate examples/demo with make_demo";
  EXPECT_TRUE(made.count("demo.mxb") && made.count("demo.h") && made.count("image1.bmp"));
  for (const std::string& name : made) {
    // Comparing inside EXPECT_TRUE keeps the binary contents out of the failure message.
    EXPECT_TRUE(ReadAll(kDemo + "/" + name) == fresh.Read(name))
        << name << " differs from make_demo's output; regenerate examples/demo";
  }
}

TEST(DemoGenerator, RunningTwiceOverTheSameFolderGivesTheSameFiles) {
  TempDir folder;
  ASSERT_EQ(RunMakeDemo(folder.Folder()), 0);
  const std::string first = folder.Read("demo.mxb") + folder.Read("image1.bmp");
  // The second run finds its own output in place, so appending to a file or leaving old bytes at
  // its end would show.
  ASSERT_EQ(RunMakeDemo(folder.Folder()), 0);
  EXPECT_TRUE(folder.Read("demo.mxb") + folder.Read("image1.bmp") == first);
}

TEST(DemoGenerator, RefusesAMissingFolderArgument) {
  EXPECT_GT(RunProgram(MAKE_DEMO, {}).status, 0) << "exits normally, with a status that is not 0";
}

TEST_F(DemoFile, EveryLayerInUseShowsADrawnRectInsideItsBitmap) {
  // Bitmaps are loaded on first use and kept by slot, since many layers may share one; slot 0 is
  // image1.bmp.
  Bitmap bitmaps[12];
  bool present[12] = {};
  int named = 0;
  for (int c = 0; c < kTableEntries; ++c) {
    const CellName& name = doc.names[static_cast<size_t>(c)];
    if (name.text[0] == '\0') {
      EXPECT_TRUE(
          IsBlankCell(doc.cells[static_cast<size_t>(c)], doc.hitSets[static_cast<size_t>(c)]))
          << "cell " << c << " has content but no name";
      continue;
    }
    ++named;
    int layersInUse = 0;
    for (const CellPart& p : doc.cells[static_cast<size_t>(c)].parts) {
      if (IsDefaultLayer(p)) continue;
      ++layersInUse;
      SCOPED_TRACE(std::string("cell ") + name.text + ", RECT# " + std::to_string(p.rect));
      // RECT# 0 belongs to the default layer, so a layer that is moved, flipped, scaled or turned
      // but still has rect 0 fails here.
      ASSERT_GE(p.rect, 1);
      ASSERT_LT(p.rect, kTableEntries);
      const RectDef& r = doc.rects[static_cast<size_t>(p.rect)];
      ASSERT_GE(r.bitmap, 0);
      ASSERT_LT(r.bitmap, 12);
      const auto slot = static_cast<size_t>(r.bitmap);
      if (!present[slot]) {
        ASSERT_TRUE(
            LoadBitmap(kDemo + "/image" + std::to_string(slot + 1) + ".bmp", bitmaps[slot]));
        present[slot] = true;
      }
      const Bitmap& bmp = bitmaps[slot];
      // x2 and y2 are exclusive, so they may equal the bitmap's size: x1 = 0 and x2 = 16 cover
      // columns 0 to 15. The pixel loops below depend on this check.
      ASSERT_TRUE(0 <= r.x1 && r.x1 < r.x2 && r.x2 <= bmp.width);
      ASSERT_TRUE(0 <= r.y1 && r.y1 < r.y2 && r.y2 <= bmp.height);
      // The pivot is relative to the rect's top left corner and may lie on the far edge, so a rect
      // 16 wide accepts 0 to 16.
      EXPECT_TRUE(0 <= r.centerX && r.centerX <= r.x2 - r.x1 && 0 <= r.centerY &&
                  r.centerY <= r.y2 - r.y1)
          << "pivot outside the rect";
      EXPECT_EQ(p.flags & ~(kFlipX | kFlipY), 0);
      // Something is drawn in the rect, and nothing of it is cut off at the rect's edge.
      int drawn = 0;
      for (int y = r.y1; y < r.y2; ++y) {
        for (int x = r.x1; x < r.x2; ++x) {
          // Palette index 255 is the background.
          if (bmp.At(x, y) == 255) continue;
          ++drawn;
        }
      }
      EXPECT_GT(drawn, 0) << "the rect shows only background";
      auto outside = [&](int x, int y) {
        // Positions off the bitmap are skipped, so a rect may lie flush with the bitmap's edge.
        if (x >= 0 && y >= 0 && x < bmp.width && y < bmp.height && bmp.At(x, y) != 255) {
          ADD_FAILURE() << "a drawn pixel touches the rect at " << x << "," << y;
        }
      };
      // Walks the one-pixel ring around the rect: the side columns take in the corners, the top
      // and bottom rows leave them out. A 2 x 2 rect has 8 + 4 = 12 such pixels.
      for (int y = r.y1 - 1; y <= r.y2; ++y) {
        outside(r.x1 - 1, y);
        outside(r.x2, y);
      }
      for (int x = r.x1; x < r.x2; ++x) {
        outside(x, r.y1 - 1);
        outside(x, r.y2);
      }
    }
    EXPECT_GE(layersInUse, 2) << name.text;
  }
  EXPECT_GE(named, 10);
}

TEST_F(DemoFile, ShowsEveryFeatureOfACell) {
  bool flipX = false, flipY = false, scaled = false, rotated = false;
  bool kinds[3] = {};
  int runs = 0;
  for (int c = 0; c < kTableEntries; ++c) {
    const CellDef& cell = doc.cells[static_cast<size_t>(c)];
    for (const CellPart& p : cell.parts) {
      // The flags gather over the whole table, so the features may be spread over different cells.
      flipX |= (p.flags & kFlipX) != 0;
      flipY |= (p.flags & kFlipY) != 0;
      scaled |= p.scaleX != 1.0f || p.scaleY != 1.0f;
      rotated |= p.angle != 0;
    }
    const HitRectSet& h = doc.hitSets[static_cast<size_t>(c)];
    // The order fixes the meaning of kinds[0] to kinds[2] in the final check.
    const HitRect* groups[3] = {h.attack, h.overlap, h.hurt};
    for (int k = 0; k < 3; ++k) {
      for (int i = 0; i < kHitsPerKind; ++i) {
        const HitRect& r = groups[k][i];
        if (!IsUsed(r)) continue;
        kinds[k] = true;
        EXPECT_TRUE(r.left < r.right && r.top < r.bottom) << "cell " << c;
      }
    }
    // A linked run of exactly three cells: two links and a cell that ends the run.
    if (c + 2 < kTableEntries && (c == 0 || doc.cells[static_cast<size_t>(c - 1)].linkFlags == 0) &&
        cell.linkFlags == kLinkNext &&
        doc.cells[static_cast<size_t>(c + 1)].linkFlags == kLinkNext &&
        doc.cells[static_cast<size_t>(c + 2)].linkFlags == 0 &&
        doc.names[static_cast<size_t>(c + 2)].text[0] != '\0') {
      // A run counts once, at its first cell: if cells 4 and 5 link and 6 does not, c = 4 counts,
      // while c = 5 has a linked cell before it. The name on the last cell tells a real end from a
      // blank entry.
      ++runs;
    }
    EXPECT_TRUE(cell.linkFlags == 0 || cell.linkFlags == kLinkNext) << "cell " << c;
  }
  EXPECT_TRUE(flipX && flipY && scaled && rotated);
  EXPECT_TRUE(kinds[0] && kinds[1] && kinds[2]) << "attack, overlap and hurt rectangles";
  EXPECT_EQ(runs, 1);
}

TEST_F(DemoFile, HeaderIsTheExportOfTheNames) {
  EXPECT_EQ(ReadAll(kDemo + "/demo.h"), FormatCellHeader(doc.names));
  for (const CellName& name : doc.names) {
    // An unterminated name gives a length of kCellNameBytes and fails the next check.
    const size_t length = strnlen(name.text, kCellNameBytes);
    ASSERT_LT(length, kCellNameBytes);
    for (size_t i = 0; i < length; ++i) {
      // isalnum is undefined for negative values, which a plain char may hold.
      const auto ch = static_cast<unsigned char>(name.text[i]);
      EXPECT_TRUE(std::isalnum(ch) || ch == '_') << "name " << name.text;
    }
  }
}

// For each entry, takes a copy from the demo, counts and then clears the fields the older layout
// lacks, and compares the result byte for byte with the converted old entry.
TEST_F(DemoFile, OlderLayoutCopyConvertsBackIntoTheDemoLessWhatThatLayoutCannotHold) {
  using namespace converter;
  static OldData old;
  const std::string path = kDemo + "/demo.dat";
  const OldReadResult read = ReadOldFile(path, old);
  ASSERT_EQ(read.code, OldReadCode::Loaded);
  EXPECT_EQ(read.header.flags & kOldHasNames, kOldHasNames);
  EXPECT_EQ(static_cast<size_t>(read.bytesRead), ReadAll(path).size()) << "bytes left over";
  EXPECT_EQ(std::memcmp(&old.names, &doc.names, sizeof doc.names), 0);
  int lost = 0;  // fields the older layout cannot hold that the demo uses
  for (int k = 0; k < kTableEntries; ++k) {
    const auto at = static_cast<size_t>(k);
    SCOPED_TRACE("entry " + std::to_string(k));
    RectDef rect = doc.rects[at];
    // Must come before the clearing below; it adds at most 1 for each rect, however many fields
    // are set.
    lost += rect.centerX != 0 || rect.centerY != 0;
    rect.centerX = rect.centerY = 0;
    const RectDef converted = ConvertRect(old.rects[at]);
    EXPECT_EQ(std::memcmp(&converted, &rect, sizeof rect), 0);

    CellDef cell = doc.cells[at];
    HitRectSet hits = doc.hitSets[at];
    lost += cell.centerX != 0 || cell.centerY != 0 || cell.linkFlags != 0;
    cell.centerX = cell.centerY = cell.linkFlags = 0;
    for (CellPart& part : cell.parts) {
      lost += part.angle != 0;
      part.angle = 0;
    }
    // The pointers lead into the local copy, so the shared doc stays unchanged for the entries and
    // tests that follow.
    for (HitRect* kind : {hits.attack, hits.overlap, hits.hurt}) {
      // Starts at 1 because the first rectangle of each kind survives the conversion.
      for (int i = 1; i < kHitsPerKind; ++i) kind[i] = HitRect{};
    }
    // Both start zeroed, so bytes the conversion leaves alone compare as zero.
    CellDef convertedCell{};
    HitRectSet convertedHits{};
    ConvertCell(old.cells[at], convertedCell, convertedHits);
    EXPECT_EQ(std::memcmp(&convertedCell, &cell, sizeof cell), 0);
    EXPECT_EQ(std::memcmp(&convertedHits, &hits, sizeof hits), 0);
  }
  EXPECT_GT(lost, 0) << "the copy should show what a conversion cannot bring back";
}
