#include <dirent.h>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "celldata/safe_file.h"
#include "celldata/safe_file_parts.h"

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
  int release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }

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

// Asks the installed steps about a step: true to go on, else false with the error in errno.
bool StepAllowed(SafeFileStep step) {
  const int error = safe_file::StepError(step);
  if (error == 0) return true;
  errno = error;
  return false;
}

std::string HiddenPrefix(const std::string& name) { return safe_file::HiddenPrefix(name); }

std::string RandomSuffix() {
  unsigned char bytes[safe_file::kSuffixLength];
  if (getrandom(bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes)) {
    const uint64_t mixed =
        static_cast<uint64_t>(getpid()) * 0x9E3779B97F4A7C15u ^ static_cast<uint64_t>(clock());
    std::memcpy(bytes, &mixed, sizeof bytes);
  }
  return safe_file::SuffixOf(bytes);
}

// A file time as nanoseconds since the epoch, the form the writer keeps the start of a save in.
int64_t Nanoseconds(const timespec& time) {
  return static_cast<int64_t>(time.tv_sec) * 1000000000 + time.tv_nsec;
}

// Removes what killed saves of this target left in its folder. A leftover is exactly: an
// entry named prefix + six letters of the temporary names' alphabet, not the running save's
// own, a plain file with no other hard link, owned by this user or by the target's owner
// (the two owners a temporary file of ours can have), and both written and linked before the
// running save began (a save of another process that is still under way is left alone).
// Anything else that looks alike is not touched.
void RemoveLeftovers(const std::string& folder, const std::string& prefix,
                     const std::string& ownName, int64_t start, uid_t targetUid) {
  UniqueFd folderFd(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (folderFd.get() < 0) return;
  const int scanFd = dup(folderFd.get());
  if (scanFd < 0) return;
  DIR* entries = fdopendir(scanFd);
  if (entries == nullptr) {
    close(scanFd);
    return;
  }
  std::vector<std::string> doomed;
  while (const dirent* entry = readdir(entries)) {
    const std::string_view name = entry->d_name;
    if (!safe_file::IsTemporaryName(name, prefix, ownName)) continue;
    struct stat info;
    if (fstatat(folderFd.get(), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (!S_ISREG(info.st_mode) || info.st_nlink != 1) continue;
    if (info.st_uid != geteuid() && info.st_uid != targetUid) continue;
    if (Nanoseconds(info.st_mtim) >= start || Nanoseconds(info.st_ctim) >= start) continue;
    doomed.emplace_back(name);
  }
  closedir(entries);
  for (const std::string& name : doomed) unlinkat(folderFd.get(), name.c_str(), 0);
}

// Gives the flushed unnamed file fd a hidden name beside target, in *temporary.
bool LinkUnnamed(int fd, const std::string& target, std::string* temporary) {
  const std::string folder = FolderPart(target);
  const std::string prefix = HiddenPrefix(NamePart(target));
  const std::string source = "/proc/self/fd/" + std::to_string(fd);
  if (!StepAllowed(SafeFileStep::Link)) return false;
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string name = folder + "/" + prefix + RandomSuffix();
    if (linkat(AT_FDCWD, source.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
      *temporary = name;
      return true;
    }
    if (errno != EEXIST) return false;
  }
  return false;
}

// Whether a failed unnamed create means only that the file system (or kernel) makes no
// unnamed files, so that a named temporary file may still be made.
bool UnnamedUnsupported(int error) {
  return error == EOPNOTSUPP || error == EISDIR || error == EINVAL;
}

int Fd(intptr_t handle) { return static_cast<int>(handle); }

}  // namespace

bool SafeFileWriter::Open(const std::string& target, Tail tail) {
  Discard();
  timespec start;
  clock_gettime(CLOCK_REALTIME_COARSE, &start);  // the clock the file times are taken from
  system_.start = Nanoseconds(start);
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
  target_ = resolved;
  tail_ = tail;
  stored_ = 0;
  durable_ = true;
  system_.owner = exists ? info.st_uid : geteuid();

  // A rename would give the new content to this name alone and cut the other links.
  if (exists && info.st_nlink > 1) return OpenInPlace();

  const std::string folder = FolderPart(resolved);
  int fd = -1;
  int error = 0;
  // The unnamed file is linked through /proc, which must be there to use it.
  if (!StepAllowed(SafeFileStep::CreateUnnamed)) {
    error = errno;
  } else if (access("/proc/self/fd", X_OK) != 0) {
    error = EOPNOTSUPP;
  } else {
    fd = open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
    if (fd < 0) error = errno;
  }
  if (fd >= 0) {
    mode_ = Mode::Unnamed;
  } else if (UnnamedUnsupported(error)) {
    std::string pattern = folder + "/" + HiddenPrefix(NamePart(resolved)) + "XXXXXX";
    if (StepAllowed(SafeFileStep::CreateNamed)) fd = mkostemp(pattern.data(), O_CLOEXEC);
    if (fd >= 0) {
      mode_ = Mode::Named;
      temporary_ = pattern;
    }
  }
  if (fd < 0) {
    // The folder takes no new file: a writable target can still be overwritten where it is.
    if (exists) return OpenInPlace();
    mode_ = Mode::None;
    return false;
  }
  system_.handle = fd;
  // An existing target's owner is kept where this process may give the file away (an
  // ordinary user may not; the replacement is then theirs, with the same bits). The bits go
  // on last, since a change of owner clears the set-id bits.
  if (exists && (info.st_uid != geteuid() || info.st_gid != getegid())) {
    [[maybe_unused]] const int ignored = fchown(Fd(system_.handle), info.st_uid, info.st_gid);
  }
  if (fchmod(Fd(system_.handle), mode) != 0) {
    Discard();
    return false;
  }
  return true;
}

bool SafeFileWriter::OpenInPlace() {
  // The file is not truncated here: the old content stays whole until Commit.
  UniqueFd fd(open(target_.c_str(), O_WRONLY | O_CLOEXEC));
  struct stat info;
  if (fd.get() < 0 || fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) {
    mode_ = Mode::None;
    return false;
  }
  system_.handle = fd.release();
  mode_ = Mode::InPlace;
  image_.clear();
  return true;
}

bool SafeFileWriter::Commit() {
  if (system_.handle == SystemState::kNoHandle) return false;
  if (mode_ == Mode::InPlace) return CommitInPlace();
  if (tail_ == Tail::Keep && !CopyTail(target_, stored_, Fd(system_.handle))) {
    Discard();
    return false;
  }
  if (!StepAllowed(SafeFileStep::SyncFile) || fsync(Fd(system_.handle)) != 0) {
    Discard();
    return false;
  }
  if (mode_ == Mode::Unnamed && !LinkUnnamed(Fd(system_.handle), target_, &temporary_)) {
    Discard();
    return false;
  }
  const int fd = Fd(system_.handle);
  system_.handle = SystemState::kNoHandle;
  if (close(fd) != 0 || !StepAllowed(SafeFileStep::Rename) ||
      rename(temporary_.c_str(), target_.c_str()) != 0) {
    Discard();
    return false;
  }
  const std::string ownName = NamePart(temporary_);
  temporary_.clear();
  mode_ = Mode::None;
  // The rename itself reaches the disk with the folder.
  const std::string folder = FolderPart(target_);
  UniqueFd folderFd(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  durable_ =
      folderFd.get() >= 0 && StepAllowed(SafeFileStep::SyncFolder) && fsync(folderFd.get()) == 0;
  RemoveLeftovers(folder, HiddenPrefix(NamePart(target_)), ownName, system_.start,
                  static_cast<uid_t>(system_.owner));
  return true;
}

bool SafeFileWriter::CommitInPlace() {
  const char* data = image_.data();
  size_t left = image_.size();
  stored_ = 0;
  bool ok = true;
  while (left > 0) {
    const ssize_t done =
        pwrite(Fd(system_.handle), data + stored_, left, static_cast<off_t>(stored_));
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) {
      ok = false;
      break;
    }
    stored_ += static_cast<size_t>(done);
    left -= static_cast<size_t>(done);
  }
  if (ok && tail_ == Tail::Discard)
    ok = ftruncate(Fd(system_.handle), static_cast<off_t>(stored_)) == 0;
  // Written is written: a failed flush only means the disk may not have it yet.
  if (ok) durable_ = StepAllowed(SafeFileStep::SyncFile) && fsync(Fd(system_.handle)) == 0;
  const int fd = Fd(system_.handle);
  system_.handle = SystemState::kNoHandle;
  if (close(fd) != 0) ok = false;
  image_.clear();
  image_.shrink_to_fit();
  mode_ = Mode::None;
  if (ok) {
    RemoveLeftovers(FolderPart(target_), HiddenPrefix(NamePart(target_)), "", system_.start,
                    static_cast<uid_t>(system_.owner));
  }
  return ok;
}

void SafeFileWriter::Discard() {
  if (system_.handle != SystemState::kNoHandle) {
    close(Fd(system_.handle));
    system_.handle = SystemState::kNoHandle;
  }
  if (!temporary_.empty()) {
    unlink(temporary_.c_str());
    temporary_.clear();
  }
  image_.clear();
  mode_ = Mode::None;
}

bool safe_file::WriteToFile(intptr_t handle, const void* data, size_t size) {
  return WriteAll(Fd(handle), static_cast<const char*>(data), size);
}
