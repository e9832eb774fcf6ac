// Pictures of a few pixels made in code, turned into editor bitmaps: where each palette
// entry and index goes, what the editors will show transparent, and the pictures that do
// not fit.
#include "tools/celltool/editor_bitmap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace {

using celltool::BitmapConversion;
using celltool::BitmapOptions;
using celltool::SourceImage;
using celltool::ToEditorBitmap;

// Makes a one-row picture, as wide as the list of indices is long. The palette may be shorter than
// the highest index used, which one case relies on. backgroundAt255 keeps its default here;
// EditorsBmp is the helper that sets it.
SourceImage Indexed(std::vector<uint32_t> palette, std::vector<uint8_t> indices) {
  SourceImage image;
  image.width = static_cast<int>(indices.size());
  image.height = 1;
  image.indexed = true;
  image.palette = std::move(palette);
  image.indices = std::move(indices);
  return image;
}

// As ReadSourceImage gives a BMP the editors read as it is.
SourceImage EditorsBmp(std::vector<uint32_t> palette, std::vector<uint8_t> indices) {
  SourceImage image = Indexed(std::move(palette), std::move(indices));
  // This flag is the only difference from Indexed. With it, an opaque colour at 255 counts as
  // background and stays where it is; without it, the same colour is visible and has to move.
  image.backgroundAt255 = true;
  return image;
}

// Two rows of colours, the first row on top.
SourceImage Colours(std::vector<uint32_t> pixels) {
  SourceImage image;
  // An odd number of pixels would lose its last one to the integer division, so callers pass an
  // even number.
  image.width = static_cast<int>(pixels.size() / 2);
  image.height = 2;
  image.pixels = std::move(pixels);
  return image;
}

// A full palette of opaque colours, none black: entry i is (0, i, 0x10).
std::vector<uint32_t> Ramp() {
  std::vector<uint32_t> palette(256);
  // The shift binds tighter than the |, so entry 255 is 0xFF00FF10. The fixed low byte keeps even
  // entry 0 from being black, so black appears only where a case puts it.
  for (uint32_t i = 0; i < 256; ++i) palette[i] = 0xFF000010u | i << 8;
  return palette;
}

// Starts from Ramp and overwrites single entries, alpha included, so a case can make an entry
// transparent or black. The index is not checked and must be in 0..255; if one is listed twice,
// the later colour wins.
std::vector<uint32_t> RampWith(std::vector<std::pair<int, uint32_t>> changes) {
  std::vector<uint32_t> palette = Ramp();
  for (const auto& [index, colour] : changes) palette[static_cast<size_t>(index)] = colour;
  return palette;
}

// One picture with its expected result. Only the palette entries listed in entries are compared,
// so a case names just those its rule touches. colours counts visible colours that have pixels,
// while blackPixels counts pixels, not palette entries.
struct Case {
  const char* name;
  SourceImage image;
  BitmapOptions options;
  std::vector<uint8_t> indices;                   // expected
  std::vector<std::pair<int, uint32_t>> entries;  // expected palette entries, 0x00RRGGBB
  int colours;
  uint64_t blackPixels;
};

