#include "platform/text/cp932.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace {

using text::Cp932PrefixLength;
using text::DecodeCp932;
using text::EncodeCp932;
using text::IsCp932LeadByte;

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD
constexpr size_t kNoLimit = 1000;

std::string Bytes(int lead, int trail) {
  return {static_cast<char>(lead), static_cast<char>(trail)};
}

// Codes whose character has a second code in code page 932. Encoding picks the one the
// desktop picks, so these come back as the other code, with the same text:
// NEC row 13 symbols also in row 2, the NEC-selected IBM extensions (rows 0xED, 0xEE) also
// at 0xFA..0xFC, and IBM extension symbols also in row 2 or NEC row 13.
bool HasPreferredTwin(int lead, int trail) {
  const int code = lead << 8 | trail;
  switch (code) {
    case 0x8790:
    case 0x8791:
    case 0x8792:
    case 0x8795:
    case 0x8796:
    case 0x8797:
    case 0x879A:
    case 0x879B:
    case 0x879C:
      return true;
    default:
      break;
  }
  if (code >= 0xED40 && code <= 0xEEFC) return true;
  return (code >= 0xFA4A && code <= 0xFA54) || (code >= 0xFA58 && code <= 0xFA5B);
}

TEST(Cp932RoundTrip, EveryDoubleByteCharacterComesBackAsItsBytes) {
  int decoded = 0;
  for (int lead = 0x80; lead <= 0xFF; ++lead) {
    for (int trail = 0x00; trail <= 0xFF; ++trail) {
      if (trail == 0) continue;  // the terminator ends the text before it
      const std::string bytes = Bytes(lead, trail);
      const std::string shown = DecodeCp932(bytes);
      if (shown.find(kReplacement) != std::string::npos || shown.size() != 3) continue;
      ++decoded;
      EXPECT_TRUE(IsCp932LeadByte(static_cast<unsigned char>(lead))) << std::hex << lead;
      const std::string stored = EncodeCp932(shown, kNoLimit);
      if (HasPreferredTwin(lead, trail)) {
        EXPECT_NE(stored, bytes) << std::hex << lead << trail;
        EXPECT_EQ(DecodeCp932(stored), shown) << std::hex << lead << trail;
      } else {
        EXPECT_EQ(stored, bytes) << std::hex << lead << ' ' << trail;
      }
    }
  }
  // JIS X 0208, the NEC and IBM extensions and the user-defined area.
  EXPECT_GT(decoded, 9000);
}

TEST(Cp932RoundTrip, TwinsEncodeToTheDesktopsChoice) {
  struct Case {
    int code, preferred;
  } cases[] = {{0x8790, 0x81E0}, {0x879A, 0x81E6}, {0xED40, 0xFA5C},
               {0xFA4A, 0x8754}, {0xFA54, 0x81CA}, {0xEEF9, 0x81CA}};
  for (const Case& c : cases) {
    const std::string stored = EncodeCp932(DecodeCp932(Bytes(c.code >> 8, c.code & 0xFF)), 2);
    EXPECT_EQ(stored, Bytes(c.preferred >> 8, c.preferred & 0xFF)) << std::hex << c.code;
  }
}

TEST(Cp932RoundTrip, SingleBytes) {
  for (int byte = 0x01; byte <= 0xFF; ++byte) {
    const std::string bytes(1, static_cast<char>(byte));
    const std::string shown = DecodeCp932(bytes);
    const bool valid = byte <= 0x7F || (byte >= 0xA1 && byte <= 0xDF);
    if (valid) {
      EXPECT_EQ(EncodeCp932(shown, 1), bytes) << std::hex << byte;
    } else {
      EXPECT_EQ(shown, kReplacement) << std::hex << byte;
    }
  }
}

