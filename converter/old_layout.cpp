#include "converter/old_layout.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

// A plain file open for reading, closed with its owner.
class InputFile {
 public:
  explicit InputFile(const std::string& path)
      : fd_(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)) {
    // A folder, a pipe or a device is no data file; a pipe would block, a device never end.
    struct stat info;
    if (fd_ >= 0 && (fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode))) {
      close(fd_);
      fd_ = -1;
    }
  }
  ~InputFile() {
    if (fd_ >= 0) close(fd_);
  }
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  bool IsOpen() const { return fd_ >= 0; }

  // True when all size bytes arrived.
  bool ReadFully(void* data, size_t size) {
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

 private:
  int fd_;
};

bool CountFits(int32_t count) { return count >= 0 && count <= kTableEntries; }

}  // namespace

OldReadResult ReadOldFile(const std::string& path, OldData& data) {
  std::memset(&data, 0, sizeof data);
  OldReadResult result;
  InputFile file(path);
  if (!file.IsOpen()) return result;

  OldFileHeader header;
  if (!file.ReadFully(&header, sizeof header)) {
    result.code = OldReadCode::HeaderShort;
    return result;
  }
  result.header = header;
  if (!CountFits(header.rectCount) || !CountFits(header.cellCount)) {
    result.code = OldReadCode::BadCounts;
    return result;
  }

  size_t total = sizeof header;
  if (header.flags & kOldHasNames) {
    if (!file.ReadFully(data.names.data(), sizeof data.names)) {
      result.code = OldReadCode::NamesShort;
      return result;
    }
    total += sizeof data.names;
  }
  const size_t rectBytes = static_cast<size_t>(header.rectCount) * sizeof(OldRectDef);
  if (!file.ReadFully(data.rects.data(), rectBytes)) {
    result.code = OldReadCode::RectsShort;
    return result;
  }
  const size_t cellBytes = static_cast<size_t>(header.cellCount) * sizeof(OldCellDef);
  if (!file.ReadFully(data.cells.data(), cellBytes)) {
    result.code = OldReadCode::CellsShort;
    return result;
  }
  total += rectBytes + cellBytes;
  result.code = OldReadCode::Loaded;
  result.bytesRead = static_cast<int>(total);
  return result;
}
