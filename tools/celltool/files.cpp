#include "tools/celltool/files.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <system_error>

#include "celldata/cell_file.h"
#include "celldata/input_file.h"
#include "celldata/safe_file.h"
#include "tools/celltool/celltool.h"

namespace celltool {
namespace {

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

std::string Utf8(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

// A new folder of our own under the system's temporary folder, or "" when none could be made.
std::string MakeScratchFolder() {
  std::error_code error;
  const std::filesystem::path base = std::filesystem::temp_directory_path(error);
  if (error) return {};
  std::random_device seed;
  std::mt19937_64 random((uint64_t{seed()} << 32) ^ seed());
  for (int attempt = 0; attempt < 100; ++attempt) {
    char name[32];
    std::snprintf(name, sizeof name, "celltool-%016llx", static_cast<unsigned long long>(random()));
    const std::filesystem::path folder = base / name;
    // Fails on a name that is taken, so the folder is ours alone.
    if (std::filesystem::create_directory(folder, error)) {
      std::filesystem::permissions(folder, std::filesystem::perms::owner_all, error);
      return Utf8(folder);
    }
    if (error && error != std::errc::file_exists) return {};
  }
  return {};
}

}  // namespace

std::filesystem::path PathOf(const std::string& path) {
  return std::filesystem::path(std::u8string(path.begin(), path.end()));
}

bool PathExists(const std::string& path) {
  std::error_code ignored;
  return std::filesystem::exists(PathOf(path), ignored);
}

bool ReadInput(const std::string& path, std::string& bytes, std::string& reason) {
  InputFile file(path);
  if (!file.IsOpen()) {
    reason = UnopenableReason(path);
    return false;
  }
  bytes.clear();
  // To the end as it is now, again while the file grows as it is read.
  for (uint64_t left = file.BytesLeft(); left > 0; left = file.BytesLeft()) {
    if (left > bytes.max_size() - bytes.size()) {
      reason = "too large";
      return false;
    }
    const size_t at = bytes.size();
    bytes.resize(at + static_cast<size_t>(left));
    if (!file.ReadFully(bytes.data() + at, static_cast<size_t>(left))) {
      reason = "read failed";
      return false;
    }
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
  const std::string folder = MakeScratchFolder();
  if (folder.empty()) return 1;
  const std::string temporary = Utf8(PathOf(folder) / "out.mxb");
  int code = WriteCellDataFile(temporary, doc.cells, doc.rects, doc.hitSets, names);
  if (code == kWrittenNotSynced) code = 0;  // a scratch file; only its bytes matter
  std::string bytes, reason;
  if (code == 0 && !ReadInput(temporary, bytes, reason)) code = 1;
  std::error_code ignored;
  std::filesystem::remove_all(PathOf(folder), ignored);
  if (code == 0 && WriteOutput("-", bytes) != WriteResult::Written) code = 6;
  return code;
}

std::string BitmapFolder(const std::string& dataPath, const std::string& imagesOption) {
  if (imagesOption.empty()) return FolderOf(dataPath);
  // Ends in a separator of the system already when it is its own folder.
  return FolderOf(imagesOption).size() == imagesOption.size() ? imagesOption : imagesOption + "/";
}

}  // namespace celltool
