// Paths between the program and the system on Windows: UTF-8 inside the program, UTF-16 at
// the system's W functions. The ANSI code page is never used, so a path works whatever the
// user's locale.
#pragma once

#include <string>
#include <string_view>

namespace wide_path {

// The UTF-16 form of a UTF-8 path, for the W functions; false when path is empty, is not valid
// UTF-8 or holds a NUL. A path too long for the plain form (MAX_PATH) is made absolute and given
// the
// \\?\ prefix that lifts the limit.
bool ToWide(std::string_view path, std::wstring* wide);

// The UTF-8 form of a path the system gave; false when it holds a lone surrogate.
bool ToUtf8(std::wstring_view wide, std::string* path);

// Whether c separates the parts of a path: '\\' and '/'.
inline bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

}  // namespace wide_path
