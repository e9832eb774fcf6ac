// Text at the Windows system boundary: the program's UTF-8 to the W functions' UTF-16 and
// back, never through the system's ANSI code page. Windows builds only.
#pragma once

#include <string>
#include <string_view>

namespace text {

// For what is shown: invalid sequences become U+FFFD.
std::wstring Wide(std::string_view utf8);
std::string Utf8(std::wstring_view wide);

// For file names, which must arrive as they are: false (and empty) when the text is not valid
// UTF-8 or UTF-16, or is too long for the system's conversion.
bool ExactWide(std::string_view utf8, std::wstring* wide);
bool ExactUtf8(std::wstring_view wide, std::string* utf8);

}  // namespace text
