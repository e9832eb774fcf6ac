#include "celldata/wide_path_win32.h"

#include <windows.h>

#include "platform/text/wide_text.h"

namespace wide_path {
namespace {

// The full path of a long path with the \\?\ prefix ("\\?\UNC\" for a share), which the W
// functions take past MAX_PATH; the path as it is when it cannot be made full.
std::wstring Extended(const std::wstring& path) {
  if (path.rfind(L"\\\\?\\", 0) == 0) return path;
  const DWORD needed = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  if (needed == 0) return path;
  std::wstring full(needed, L'\0');
  const DWORD length = GetFullPathNameW(path.c_str(), needed, full.data(), nullptr);
  if (length == 0 || length >= needed) return path;
  full.resize(length);
  if (full.rfind(L"\\\\.\\", 0) == 0) return path;  // a device is no file to extend
  if (full.size() > 2 && IsSeparator(full[0]) && IsSeparator(full[1])) {
    return L"\\\\?\\UNC\\" + full.substr(2);
  }
  return L"\\\\?\\" + full;
}

}  // namespace

bool ToWide(std::string_view path, std::wstring* wide) {
  wide->clear();
  if (path.empty() || path.find('\0') != std::string_view::npos) return false;
  if (!text::ExactWide(path, wide) || wide->empty()) return false;
  // A folder's own length limit is MAX_PATH less room for an 8.3 name.
  if (wide->size() >= MAX_PATH - 12) *wide = Extended(*wide);
  return true;
}

bool ToUtf8(std::wstring_view wide, std::string* path) { return text::ExactUtf8(wide, path); }

}  // namespace wide_path
