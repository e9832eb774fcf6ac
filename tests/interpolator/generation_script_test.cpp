// What "補間" generates, under both hosts: the worked examples of single cells and of link
// groups, both questions, the names of the group heads, and the saved file byte for byte.
#include <cstdint>
#include <string>
#include <vector>

#include "tests/interpolator/interpolator_script.h"

namespace interpolator_test {
namespace {

const std::string kAruki = "\x95\xE0\x82\xAB";  // 歩き in code page 932
const std::string kOldName = "old_name_of_twelve";

// The name slot of a cell after "%s%d" wrote `name` over `old`: the name, its terminator,
// then what is left of the old bytes.
std::string Overwritten(const std::string& old, const std::string& name) {
  std::string bytes = name + '\0';
  if (old.size() > bytes.size()) bytes += old.substr(bytes.size());
  return bytes;
}

// Key cells 10 and 14 with every kind of field, and things around them that must stay.
CellFileImage KeyCells() {
  CellFileImage image = Fresh();
  image.Name(10, "key_a").Name(14, "key_b").Name(12, kOldName);
  image.Layer(10, 0, {.rect = 3, .x = 0, .y = 10, .flags = 1, .scaleX = 1.0f, .scaleY = 2.0f})
      .Layer(14, 0,
             {.rect = 3, .x = 10, .y = 0, .flags = 1, .scaleX = 2.0f, .scaleY = 1.0f, .angle = 10});
  image.Layer(10, 1, {.rect = 5, .x = 0, .flags = 2, .angle = 90})
      .Layer(14, 1, {.rect = 5, .x = -10, .flags = 2, .angle = -90});
  image.Layer(10, 2, {.x = INT32_MIN, .y = INT32_MAX})
      .Layer(14, 2, {.x = INT32_MAX, .y = INT32_MIN});
  image.Layer(10, 7, {.rect = 9, .flags = 3, .scaleX = 0.5f})
      .Layer(14, 7, {.rect = 9, .flags = 3, .scaleX = 0.5f});
  // linkFlags 2: not LinkNext, so single cells, and copied whole.
  image.Centre(10, 0, 10, 2).Centre(14, 10, 0, 2);
  image.Hit(10, 0, 0, 1, 2, 3, 4).Hit(14, 2, 2, -5, -5, 5, 5);
  image.Name(15, "after").Layer(15, 0, {.rect = 1, .x = 77});
  return image;
}

// Cells 11, 12, 13 as steps 1, 2, 3 of 3 (divisor 4), worked out by hand: a rise of 10 gives
// 2, 5, 7, a fall of 10 gives 8, 5, 3 (truncated toward the start value), 1.0 to 2.0 gives
// 1.25, 1.5, 1.75; the full 32-bit range steps by 4294967295 / 4 = 1073741823.75.
void AddGeneratedCells(CellFileImage& image, const std::vector<std::string>& names) {
  struct Step {
    int32_t up, down;  // 0 -> 10 and 10 -> 0
    float scaleUp, scaleDown;
    int32_t fallBy10, angle90;  // 0 -> -10 and 90 -> -90
    int32_t rangeUp, rangeDown;
  };
  const Step kSteps[] = {
      {2, 8, 1.25f, 1.75f, -2, 45, -1073741825, 1073741824},
      {5, 5, 1.5f, 1.5f, -5, 0, -1, 0},
      {7, 3, 1.75f, 1.25f, -7, -45, 1073741823, -1073741824},
  };
  for (int j = 1; j <= 3; ++j) {
    const Step& s = kSteps[j - 1];
    const int cell = 10 + j;
    image.Layer(cell, 0,
                {.rect = 3,
                 .x = s.up,
                 .y = s.down,
                 .flags = 1,
                 .scaleX = s.scaleUp,
                 .scaleY = s.scaleDown,
                 .angle = s.up});
    image.Layer(cell, 1, {.rect = 5, .x = s.fallBy10, .flags = 2, .angle = s.angle90});
    image.Layer(cell, 2, {.x = s.rangeUp, .y = s.rangeDown});
    image.Layer(cell, 7, {.rect = 9, .flags = 3, .scaleX = 0.5f});
    image.Centre(cell, s.up, s.down, 2);
    const std::string& name = names[static_cast<size_t>(j - 1)];
    image.Name(cell, cell == 12 ? Overwritten(kOldName, name) : name);
  }
}

// Start 10 and end 14 or the other way round: the same cells, steps counted from 10.
class SingleCellsTest : public InterpolatorScriptTest,
                        public testing::WithParamInterface<std::pair<int, int>> {};

TEST_P(SingleCellsTest, StepsEveryFieldAndRefillsTheListsWithoutSelection) {
  Write("in.mxb", KeyCells());
  CellFileImage expected = KeyCells();
  AddGeneratedCells(expected, {"ab1", "ab2", "ab3"});
  const auto [start, end] = GetParam();
  RunWith("in.mxb",
          Select(start, end) + Type("ab") + Interpolate({"yes"}) + Show(kStartList) +
              Show(kEndList) + "list 1000\nlist 1001\n" + SaveAs("out.mxb"),
          Summary(10, 14, 1, "yes") + ListState(kStartList, -1) + ListState(kEndList, -1) +
              "list 1000 (1024 lines)\nlist 1001 (1024 lines)\n" + Saved("out.mxb"),
          [&](const std::vector<Listing>& listings) {
            ExpectFile("out.mxb", expected);
            ASSERT_EQ(listings.size(), 2u);
            for (const Listing& listing : listings) {
              ASSERT_EQ(listing.lines.size(), 1024u);
              EXPECT_EQ(listing.lines[9], ListLine(9, ""));
              EXPECT_EQ(listing.lines[10], ListLine(10, "key_a"));
              EXPECT_EQ(listing.lines[11], ListLine(11, "ab1"));
              EXPECT_EQ(listing.lines[12], ListLine(12, "ab2"));
              EXPECT_EQ(listing.lines[13], ListLine(13, "ab3"));
              EXPECT_EQ(listing.lines[14], ListLine(14, "key_b"));
              EXPECT_EQ(listing.lines[15], ListLine(15, "after"));
            }
          });
}

INSTANTIATE_TEST_SUITE_P(Interpolator, SingleCellsTest,
                         testing::Values(std::pair{10, 14}, std::pair{14, 10}),
                         [](const testing::TestParamInfo<std::pair<int, int>>& info) {
                           return std::string(info.param.first < info.param.second ? "Forward"
                                                                                   : "Reversed");
                         });

std::string Repeat(const std::string& text, int count) {
  std::string out;
  for (int i = 0; i < count; ++i) out += text;
  return out;
}

// The typed prefix (UTF-8) becomes code page 932 bytes in front of the step number; a long
// one is cut at a character boundary so that the number stays whole.
struct PrefixCase {
  const char* label;
  std::string script;  // the typing, if any
  std::vector<std::string> names;
};

void PrintTo(const PrefixCase& c, std::ostream* out) { *out << c.label; }

class PrefixTest : public InterpolatorScriptTest, public testing::WithParamInterface<PrefixCase> {};

TEST_P(PrefixTest, NamesTheGeneratedCells) {
  Write("in.mxb", KeyCells());
  CellFileImage expected = KeyCells();
  AddGeneratedCells(expected, GetParam().names);
  RunWith("in.mxb", Select(10, 14) + GetParam().script + Interpolate({"yes"}) + SaveAs("out.mxb"),
          Summary(10, 14, 1, "yes") + Saved("out.mxb"),
          [&](const std::vector<Listing>&) { ExpectFile("out.mxb", expected); });
}

// Names of steps 1, 2, 3 with the same prefix.
std::vector<std::string> Numbered(const std::string& prefix) {
  return {prefix + "1", prefix + "2", prefix + "3"};
}

INSTANTIATE_TEST_SUITE_P(
    Interpolator, PrefixTest,
    testing::Values(PrefixCase{"Empty", "", Numbered("")},
                    PrefixCase{"Japanese", Type("歩き"), Numbered(kAruki)},
                    PrefixCase{"NoCodePage932Form", Type("a😀b"), Numbered("a?b")},
                    // 70 bytes typed, 63 kept, 62 beside a one-digit number.
                    PrefixCase{"LongAscii", Type(std::string(70, 'a')),
                               Numbered(std::string(62, 'a'))},
                    // x and 31 double-byte characters are 63 bytes; x and 30 fit beside
                    // the number.
                    PrefixCase{"LongDoubleByte", Type("x" + Repeat("あ", 31)),
                               Numbered("x" + Repeat("\x82\xA0", 30))}),
    [](const testing::TestParamInfo<PrefixCase>& info) { return std::string(info.param.label); });

// Both questions: only Yes goes on; a gap cell that differs from a fresh one in its hit
// rectangles alone is not empty, and is generated over with its hit rectangles kept.
struct QuestionCase {
  const char* label;
  bool hitInGap;
  std::vector<std::string> replies;
  std::string prompts;  // transcript
  bool generates;
};

void PrintTo(const QuestionCase& c, std::ostream* out) { *out << c.label; }

class QuestionTest : public InterpolatorScriptTest,
                     public testing::WithParamInterface<QuestionCase> {};

TEST_P(QuestionTest, GoesOnOnlyOnYes) {
  const QuestionCase& c = GetParam();
  CellFileImage input = KeyCells();
  if (c.hitInGap) input.Hit(12, 1, 2, -3, -4, 30, 40);
  Write("in.mxb", input);
  CellFileImage expected = input;
  if (c.generates) AddGeneratedCells(expected, {"ab1", "ab2", "ab3"});
  RunWith("in.mxb",
          Select(10, 14) + Type("ab") + Interpolate(c.replies) + Show(kStartList) + Show(kEndList) +
              SaveAs("out.mxb"),
          c.prompts + ListState(kStartList, c.generates ? -1 : 10) +
              ListState(kEndList, c.generates ? -1 : 14) + Saved("out.mxb"),
          [&](const std::vector<Listing>&) { ExpectFile("out.mxb", expected); });
}

INSTANTIATE_TEST_SUITE_P(
    Interpolator, QuestionTest,
    testing::Values(
        QuestionCase{"SummaryNo", false, {"no"}, Summary(10, 14, 1, "no"), false},
        QuestionCase{"SummaryUnanswered", false, {}, Summary(10, 14, 1, "no (unanswered)"), false},
        QuestionCase{"GapNo", true, {"no"}, GapQuestion("no"), false},
        QuestionCase{"GapUnanswered", true, {}, GapQuestion("no (unanswered)"), false},
        QuestionCase{"GapYesSummaryNo",
                     true,
                     {"yes", "no"},
                     GapQuestion("yes") + Summary(10, 14, 1, "no"),
                     false},
        QuestionCase{"GapYesSummaryYes",
                     true,
                     {"yes", "yes"},
                     GapQuestion("yes") + Summary(10, 14, 1, "yes"),
                     true}),
    [](const testing::TestParamInfo<QuestionCase>& info) { return std::string(info.param.label); });

// The start group 100, 101: position 0 stepped from 100, position 1 from 101.
CellFileImage& StartGroup(CellFileImage& image) {
  image.Layer(100, 0, {.rect = 4, .x = 0, .scaleX = 2.0f}).Centre(100, 0, 0, 1).Name(100, "run");
  image.Layer(101, 0, {.rect = 6, .y = 0, .flags = 3}).Layer(101, 3, {.rect = 1, .angle = 0});
  return image;
}

CellFileImage& EndGroup(CellFileImage& image, int at) {
  image.Layer(at, 0, {.rect = 4, .x = 30, .scaleX = 0.7f}).Centre(at, -30, 60, 1);
  image.Layer(at + 1, 0, {.rect = 6, .y = -30, .flags = 3})
      .Layer(at + 1, 3, {.rect = 1, .angle = 45});
  return image;
}

// Steps 1 and 2 of 2 (divisor 3) into 102, 103 and 104, 105. The scale from 2.0 to 0.7f:
// (0x1.666666p-1 - 2) / 3 + 2 in double is 1.5666666030..., nearest float 0x1.91111p+0;
// two thirds give 1.1333333253..., nearest float 0x1.222222p+0.
void AddGeneratedGroups(CellFileImage& image) {
  image.Layer(102, 0, {.rect = 4, .x = 10, .scaleX = 0x1.91111p+0f}).Centre(102, -10, 20, 1);
  image.Layer(103, 0, {.rect = 6, .y = -10, .flags = 3}).Layer(103, 3, {.rect = 1, .angle = 15});
  image.Layer(104, 0, {.rect = 4, .x = 20, .scaleX = 0x1.222222p+0f}).Centre(104, -20, 40, 1);
  image.Layer(105, 0, {.rect = 6, .y = -20, .flags = 3}).Layer(105, 3, {.rect = 1, .angle = 30});
  image.Name(102, "g1").Name(104, "g2");
}

using GroupTest = InterpolatorScriptTest;

TEST_F(GroupTest, FillsWholeGroupsPositionByPosition) {
  CellFileImage input = Fresh();
  EndGroup(StartGroup(input), 106);
  // A name alone does not make a gap cell used, and only group heads are named.
  input.Name(103, "keep").Name(108, "next").Layer(108, 0, {.rect = 2, .x = 5});
  Write("in.mxb", input);
  CellFileImage expected = input;
  AddGeneratedGroups(expected);
  RunWith("in.mxb", Select(100, 106) + Type("g") + Interpolate({"yes"}) + SaveAs("out.mxb"),
          Summary(100, 106, 2, "yes") + Saved("out.mxb"),
          [&](const std::vector<Listing>&) { ExpectFile("out.mxb", expected); });
}

TEST_F(GroupTest, TestsButLeavesTheGapCellThatNoWholeGroupCovers) {
  CellFileImage input = Fresh();
  EndGroup(StartGroup(input), 107);
  input.Layer(106, 5, {.rect = 8, .x = 99}).Name(106, "spare");
  input.Name(109, "next").Layer(109, 0, {.rect = 2, .x = 5});
  Write("in.mxb", input);
  CellFileImage expected = input;
  AddGeneratedGroups(expected);
  RunWith("in.mxb", Select(107, 100) + Type("g") + Interpolate({"yes", "yes"}) + SaveAs("out.mxb"),
          GapQuestion("yes") + Summary(100, 107, 2, "yes") + Saved("out.mxb"),
          [&](const std::vector<Listing>&) { ExpectFile("out.mxb", expected); });
}

}  // namespace
}  // namespace interpolator_test
