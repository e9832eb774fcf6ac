/*
 * Implements InputFile on POSIX, where handle_ carries a file descriptor. ReadFully and BytesLeft
 * share the descriptor's own position, so the count shrinks as reads advance. Once ReleaseAsStream
 * succeeds, the object counts as not open.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "celldata/input_file.h"

namespace {

int Fd(intptr_t handle) { return static_cast<int>(handle); }

// The file at path when it is a plain file, opened for reading; -1 otherwise. O_NONBLOCK keeps
// the open of a FIFO from waiting for a writer.
int OpenPlainFile(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  struct stat info;
  // fstat asks about the descriptor already open, so the check holds for the very file that will
  // be read.
  if (fd >= 0 && (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))) {
    close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

InputFile::InputFile(const std::string& path) : handle_(OpenPlainFile(path)) {}

InputFile::~InputFile() {
  if (IsOpen()) close(Fd(handle_));
}

bool InputFile::ReadFully(void* data, size_t size) {
  char* next = static_cast<char*>(data);
  while (size > 0) {
    const ssize_t got = read(Fd(handle_), next, size);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    next += got;
    size -= static_cast<size_t>(got);
  }
  return true;
}

uint64_t InputFile::BytesLeft() const {
  struct stat info;
  if (!IsOpen() || fstat(Fd(handle_), &info) != 0) return 0;
  // Moving by 0 only reports the position: a 1078-byte file read up to byte 54 has 1024 left.
  const off_t at = lseek(Fd(handle_), 0, SEEK_CUR);
  if (at < 0 || info.st_size < at) return 0;
  return static_cast<uint64_t>(info.st_size - at);
}

std::FILE* InputFile::ReleaseAsStream() {
  if (!IsOpen()) return nullptr;
  std::FILE* stream = fdopen(Fd(handle_), "r");
  if (stream != nullptr) handle_ = kNoHandle;
  return stream;
}
