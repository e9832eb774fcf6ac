/*
 * Checks the header scanner in two ways, both on streams made from strings by StreamOf. The table
 * cases run ScanDefinitions over a whole text and compare its count and every byte of every slot
 * with what the case expects. The comparison below them calls ScanDefinition one definition at a
 * time and sets each result beside that of fscanf, on random texts close to the header form. There
 * each side gets its own stream of the same text and runs until its first failed pass.
 */
#include "nameimporter/header_scan.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "nameimporter/importer.h"
#include "tests/nameimporter/header_stream.h"

namespace nameimporter {
namespace {

// Takes the whole array, zero bytes included, so a comparison also sees bytes left behind the
// terminator.
std::string SlotText(const CellName& slot) { return std::string(slot.text, sizeof slot.text); }

// Fills the name with zero bytes to the full slot size, the form SlotText returns. The name has to
// be shorter than the slot, since resize would cut a longer one without notice.
std::string Padded(const std::string& name) {
  std::string slot = name;
  slot.resize(kCellNameBytes, '\0');
  return slot;
}

// Code page 932 bytes of 歩 and き (a lead byte 0x95 and 0x82 each).
const std::string kAru = "\x95\xE0";
const std::string kKi = "\x82\xAB";

// count can exceed the size of names: a slot defined twice counts twice but appears once, with its
// last name.
struct ScanCase {
  const char* label;
  std::string text;
  int count;
  std::map<int, std::string> names;  // every other slot stays all zero
};

void PrintTo(const ScanCase& c, std::ostream* out) { *out << c.label; }

class ScanDefinitionsTest : public testing::TestWithParam<ScanCase> {};

TEST_P(ScanDefinitionsTest, TakesTheDefinitions) {
  const ScanCase& c = GetParam();
  HeaderFile file = StreamOf(c.text);
  ASSERT_TRUE(file);
  // Starts all zero, so a slot that the scanner wrote by mistake differs from the empty name
  // expected there.
  CellNameTable names{};
  EXPECT_EQ(ScanDefinitions(file.get(), names), c.count);
  for (int slot = 0; slot < kTableEntries; ++slot) {
    const auto expected = c.names.find(slot);
    EXPECT_EQ(SlotText(names[slot]), Padded(expected == c.names.end() ? "" : expected->second))
        << "slot " << slot;
  }
}

// The number is a string so that cases can write signs, leading zeros and values too large for an
// int.
std::string Line(const std::string& name, const std::string& number) {
  return "#define CELL_" + name + " " + number + "\n";
}

// The longest name a slot holds whole, with one byte left for the terminator.
const std::string k63(63, 'a');

// The expectations set three outcomes. Text that does not match ends the scan, and so does a
// number equal to the one taken last, which counts as -1 before anything is taken: 3, 3, 4 yields
// only the first. Other numbers outside 0 to 1023 are skipped without being remembered, so 5,
// 2000, 5 still stops at the second 5. In OutOfRangeSkipped, 4294967297 is 2^32 + 1 and would land
// in slot 1 if it were wrapped to 32 bits.
INSTANTIATE_TEST_SUITE_P(
    Headers, ScanDefinitionsTest,
    testing::Values(
        ScanCase{"EditorExport",
                 Line("a", "5") + Line("b", "12") + Line("Walk_" + kAru + kKi, "1023"),
                 3,
                 {{5, "a"}, {12, "b"}, {1023, "Walk_" + kAru + kKi}}},
        ScanCase{"EmptyFile", "", 0, {}},
        ScanCase{"CommentFirst", "// cells\n" + Line("a", "1"), 0, {}},
        ScanCase{"IncludeGuardFirst", "#ifndef CELLS_H\n#define CELLS_H\n" + Line("a", "1"), 0, {}},
        ScanCase{"PragmaFirst", "#pragma once\n" + Line("a", "1"), 0, {}},
        ScanCase{"EmptyLineFirst", "\n" + Line("a", "1"), 0, {}},
        ScanCase{"BlankFirst", " " + Line("a", "1"), 0, {}},
        ScanCase{"EmptyLinesBetween",
                 Line("a", "1") + "\n\n \t\n" + Line("b", "2") + "\r\n\f\v" + Line("c", "3"),
                 3,
                 {{1, "a"}, {2, "b"}, {3, "c"}}},
        ScanCase{"CrLfEndings",
                 "#define CELL_a 1\r\n#define CELL_b 2\r\n", 2, {{1, "a"}, {2, "b"}}},
        ScanCase{"NoFinalLineFeed", "#define CELL_a 7", 1, {{7, "a"}}},
        ScanCase{"StopsAtTheFirstOtherLine",
                 Line("a", "1") + "// more\n" + Line("b", "2"), 1, {{1, "a"}}},
        ScanCase{"ConsecutiveDuplicateStops",
                 Line("a", "3") + Line("b", "3") + Line("c", "4"), 1, {{3, "a"}}},
        ScanCase{"RepeatedLaterReplacesAndCounts",
                 Line("Walk1", "12") + Line("W", "13") + Line("X", "12"),
                 3,
                 {{12, "X"}, {13, "W"}}},
        ScanCase{"MinusOneFirstStops", Line("a", "-1") + Line("b", "2"), 0, {}},
        ScanCase{"OutOfRangeSkipped",
                 Line("a", "1024") + Line("b", "-5") + Line("c", "7") +
                     Line("d", "99999999999999999999999") + Line("e", "-2147483649") +
                     Line("f", "4294967297") + Line("g", "8"),
                 2,
                 {{7, "c"}, {8, "g"}}},
        // A skipped definition is not the number taken last: 5 again still stops.
        ScanCase{"SkippedIsNotRemembered",
                 Line("a", "5") + Line("b", "2000") + Line("c", "5"), 1, {{5, "a"}}},
        ScanCase{"MinusOneAfterSkippedStops",
                 Line("a", "4000") + Line("b", "-1") + Line("c", "3"), 0, {}},
        ScanCase{"SignsAndLeadingZeros",
                 Line("a", "+7") + Line("b", "008") + Line("c", "-0") + Line("d", "+0012"),
                 4,
                 {{7, "a"}, {8, "b"}, {0, "c"}, {12, "d"}}},
        ScanCase{"DoubleSignStops", Line("a", "+-3"), 0, {}},
        ScanCase{"SignThenBlankStops", Line("a", "- 3"), 0, {}},
        ScanCase{"DigitsThenLetters", "#define CELL_a 12abc\n" + Line("b", "2"), 1, {{12, "a"}}},
        ScanCase{"TwoBlanksAfterDefine", "#define  CELL_a 1\n", 1, {{1, "a"}}},
        ScanCase{"NoBlankAfterDefine", "#defineCELL_a 1\n", 1, {{1, "a"}}},
        ScanCase{"OtherWhiteSpace", "#define\tCELL_a\t\t2\n#define\nCELL_b\n3\n", 2,
                 {{2, "a"}, {3, "b"}}},
        ScanCase{"BlankInsideDefine", "# define CELL_a 1\n", 0, {}},
        ScanCase{"LowerCasePrefix", "#define cell_a 1\n", 0, {}},
        // %s skips the blank after CELL_ and takes "1" as the name; then no number follows.
        ScanCase{"EmptyNameTakesTheNumber", "#define CELL_ 1\n" + Line("b", "2"), 0, {}},
        ScanCase{"NameWithABlankStops", Line("my name", "3"), 0, {}},
        ScanCase{"NameUpToANulByte", std::string("#define CELL_a\0b 3\n", 19), 1, {{3, "a"}}},
        ScanCase{"Name63Whole", Line(k63, "1"), 1, {{1, k63}}},
        ScanCase{"Name64Cut", Line(k63 + "b", "1"), 1, {{1, k63}}},
        ScanCase{"Name200Cut", Line(std::string(200, 'z'), "1"), 1, {{1, std::string(63, 'z')}}},
        // A double-byte character on bytes 62 and 63 does not fit: the cut falls before it.
        ScanCase{"DoubleByteStraddlingCut",
                 Line(std::string(62, 'a') + kAru + "b", "1"), 1, {{1, std::string(62, 'a')}}},
        ScanCase{"DoubleByteEndingAt63",
                 Line(std::string(61, 'a') + kAru + "b", "1"), 1,
                 {{1, std::string(61, 'a') + kAru}}},
        ScanCase{"DoubleBytesThroughout",
                 Line([] {
                   // Forty two-byte characters make 80 bytes, well past the slot.
                   std::string name;
                   for (int i = 0; i < 40; ++i) name += kKi;
                   return name;
                 }(), "2"),
                 1,
                 {{2, [] {
                     // 31 characters fill 62 bytes. The 32nd would need 64, so byte 63 stays zero
                     // rather than holding half a character.
                     std::string name;
                     for (int i = 0; i < 31; ++i) name += kKi;
                     return name;
                   }()}}},
        // A name of exactly 63 bytes is kept as written, even ending in a lead byte.
        ScanCase{"Name63EndingInLeadByte", Line(std::string(62, 'a') + "\x95", "1"), 1,
                 {{1, std::string(62, 'a') + "\x95"}}}),
    [](const testing::TestParamInfo<ScanCase>& info) { return std::string(info.param.label); });

// The definition of slot 5 in between is needed: two definitions of 4 in a row would end the scan
// before "S" was stored.
TEST(ScanDefinitionsTest, SlotKeepsOnlyTheLastName) {
  // A shorter name replaces a longer one completely: no bytes of the old name remain.
  HeaderFile file = StreamOf(Line("LongerName", "4") + Line("x", "5") + Line("S", "4"));
  CellNameTable names{};
  // Filler other than zero shows up any byte that the scanner fails to overwrite.
  std::memset(names[4].text, 'q', sizeof names[4].text);
  EXPECT_EQ(ScanDefinitions(file.get(), names), 3);
  EXPECT_EQ(SlotText(names[4]), Padded("S"));
}

TEST(ScanDefinitionsTest, LeavesUndefinedSlotsAlone) {
  HeaderFile file = StreamOf(Line("a", "1"));
  CellNameTable names{};
  // Slot 2 is not defined by the header, so its old name must survive; the scanner may not clear
  // the table first.
  std::memcpy(names[2].text, "old", 3);
  EXPECT_EQ(ScanDefinitions(file.get(), names), 1);
  EXPECT_EQ(SlotText(names[2]), Padded("old"));
}

// ---------------------------------------------------------------------------------------------
// The scanner against the C runtime's fscanf with the same format, pass by pass.

struct Pass {
  // A failed pass keeps these defaults on both sides, so comparing it checks nothing beyond the
  // failure itself.
  bool ok = false;
  std::string name;
  long long number = 0;
  long position = 0;  // where the stream stands after a successful pass
};

std::vector<Pass> PassesOfFscanf(const std::string& text) {
  std::vector<Pass> passes;
  HeaderFile file = StreamOf(text);
  // %s has no width here, so the buffer must take the longest possible token: the whole text and
  // its terminator.
  std::vector<char> name(text.size() + 1);
  for (;;) {
    int number = 0;
    Pass pass;
    // Both conversions must succeed; a result of 1 means a name without a number. A blank in the
    // format matches any run of white space, even none, and the final \n likewise swallows empty
    // lines, which leaves the stream at the next definition.
    pass.ok = std::fscanf(file.get(), "#define CELL_%s %d\n", name.data(), &number) == 2;
    if (pass.ok) {
      pass.name = name.data();
      pass.number = number;
      pass.position = std::ftell(file.get());
    }
    passes.push_back(pass);
    if (!pass.ok) return passes;
  }
}

std::vector<Pass> PassesOfScanner(const std::string& text) {
  std::vector<Pass> passes;
  HeaderFile file = StreamOf(text);
  HeaderDefinition definition;
  for (;;) {
    Pass pass;
    pass.ok = ScanDefinition(file.get(), definition);
    if (pass.ok) {
      pass.name = definition.name;
      EXPECT_EQ(definition.nameLength, definition.name.size());
      pass.number = definition.number;
      // Equal offsets show that the scanner consumed exactly as much as fscanf, including the
      // white space after the number.
      pass.position = std::ftell(file.get());
    }
    passes.push_back(pass);
    if (!pass.ok) return passes;
  }
}

// Text near the header form: definition lines whose every piece is usually right and
// sometimes a near miss (a missing blank, a stray sign, white space of another kind, a
// double-byte name, a lone lead byte), now and then cut short.
std::string NearHeaderText(std::mt19937& random) {
  // Plain remainders of the engine's output are used because the standard fixes what mt19937
  // yields, while the results of its distributions differ between libraries. A fixed seed thus
  // gives the same texts everywhere.
  const auto chance = [&](int percent) { return static_cast<int>(random() % 100) < percent; };
  const auto one = [&](const std::vector<std::string>& choices) {
    return choices[random() % choices.size()];
  };
  // Gives from 0 to most characters, so a separator may vanish and join its neighbours.
  const auto space = [&](int most) {
    std::string blanks;
    for (int n = static_cast<int>(random() % (most + 1)); n > 0; --n) {
      blanks += one({" ", "\t", "\n", "\r", "\v", "\f"});
    }
    return blanks;
  };
  std::string text;
  // Counts down to 0 inclusive, which makes one to six lines.
  for (int lines = static_cast<int>(random() % 6); lines >= 0; --lines) {
    text += chance(90) ? "#define" : one({"#defin", "# define", "define", "#DEFINE", ""});
    text += chance(80) ? " " : space(3);
    text += chance(90) ? "CELL_" : one({"CELL", "cell_", "CEL_", "CELL__"});
    if (chance(10)) text += space(2);
    for (int n = static_cast<int>(random() % 6); n > 0; --n) {
      text += one({"a", "Walk", "_", "1", kAru, kKi, "\x81", "#", "+", "-"});
    }
    text += chance(85) ? " " : space(3);
    if (chance(30)) text += one({"+", "-", "+-", "--"});
    // At most five "1" pieces and four digits can stand in a row, so a number has nine digits at
    // most and fits an int, as %d requires.
    for (int n = static_cast<int>(random() % 5); n > 0; --n) {
      text += static_cast<char>('0' + random() % 10);
    }
    if (chance(10)) text += one({"x", "#", "a", kAru});
    text += chance(80) ? "\n" : space(3);
  }
  // The new length runs from 0 to the full size, so the cut can leave nothing or fall inside a
  // double-byte character.
  if (chance(10)) text.resize(random() % (text.size() + 1));
  return text;
}

TEST(ScanDefinitionTest, MatchesFscanfOnNearHeaderText) {
  std::mt19937 random(20240611);
  int taken = 0;
  for (int round = 0; round < 1500; ++round) {
    const std::string text = NearHeaderText(random);
    const std::vector<Pass> expected = PassesOfFscanf(text);
    const std::vector<Pass> got = PassesOfScanner(text);
    // Each list ends with its only failed pass, so equal sizes mean both sides took the same
    // number of definitions. This must hold before expected[i] is read below.
    ASSERT_EQ(got.size(), expected.size()) << testing::PrintToString(text);
    for (size_t i = 0; i < got.size(); ++i) {
      ASSERT_EQ(got[i].ok, expected[i].ok) << "pass " << i << testing::PrintToString(text);
      ASSERT_EQ(got[i].name, expected[i].name) << "pass " << i << testing::PrintToString(text);
      ASSERT_EQ(got[i].number, expected[i].number) << testing::PrintToString(text);
      ASSERT_EQ(got[i].position, expected[i].position) << testing::PrintToString(text);
      if (got[i].ok) ++taken;
    }
  }
  // Guards against a hollow success, where both sides agree only because nearly every text fails
  // at once.
  EXPECT_GT(taken, 500);  // the texts did reach the end of the format often
}

}  // namespace
}  // namespace nameimporter