TEST(EditorBitmap, ConvertsByTheRules) {
  // In the case with indices 0, 1, 255, 3, the lowest index without pixels is 2, so the third
  // pixel becomes 2, entry 2 takes 0x00FF10 and entry 255 becomes 0. Where entry 1 is transparent,
  // its pixel goes to 255 first; that frees index 1, and the visible black from 255 moves there.
  // Alpha 0x64 is 100 and hidden, 0x80 is 128 and seen.
  const Case cases[] = {
      {"indexed keeps its indices",
       Indexed({0xFF112233, 0xFF445566, 0xFF778899}, {2, 0, 1, 0}),
       {},
       {2, 0, 1, 0},
       {{0, 0x112233}, {1, 0x445566}, {2, 0x778899}},
       3,
       0},
      {"alpha 0 and alpha 100 go to 255, alpha 128 is seen",
       Indexed({0xFF112233, 0x00445566, 0x64778899, 0x80AABBCC}, {0, 1, 2, 3}),
       {},
       {0, 255, 255, 3},
       {{0, 0x112233}, {3, 0xAABBCC}},
       2,
       0},
      {"--transparent-index",
       Indexed({0xFF111111, 0xFF222222, 0xFF333333}, {1, 0, 2}),
       {.transparentIndex = 1},
       {255, 0, 2},
       {{0, 0x111111}, {2, 0x333333}},
       2,
       0},
      {"a visible colour at 255 moves to the lowest index without pixels",
       Indexed(Ramp(), {0, 1, 255, 3}),
       {},
       {0, 1, 2, 3},
       {{1, 0x000110}, {2, 0x00FF10}, {3, 0x000310}, {255, 0}},
       4,
       0},
      {"a black 255 is seen and moves, as the picture is not the editors' own",
       Indexed(RampWith({{255, 0xFF000000}}), {0, 255}),
       {},
       {0, 1},
       {{1, 0}, {255, 0}},
       2,
       1},
      {"the editors' own BMP: 255 is the background and keeps its colour",
       EditorsBmp(RampWith({{255, 0xFF123456}}), {0, 255}),
       {},
       {0, 255},
       {{0, 0x000010}, {255, 0x123456}},
       1,
       0},
      {"the editors' own BMP with another index named transparent: 255 is seen",
       EditorsBmp(RampWith({{255, 0xFF123456}}), {0, 255}),
       {.transparentIndex = 0, .liftBlack = false},
       {255, 0},
       {{0, 0x123456}, {255, 0}},
       1,
       0},
      {"with transparency of its own a black 255 is seen and moves to a freed index",
       Indexed(RampWith({{1, 0x00445566}, {255, 0xFF000000}}), {0, 1, 255}),
       {},
       {0, 255, 1},
       {{1, 0}},
       2,
       1},
      {"editors' layout: transparent pure black stays, other transparent entries go to 255",
       Indexed(RampWith({{5, 0x00000000}, {6, 0x00FF0000}, {255, 0x00000000}}), {5, 6, 255, 1}),
       {},
       {5, 255, 255, 1},
       {{1, 0x000110}, {5, 0}, {255, 0}},
       1,
       0},
      {"indices past a short palette are black",
       Indexed({0xFF111111, 0xFF222222}, {0, 3}),
       {},
       {0, 3},
       {{0, 0x111111}, {3, 0}},
       2,
       1},
      {"colours in the order they first appear, rows top first",
       Colours({0xFFAA0000, 0xFF00BB00, 0xFFAA0000, 0xFF0000CC}),
       {},
       {0, 1, 0, 2},
       {{0, 0xAA0000}, {1, 0x00BB00}, {2, 0x0000CC}, {3, 0}, {255, 0}},
       3,
       0},
      {"colours with alpha below 128 go to 255",
       Colours({0x7FFF0000, 0x80FF0000, 0x00000000, 0x7F00FF00}),
       {},
       {255, 0, 255, 255},
       {{0, 0xFF0000}, {1, 0}},
       1,
       0},
      {"visible black colours are counted",
       Colours({0xFF000000, 0xFF000000, 0x00000000, 0xFF010101}),
       {},
       {0, 0, 255, 1},
       {{0, 0}, {1, 0x010101}},
       2,
       2},
      {"liftBlack lifts used visible black, not unused or transparent black",
       Indexed({0xFF000000, 0xFF000000, 0x00000000, 0xFF112233}, {0, 2, 3}),
       {.transparentIndex = {}, .liftBlack = true},
       {0, 255, 3},
       {{0, 0x000001}, {1, 0}, {2, 0}, {3, 0x112233}},
       2,
       1},
      {"liftBlack on colours",
       Colours({0xFF00FF00, 0xFF000000, 0x00000000, 0xFF000000}),
       {.transparentIndex = {}, .liftBlack = true},
       {0, 1, 255, 1},
       {{0, 0x00FF00}, {1, 0x000001}},
       2,
       2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const BitmapConversion result = ToEditorBitmap(c.image, c.options);
    // A refused picture ends the whole test here, so the cases after it do not run; the checks
    // below only record a failure and go on.
    ASSERT_TRUE(result.converted) << result.problem;
    EXPECT_EQ(result.bitmap.width, c.image.width);
    EXPECT_EQ(result.bitmap.height, c.image.height);
    EXPECT_EQ(result.bitmap.indices, c.indices);
    for (const auto& [index, colour] : c.entries)
      EXPECT_EQ(result.bitmap.palette[static_cast<size_t>(index)], colour) << "entry " << index;
    EXPECT_EQ(result.colours, c.colours);
    // Black is counted even when liftBlack has changed its entry to 0x000001: the last case still
    // expects 2.
    EXPECT_EQ(result.blackPixels, c.blackPixels);
  }
}

// count different opaque colours, then one transparent pixel.
SourceImage ManyColours(uint32_t count) {
  std::vector<uint32_t> pixels;
  // Past 255 the shift carries into the red byte, so 300 colours are still all different.
  for (uint32_t i = 0; i < count; ++i) pixels.push_back(0xFF000010u | i << 8);
  pixels.push_back(0x00FFFFFF);
  // Colours needs two equal rows. 300 colours and the transparent pixel make 301, so the first
  // pixel is repeated, which adds no new colour.
  if (pixels.size() % 2 != 0) pixels.push_back(pixels.front());
  return Colours(pixels);
}

// Index 255 is kept for transparent pixels, which leaves 0 to 254 for visible colours.
TEST(EditorBitmap, HoldsAtMost255VisibleColours) {
  const BitmapConversion fits = ToEditorBitmap(ManyColours(255), {});
  ASSERT_TRUE(fits.converted) << fits.problem;
  EXPECT_EQ(fits.colours, 255);
  // Indices follow first appearance, so the 255th colour gets 254, and the transparent pixel after
  // it gets 255.
  EXPECT_EQ(fits.bitmap.indices[254], 254);
  EXPECT_EQ(fits.bitmap.indices[255], 255);

  // 256 is the first count that does not fit; 300 shows that the message gives the full number,
  // not just the point where the limit was passed.
  for (const uint32_t count : {256u, 300u}) {
    const BitmapConversion refused = ToEditorBitmap(ManyColours(count), {});
    EXPECT_FALSE(refused.converted);
    // rfind with position 0 can match only at the start, so the message has to begin with the
    // count.
    EXPECT_EQ(refused.problem.rfind(std::to_string(count) + " visible colours", 0), 0u)
        << refused.problem;
  }

  std::vector<uint8_t> every(256);
  // Every index has a pixel, so the visible colour at 255 has no free index to move to.
  for (size_t i = 0; i < every.size(); ++i) every[i] = static_cast<uint8_t>(i);
  const BitmapConversion indexed = ToEditorBitmap(Indexed(Ramp(), every), {});
  EXPECT_FALSE(indexed.converted);
  EXPECT_EQ(indexed.problem.rfind("256 visible colours", 0), 0u) << indexed.problem;
}

// A picture of colours has no indices of its own to name, so the option makes the conversion fail
// rather than being ignored, even for 0.
TEST(EditorBitmap, RefusesATransparentIndexForColours) {
  const BitmapConversion result =
      ToEditorBitmap(Colours({0xFF112233, 0xFF112233}), {.transparentIndex = 0});
  EXPECT_FALSE(result.converted);
  EXPECT_NE(result.problem.find("--transparent-index"), std::string::npos) << result.problem;
}

TEST(EditorBitmap, PaletteWithTransparencyHidesBlackAnd255) {
  // Entries not set below are zero, so entry 3 stands for an untouched black one. 0x000001, the
  // colour liftBlack gives, must stay opaque, while entry 255 loses only its alpha and keeps its
  // colour.
  bitmap8::Palette palette{};
  palette[0] = 0x000001;
  palette[1] = 0x000000;
  palette[2] = 0x112233;
  palette[255] = 0x445566;
  const std::vector<uint32_t> entries = celltool::PaletteWithTransparency(palette);
  // Must be fatal, as the lines below index up to 255.
  ASSERT_EQ(entries.size(), 256u);
  EXPECT_EQ(entries[0], 0xFF000001u);
  EXPECT_EQ(entries[1], 0x00000000u);
  EXPECT_EQ(entries[2], 0xFF112233u);
  EXPECT_EQ(entries[3], 0x00000000u);
  EXPECT_EQ(entries[255], 0x00445566u);
}

}  // namespace
