// The one UTF-8 validator: the code page 932 encoder and the transcript's quoting read text
// by the same rules of well-formed UTF-8.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace text {

struct Utf8Sequence {
  // The length of the well-formed sequence, or 0 when the text does not start with one.
  size_t length;
  // When length is 0: the length of the maximal ill-formed subpart (at least 1), the unit
  // that is replaced as one character.
  size_t bad;
  // When length is not 0: the scalar value.
  uint32_t codePoint;
};

// The sequence at the start of a text that is not empty.
Utf8Sequence ReadUtf8Sequence(std::string_view text);

}  // namespace text
