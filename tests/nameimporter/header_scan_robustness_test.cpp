// The scanner on hostile headers: every cut of a good header, huge tokens, many lines,
// random bytes. It must stay within its slots and take what the format gives.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "nameimporter/header_scan.h"
#include "nameimporter/importer.h"
#include "tests/nameimporter/header_stream.h"

namespace nameimporter {
namespace {

// Every slot still ends in its zero byte.
void ExpectTerminated(const CellNameTable& names) {
  for (int slot = 0; slot < kTableEntries; ++slot) {
    ASSERT_EQ(names[slot].text[kCellNameBytes - 1], '\0') << "slot " << slot;
  }
}

TEST(HeaderScanRobustnessTest, EveryCutTakesTheDefinitionsThatReachedTheirNumber) {
  // Lines "#define CELL_n<i> <3i>"; a line counts once the first digit of its number is in.
  std::string header;
  std::vector<size_t> firstDigit;
  for (int i = 0; i < 60; ++i) {
    header += "#define CELL_n" + std::to_string(i) + " ";
    firstDigit.push_back(header.size());
    header += std::to_string(3 * i) + "\n";
  }
  for (size_t length = 0; length <= header.size(); ++length) {
    HeaderFile file = StreamOf(header.substr(0, length));
    CellNameTable names{};
    int expected = 0;
    for (const size_t digit : firstDigit) expected += length > digit ? 1 : 0;
    ASSERT_EQ(ScanDefinitions(file.get(), names), expected) << "length " << length;
    if (expected > 0) {
      // The last line taken carries its whole name, under whatever part of its number
      // arrived.
      const size_t digit = firstDigit[expected - 1];
      const std::string number = header.substr(digit, std::min(length, header.size()) - digit);
      const int slot = std::stoi(number);
      EXPECT_EQ(std::string(names[slot].text), "n" + std::to_string(expected - 1))
          << "length " << length;
    }
  }
}

TEST(HeaderScanRobustnessTest, HugeTokensAndManyLines) {
  struct Case {
    std::string text;
    int count;
  };
  std::string alternating;
  for (int i = 0; i < 20000; ++i)
    alternating += i % 2 ? "#define CELL_b 2\n" : "#define CELL_a 1\n";
  const std::vector<Case> cases = {
      {"#define CELL_" + std::string(3 << 20, 'n') + " 4\n", 1},
      {"#define CELL_a" + std::string(1 << 20, ' ') + "4" + std::string(1 << 20, '\n'), 1},
      {"#define CELL_a " + std::string(1 << 20, '0') + "9\n", 1},
      {"#define CELL_a " + std::string(1 << 20, '9') + "\n", 0},
      {"#define CELL_a -" + std::string(1 << 20, '9') + "\n#define CELL_b 3\n", 1},
      {alternating, 20000},
      {std::string(1 << 20, '#'), 0},
      {std::string(1 << 20, '\0'), 0},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    HeaderFile file = StreamOf(cases[i].text);
    CellNameTable names{};
    EXPECT_EQ(ScanDefinitions(file.get(), names), cases[i].count) << "case " << i;
    ExpectTerminated(names);
  }
}

TEST(HeaderScanRobustnessTest, RandomBytesStayWithinTheSlots) {
  std::mt19937 random(4242);
  const std::string alphabet = "#defineCELL_ \t\n\r\v\f0123456789+-abc\x81\x95\xE0\xFC\xFF";
  for (int round = 0; round < 300; ++round) {
    std::string text = round % 2 ? "#define CELL_" : "";
    const size_t length = random() % 3000;
    for (size_t i = 0; i < length; ++i) {
      text += random() % 4 ? alphabet[random() % alphabet.size()] : static_cast<char>(random());
    }
    HeaderFile file = StreamOf(text);
    CellNameTable names{};
    const int count = ScanDefinitions(file.get(), names);
    EXPECT_GE(count, 0);
    EXPECT_LE(static_cast<size_t>(count), text.size() / 14);  // a definition takes 14 bytes
    ExpectTerminated(names);
  }
}

}  // namespace
}  // namespace nameimporter
