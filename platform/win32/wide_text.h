// Text at the system boundary: the platform's UTF-8 to the W functions' UTF-16 and back.
// Never the system's ANSI code page.
#pragma once

#include <string>
#include <string_view>

namespace win32ui {

std::wstring Wide(std::string_view utf8);
std::string Utf8(std::wstring_view wide);

}  // namespace win32ui