// Texts of the system's own messages and labels, and typical names, with their bytes.
TEST(Cp932RoundTrip, MessagesAndNames) {
  struct Case {
    std::string_view utf8, cp932;
  } cases[] = {
      {"ﾌｧｲﾙが開けなかった",
       "\xCC\xA7\xB2\xD9\x82\xAA\x8A\x4A\x82\xAF\x82\xC8\x82\xA9\x82\xC1\x82\xBD"},
      {"＜＞", "\x81\x83\x81\x84"},
      {"～", "\x81\x60"},
      {"ｰ", "\xB0"},
      {"ソ表", "\x83\x5C\x95\x5C"},
      {"ｱﾝﾁｬﾝ_01", "\xB1\xDD\xC1\xAC\xDD_01"},
      {"読込に失敗しました",
       "\x93\xC7\x8D\x9E\x82\xC9\x8E\xB8\x94\x73\x82\xB5\x82\xDC\x82\xB5\x82\xBD"},
      {"データ(*.mxb)", "\x83\x66\x81\x5B\x83\x5E(*.mxb)"},
      {"C/C++ヘッダファイル(*.h)",
       "C/C++\x83\x77\x83\x62\x83\x5F\x83\x74\x83\x40\x83\x43\x83\x8B(*.h)"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EncodeCp932(c.utf8, kNoLimit), c.cp932) << c.utf8;
    EXPECT_EQ(DecodeCp932(c.cp932), c.utf8) << c.utf8;
  }
}

// Other spellings of the same signs, as other systems type them, are stored as the desktop
// stores its own.
TEST(Cp932Encode, OtherFormsOfTheSameSign) {
  EXPECT_EQ(EncodeCp932("\xE3\x80\x9C", 2), "\x81\x60");  // U+301C wave dash
  EXPECT_EQ(EncodeCp932("\xE2\x80\x96", 2), "\x81\x61");  // U+2016 double vertical line
  EXPECT_EQ(EncodeCp932("\xE2\x88\x92", 2), "\x81\x7C");  // U+2212 minus sign
}

TEST(Cp932Encode, NoFormAndBrokenUtf8BecomeQuestionMarks) {
  struct Case {
    std::string_view utf8, cp932;
  } cases[] = {
      {"caf\xC3\xA9", "caf?"},  // é has no form
      {"a\xF0\x9F\x98\x80"
       "b",
       "a?b"},                // nor has an emoji
      {"\xEF\xBF\xBD", "?"},  // nor U+FFFD
      {"a\xFF"
       "b",
       "a?b"},  // a byte that starts nothing
      {"a\x80\x80"
       "b",
       "a??b"},           // stray continuation bytes
      {"\xE3\x81", "?"},  // cut short at the end
      {"\xE3\x81"
       "A",
       "?A"},                   // cut short before an ASCII letter
      {"\xC0\xAF", "??"},       // overlong
      {"\xED\xA0\x80", "???"},  // a surrogate
      {"\xE3\x81\x82\xC3\xA9\xE3\x81\x84", "\x82\xA0?\x82\xA2"},
  };
  for (const Case& c : cases) EXPECT_EQ(EncodeCp932(c.utf8, kNoLimit), c.cp932) << c.utf8;
}

TEST(Cp932Encode, CutAtTheLimitFallsBetweenCharacters) {
  struct Case {
    std::string_view utf8;
    size_t maxBytes;
    std::string_view cp932;
  } cases[] = {
      {"あいう", 5, "\x82\xA0\x82\xA2"},
      {"あいう", 1, ""},
      {"aあ", 2, "a"},
      {"ｱｲｳ", 2, "\xB1\xB2"},
      {"ぁぁ", 3, "\x82\x9F"},  // the trail byte 0x9F is also a lead byte
      {"abc", 0, ""},
      {"ab\xC3\xA9", 3, "ab?"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EncodeCp932(c.utf8, c.maxBytes), c.cp932) << c.utf8 << ' ' << c.maxBytes;
  }
}

