/*
 * Checks how old rect and cell records turn into the new ones, field by field. The ConvertCell
 * tests start from a zeroed or random old cell, fill the output with noise, convert, and compare,
 * so a field the conversion forgets keeps its noise and fails. Scales get the closest look: zero
 * and NaN must come out as 1.0, and other doubles as the nearest float. Fields without an old
 * counterpart, such as angle and centre, must come out as zero.
 */
#include "converter/convert.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>

namespace converter {
namespace {

// Clears the unused bytes too, so a test sets only what it is about. The zero scales left in place
// convert to 1.0.
OldCellDef ZeroOldCell() {
  OldCellDef old;
  std::memset(&old, 0, sizeof old);
  return old;
}

// Output records full of noise, so that every field the conversion must write is seen.
void Scribble(CellDef& cell, HitRectSet& hits) {
  // Neither byte pattern reads as zero in an integer or float field, so a check for 0 cannot pass
  // on a field that was never written.
  std::memset(&cell, 0xAB, sizeof cell);
  std::memset(&hits, 0xCD, sizeof hits);
}

TEST(ConvertRectTest, CopiesTheCornersAndZeroesThePivot) {
  // The old order is bitmap, x1, y1, x2, y2. The negative x1 must keep its sign.
  const RectDef rect = ConvertRect(OldRectDef{11, -10, 20, 300, 400});
  EXPECT_EQ(rect.bitmap, 11);
  EXPECT_EQ(rect.x1, -10);
  EXPECT_EQ(rect.y1, 20);
  EXPECT_EQ(rect.x2, 300);
  EXPECT_EQ(rect.y2, 400);
  EXPECT_EQ(rect.centerX, 0);
  EXPECT_EQ(rect.centerY, 0);
  // A rect of zeros must still count as empty after the conversion.
  EXPECT_TRUE(IsEmptyRect(ConvertRect(OldRectDef{0, 0, 0, 0, 0})));
}

struct ScaleCase {
  double old;
  uint32_t floatBits;  // the expected single-precision result, bit for bit
};

void PrintTo(const ScaleCase& c, std::ostream* out) { *out << c.old; }

class ConvertScaleTest : public testing::TestWithParam<ScaleCase> {};

TEST_P(ConvertScaleTest, RoundsToTheNearestFloat) {
  // The same value in both scales of every layer, each layer also converted alone.
  OldCellDef old = ZeroOldCell();
  for (OldCellPart& part : old.parts) part.scaleX = part.scaleY = GetParam().old;
  CellDef cell;
  HitRectSet hits;
  Scribble(cell, hits);
  ConvertCell(old, cell, hits);
  for (const CellPart& part : cell.parts) {
    // Bits are compared because == would accept -0.0 for 0.0 and can never match a NaN.
    EXPECT_EQ(std::bit_cast<uint32_t>(part.scaleX), GetParam().floatBits);
    EXPECT_EQ(std::bit_cast<uint32_t>(part.scaleY), GetParam().floatBits);
  }
}

constexpr uint32_t kOne = 0x3F800000, kInfinity = 0x7F800000, kFltMax = 0x7F7FFFFF;
// The sign bit, combined with a positive pattern to give its negative twin.
constexpr uint32_t kNegative = 0x80000000;
// Halfway between FLT_MAX (2^128 - 2^104) and 2^128: from here on the float is infinite.
const double kHalfway = std::ldexp(1.0, 128) - std::ldexp(1.0, 103);

// The small values show that the zero check has to apply to the rounded float: 1e-300 is not zero
// as a double but becomes 0.0f, so 1.0 is expected. At the upper end, the last double below
// kHalfway still gives FLT_MAX, while kHalfway itself gives infinity. An infinite scale is kept,
// unlike a NaN.
INSTANTIATE_TEST_SUITE_P(
    Scales, ConvertScaleTest,
    testing::Values(ScaleCase{0.0, kOne}, ScaleCase{-0.0, kOne},
                    ScaleCase{std::numeric_limits<double>::quiet_NaN(), kOne},
                    ScaleCase{-std::numeric_limits<double>::quiet_NaN(), kOne},
                    ScaleCase{std::numeric_limits<double>::signaling_NaN(), kOne},
                    ScaleCase{1e-300, kOne},  // rounds to zero, so no scale
                    ScaleCase{-1e-300, kOne}, ScaleCase{2.5, 0x40200000},
                    ScaleCase{-2.5, 0xC0200000}, ScaleCase{1.0, kOne}, ScaleCase{0.1, 0x3DCCCCCD},
                    ScaleCase{1.0 / 3.0, 0x3EAAAAAB},
                    ScaleCase{1e-45, 0x00000001},  // the smallest subnormal float
                    ScaleCase{1e300, kInfinity}, ScaleCase{-1e300, kNegative | kInfinity},
                    ScaleCase{std::numeric_limits<double>::infinity(), kInfinity},
                    ScaleCase{-std::numeric_limits<double>::infinity(), kNegative | kInfinity},
                    ScaleCase{std::numeric_limits<double>::max(), kInfinity},
                    ScaleCase{static_cast<double>(FLT_MAX), kFltMax},
                    ScaleCase{std::nextafter(static_cast<double>(FLT_MAX), 1e300), kFltMax},
                    ScaleCase{std::nextafter(kHalfway, 0.0), kFltMax},
                    ScaleCase{-std::nextafter(kHalfway, 0.0), kNegative | kFltMax},
                    ScaleCase{kHalfway, kInfinity}, ScaleCase{-kHalfway, kNegative | kInfinity}));

TEST(ConvertCellTest, CopiesTheLayersWithoutAngleCentreOrLink) {
  OldCellDef old = ZeroOldCell();
  // Values with high, low and mixed bits set, since flags must be copied whole and not masked down
  // to the bits in use.
  const int32_t flags[kLayers] = {-1, INT32_MIN, 0x7FFFFFFE, 1, 2, 0x55555555, 0, 0x0F0F0F0F};
  for (int p = 0; p < kLayers; ++p) {
    OldCellPart& part = old.parts[p];
    part.rect = 100 + p;
    part.x = -20 * p;
    part.y = 30 * p + 1;
    part.flags = flags[p];
    // Multiples of 0.5 and 0.25 are exact in both double and float, so the results can be compared
    // with ==. Layer 7 gets 4.0 and -2.0.
    part.scaleX = 0.5 * (p + 1);
    part.scaleY = -0.25 * (p + 1);
    std::memset(part.unused, 0xFF, sizeof part.unused);  // never read
  }
  CellDef cell;
  HitRectSet hits;
  Scribble(cell, hits);
  ConvertCell(old, cell, hits);
  for (int p = 0; p < kLayers; ++p) {
    const CellPart& part = cell.parts[p];
    EXPECT_EQ(part.rect, 100 + p);
    EXPECT_EQ(part.x, -20 * p);
    EXPECT_EQ(part.y, 30 * p + 1);
    EXPECT_EQ(part.flags, flags[p]) << "layer " << p;
    EXPECT_EQ(part.scaleX, 0.5f * static_cast<float>(p + 1));
    EXPECT_EQ(part.scaleY, -0.25f * static_cast<float>(p + 1));
    // The old layer has no angle, so the noise must have been replaced by 0.
    EXPECT_EQ(part.angle, 0);
  }
  EXPECT_EQ(cell.centerX, 0);
  EXPECT_EQ(cell.centerY, 0);
  EXPECT_EQ(cell.linkFlags, 0);
}

TEST(ConvertCellTest, JudgementRectanglesLandInSlotZeroOfTheirKind) {
  OldCellDef old = ZeroOldCell();
  old.attack = {1, 2, 3, 4};
  old.overlap = {-5, -6, 7, 8};
  // Right lies far below zero's opposite end from bottom here: the limits of int32_t must pass
  // through without clamping or reordering.
  old.hurt = {9, 10, INT32_MAX, INT32_MIN};
  CellDef cell;
  HitRectSet hits;
  Scribble(cell, hits);
  ConvertCell(old, cell, hits);

  const auto same = [](const HitRect& a, const HitRect& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
  };
  EXPECT_TRUE(same(hits.attack[0], old.attack));
  EXPECT_TRUE(same(hits.overlap[0], old.overlap));
  EXPECT_TRUE(same(hits.hurt[0], old.hurt));
  const HitRect none{0, 0, 0, 0};
  // An old cell has one rectangle of each kind, so the other slots have to be cleared.
  for (int slot = 1; slot < kHitsPerKind; ++slot) {
    EXPECT_TRUE(same(hits.attack[slot], none));
    EXPECT_TRUE(same(hits.overlap[slot], none));
    EXPECT_TRUE(same(hits.hurt[slot], none));
  }
}

TEST(ConvertCellTest, ZeroRecordBecomesABlankCell) {
  CellDef cell;
  HitRectSet hits;
  Scribble(cell, hits);
  ConvertCell(ZeroOldCell(), cell, hits);
  // Blank includes scales of 1.0 here, as that is what the zero scales turn into.
  EXPECT_TRUE(IsBlankCell(cell, hits));
}

TEST(ConvertCellTest, AnyBytesGiveUsableScales) {
  // Records of random bytes (every kind of double among them): the scales are never zero
  // or NaN, and nothing else of the old tail leaks through.
  std::mt19937_64 random(61);
  // About one random double in 2048 is NaN or infinite, so 500 rounds of 8 layers with 2 scales
  // meet only a few. Far more are too small for a float and round to zero. The fixed seed makes a
  // failure repeatable.
  for (int round = 0; round < 500; ++round) {
    OldCellDef old;
    unsigned char* bytes = reinterpret_cast<unsigned char*>(&old);
    for (size_t i = 0; i < sizeof old; ++i) bytes[i] = static_cast<unsigned char>(random());
    CellDef cell;
    HitRectSet hits;
    Scribble(cell, hits);
    ConvertCell(old, cell, hits);
    for (const CellPart& part : cell.parts) {
      // Infinity is allowed; only zero and NaN are ruled out.
      EXPECT_FALSE(std::isnan(part.scaleX) || part.scaleX == 0.0f);
      EXPECT_FALSE(std::isnan(part.scaleY) || part.scaleY == 0.0f);
      EXPECT_EQ(part.angle, 0);
    }
  }
}

}  // namespace
}  // namespace converter
