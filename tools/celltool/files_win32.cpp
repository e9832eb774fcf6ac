// Why a file cannot be read, as Windows tells it.
#include <windows.h>

#include <string>

#include "tools/celltool/files.h"

namespace celltool {
namespace {

// An open file, closed on every way out.
struct Handle {
  HANDLE value = INVALID_HANDLE_VALUE;
  ~Handle() {
    if (value != INVALID_HANDLE_VALUE) CloseHandle(value);
  }
};

std::string ErrorText(DWORD code) {
  switch (code) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
      return "no such file";
    case ERROR_ACCESS_DENIED:
      return "permission denied";
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return "in use by another program";
    default:
      return "cannot be opened (error " + std::to_string(code) + ")";
  }
}

}  // namespace

std::string UnopenableReason(const std::string& path) {
  const std::wstring wide = PathOf(path).wstring();
  const DWORD attributes = GetFileAttributesW(wide.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
    return "not a regular file (a folder)";
  // Devices (NUL, CON, pipes) have no attributes of their own: opening tells what they are.
  Handle file;
  file.value = CreateFileW(wide.c_str(), GENERIC_READ,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file.value == INVALID_HANDLE_VALUE) return ErrorText(GetLastError());
  if (GetFileType(file.value) != FILE_TYPE_DISK) return "not a regular file";
  return "cannot be opened";
}

}  // namespace celltool
