// Saves on Windows. The temporary file is named from the start (Windows makes no unnamed
// files), written with CreateFileW and WriteFile, flushed with FlushFileBuffers, and then
// either replaces the target with ReplaceFileW, which keeps the target's attributes, ACL,
// creation time and other streams, or, for a new target, is moved into place with
// MoveFileExW.
//
// Windows has no flush of a folder. MoveFileExW with MOVEFILE_WRITE_THROUGH returns only once
// the move is on the disk, and counts as the folder's flush. ReplaceFileW has no such flag
// (REPLACEFILE_WRITE_THROUGH is documented as unsupported), so after it the file is flushed
// once more through its new name, which commits its own entry; when that flush cannot be made,
// Durable() is false. This is as far as Windows lets a program confirm a rename.
#include <windows.h>
// After windows.h, which it needs.
#include <bcrypt.h>

#include <cstring>
#include <vector>

#include "celldata/safe_file.h"
#include "celldata/safe_file_parts.h"
#include "celldata/wide_path_win32.h"

namespace {

// A file or search handle that is closed with its owner.
template <BOOL(WINAPI* Close)(HANDLE)>
class UniqueHandle {
 public:
  explicit UniqueHandle(HANDLE handle = INVALID_HANDLE_VALUE) : handle_(handle) {}
  ~UniqueHandle() {
    if (handle_ != INVALID_HANDLE_VALUE) Close(handle_);
  }
  UniqueHandle(const UniqueHandle&) = delete;
  UniqueHandle& operator=(const UniqueHandle&) = delete;
  HANDLE get() const { return handle_; }
  bool valid() const { return handle_ != INVALID_HANDLE_VALUE; }
  void reset(HANDLE handle = INVALID_HANDLE_VALUE) {
    if (handle_ != INVALID_HANDLE_VALUE) Close(handle_);
    handle_ = handle;
  }
  HANDLE release() {
    HANDLE handle = handle_;
    handle_ = INVALID_HANDLE_VALUE;
    return handle;
  }

