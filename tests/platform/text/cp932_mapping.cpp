/*
 * Feeds a decoder and an encoder a fixed series of inputs and folds each input and its result into
 * one 64-bit hash. The two generators build the texts and hand them one by one to a callback;
 * Digest passes callbacks that run the codec and hash what it returns. Random texts come from
 * generators seeded with constants, so each run visits the same texts in the same order. The hash
 * depends on that order, so changing a seed, a range, a loop count or the sequence of draws gives
 * another digest even for an unchanged codec.
 */
#include "tests/platform/text/cp932_mapping.h"

#include <iterator>
#include <random>

namespace cp932_mapping {
namespace {

// Far above the four bytes of the longest text visited with it. The limit is hashed too, so
// another value here changes the digest.
constexpr size_t kNoLimit = 1000;

// Does not check for surrogates, so callers keep them out. U+3042 takes the three-byte branch and
// gives E3 81 82.
std::string Utf8(uint32_t codePoint) {
  std::string out;
  if (codePoint < 0x80) {
    out += static_cast<char>(codePoint);
  } else if (codePoint < 0x800) {
    out += static_cast<char>(0xC0 | codePoint >> 6);
    out += static_cast<char>(0x80 | (codePoint & 0x3F));
  } else if (codePoint < 0x10000) {
    out += static_cast<char>(0xE0 | codePoint >> 12);
    out += static_cast<char>(0x80 | (codePoint >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (codePoint & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | codePoint >> 18);
    out += static_cast<char>(0x80 | (codePoint >> 12 & 0x3F));
    out += static_cast<char>(0x80 | (codePoint >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (codePoint & 0x3F));
  }
  return out;
}

// mt19937's output is the same everywhere (its distributions are not), so the random texts
// and the digest are too.
uint32_t Pick(std::mt19937& random, uint32_t first, uint32_t last) {
  // Both bounds are included: 3 and 16 give a remainder of 0 to 13, plus 3. Each call draws one
  // number, so an added or dropped call shifts all later texts.
  return first + static_cast<uint32_t>(random() % (last - first + 1));
}

// A random character of code page 932's ranges (kana, kanji, the NEC and IBM extensions,
// the user-defined area), one without a form, a tag character, or a broken sequence.
std::string RandomPiece(std::mt19937& random) {
  static constexpr std::string_view kBroken[] = {
      "\x80", "\xC3", "\xE3\x81", "\xF0\x9F\x98", "\xC0\xAF", "\xED\xA0\x80", "\xFF"};
  static constexpr uint32_t kRanges[][2] = {
      {0x20, 0x7E},     {0xFF61, 0xFF9F}, {0x3000, 0x30FF}, {0x4E00, 0x9FFF},   {0x2100, 0x2312},
      {0xE000, 0xE757}, {0xF900, 0xFFEF}, {0xA0, 0x45F},    {0xE0000, 0xE007F}, {0x1F600, 0x1F64F}};
  // The upper bound is one past the last range, and that extra value selects a broken sequence.
  const uint32_t which = Pick(random, 0, std::size(kRanges));
  if (which == std::size(kRanges)) return std::string(kBroken[Pick(random, 0, 6)]);
  uint32_t codePoint = Pick(random, kRanges[which][0], kRanges[which][1]);
  if (codePoint >= 0xD800 && codePoint <= 0xDFFF) codePoint = 0xFFFD;
  return Utf8(codePoint);
}

class Fnv1a {
 public:
  // The length goes in first, so that "ab" then "c" hashes differently from "a" then "bc".
  void Add(std::string_view bytes) {
    Add(bytes.size());
    for (const char c : bytes) Byte(static_cast<unsigned char>(c));
  }
  void Add(uint64_t value) {
    // Shifting takes the lowest byte first whatever the machine's byte order.
    for (int i = 0; i < 8; ++i) Byte(static_cast<unsigned char>(value >> (8 * i)));
  }
  uint64_t value() const { return hash_; }

 private:
  void Byte(unsigned char byte) {
    hash_ ^= byte;
    hash_ *= 0x100000001B3u;
  }
  uint64_t hash_ = 0xCBF29CE484222325u;
};

}  // namespace

void ForEachDecodeInput(const std::function<void(std::string_view bytes)>& visit) {
  for (int first = 0; first < 256; ++first) {
    const char one[] = {static_cast<char>(first)};
    // The view points into a local array, so a visitor must not keep it. The length is explicit
    // because the byte can be zero.
    visit(std::string_view(one, 1));
    for (int second = 0; second < 256; ++second) {
      const char two[] = {static_cast<char>(first), static_cast<char>(second)};
      visit(std::string_view(two, 2));
    }
  }
  // Longer texts, mostly of lead and trail bytes.
  std::mt19937 random(932);
  for (int n = 0; n < 20000; ++n) {
    std::string bytes(Pick(random, 3, 16), '\0');
    for (char& c : bytes) {
      const uint32_t kind = Pick(random, 0, 3);
      // No branch gives a zero byte, which would end the text early for a decoder that stops at
      // the terminator.
      c = static_cast<char>(kind == 0   ? Pick(random, 1, 255)
                            : kind == 1 ? Pick(random, 0x81, 0x9F)
                            : kind == 2 ? Pick(random, 0xE0, 0xFC)
                                        : Pick(random, 0x40, 0xFC));
    }
    visit(bytes);
  }
}

void ForEachEncodeInput(const std::function<void(std::string_view utf8, size_t maxBytes)>& visit) {
  for (uint32_t codePoint = 0; codePoint <= 0x10FFFF; ++codePoint) {
    // Goes from 0xD7FF straight to 0xE000, which is itself visited, as surrogates are not scalar
    // values.
    if (codePoint == 0xD800) codePoint = 0xE000;
    visit(Utf8(codePoint), kNoLimit);
  }
  for (int first = 0; first < 256; ++first) {
    const char one[] = {static_cast<char>(first)};
    visit(std::string_view(one, 1), kNoLimit);
    for (int second = 0; second < 256; ++second) {
      const char two[] = {static_cast<char>(first), static_cast<char>(second)};
      visit(std::string_view(two, 2), kNoLimit);
    }
  }
  // Combined, these give overlong forms (E0 9F), surrogates (ED A0) and values past U+10FFFF (F4
  // 90).
  static constexpr unsigned char kEdges[] = {0x00, 0x41, 0x7F, 0x80, 0x8F, 0x90, 0x9F,
                                             0xA0, 0xBF, 0xC0, 0xC1, 0xC2, 0xDF, 0xE0,
                                             0xE3, 0xED, 0xEF, 0xF0, 0xF4, 0xF5, 0xFF};
  for (const unsigned char a : kEdges) {
    for (const unsigned char b : kEdges) {
      for (const unsigned char c : kEdges) {
        const char three[] = {static_cast<char>(a), static_cast<char>(b), static_cast<char>(c)};
        visit(std::string_view(three, 3), kNoLimit);
        for (const unsigned char d : kEdges) {
          const char four[] = {static_cast<char>(a), static_cast<char>(b), static_cast<char>(c),
                               static_cast<char>(d)};
          visit(std::string_view(four, 4), kNoLimit);
        }
      }
    }
  }
  // No piece is longer in code page 932 than in UTF-8, so the limits up to one past the
  // UTF-8 length cover every cut.
  std::mt19937 random(65001);
  for (int n = 0; n < 3000; ++n) {
    std::string utf8;
    for (uint32_t pieces = Pick(random, 1, 8); pieces > 0; --pieces) utf8 += RandomPiece(random);
    for (size_t limit = 0; limit <= utf8.size() + 1; ++limit) visit(utf8, limit);
  }
}

uint64_t Digest(DecodeFunction decode, EncodeFunction encode) {
  Fnv1a hash;
  ForEachDecodeInput([&](std::string_view bytes) {
    hash.Add(bytes);
    hash.Add(decode(bytes));
  });
  ForEachEncodeInput([&](std::string_view utf8, size_t maxBytes) {
    hash.Add(utf8);
    // The same text comes with many limits, so the limit is part of the input.
    hash.Add(maxBytes);
    hash.Add(encode(utf8, maxBytes));
  });
  return hash.value();
}

}  // namespace cp932_mapping
