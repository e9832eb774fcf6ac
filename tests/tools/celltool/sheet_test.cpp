// The sheet inside one process: every frame is render's picture of its run, animations share
// one untrimmed frame, pivots multiply back exactly, and pages together hold what one page
// holds.
#include "tools/celltool/sheet.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "tests/celleditor/render/bitmap_image.h"
#include "tests/support/temp_dir.h"
#include "tools/celltool/editor_view.h"
#include "tools/celltool/game_view.h"
#include "tools/celltool/json.h"
#include "tools/celltool/quiet_host.h"

namespace celltool {
namespace {

// A 128 x 128 bitmap of bands in many colours, index 255 (the background) in a corner.
std::string BandBitmap(int seed) {
  BitmapImage bitmap;
  bitmap.width = bitmap.height = 128;
  bitmap.palette.assign(256, 0);
  // Entry 255 is not reached and keeps colour 0. Each other index i puts i into all three bytes
  // and XORs them with a constant, so the 255 entries differ: index 1 gives 0x5B2D11.
  for (int i = 0; i < 255; ++i) {
    bitmap.palette[static_cast<size_t>(i)] = 0x010101u * static_cast<uint32_t>(i) ^ 0x5A2C10u;
  }
  bitmap.rows.assign(128, std::vector<uint8_t>(128));
  for (int y = 0; y < 128; ++y) {
    for (int x = 0; x < 128; ++x) {
      // The modulus keeps band indices in 0..249, so index 255 appears only in the corner triangle
      // where x + y < 12. The seed shifts the bands, so the two bitmaps differ: at x = 12, y = 0
      // seed 0 gives 3 and seed 1 gives 43.
      bitmap.rows[static_cast<size_t>(y)][static_cast<size_t>(x)] =
          x + y < 12 ? 255 : static_cast<uint8_t>((x / 4 + y * 3 + seed * 40) % 250);
    }
  }
  return bitmap.Bytes();
}

// 1024 cells named walk_N, run_N, jump_N and pose (no suffix); every fourth starts a run of
// two; layers turned, scaled down (filtered, so their edges blend), mirrored and moved.
std::unique_ptr<CellDataFile> Character() {
  auto doc = std::make_unique<CellDataFile>();
  InitTables(doc->cells, doc->rects, doc->hitSets, doc->names);
  // Rect 0 keeps what InitTables gave it, and the parts below pick only rects 1..63. The corners
  // start below 40 and the largest side is 60, so each rect ends by 99, inside the 128-pixel
  // bitmaps.
  for (int r = 1; r < 64; ++r) {
    RectDef& rect = doc->rects[r];
    rect.bitmap = r % 2;
    rect.x1 = (r * 7) % 40;
    rect.y1 = (r * 11) % 40;
    rect.x2 = rect.x1 + 8 + r % 17;
    rect.y2 = rect.y1 + 10 + r % 13;
    if (r % 4 == 0) {  // a large one
      rect.x2 = rect.x1 + 60;
      rect.y2 = rect.y1 + 60;
    }
    // The centre is the middle of the bottom edge, given relative to the rect's own corner rather
    // than to the bitmap.
    rect.centerX = (rect.x2 - rect.x1) / 2;
    rect.centerY = rect.y2 - rect.y1;
  }
  const char* const kinds[] = {"walk_", "run_", "jump_", "pose"};
  for (int c = 0; c < kTableEntries; ++c) {
    CellDef& cell = doc->cells[c];
    for (int p = 0; p < 1 + c % 3; ++p) {
      CellPart& part = cell.parts[p];
      // The result stays in 1..63: cell 13, part 1 takes 1 + (65 + 3) % 63 = 6.
      part.rect = 1 + (c * 5 + p * 3) % 63;
      part.x = -20 + (c % 9) * 3 + p * 7;
      part.y = -30 + (c % 5) * 4 - p * 5;
      // The divisors 5, 7 and 11 share no factor, so the effects occur alone and combined. Cell
      // 385 has all three: its two parts have angles 25 and 55, and both are scaled and flipped.
      part.angle = c % 5 == 0 ? 30 * p + c % 90 : 0;
      if (c % 7 == 0) part.scaleX = part.scaleY = 0.6f;
      if (c % 11 == 0) part.flags = kFlipX;
    }
    // Cell 0 links to 1, while 2 and 3 stand alone, so 1024 cells make 768 runs. As 256 is a
    // multiple of 4, no run crosses from one kind of name into the next.
    cell.linkFlags = c % 4 == 0 ? kLinkNext : 0;
    doc->hitSets[c].hurt[0] = {-8, -20, 8, 0};
    // There are 256 cells to a kind, so the four names cover exactly 1024 cells; a longer table
    // would index past kinds. Numbers restart with each kind: cell 300 is run_44.
    const char* kind = kinds[c / 256];
    if (c / 256 == 3) {
      std::snprintf(doc->names[c].text, sizeof doc->names[c].text, "%s", kind);
    } else {
      std::snprintf(doc->names[c].text, sizeof doc->names[c].text, "%s%d", kind, c % 256);
    }
  }
  return doc;
}

class SheetTest : public testing::Test {
 protected:
  void SetUp() override {
    dir_.Write("image1.bmp", BandBitmap(0));
    dir_.Write("image2.bmp", BandBitmap(1));
    doc_ = Character();
  }
  SheetResult Build(const SheetOptions& options) {
    SheetResult result;
    std::string error;
    // EXPECT rather than ASSERT, because gtest's fatal checks need a function that returns void.
    // After a failure the test goes on with whatever result holds.
    EXPECT_TRUE(BuildSheet(*doc_, dir_.File(""), options, result, error)) << error;
    return result;
  }
  TempDir dir_;
  QuietHost quiet_;
  std::unique_ptr<CellDataFile> doc_;
};

TEST_F(SheetTest, EveryFrameIsRendersPictureOfItsRun) {
  const SheetResult sheet = Build({});
  // Without a lower bound an empty sheet would pass, since the loop below would compare nothing.
  ASSERT_GT(sheet.frames.size(), 500u);
  EXPECT_TRUE(sheet.missing.empty());
  EditorView view;
  ASSERT_TRUE(view.Open(*doc_, dir_.File(""), kGameFrameWidth, kGameFrameHeight));
  for (const SheetFrame& frame : sheet.frames) {
    const GameFrame rendered = RenderGameRun(view, *doc_, frame.first);
    ASSERT_EQ(frame.game.originX, rendered.originX) << "cell " << frame.first;
    ASSERT_EQ(frame.game.originY, rendered.originY) << "cell " << frame.first;
    ASSERT_EQ(frame.game.picture.width, rendered.picture.width) << "cell " << frame.first;
    ASSERT_EQ(frame.game.picture.pixels, rendered.picture.pixels) << "cell " << frame.first;
  }
}

TEST_F(SheetTest, AnAnimationsFramesShareOneUntrimmedFrameAroundTheOrigin) {
  const SheetResult sheet = Build({});
  std::map<int, std::vector<const SheetFrame*>> byAnimation;
  // The pointers lead into sheet.frames, which stays unchanged for the whole test.
  for (const SheetFrame& f : sheet.frames) byAnimation[f.animation].push_back(&f);
  ASSERT_EQ(byAnimation.size(), 4u);  // walk, run, jump, and the frames alone
  for (const auto& [animation, frames] : byAnimation) {
    for (const SheetFrame* f : frames) {
      const Picture& p = f->game.picture;
      EXPECT_GE(f->sourceX, 0);
      EXPECT_GE(f->sourceY, 0);
      EXPECT_LE(f->sourceX + p.width, f->sourceW);
      EXPECT_LE(f->sourceY + p.height, f->sourceH);
      // Frames outside an animation have a negative number and share one map entry. Their source
      // width is their own width, which with the bounds above forces sourceX to 0.
      if (animation < 0) {
        EXPECT_EQ(f->sourceW, p.width);
        continue;
      }
      // The origin at one point of the shared frame.
      const SheetFrame* first = frames.front();
      EXPECT_EQ(f->sourceW, first->sourceW) << f->key;
      EXPECT_EQ(f->sourceH, first->sourceH) << f->key;
      // A picture's place in the shared frame plus the origin within the picture must be constant.
      // If one picture starts at 10 with its origin at 30, one that starts at 15 needs its origin
      // at 25, or the animation would jitter.
      EXPECT_EQ(f->sourceX + f->game.originX, first->sourceX + first->game.originX) << f->key;
      EXPECT_EQ(f->sourceY + f->game.originY, first->sourceY + first->game.originY) << f->key;
    }
  }
}

TEST(SheetFramesTest, AnimationsGroupByNumericSuffixAndStayTogether) {
  auto frame = [](int cell, const char* name) {
    SheetFrame f;
    f.first = f.last = cell;
    f.name = name;
    f.game.picture.width = f.game.picture.height = 4;
    return f;
  };
  std::vector<SheetFrame> frames = {frame(0, "walk_1"), frame(1, "idle"), frame(2, "walk_2"),
                                    frame(3, ""),       frame(4, "idle"), frame(5, "walk10"),
                                    frame(6, "7")};
  // GroupFrames reorders the vector it is given and fills in the keys, so frames must be read
  // after this call.
  const std::vector<SheetAnimation> animations = GroupFrames(frames);
  std::vector<std::string> keys;
  for (const SheetFrame& f : frames) keys.push_back(f.key);
  // The walk frames move together to the place of the first one, and walk10 joins them without an
  // underscore. The second idle and the unnamed frame take their cell number as key, so keys stay
  // unique; "7" has nothing before its digits and stays alone.
  EXPECT_EQ(keys, (std::vector<std::string>{"walk_1", "walk_2", "walk10", "idle", "cell_3",
                                            "cell_4", "7"}));
  ASSERT_EQ(animations.size(), 1u);
  EXPECT_EQ(animations[0].name, "walk");
  // These are positions after the reordering; the same frames stood at 0, 2 and 5 before.
  EXPECT_EQ(animations[0].frames, (std::vector<size_t>{0, 1, 2}));
}

// Multiplied back by the size, a pivot rounds to the origin, and gives it exactly where a
// double can: 1 / 49 is written as the neighbour of the nearest double that multiplies back.
TEST(SheetFramesTest, PivotsMultiplyBackToTheOrigin) {
  for (int whole = 1; whole <= 400; ++whole) {
    // The range passes both ends by 20, as an origin may lie outside its trimmed picture.
    for (int part = -20; part <= whole + 20; ++part) {
      const double value = std::strtod(ExactFraction(part, whole).c_str(), nullptr);
      ASSERT_EQ(std::lround(value * whole), part) << part << " / " << whole;
    }
  }
  EXPECT_EQ(ExactFraction(1, 49), "0.020408163265306124");
  EXPECT_EQ(std::strtod(ExactFraction(8, 49).c_str(), nullptr) * 49, 8.0);
  EXPECT_EQ(ExactFraction(56, 112), "0.5");
}

TEST_F(SheetTest, PagesTogetherHoldTheOnePagesFrames) {
  SheetOptions one;
  // Large enough for all the frames to fit on one page, which serves as the reference for the
  // paged build.
  one.layout.maxSize = 32768;
  SheetOptions paged;
  paged.layout.maxSize = 1024;
  paged.imageName = "s.png";
  paged.jsonName = "s.json";
  const SheetResult whole = Build(one), pages = Build(paged);
  ASSERT_EQ(whole.pages.size(), 1u);
  // The count depends on the pictures Character() makes and on how they are packed; a change to
  // either can move it.
  ASSERT_EQ(pages.pages.size(), 3u);
  ASSERT_EQ(pages.frames.size(), whole.frames.size());
  // A multiset keeps repeats, so a frame put on two pages makes the final comparison fail where a
  // set would hide it.
  std::multiset<std::string> keysOnPages;
  for (size_t p = 0; p < pages.pages.size(); ++p) {
    const SheetPage& page = pages.pages[p];
    EXPECT_EQ(page.imageName, "s-" + std::to_string(p) + ".png");
    json::Value value;
    std::string error;
    ASSERT_TRUE(json::Parse(page.json, value, error)) << error;
    const json::Value* frames = value.Find("frames");
    ASSERT_NE(frames, nullptr);
    for (const json::Member& m : frames->members) keysOnPages.insert(m.key);
    const json::Value* related = value.Find("meta")->Find("related_multi_packs");
    ASSERT_NE(related, nullptr);
    // Each page lists the others and not itself: three pages, two entries.
    EXPECT_EQ(related->items.size(), 2u);
  }
  std::multiset<std::string> keys;
  for (size_t i = 0; i < whole.frames.size(); ++i) {
    keys.insert(whole.frames[i].key);
    // Compared index by index, so paging may change neither the order of the frames nor their
    // keys.
    EXPECT_EQ(whole.frames[i].key, pages.frames[i].key);
    EXPECT_EQ(whole.frames[i].game.picture.pixels, pages.frames[i].game.picture.pixels);
  }
  EXPECT_EQ(keysOnPages, keys);  // every frame on exactly one page
}

}  // namespace
}  // namespace celltool
