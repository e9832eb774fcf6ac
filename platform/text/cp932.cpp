#include "platform/text/cp932.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "platform/text/utf8.h"

namespace text {
namespace {

// The codec is one set of tables, made from glibc's CP932 converter (make_cp932_table.py),
// so that every system stores and shows the same bytes as the same text.
struct EncodeEntry {
  uint16_t codePoint;
  uint16_t code;  // a single byte below 0x100, else lead byte << 8 | trail byte
};

struct CodePointRange {
  uint32_t first, last;
};

#include "platform/text/cp932_table.inc"

constexpr uint16_t kNone = 0xFFFF;
constexpr unsigned kFirstTrail = 0x40, kLastTrail = 0xFC;
constexpr char kReplacementUtf8[] = "\xEF\xBF\xBD";  // U+FFFD

bool IsTrailByte(unsigned char byte) {
  return (byte >= 0x40 && byte <= 0x7E) || (byte >= 0x80 && byte <= 0xFC);
}

// kBlockStart[b]: the index of the first entry of kEncode at or after code point b << 8; the
// entries of block b end at kBlockStart[b + 1].
constexpr auto kBlockStart = [] {
  std::array<uint16_t, 257> starts{};
  size_t entry = 0;
  for (uint32_t block = 0; block <= 256; ++block) {
    while (entry < std::size(kEncode) && kEncode[entry].codePoint >> 8 < block) ++entry;
    starts[block] = static_cast<uint16_t>(entry);
  }
  return starts;
}();
static_assert(std::size(kEncode) < 0x10000);
// The look-up needs sorted, distinct keys; EncodeCp932 sizes its buffer by an ASCII
// character having a single-byte code.
static_assert([] {
  for (size_t i = 0; i < std::size(kEncode); ++i) {
    if (i > 0 && kEncode[i - 1].codePoint >= kEncode[i].codePoint) return false;
    if (kEncode[i].codePoint < 0x80 && kEncode[i].code > 0xFF) return false;
  }
  return true;
}());

// Writes the UTF-8 form of a BMP code point at out; returns the end.
char* PutUtf8(uint16_t codePoint, char* out) {
  if (codePoint < 0x80) {
    *out++ = static_cast<char>(codePoint);
  } else if (codePoint < 0x800) {
    *out++ = static_cast<char>(0xC0 | codePoint >> 6);
    *out++ = static_cast<char>(0x80 | (codePoint & 0x3F));
  } else {
    *out++ = static_cast<char>(0xE0 | codePoint >> 12);
    *out++ = static_cast<char>(0x80 | (codePoint >> 6 & 0x3F));
    *out++ = static_cast<char>(0x80 | (codePoint & 0x3F));
  }
  return out;
}

// Writes the code page 932 form of a scalar value at out and returns the end: its code,
// nothing for a code point glibc leaves out, '?' when it has no form.
char* PutCp932(uint32_t codePoint, char* out) {
  if (codePoint > 0xFFFF) {
    for (const CodePointRange& range : kDropped) {
      if (codePoint >= range.first && codePoint <= range.last) return out;
    }
    *out++ = '?';
    return out;
  }
  // The keys are sorted and distinct, so an entry at the code point's own index is its entry
  // (the ASCII range, when the table starts with it); the rest are searched within their
  // block of 256 code points.
  const EncodeEntry* entry = codePoint < std::size(kEncode) ? &kEncode[codePoint] : nullptr;
  if (entry == nullptr || entry->codePoint != codePoint) {
    const EncodeEntry* begin = kEncode + kBlockStart[codePoint >> 8];
    const EncodeEntry* end = kEncode + kBlockStart[(codePoint >> 8) + 1];
    entry = std::lower_bound(begin, end, codePoint, [](const EncodeEntry& e, uint32_t value) {
      return e.codePoint < value;
    });
    if (entry == end || entry->codePoint != codePoint) {
      *out++ = '?';
      return out;
    }
  }
  if (entry->code > 0xFF) *out++ = static_cast<char>(entry->code >> 8);
  *out++ = static_cast<char>(entry->code & 0xFF);
  return out;
}

}  // namespace

bool IsCp932LeadByte(unsigned char byte) {
  return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

size_t Cp932PrefixLength(std::string_view bytes, size_t maxBytes) {
  size_t length = 0;
  while (length < bytes.size()) {
    // A lead byte takes the next byte with it; a lead byte with nothing after it is an
    // unfinished character and is left out.
    const size_t unit = IsCp932LeadByte(static_cast<unsigned char>(bytes[length])) ? 2 : 1;
    if (length + unit > bytes.size() || length + unit > maxBytes) break;
    length += unit;
  }
  return length;
}

std::string DecodeCp932(std::string_view bytes) {
  const size_t end = bytes.find('\0');
  if (end != std::string_view::npos) bytes = bytes.substr(0, end);

  // Every byte gives at most three bytes of UTF-8 (a BMP character or U+FFFD).
  std::string out(bytes.size() * 3, '\0');
  char* put = out.data();
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(bytes[i]); };
  size_t i = 0;
  while (i < bytes.size()) {
    const unsigned char first = byte(i);
    uint16_t codePoint = kSingle[first];
    if (codePoint != kNone) {
      put = PutUtf8(codePoint, put);
      ++i;
      continue;
    }
    const bool hasNext = i + 1 < bytes.size();
    const unsigned char second = hasNext ? byte(i + 1) : 0;
    if (hasNext && second >= kFirstTrail && second <= kLastTrail) {
      codePoint = kRows[kRowOf[first]][second - kFirstTrail];
    }
    if (codePoint != kNone) {
      put = PutUtf8(codePoint, put);
      i += 2;
      continue;
    }
    // No character: a lead byte with a byte that can follow it is one unknown character,
    // anything else one unknown byte.
    put = std::copy_n(kReplacementUtf8, 3, put);
    i += IsCp932LeadByte(first) && hasNext && IsTrailByte(second) ? 2 : 1;
  }
  out.resize(static_cast<size_t>(put - out.data()));
  return out;
}

std::string EncodeCp932(std::string_view utf8, size_t maxBytes) {
  // No character is longer in code page 932 than in UTF-8, and past maxBytes + 1 bytes
  // nothing more changes where the cut falls: the loop stops there, at most one character
  // (two bytes) later.
  std::string out(maxBytes < utf8.size() ? maxBytes + 2 : utf8.size(), '\0');
  char* const begin = out.data();
  char* put = begin;
  while (!utf8.empty() && static_cast<size_t>(put - begin) <= maxBytes) {
    // An ill-formed subpart is one '?'.
    const Utf8Sequence sequence = ReadUtf8Sequence(utf8);
    if (sequence.length == 0) {
      *put++ = '?';
      utf8.remove_prefix(sequence.bad);
      continue;
    }
    put = PutCp932(sequence.codePoint, put);
    utf8.remove_prefix(sequence.length);
  }
  out.resize(
      Cp932PrefixLength(std::string_view(begin, static_cast<size_t>(put - begin)), maxBytes));
  return out;
}

}  // namespace text
