// Integers in text read as the C library's atoi reads them, whatever the desktop's locale.
#pragma once

#include <string_view>

namespace text {

// Leading white space, an optional sign, decimal digits up to the first other character;
// no digits give 0. Values beyond the range of int saturate.
int ParseCInteger(std::string_view text);

}  // namespace text