TEST(Cp932Encode, EveryLimitGivesAWholeCharacterPrefix) {
  const std::string_view name =
      "ｷｬﾗ_歩き～ソ表ぁ\xC3\xA9"
      "end";
  const std::string full = EncodeCp932(name, kNoLimit);
  for (size_t limit = 0; limit <= full.size() + 1; ++limit) {
    const std::string cut = EncodeCp932(name, limit);
    EXPECT_LE(cut.size(), limit);
    EXPECT_EQ(full.compare(0, cut.size(), cut), 0) << limit;
    EXPECT_EQ(DecodeCp932(cut).find(kReplacement), std::string::npos) << limit;
    EXPECT_GE(cut.size() + 1, std::min(limit, full.size())) << limit;  // cut by one byte at most
  }
}

TEST(Cp932Decode, BrokenBytesBecomeReplacementCharacters) {
  const std::string r(kReplacement);
  struct Case {
    std::string_view cp932;
    std::string utf8;
  } cases[] = {
      {"A\x81", "A" + r},  // a lead byte cut off at the end
      {"\x81\x20"
       "b",
       r + " b"},  // a lead byte before a byte that cannot follow it
      {"\x80"
       "a",
       r + "a"},
      {"\xFD\xFE\xFF", r + r + r},
      {"\x85\x40"
       "a",
       r + "a"},  // an unassigned pair is one unknown character
      {"\x82\xA0\xA0\x82\xA2", "あ" + r + "い"},
  };
  for (const Case& c : cases) EXPECT_EQ(DecodeCp932(c.cp932), c.utf8);
}

TEST(Cp932Decode, StopsAtTheTerminatorAndTheEndOfTheField) {
  EXPECT_EQ(DecodeCp932(std::string_view("ab\0cd", 5)), "ab");
  EXPECT_EQ(DecodeCp932(std::string_view("\x82\xA0\0\x82\xA2", 5)), "あ");
  // The field ends after the lead byte; the byte behind it in memory is not part of it.
  const char memory[] = "\x82\xA0\x82\xA2";
  EXPECT_EQ(DecodeCp932(std::string_view(memory, 3)), "あ" + std::string(kReplacement));
  EXPECT_EQ(DecodeCp932(std::string_view(memory, 0)), "");
  // A long text in one call.
  std::string many;
  for (int i = 0; i < 2000; ++i) many += "\x82\xA0";
  std::string expected;
  for (int i = 0; i < 2000; ++i) expected += "あ";
  EXPECT_EQ(DecodeCp932(many), expected);
}

TEST(Cp932Bytes, LeadBytes) {
  struct Case {
    int byte;
    bool lead;
  } cases[] = {{0x40, false}, {0x80, false}, {0x81, true}, {0x9F, true}, {0xA0, false},
               {0xA1, false}, {0xDF, false}, {0xE0, true}, {0xFC, true}, {0xFD, false}};
  for (const Case& c : cases) {
    EXPECT_EQ(IsCp932LeadByte(static_cast<unsigned char>(c.byte)), c.lead) << std::hex << c.byte;
  }
}

TEST(Cp932Bytes, PrefixLength) {
  struct Case {
    std::string_view bytes;
    size_t maxBytes, length;
  } cases[] = {
      {"\x82\xA0\x82\xA2", 3, 2},
      {"\x82\xA0\x82\xA2", 4, 4},
      {"\x82\xA0\x82\xA2", 9, 4},
      {"a\x82\xA0", 2, 1},
      {"\xB1\xB2", 1, 1},  // half-width katakana are single bytes
      {"\x83\x5C\x81\x5B", 1, 0},
      {"\x82\x9F\x82\x9F", 3, 2},  // trail bytes in the lead range
      {"\x82\x9F\x82\x9F", 2, 2},
      {"ab\x82", 5, 2},  // an unfinished character is left out
      {"", 5, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Cp932PrefixLength(c.bytes, c.maxBytes), c.length) << c.maxBytes;
  }
}

}  // namespace
