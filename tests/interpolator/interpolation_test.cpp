// The arithmetic of the in-between cells, the shape test of two link groups and the names
// of the group heads, run in-process on the interpolator's tables.
#include "interpolator/interpolation.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>

namespace interpolator {
namespace {

struct IntCase {
  int32_t start, end;
  int j, n;
  int32_t expected;
};

void PrintTo(const IntCase& c, std::ostream* out) {
  *out << c.start << " -> " << c.end << ", step " << c.j << " of " << c.n;
}

class InterpolateIntTest : public testing::TestWithParam<IntCase> {};

TEST_P(InterpolateIntTest, StepsTowardTheEndAndTruncatesTowardTheStart) {
  const IntCase& c = GetParam();
  EXPECT_EQ(InterpolateInt(c.start, c.end, c.j, c.n), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Values, InterpolateIntTest,
    testing::Values(
        // Upward and downward thirds of ten with divisor 4: 2.5 and 7.5 go toward the start.
        IntCase{0, 10, 1, 3, 2}, IntCase{0, 10, 2, 3, 5}, IntCase{0, 10, 3, 3, 7},
        IntCase{10, 0, 1, 3, 8}, IntCase{10, 0, 2, 3, 5}, IntCase{10, 0, 3, 3, 3},
        // Negative steps truncate toward zero, not down: -2.5 is -2, not -3.
        IntCase{0, -10, 1, 3, -2}, IntCase{0, -10, 3, 3, -7}, IntCase{-10, 0, 1, 3, -8},
        IntCase{4, -3, 1, 1, 1}, IntCase{-3, 4, 1, 1, 0}, IntCase{-7, -7, 1, 5, -7},
        // The whole 32-bit range: the difference alone leaves 32 bits.
        IntCase{INT32_MIN, INT32_MAX, 1, 3, -1073741825}, IntCase{INT32_MIN, INT32_MAX, 2, 3, -1},
        IntCase{INT32_MIN, INT32_MAX, 3, 3, 1073741823},
        IntCase{INT32_MAX, INT32_MIN, 1, 3, 1073741824}, IntCase{INT32_MAX, INT32_MIN, 2, 3, 0},
        IntCase{INT32_MAX, INT32_MIN, 3, 3, -1073741824},
        // The difference fits, the product with j does not.
        IntCase{0, 2000000000, 2, 2, 1333333333}, IntCase{0, -2000000000, 2, 2, -1333333333},
        IntCase{0, 2000000000, 1000, 1021, 1956947162},
        IntCase{INT32_MAX - 1, INT32_MAX, 1, 1, INT32_MAX - 1}));

// Wherever 32-bit arithmetic does not overflow, the results are those of 32 bits.
TEST(InterpolateInt, AgreesWith32BitArithmeticWhereThatDoesNotOverflow) {
  const int32_t values[] = {-1000000, -65537, -255, -7, -1, 0, 1, 3, 254, 65536, 999999};
  for (const int32_t start : values) {
    for (const int32_t end : values) {
      for (int n = 1; n <= 9; ++n) {
        for (int j = 1; j <= n; ++j) {
          const int32_t difference = end - start;
          const int32_t expected = start + difference * j / (n + 1);
          ASSERT_EQ(InterpolateInt(start, end, j, n), expected)
              << start << " -> " << end << ", " << j << " of " << n;
        }
      }
    }
  }
}

struct FloatCase {
  const char* label;
  float start, end;
  int j, n;
  float expected;
};

void PrintTo(const FloatCase& c, std::ostream* out) { *out << c.label; }

class InterpolateFloatTest : public testing::TestWithParam<FloatCase> {};

TEST_P(InterpolateFloatTest, EvaluatesInDoubleAndRoundsOnce) {
  const FloatCase& c = GetParam();
  EXPECT_EQ(InterpolateFloat(c.start, c.end, c.j, c.n), c.expected)
      << std::hexfloat << InterpolateFloat(c.start, c.end, c.j, c.n);
}

// 0.7f is 0x1.666666p-1. From 2.0 to it in thirds, (0.7f - 2) / 3 + 2 taken exactly is
// 1.56666660308..., whose nearest float is 0x1.91111p+0; rounding after every operation
// in single precision ends one unit higher (0x1.911112p+0). Likewise two thirds.
INSTANTIATE_TEST_SUITE_P(
    Values, InterpolateFloatTest,
    testing::Values(FloatCase{"QuarterUp", 1.0f, 2.0f, 1, 3, 1.25f},
                    FloatCase{"HalfUp", 1.0f, 2.0f, 2, 3, 1.5f},
                    FloatCase{"ThreeQuartersUp", 1.0f, 2.0f, 3, 3, 1.75f},
                    FloatCase{"Down", 2.0f, 1.0f, 1, 3, 1.75f},
                    FloatCase{"ThroughZero", -1.0f, 1.0f, 1, 1, 0.0f},
                    FloatCase{"OneThirdDouble", 2.0f, 0.7f, 1, 2, 0x1.91111p+0f},
                    FloatCase{"TwoThirdsDouble", 2.0f, 0.7f, 2, 2, 0x1.222222p+0f},
                    // (-2e8 / 3) + 1e8 is 33333333.33..., nearest float 0x1.fca056p+24.
                    FloatCase{"LargeDouble", 1e8f, -1e8f, 1, 2, 0x1.fca056p+24f}),
    [](const testing::TestParamInfo<FloatCase>& info) { return std::string(info.param.label); });

// The cases above tell the order of evaluation apart: single precision gives other values.
TEST(InterpolateFloat, TheDoubleCasesDifferFromSinglePrecision) {
  const auto single = [](float s, float e, int j, int n) {
    const float difference = e - s;
    const float product = difference * static_cast<float>(j);
    const float quotient = product / static_cast<float>(n + 1);
    return quotient + s;
  };
  EXPECT_NE(single(2.0f, 0.7f, 1, 2), 0x1.91111p+0f);
  EXPECT_NE(single(2.0f, 0.7f, 2, 2), 0x1.222222p+0f);
  EXPECT_NE(single(1e8f, -1e8f, 1, 2), 0x1.fca056p+24f);
}

// Each test starts from tables of blank cells.
class LinkCountTest : public testing::Test {
 protected:
  void SetUp() override {
    for (size_t k = 0; k < cells.size(); ++k) ClearCell(cells[k], hitSets[k]);
    names = {};
  }
  static void Link(int first, int last) {
    for (int k = first; k < last; ++k) cells[static_cast<size_t>(k)].linkFlags = kLinkNext;
  }
};

TEST_F(LinkCountTest, SingleCellsDifferingOnlyInSteppedFieldsCountOne) {
  CellDef& end = cells[14];
  end.parts[0].x = 5;
  end.parts[3].y = -9;
  end.parts[7].scaleX = 3.0f;
  end.parts[2].angle = 45;
  end.centerX = 7;
  hitSets[14].hurt[1].right = 20;
  names[14].text[0] = 'z';
  EXPECT_EQ(LinkCount(10, 14), 1);
}

TEST_F(LinkCountTest, FollowsTheStartGroupToItsLastCell) {
  Link(100, 102);  // 100, 101, 102
  Link(106, 108);
  cells[101].parts[4].rect = 6;
  cells[107].parts[4].rect = 6;
  EXPECT_EQ(LinkCount(100, 106), 3);
  EXPECT_EQ(LinkCount(101, 107), 2);
  EXPECT_EQ(LinkCount(102, 108), 1);
}

TEST_F(LinkCountTest, AnyDifferenceInRectFlagsOrLinkWordIsAMismatch) {
  const struct {
    const char* label;
    void (*change)(CellDef&);
  } kChanges[] = {
      {"rect of layer 8", [](CellDef& cell) { cell.parts[7].rect = 1; }},
      {"FlipX of layer 1", [](CellDef& cell) { cell.parts[0].flags = kFlipX; }},
      {"FlipY of layer 5", [](CellDef& cell) { cell.parts[4].flags = kFlipY; }},
      {"a link bit the editor never sets", [](CellDef& cell) { cell.linkFlags = 2; }},
      {"LinkNext", [](CellDef& cell) { cell.linkFlags = kLinkNext; }},
  };
  for (const auto& change : kChanges) {
    SCOPED_TRACE(change.label);
    SetUp();
    change.change(cells[24]);
    EXPECT_EQ(LinkCount(20, 24), -1);
    // The second cell of a group is compared as well.
    SetUp();
    Link(30, 31);
    Link(34, 35);
    change.change(cells[35]);
    EXPECT_EQ(LinkCount(30, 34), -1);
  }
}

TEST_F(LinkCountTest, AGroupThatWouldRunPastTheLastCellIsAMismatch) {
  Link(1000, 1002);  // 1000 .. 1002
  Link(1021, 1023);  // 1021 .. 1023, ending on the last cell
  EXPECT_EQ(LinkCount(1000, 1021), 3);
  Link(1002, 1003);  // 1000 .. 1003
  cells[1023].linkFlags = kLinkNext;
  EXPECT_EQ(LinkCount(1000, 1021), -1);  // would need cell 1024
  EXPECT_EQ(LinkCount(1022, 1023), -1);
}

struct NameCase {
  const char* label;
  std::string prefix;  // code page 932 bytes
  int j;
  std::string expected;
};

void PrintTo(const NameCase& c, std::ostream* out) { *out << c.label; }

class GroupHeadNameTest : public testing::TestWithParam<NameCase> {};

TEST_P(GroupHeadNameTest, KeepsTheWholeNumberWithin63Bytes) {
  const std::string name = GroupHeadName(GetParam().prefix, GetParam().j);
  EXPECT_EQ(name, GetParam().expected);
  EXPECT_LE(name.size(), 63u);
}

const std::string kA = "\x82\xA0";  // あ in code page 932

std::string Repeat(const std::string& text, int count) {
  std::string out;
  for (int i = 0; i < count; ++i) out += text;
  return out;
}

INSTANTIATE_TEST_SUITE_P(
    Values, GroupHeadNameTest,
    testing::Values(
        NameCase{"Short", "ab", 1, "ab1"}, NameCase{"Empty", "", 12, "12"},
        NameCase{"Fits", std::string(61, 'a'), 10, std::string(61, 'a') + "10"},
        NameCase{"LongOneDigit", std::string(63, 'a'), 1, std::string(62, 'a') + "1"},
        NameCase{"LongFourDigits", std::string(63, 'a'), 1021, std::string(59, 'a') + "1021"},
        // 63 bytes: x and 31 double-byte characters. Room for 62 keeps x and 30 of them.
        NameCase{"DoubleByteCut", "x" + Repeat(kA, 31), 1, "x" + Repeat(kA, 30) + "1"},
        NameCase{"DoubleByteEven", "x" + Repeat(kA, 31), 10, "x" + Repeat(kA, 30) + "10"},
        // Half-width katakana are single bytes.
        NameCase{"HalfWidth", std::string(63, '\xB1'), 7, std::string(62, '\xB1') + "7"}),
    [](const testing::TestParamInfo<NameCase>& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace interpolator
