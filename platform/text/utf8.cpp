/*
 * Decodes one UTF-8 sequence from the front of a text or, when it is ill-formed, measures how many
 * bytes are to be replaced as one character. The lead byte fixes the length and the range of the
 * second byte; a loop then adds six bits from each further byte.
 */
#include "platform/text/utf8.h"

namespace text {

Utf8Sequence ReadUtf8Sequence(std::string_view text) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char first = byte(0);
  Utf8Sequence sequence{0, 1, first};
  if (first < 0x80) {
    sequence.length = 1;
    return sequence;
  }
  size_t length;
  unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
  if (first >= 0xC2 && first <= 0xDF) {
    length = 2;
    sequence.codePoint = first & 0x1F;
  } else if (first >= 0xE0 && first <= 0xEF) {
    length = 3;
    sequence.codePoint = first & 0x0F;
    if (first == 0xE0) low = 0xA0;   // no overlong forms
    if (first == 0xED) high = 0x9F;  // no surrogates
  } else if (first >= 0xF0 && first <= 0xF4) {
    length = 4;
    sequence.codePoint = first & 0x07;
    if (first == 0xF0) low = 0x90;
    if (first == 0xF4) high = 0x8F;  // nothing past U+10FFFF
  } else {
    return sequence;
  }
  for (size_t i = 1; i < length; ++i) {
    if (i >= text.size()) return sequence;
    const unsigned char next = byte(i);
    const bool fits = i == 1 ? (next >= low && next <= high) : (next >= 0x80 && next <= 0xBF);
    if (!fits) return sequence;
    sequence.codePoint = sequence.codePoint << 6 | (next & 0x3F);
    // Counts the bytes accepted so far, for a failure on the next one: E2 82 41 gives length 0 and
    // bad 2, leaving 41 to be read afresh.
    sequence.bad = i + 1;
  }
  sequence.length = length;
  return sequence;
}

}  // namespace text
