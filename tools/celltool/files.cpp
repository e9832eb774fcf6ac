#include "tools/celltool/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "celldata/cell_file.h"
#include "celldata/safe_file.h"
#include "tools/celltool/celltool.h"

namespace celltool {
namespace {

// Closes a descriptor on every way out.
struct Descriptor {
  int fd = -1;
  ~Descriptor() {
    if (fd >= 0) ::close(fd);
  }
};

const char* BlockName(int code) {
  switch (code) {
    case 4:
      return "names";
    case 5:
      return "rects";
    case 6:
      return "cells";
    default:
      return "judgement rectangles";
  }
}

}  // namespace

std::string UnopenableReason(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) {
    if (errno == ENOENT) return "no such file";
    return std::strerror(errno);
  }
  if (!S_ISREG(info.st_mode))
    return S_ISDIR(info.st_mode) ? "not a regular file (a folder)" : "not a regular file";
  if (::access(path.c_str(), R_OK) != 0) return std::strerror(errno);
  return "cannot be opened";
}

bool ReadInput(const std::string& path, std::string& bytes, std::string& reason) {
  Descriptor file;
  // Non-blocking so that a pipe or device given by mistake does not keep us waiting.
  file.fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  struct stat info {};
  if (file.fd < 0 || ::fstat(file.fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    reason = UnopenableReason(path);
    return false;
  }
  bytes.clear();
  bytes.reserve(static_cast<size_t>(info.st_size));
  char buffer[1 << 16];
  for (;;) {
    const ssize_t got = ::read(file.fd, buffer, sizeof buffer);
    if (got == 0) break;
    if (got < 0) {
      if (errno == EINTR) continue;
      reason = std::string("read failed: ") + std::strerror(errno);
      return false;
    }
    bytes.append(buffer, static_cast<size_t>(got));
  }
  return true;
}

bool IsStandardOutput(const std::string& path) { return path.empty() || path == "-"; }

WriteResult WriteOutput(const std::string& path, std::string_view bytes) {
  if (IsStandardOutput(path)) {
    if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size() ||
        std::fflush(stdout) != 0)
      return WriteResult::CannotWrite;
    return WriteResult::Written;
  }
  SafeFileWriter file;
  if (!file.Open(path, SafeFileWriter::Tail::Discard)) return WriteResult::CannotOpen;
  if (!file.Write(bytes.data(), bytes.size()) || !file.Commit()) return WriteResult::CannotWrite;
  return WriteResult::Written;
}

int WriteOutputOrFail(const std::string& path, std::string_view bytes) {
  switch (WriteOutput(path, bytes)) {
    case WriteResult::Written:
      return kExitOk;
    case WriteResult::CannotOpen:
      return FailFile(path, "cannot be opened for writing");
    default:
      return FailFile(IsStandardOutput(path) ? "-" : path, "cannot be written");
  }
}

bool LoadCellFile(const std::string& path, CellFile& file, std::string& reason) {
  const int code =
      ReadCellDataFile(path, file.doc.cells, file.doc.rects, file.doc.hitSets, &file.doc.names);
  std::string bytes;
  if (code == 1 || !ReadInput(path, bytes, reason)) {
    if (code == 1) reason = UnopenableReason(path);
    return false;
  }
  const std::string size =
      " (" + std::to_string(bytes.size()) + " of " + std::to_string(kCellFileBytes) + " bytes)";
  switch (code) {
    case 0:
      break;
    case 2:
      reason = "truncated: no complete header" + size;
      return false;
    case 3: {
      uint32_t version = 0;
      std::memcpy(&version, bytes.data() + 4, sizeof version);
      reason = "version " + std::to_string(version) + " is not " + std::to_string(kCellFileVersion);
      return false;
    }
    default:
      reason = std::string("truncated: the ") + BlockName(code) + " block ends early" + size;
      return false;
  }
  if (bytes.size() < kCellFileBytes) {  // changed between the two reads
    reason = "changed while it was read";
    return false;
  }
  std::memcpy(&file.headerWord, bytes.data(), sizeof file.headerWord);
  file.tail = bytes.substr(kCellFileBytes);
  return true;
}

int SaveCellTables(const std::string& path, const CellDataFile& doc, bool withNames) {
  const CellNameTable* names = withNames ? &doc.names : nullptr;
  if (!IsStandardOutput(path))
    return WriteCellDataFile(path, doc.cells, doc.rects, doc.hitSets, names);
  // The writer writes files; its bytes for a new file go out through a temporary one.
  std::string folder = (std::filesystem::temp_directory_path() / "celltool-XXXXXX").string();
  if (::mkdtemp(folder.data()) == nullptr) return 1;
  const std::string temporary = folder + "/out.mxb";
  int code = WriteCellDataFile(temporary, doc.cells, doc.rects, doc.hitSets, names);
  if (code == kWrittenNotSynced) code = 0;  // a scratch file; only its bytes matter
  std::string bytes, reason;
  if (code == 0 && !ReadInput(temporary, bytes, reason)) code = 1;
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
  if (code == 0 && WriteOutput("-", bytes) != WriteResult::Written) code = 6;
  return code;
}

std::string BitmapFolder(const std::string& dataPath, const std::string& imagesOption) {
  if (imagesOption.empty()) return FolderOf(dataPath);
  return imagesOption.back() == '/' ? imagesOption : imagesOption + "/";
}

}  // namespace celltool
