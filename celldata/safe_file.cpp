#include "celldata/safe_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace {

// A file descriptor that is closed with its owner.
class UniqueFd {
 public:
  explicit UniqueFd(int fd = -1) : fd_(fd) {}
  ~UniqueFd() {
    if (fd_ >= 0) close(fd_);
  }
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

std::string FolderPart(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string NamePart(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Follows symbolic links from path to the file that is finally written, which need not exist
// yet (a dangling link names the file it will create). False for a loop of links.
bool ResolveLinks(const std::string& path, std::string* resolved) {
  std::string current = path;
  for (int depth = 0; depth < 40; ++depth) {
    struct stat info;
    if (lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
      *resolved = current;
      return true;
    }
    std::string link(static_cast<size_t>(info.st_size > 0 ? info.st_size : 255) + 1, '\0');
    ssize_t length;
    while ((length = readlink(current.c_str(), link.data(), link.size())) ==
           static_cast<ssize_t>(link.size())) {
      link.resize(link.size() * 2);
    }
    if (length <= 0) return false;
    link.resize(static_cast<size_t>(length));
    current = link[0] == '/' ? link : FolderPart(current) + "/" + link;
  }
  return false;
}

// The permission bits a newly created file gets.
mode_t NewFileMode() {
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

bool WriteAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    const ssize_t done = write(fd, data, size);
    if (done < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (done == 0) return false;
    data += done;
    size -= static_cast<size_t>(done);
  }
  return true;
}

// Copies everything of the file at path from offset on to fd. A file that is gone or
// shorter has nothing to copy.
bool CopyTail(const std::string& path, size_t offset, int fd) {
  UniqueFd source(open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (source.get() < 0) return errno == ENOENT;
  struct stat info;
  if (fstat(source.get(), &info) != 0) return false;
  if (!S_ISREG(info.st_mode) || static_cast<uintmax_t>(info.st_size) <= offset) return true;
  if (lseek(source.get(), static_cast<off_t>(offset), SEEK_SET) < 0) return false;
  char buffer[65536];
  for (;;) {
    const ssize_t got = read(source.get(), buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (got == 0) return true;
    if (!WriteAll(fd, buffer, static_cast<size_t>(got))) return false;
  }
}

}  // namespace

SafeFileWriter::~SafeFileWriter() { Discard(); }

bool SafeFileWriter::Open(const std::string& target, Tail tail) {
  Discard();
  std::string resolved;
  if (target.empty() || !ResolveLinks(target, &resolved)) return false;

  mode_t mode;
  struct stat info;
  bool exists = false;
  if (stat(resolved.c_str(), &info) == 0) {
    // Only a plain file is replaced; a folder or a device is no target.
    if (!S_ISREG(info.st_mode)) return false;
    if (access(resolved.c_str(), W_OK) != 0) return false;
    mode = info.st_mode & 07777;
    exists = true;
  } else if (errno == ENOENT) {
    mode = NewFileMode();
  } else {
    return false;
  }

  // A hidden name beside the target; a very long name is shortened so that the temporary
  // name still fits where the target's fits.
  std::string pattern = FolderPart(resolved) + "/." + NamePart(resolved).substr(0, 128) + ".XXXXXX";
  const int fd = mkostemp(pattern.data(), O_CLOEXEC);
  if (fd < 0) return false;
  fd_ = fd;
  temporary_ = pattern;
  target_ = resolved;
  tail_ = tail;
  written_ = 0;
  // An existing target's owner is kept where this process may give the file away (an
  // ordinary user may not; the replacement is then theirs, with the same bits). The bits go
  // on last, since a change of owner clears the set-id bits.
  if (exists && (info.st_uid != geteuid() || info.st_gid != getegid())) {
    [[maybe_unused]] const int ignored = fchown(fd_, info.st_uid, info.st_gid);
  }
  if (fchmod(fd_, mode) != 0) {
    Discard();
    return false;
  }
  return true;
}

bool SafeFileWriter::Write(const void* data, size_t size) {
  if (fd_ < 0) return false;
  if (!WriteAll(fd_, static_cast<const char*>(data), size)) {
    Discard();
    return false;
  }
  written_ += size;
  return true;
}

bool SafeFileWriter::Commit() {
  if (fd_ < 0) return false;
  if (tail_ == Tail::Keep && !CopyTail(target_, written_, fd_)) {
    Discard();
    return false;
  }
  if (fsync(fd_) != 0) {
    Discard();
    return false;
  }
  const int fd = fd_;
  fd_ = -1;
  if (close(fd) != 0 || rename(temporary_.c_str(), target_.c_str()) != 0) {
    Discard();
    return false;
  }
  temporary_.clear();
  // The rename itself reaches the disk with the folder.
  UniqueFd folder(open(FolderPart(target_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (folder.get() >= 0) fsync(folder.get());
  return true;
}

void SafeFileWriter::Discard() {
  if (fd_ >= 0) {
    close(fd_);
    fd_ = -1;
  }
  if (!temporary_.empty()) {
    unlink(temporary_.c_str());
    temporary_.clear();
  }
}