 private:
  HANDLE handle_;
};
using UniqueFile = UniqueHandle<CloseHandle>;
using UniqueFind = UniqueHandle<FindClose>;

HANDLE Handle(intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// Where the name of a path starts: after its last separator, or after a drive ("C:a.mxb").
size_t NameStart(const std::string& path) {
  const size_t separator = path.find_last_of("\\/");
  if (separator != std::string::npos) return separator + 1;
  const bool drive = path.size() >= 2 && path[1] == ':' &&
                     ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
  return drive ? 2 : 0;
}

// The folder part of a path with its separator (empty for the current folder), to which a
// name in the same folder is appended.
std::string HeadPart(const std::string& path) { return path.substr(0, NameStart(path)); }
std::string NamePart(const std::string& path) { return path.substr(NameStart(path)); }

// Asks the installed steps about a step: true to go on, else false with the error as the
// last error.
bool StepAllowed(SafeFileStep step) {
  const int error = safe_file::StepError(step);
  if (error == 0) return true;
  SetLastError(static_cast<DWORD>(error));
  return false;
}

std::string RandomSuffix() {
  unsigned char bytes[safe_file::kSuffixLength];
  if (!BCRYPT_SUCCESS(
          BCryptGenRandom(nullptr, bytes, sizeof bytes, BCRYPT_USE_SYSTEM_PREFERRED_RNG))) {
    LARGE_INTEGER counter;
    QueryPerformanceCounter(&counter);
    const uint64_t mixed = static_cast<uint64_t>(GetCurrentProcessId()) * 0x9E3779B97F4A7C15u ^
                           static_cast<uint64_t>(counter.QuadPart);
    std::memcpy(bytes, &mixed, sizeof bytes);
  }
  return safe_file::SuffixOf(bytes);
}

// Now, on the clock and in the units (100 ns) that file times are stamped with.
int64_t FileClockNow() {
  FILETIME now;
  GetSystemTimeAsFileTime(&now);
  return static_cast<int64_t>((static_cast<uint64_t>(now.dwHighDateTime) << 32) |
                              now.dwLowDateTime);
}

bool Exists(const std::wstring& path) {
  return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool WriteAll(HANDLE file, const char* data, size_t size) {
  while (size > 0) {
    const DWORD chunk = size > (1u << 30) ? (1u << 30) : static_cast<DWORD>(size);
    DWORD done = 0;
    if (!WriteFile(file, data, chunk, &done, nullptr) || done == 0) return false;
    data += done;
    size -= done;
  }
  return true;
}

// Copies everything of the file at path from offset on to file. A file that is gone or
// shorter has nothing to copy.
bool CopyTail(const std::string& path, size_t offset, HANDLE file) {
  std::wstring wide;
  if (!wide_path::ToWide(path, &wide)) return false;
  UniqueFile source(CreateFileW(wide.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!source.valid()) return GetLastError() == ERROR_FILE_NOT_FOUND;
  LARGE_INTEGER size;
  if (!GetFileSizeEx(source.get(), &size)) return false;
  if (static_cast<uint64_t>(size.QuadPart) <= offset) return true;
  LARGE_INTEGER at;
  at.QuadPart = static_cast<LONGLONG>(offset);
  if (!SetFilePointerEx(source.get(), at, nullptr, FILE_BEGIN)) return false;
  std::vector<char> buffer(65536);
  for (;;) {
    DWORD got = 0;
    if (!ReadFile(source.get(), buffer.data(), static_cast<DWORD>(buffer.size()), &got, nullptr)) {
      return false;
    }
    if (got == 0) return true;
    if (!WriteAll(file, buffer.data(), got)) return false;
  }
}

// The file a path finally names when its last part is a symbolic link (or another reparse
// point), so that the link stays and its file gets the new content. False for a link that
// leads nowhere.
bool ResolveLinks(const std::string& path, std::string* resolved) {
  *resolved = path;
  std::wstring wide;
  if (!wide_path::ToWide(path, &wide)) return false;
  const DWORD attributes = GetFileAttributesW(wide.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) {
    return true;
  }
  UniqueFile file(CreateFileW(wide.c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING,
                              FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!file.valid()) return false;
  std::wstring final(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length =
        GetFinalPathNameByHandleW(file.get(), final.data(), static_cast<DWORD>(final.size()),
                                  FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (length == 0) return false;
    if (length < final.size()) {
      final.resize(length);
      return wide_path::ToUtf8(final, resolved);
    }
    final.resize(length + 1);
  }
}

// Removes what killed saves of this target left in its folder. A leftover is exactly: an
// entry named prefix + six letters of the temporary names' alphabet, not the running save's
// own, a plain file (no folder, no link) with no other hard link, both written and changed
// before the running save began (a save of another process that is still under way is left
// alone). Files here have no owner to compare as on POSIX: the folder's ACL decides who may
// remove one. Anything else that looks alike is not touched.
void RemoveLeftovers(const std::string& head, const std::string& prefix, const std::string& ownName,
                     int64_t start) {
  std::wstring pattern;
  if (!wide_path::ToWide(head + prefix + "*", &pattern)) return;
  WIN32_FIND_DATAW entry;
  UniqueFind find(FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &entry, FindExSearchNameMatch,
                                   nullptr, 0));
  if (!find.valid()) return;
  std::vector<std::wstring> doomed;
  do {
    std::string name;
    if (!wide_path::ToUtf8(entry.cFileName, &name) ||
        !safe_file::IsTemporaryName(name, prefix, ownName) ||
        (entry.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0) {
      continue;
    }
    std::wstring path;
    if (!wide_path::ToWide(head + name, &path)) continue;
    UniqueFile file(CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr,
                                OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    BY_HANDLE_FILE_INFORMATION info;
    FILE_BASIC_INFO times;
    if (!file.valid() || !GetFileInformationByHandle(file.get(), &info) ||
        (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0 ||
        info.nNumberOfLinks != 1 ||
        !GetFileInformationByHandleEx(file.get(), FileBasicInfo, &times, sizeof times) ||
        times.LastWriteTime.QuadPart >= start || times.ChangeTime.QuadPart >= start) {
      continue;
    }
    doomed.push_back(path);
  } while (FindNextFileW(find.get(), &entry));
  for (const std::wstring& path : doomed) DeleteFileW(path.c_str());
}

// Makes the temporary file head + prefix + six random letters with the given attributes.
bool CreateTemporary(const std::string& head, const std::string& prefix, DWORD attributes,
                     UniqueFile* file, std::string* name) {
  if (!StepAllowed(SafeFileStep::CreateNamed)) return false;
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string candidate = head + prefix + RandomSuffix();
    std::wstring wide;
    if (!wide_path::ToWide(candidate, &wide)) return false;
    HANDLE made =
        CreateFileW(wide.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, attributes, nullptr);
    if (made != INVALID_HANDLE_VALUE) {
      file->reset(made);
      *name = candidate;
      return true;
    }
    const DWORD error = GetLastError();
    if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) return false;
  }
  return false;
}

// Whether a failed ReplaceFileW only says that the file system does not do it, with both
// files still under their own names.
bool ReplaceUnsupported(DWORD error) {
  return error == ERROR_INVALID_FUNCTION || error == ERROR_NOT_SUPPORTED ||
         error == ERROR_CALL_NOT_IMPLEMENTED || error == ERROR_INVALID_PARAMETER;
}

// Puts the flushed temporary file in the target's place. ReplaceFileW moves the old target to
// a backup name (of the temporary names' form, so that a save killed in between leaves a
// leftover of the usual kind) before it renames the new file, so that every failure it
// reports leaves a whole old file to put back; without a backup name one of them would leave
// the target gone. *writtenThrough tells whether the move itself was confirmed on the disk.
bool PutInPlace(const std::string& target, const std::string& temporary, bool* writtenThrough) {
  std::wstring replaced;
  std::wstring replacement;
  if (!wide_path::ToWide(target, &replaced) || !wide_path::ToWide(temporary, &replacement)) {
    return false;
  }
  constexpr DWORD kMoveFlags = MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH;
  *writtenThrough = true;
  if (!Exists(replaced)) return MoveFileExW(replacement.c_str(), replaced.c_str(), kMoveFlags);

  std::wstring backup;
  for (int attempt = 0; attempt < 100 && backup.empty(); ++attempt) {
    std::wstring candidate;
    if (!wide_path::ToWide(
            HeadPart(target) + safe_file::HiddenPrefix(NamePart(target)) + RandomSuffix(),
            &candidate)) {
      return false;
    }
    if (!Exists(candidate)) backup = candidate;
  }
  if (backup.empty()) return false;
  if (ReplaceFileW(replaced.c_str(), replacement.c_str(), backup.c_str(),
                   REPLACEFILE_IGNORE_MERGE_ERRORS | REPLACEFILE_IGNORE_ACL_ERRORS, nullptr,
                   nullptr)) {
    *writtenThrough = false;
    DeleteFileW(backup.c_str());  // if it stays, a later save removes it as a leftover
    return true;
  }
  const DWORD error = GetLastError();
  // The old file under the backup name goes back to its own.
  if (Exists(backup)) {
    if (Exists(replaced)) {
      DeleteFileW(backup.c_str());
    } else {
      MoveFileExW(backup.c_str(), replaced.c_str(), MOVEFILE_WRITE_THROUGH);
    }
  }
  // The temporary file already carries the target's attributes; the ACL is the folder's.
  if (ReplaceUnsupported(error) && Exists(replaced) && Exists(replacement)) {
    return MoveFileExW(replacement.c_str(), replaced.c_str(), kMoveFlags);
  }
  SetLastError(error);
  return false;
}

// Flushes the file at path through a handle of its own, to commit its entry after a rename.
bool FlushByName(const std::string& path) {
  std::wstring wide;
  if (!wide_path::ToWide(path, &wide)) return false;
  UniqueFile file(CreateFileW(wide.c_str(), GENERIC_WRITE, kShareAll, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr));
  return file.valid() && FlushFileBuffers(file.get());
}

// The existing target opened for writing, or false with its absence told apart: a file that
// is not there is a new target, every other failure (read-only, a folder, held open by
// another program that shares no writing) means it cannot be saved.
bool OpenExisting(const std::string& path, UniqueFile* file, bool* missing) {
  *missing = false;
  std::wstring wide;
  if (!wide_path::ToWide(path, &wide)) return false;
  HANDLE opened = CreateFileW(wide.c_str(), GENERIC_WRITE, kShareAll, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  if (opened == INVALID_HANDLE_VALUE) {
    *missing = GetLastError() == ERROR_FILE_NOT_FOUND;
    return false;
  }
  file->reset(opened);
  // Only a plain file on a disk is replaced; a device (NUL, COM1) is no target.
  return GetFileType(opened) == FILE_TYPE_DISK;
}

// The attributes of the old target that its replacement keeps.
constexpr DWORD kKeptAttributes = FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_HIDDEN |
                                  FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

}  // namespace

bool SafeFileWriter::Open(const std::string& target, Tail tail) {
  Discard();
  system_.start = FileClockNow();
  std::string resolved;
  if (target.empty() || !ResolveLinks(target, &resolved)) return false;

  UniqueFile existing;
  bool missing = false;
  BY_HANDLE_FILE_INFORMATION info{};
  if (OpenExisting(resolved, &existing, &missing)) {
    if (!GetFileInformationByHandle(existing.get(), &info) ||
        (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)) != 0) {
      return false;
    }
  } else if (!missing) {
    return false;
  }
  const bool exists = !missing;
  target_ = resolved;
  tail_ = tail;
  stored_ = 0;
  durable_ = true;
  system_.attributes = exists ? info.dwFileAttributes : 0;
  existing.reset();

  // A rename would give the new content to this name alone and cut the other links.
  if (exists && info.nNumberOfLinks > 1) return OpenInPlace();

  const DWORD kept = system_.attributes & kKeptAttributes;
  UniqueFile file;
  if (!CreateTemporary(HeadPart(resolved), safe_file::HiddenPrefix(NamePart(resolved)),
                       kept != 0 ? kept : FILE_ATTRIBUTE_NORMAL, &file, &temporary_)) {
    // The folder takes no new file: a writable target can still be overwritten where it is.
    if (exists) return OpenInPlace();
    mode_ = Mode::None;
    return false;
  }
  mode_ = Mode::Named;
  system_.handle = reinterpret_cast<intptr_t>(file.release());
  return true;
}

bool SafeFileWriter::OpenInPlace() {
  // The file is not truncated here: the old content stays whole until Commit.
  UniqueFile file;
  bool missing;
  if (!OpenExisting(target_, &file, &missing)) {
    mode_ = Mode::None;
    return false;
  }
  system_.handle = reinterpret_cast<intptr_t>(file.release());
  mode_ = Mode::InPlace;
  image_.clear();
  return true;
}

bool SafeFileWriter::Commit() {
  if (system_.handle == SystemState::kNoHandle) return false;
  if (mode_ == Mode::InPlace) return CommitInPlace();
  if (tail_ == Tail::Keep && !CopyTail(target_, stored_, Handle(system_.handle))) {
    Discard();
    return false;
  }
  if (!StepAllowed(SafeFileStep::SyncFile) || !FlushFileBuffers(Handle(system_.handle))) {
    Discard();
    return false;
  }
  HANDLE file = Handle(system_.handle);
  system_.handle = SystemState::kNoHandle;
  bool writtenThrough = false;
  if (!CloseHandle(file) || !StepAllowed(SafeFileStep::Rename) ||
      !PutInPlace(target_, temporary_, &writtenThrough)) {
    Discard();
    return false;
  }
  const std::string ownName = NamePart(temporary_);
  temporary_.clear();
  mode_ = Mode::None;
  durable_ = StepAllowed(SafeFileStep::SyncFolder) && (writtenThrough || FlushByName(target_));
  RemoveLeftovers(HeadPart(target_), safe_file::HiddenPrefix(NamePart(target_)), ownName,
                  system_.start);
  return true;
}

bool SafeFileWriter::CommitInPlace() {
  HANDLE file = Handle(system_.handle);
  const char* data = image_.data();
  size_t left = image_.size();
  stored_ = 0;
  const LARGE_INTEGER first = {};
  bool ok = SetFilePointerEx(file, first, nullptr, FILE_BEGIN);
  while (ok && left > 0) {
    const DWORD chunk = left > (1u << 30) ? (1u << 30) : static_cast<DWORD>(left);
    DWORD done = 0;
    if (!WriteFile(file, data + stored_, chunk, &done, nullptr) || done == 0) {
      stored_ += done;
      ok = false;
      break;
    }
    stored_ += done;
    left -= done;
  }
  if (ok && tail_ == Tail::Discard) ok = SetEndOfFile(file);
  // Written is written: a failed flush only means the disk may not have it yet.
  if (ok) durable_ = StepAllowed(SafeFileStep::SyncFile) && FlushFileBuffers(file);
  system_.handle = SystemState::kNoHandle;
  if (!CloseHandle(file)) ok = false;
  image_.clear();
  image_.shrink_to_fit();
  mode_ = Mode::None;
  if (ok) {
    RemoveLeftovers(HeadPart(target_), safe_file::HiddenPrefix(NamePart(target_)), "",
                    system_.start);
  }
  return ok;
}

void SafeFileWriter::Discard() {
  if (system_.handle != SystemState::kNoHandle) {
    CloseHandle(Handle(system_.handle));
    system_.handle = SystemState::kNoHandle;
  }
  if (!temporary_.empty()) {
    std::wstring wide;
    if (wide_path::ToWide(temporary_, &wide)) DeleteFileW(wide.c_str());
    temporary_.clear();
  }
  image_.clear();
  mode_ = Mode::None;
}

bool safe_file::WriteToFile(intptr_t handle, const void* data, size_t size) {
  return WriteAll(Handle(handle), static_cast<const char*>(data), size);
}
