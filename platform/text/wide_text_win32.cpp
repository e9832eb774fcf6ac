/*
 * Converts between UTF-8 and UTF-16 in two passes: a first call asks for the length, a second
 * fills a string resized to it. The public functions differ in the flag they pass, so one pair
 * replaces invalid input and the other fails on it.
 */
#include <windows.h>

#include <climits>

#include "platform/text/wide_text.h"

namespace text {
namespace {

// One conversion each way; `flags` make invalid input fail instead of being replaced.
bool ToWide(std::string_view utf8, DWORD flags, std::wstring* wide) {
  wide->clear();
  // The system call fails on a length of zero, so an empty text is answered here as a success.
  if (utf8.empty()) return true;
  // The system takes the length as an int; a longer text is refused before the cast could truncate
  // it.
  if (utf8.size() > INT_MAX) return false;
  const int size = static_cast<int>(utf8.size());
  const int length = MultiByteToWideChar(CP_UTF8, flags, utf8.data(), size, nullptr, 0);
  if (length <= 0) return false;
  wide->resize(static_cast<size_t>(length));
  if (MultiByteToWideChar(CP_UTF8, flags, utf8.data(), size, wide->data(), length) != length) {
    wide->clear();
    return false;
  }
  return true;
}

bool ToUtf8(std::wstring_view wide, DWORD flags, std::string* utf8) {
  utf8->clear();
  if (wide.empty()) return true;
  if (wide.size() > INT_MAX) return false;
  const int size = static_cast<int>(wide.size());
  const int length =
      WideCharToMultiByte(CP_UTF8, flags, wide.data(), size, nullptr, 0, nullptr, nullptr);
  if (length <= 0) return false;
  utf8->resize(static_cast<size_t>(length));
  if (WideCharToMultiByte(CP_UTF8, flags, wide.data(), size, utf8->data(), length, nullptr,
                          nullptr) != length) {
    utf8->clear();
    return false;
  }
  return true;
}

}  // namespace

std::wstring Wide(std::string_view utf8) {
  std::wstring wide;
  // The result is dropped: a failed conversion shows as an empty string.
  ToWide(utf8, 0, &wide);
  return wide;
}

std::string Utf8(std::wstring_view wide) {
  std::string utf8;
  ToUtf8(wide, 0, &utf8);
  return utf8;
}

bool ExactWide(std::string_view utf8, std::wstring* wide) {
  return ToWide(utf8, MB_ERR_INVALID_CHARS, wide);
}

bool ExactUtf8(std::wstring_view wide, std::string* utf8) {
  return ToUtf8(wide, WC_ERR_INVALID_CHARS, utf8);
}

}  // namespace text
