/*
 * Opens a path as a regular file through a POSIX descriptor and reads it in exact amounts. The
 * methods share fd_, where -1 stands for not open; the destructor closes it unless ReleaseAsStream
 * has passed it to a stream.
 */
#include "celldata/input_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

InputFile::InputFile(const std::string& path)
    : fd_(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)) {
  struct stat info;
  if (fd_ >= 0 && (fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode))) {
    close(fd_);
    fd_ = -1;
  }
}

InputFile::~InputFile() {
  if (fd_ >= 0) close(fd_);
}

bool InputFile::ReadFully(void* data, size_t size) {
  char* next = static_cast<char*>(data);
  while (size > 0) {
    const ssize_t got = read(fd_, next, size);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    next += got;
    size -= static_cast<size_t>(got);
  }
  return true;
}

uint64_t InputFile::BytesLeft() const {
  struct stat info;
  if (fd_ < 0 || fstat(fd_, &info) != 0) return 0;
  const off_t at = lseek(fd_, 0, SEEK_CUR);
  if (at < 0 || info.st_size < at) return 0;
  return static_cast<uint64_t>(info.st_size - at);
}

std::FILE* InputFile::ReleaseAsStream() {
  if (fd_ < 0) return nullptr;
  std::FILE* stream = fdopen(fd_, "r");
  // The stream now owns the descriptor; forgetting it here prevents a second close in the
  // destructor.
  if (stream != nullptr) fd_ = -1;
  return stream;
}
