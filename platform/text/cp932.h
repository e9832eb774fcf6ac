// Code page 932 at the data boundary: stored names are code page 932 bytes, everything
// else is UTF-8.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace text {

// Decodes code page 932 bytes up to the first NUL, never more than bytes.size(). Invalid
// bytes become U+FFFD.
std::string DecodeCp932(std::string_view bytes);

// Encodes UTF-8 text; characters without a code page 932 form (and invalid UTF-8) become
// '?'. The result is at most maxBytes long, cut between characters.
std::string EncodeCp932(std::string_view utf8, size_t maxBytes);

// True for a byte that starts a double-byte code page 932 character.
bool IsCp932LeadByte(unsigned char byte);

// The longest prefix of code page 932 bytes that is at most maxBytes long and does not end
// inside a double-byte character.
size_t Cp932PrefixLength(std::string_view bytes, size_t maxBytes);

}  // namespace text
