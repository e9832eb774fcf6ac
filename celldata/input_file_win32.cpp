#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include "celldata/input_file.h"
#include "celldata/wide_path_win32.h"

namespace {

HANDLE Handle(intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

// The file at path when it is a plain file on a disk, opened for reading; otherwise
// INVALID_HANDLE_VALUE. Others may go on reading and writing the file meanwhile, as on POSIX.
// A folder does not open without FILE_FLAG_BACKUP_SEMANTICS; a pipe, a console or a device
// (NUL, COM1) opens, and is refused by its type.
HANDLE OpenPlainFile(const std::string& path) {
  std::wstring wide;
  if (!wide_path::ToWide(path, &wide)) return INVALID_HANDLE_VALUE;
  HANDLE file = CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return file;
  BY_HANDLE_FILE_INFORMATION info;
  if (GetFileType(file) != FILE_TYPE_DISK || !GetFileInformationByHandle(file, &info) ||
      (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    CloseHandle(file);
    return INVALID_HANDLE_VALUE;
  }
  return file;
}

}  // namespace

InputFile::InputFile(const std::string& path)
    : handle_(reinterpret_cast<intptr_t>(OpenPlainFile(path))) {}

InputFile::~InputFile() {
  if (IsOpen()) CloseHandle(Handle(handle_));
}

bool InputFile::ReadFully(void* data, size_t size) {
  if (!IsOpen()) return false;
  char* next = static_cast<char*>(data);
  while (size > 0) {
    const DWORD chunk = size > (1u << 30) ? (1u << 30) : static_cast<DWORD>(size);
    DWORD got = 0;
    if (!ReadFile(Handle(handle_), next, chunk, &got, nullptr) || got == 0) return false;
    next += got;
    size -= got;
  }
  return true;
}

uint64_t InputFile::BytesLeft() const {
  LARGE_INTEGER size;
  LARGE_INTEGER at;
  const LARGE_INTEGER none = {};
  if (!IsOpen() || !GetFileSizeEx(Handle(handle_), &size) ||
      !SetFilePointerEx(Handle(handle_), none, &at, FILE_CURRENT) || at.QuadPart < 0 ||
      size.QuadPart < at.QuadPart) {
    return 0;
  }
  return static_cast<uint64_t>(size.QuadPart - at.QuadPart);
}

std::FILE* InputFile::ReleaseAsStream() {
  if (!IsOpen()) return nullptr;
  // Binary, so that the scanner sees the bytes of the file as on every other system (no CR LF
  // folding, no end at a Ctrl-Z).
  const int fd = _open_osfhandle(handle_, _O_RDONLY | _O_BINARY);
  if (fd < 0) return nullptr;
  // The descriptor owns the handle from here on, whether or not a stream is made of it.
  handle_ = kNoHandle;
  std::FILE* stream = _fdopen(fd, "rb");
  if (stream == nullptr) _close(fd);
  return stream;
}
