// A plain file opened for reading. Anything else (a folder, a pipe, a device) counts as a
// file that cannot be opened: a pipe could keep the program waiting, a device never ends.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

class InputFile {
 public:
  explicit InputFile(const std::string& path);
  ~InputFile();
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  bool IsOpen() const { return handle_ != kNoHandle; }
  // True when all size bytes arrived.
  bool ReadFully(void* data, size_t size);
  // The bytes from the read position to the end of the file as it is now; 0 when that
  // cannot be told. Lets a reader compare a declared size with the file before allocating.
  uint64_t BytesLeft() const;
  // Hands the file over as a text stream for scanning; null when it is not open.
  std::FILE* ReleaseAsStream();

 private:
  static constexpr intptr_t kNoHandle = -1;
  intptr_t handle_;  // a descriptor, or a system handle (input_file_posix.cpp, _win32.cpp)
};
