/*
 * Gives the commands one way to read inputs and write outputs, be they files or the standard
 * streams. InputStream does the reading for ReadInput, OpenCellFile and InputAsPath, and a flag
 * shared by the whole run lets standard input be opened only once. Output to a file goes through
 * SafeFileWriter and counts as written only after a successful Commit. Where other code needs a
 * real path, the bytes of a standard stream pass through a scratch folder that is removed
 * afterwards.
 */
#include "tools/celltool/files.h"

#include <algorithm>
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

// Standard input has been opened as an input in this run.
bool standardInputTaken = false;

// The reason for an input that is not a cell data file, with what it is.
std::string NotCellData(uint64_t size, const uint32_t* version) {
  std::string text = "not a cell data file (" + std::to_string(size) + " bytes";
  // The version is null when the input ended before its header was complete.
  if (version != nullptr) text += ", version " + std::to_string(*version);
  return text + "; a cell data file is " + std::to_string(kCellFileBytes) + " bytes, version " +
         std::to_string(kCellFileVersion) + ")";
}

// The bytes from a stream's position to its end when it can seek (standard input redirected
// from a file), or -1 (a pipe, a terminal). The position is kept.
int64_t StreamLeft(std::FILE* stream) {
#ifdef _WIN32
  const int64_t at = _ftelli64(stream);
  // Failing to tell or seek is the normal answer of a pipe, not an error to report.
  if (at < 0 || _fseeki64(stream, 0, SEEK_END) != 0) return -1;
  const int64_t end = _ftelli64(stream);
  if (_fseeki64(stream, at, SEEK_SET) != 0) return -1;
#else
  const int64_t at = ftello(stream);
  if (at < 0 || fseeko(stream, 0, SEEK_END) != 0) return -1;
  const int64_t end = ftello(stream);
  if (fseeko(stream, at, SEEK_SET) != 0) return -1;
#endif
  // The position can lie past the end, for instance in a file that was cut short; the size left is
  // then unknown instead of negative.
  return end >= at ? end - at : -1;
}

// Paths travel through celltool as UTF-8 in plain strings; this and PathOf are the two directions
// of that conversion.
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
  // Each draw of the seed gives 32 bits, so two of them fill the 64-bit seed.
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
    // Only a name that is taken is worth another attempt; other errors, such as a read-only
    // folder, would come back each time.
    if (error && error != std::errc::file_exists) return {};
  }
  return {};
}

}  // namespace

// Goes through char8_t because a path made from plain char is read in the system's narrow
// encoding, which on Windows need not be UTF-8.
std::filesystem::path PathOf(const std::string& path) {
  return std::filesystem::path(std::u8string(path.begin(), path.end()));
}

bool PathExists(const std::string& path) {
  std::error_code ignored;
  // A path that cannot be examined counts as not existing.
  return std::filesystem::exists(PathOf(path), ignored);
}

bool IsStandardInput(const std::string& path) { return path == "-"; }

InputStream::InputStream() = default;
InputStream::~InputStream() = default;

// The flag is set on opening, not on reading, and is not cleared when the stream is destroyed. A
// second "-" in the same run is refused even if nothing was read from the first.
bool InputStream::Open(const std::string& path, std::string& reason) {
  if (IsStandardInput(path)) {
    if (standardInputTaken) {
      reason = "standard input is read once: only one input can be -";
      return false;
    }
    standardInputTaken = true;
    standard_ = true;
    return true;
  }
  file_ = std::make_unique<InputFile>(path);
  if (!file_->IsOpen()) {
    file_.reset();
    reason = UnopenableReason(path);
    return false;
  }
  return true;
}

// Returns true with got below size only at the end of the input; the loops here rely on this to
// know when to stop. False means a read error or a stream that was not opened.
bool InputStream::Read(char* data, size_t size, size_t& got) {
  got = 0;
  if (standard_) {
    while (got < size) {
      const size_t n = std::fread(data + got, 1, size - got, stdin);
      got += n;
      // fread gives 0 both at the end and on an error; ferror tells which.
      if (n == 0) return !std::ferror(stdin);
    }
    return true;
  }
  if (!file_) return false;
  // As far as the file reaches now, again while it grows as it is read.
  while (got < size) {
    const uint64_t left = file_->BytesLeft();
    if (left == 0) return true;
    // The minimum is taken in 64 bits, so a large file's size is not cut before the comparison
    // where size_t is narrower.
    const size_t n = static_cast<size_t>(std::min<uint64_t>(left, size - got));
    if (!file_->ReadFully(data + got, n)) return false;
    got += n;
  }
  return true;
}

// Reads and drops the bytes instead of seeking, so it works on a pipe too. When the rest is an
// exact multiple of kReadPiece, one further read of 0 bytes ends the loop.
bool InputStream::Skip(uint64_t& skipped) {
  skipped = 0;
  std::unique_ptr<char[]> buffer(new char[kReadPiece]);
  for (;;) {
    size_t got = 0;
    if (!Read(buffer.get(), kReadPiece, got)) return false;
    skipped += got;
    if (got < kReadPiece) return true;
  }
}

int64_t InputStream::KnownLeft() const {
  if (standard_) return StreamLeft(stdin);
  if (!file_) return -1;
  return static_cast<int64_t>(file_->BytesLeft());
}

bool ReadInput(const std::string& path, std::string& bytes, std::string& reason) {
  InputStream input;
  if (!input.Open(path, reason)) return false;
  bytes.clear();
  const int64_t known = input.KnownLeft();
  // Equality is refused as well, since one byte more than the size is reserved below.
  if (known > 0 && static_cast<uint64_t>(known) >= bytes.max_size()) {
    reason = "too large";
    return false;
  }
  // A file's size ahead, then one more piece to find its end; a stream in growing pieces.
  if (known > 0) bytes.reserve(static_cast<size_t>(known) + 1);
  for (;;) {
    const size_t at = bytes.size();
    // The request fills the spare capacity. A file of 1000 bytes has at least 1001 reserved, so
    // the first read comes back short and ends the loop. For a stream with 1000 bytes in a full
    // string it asks for 1001 more, roughly doubling until pieces reach kReadPiece.
    const size_t want = std::max(bytes.capacity() - at, std::min(kReadPiece, at + 1));
    // Checked before the sum is formed, so that at + want cannot pass max_size and make resize
    // throw.
    if (want > bytes.max_size() - at) {
      reason = "too large";
      return false;
    }
    bytes.resize(at + want);
    size_t got = 0;
    const bool read = input.Read(bytes.data() + at, want, got);
    // Cuts off the zeros that resize added beyond the bytes read, also when the read failed.
    bytes.resize(at + got);
    if (!read) {
      reason = "read failed";
      return false;
    }
    if (got < want) return true;
  }
}

// An empty path means standard output here, whereas IsStandardInput accepts only "-".
bool IsStandardOutput(const std::string& path) { return path.empty() || path == "-"; }

WriteResult WriteOutput(const std::string& path, std::string_view bytes) {
  if (IsStandardOutput(path)) {
    // The flush is part of the check: fwrite may only have filled the buffer, and a full disk then
    // shows up in fflush.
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

int OutputStatus(const std::string& path, WriteResult result) {
  switch (result) {
    case WriteResult::Written:
      return kExitOk;
    case WriteResult::CannotOpen:
      return FailFile(path, "cannot be opened for writing");
    default:
      return FailFile(IsStandardOutput(path) ? "-" : path, "cannot be written");
  }
}

int WriteOutputOrFail(const std::string& path, std::string_view bytes) {
  return OutputStatus(path, WriteOutput(path, bytes));
}

OutputStream::OutputStream() = default;
OutputStream::~OutputStream() = default;

bool OutputStream::Open(const std::string& path) {
  if (IsStandardOutput(path)) {
    standard_ = true;
    return true;
  }
  file_ = std::make_unique<SafeFileWriter>();
  return file_->Open(path, SafeFileWriter::Tail::Discard);
}

// The first failure is remembered and later pieces are dropped, so callers can write without
// checking and ask Commit once at the end.
void OutputStream::Write(std::string_view bytes) {
  if (failed_ || bytes.empty()) return;
  if (standard_) {
    failed_ = std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size();
  } else {
    failed_ = !file_ || !file_->Write(bytes.data(), bytes.size());
  }
}

WriteResult OutputStream::Commit() {
  if (standard_) failed_ = failed_ || std::fflush(stdout) != 0;
  // After a failed write the file is not committed.
  if (!standard_ && !failed_) failed_ = !file_ || !file_->Commit();
  return failed_ ? WriteResult::CannotWrite : WriteResult::Written;
}

// On success the tables are in file and tail stands at the first byte after them, ready for its
// caller to read on. On failure reason is set and the stream's position means nothing.
bool OpenCellFile(const std::string& path, CellFile& file, InputStream& tail, std::string& reason) {
  if (!tail.Open(path, reason)) return false;
  // The header first, so that any other input is told without reading it.
  std::unique_ptr<char[]> image(new char[kCellFileBytes]);
  size_t got = 0;
  if (!tail.Read(image.get(), kCellFileHeaderBytes, got)) {
    reason = "read failed";
    return false;
  }
  if (got < kCellFileHeaderBytes) {
    reason = NotCellData(got, nullptr);
    return false;
  }
  uint32_t version = 0;
  // The version is the second 32-bit word of the header; the first is kept as headerWord below.
  std::memcpy(&version, image.get() + 4, sizeof version);
  if (version != kCellFileVersion) {
    // A file tells its size; a stream is counted, without keeping it.
    const int64_t known = tail.KnownLeft();
    uint64_t rest = known >= 0 ? static_cast<uint64_t>(known) : 0;
    if (known < 0 && !tail.Skip(rest)) {
      reason = "read failed";
      return false;
    }
    // The size reported is the whole input's: the header bytes already read plus the rest, known
    // or counted.
    reason = NotCellData(got + rest, &version);
    return false;
  }
  size_t more = 0;
  if (!tail.Read(image.get() + got, kCellFileBytes - got, more)) {
    reason = "read failed";
    return false;
  }
  got += more;
  // A short read is no failure up to here; the parser gets the true byte count along with the
  // image.
  const int code = ParseCellDataImage(image.get(), got, file.doc.cells, file.doc.rects,
                                      file.doc.hitSets, &file.doc.names);
  if (code != 0) {
    reason = NotCellData(got, &version);
    return false;
  }
  std::memcpy(&file.headerWord, image.get(), sizeof file.headerWord);
  return true;
}

// The stream is local, so whatever follows the tables is not read.
bool LoadCellFile(const std::string& path, CellFile& file, std::string& reason) {
  InputStream input;
  return OpenCellFile(path, file, input, reason);
}

// The copy goes away with this object, so the path must not be used longer than the object lives.
// This also cleans up after an Open that failed with the folder already made.
InputAsPath::~InputAsPath() {
  if (scratch_.empty()) return;
  std::error_code ignored;
  std::filesystem::remove_all(PathOf(scratch_), ignored);
}

bool InputAsPath::Open(const std::string& path, std::string& reason) {
  if (!IsStandardInput(path)) {
    path_ = path;
    return true;
  }
  InputStream input;
  if (!input.Open(path, reason)) return false;
  scratch_ = MakeScratchFolder();
  if (scratch_.empty()) {
    reason = "no scratch folder for a copy of standard input";
    return false;
  }
  path_ = Utf8(PathOf(scratch_) / "stdin");
  OutputStream copy;
  bool read = copy.Open(path_);
  std::unique_ptr<char[]> buffer(new char[kReadPiece]);
  // Starting got at a full piece lets the first round run; a short piece is the last one. The
  // final piece is still written, and an empty input gives an empty file.
  for (size_t got = kReadPiece; read && got == kReadPiece;) {
    read = input.Read(buffer.get(), kReadPiece, got);
    copy.Write(std::string_view(buffer.get(), got));
  }
  if (!read || copy.Commit() != WriteResult::Written) {
    reason = "standard input could not be copied to a scratch file";
    return false;
  }
  return true;
}

// Returns 0 or the writer's own code. For standard output, 1 also stands for a missing scratch
// folder or a copy that could not be read back, and 6 for a failed write of the bytes.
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
  // The bytes are in memory by now, so the folder goes first and is removed whether or not
  // standard output accepts them.
  std::filesystem::remove_all(PathOf(folder), ignored);
  if (code == 0 && WriteOutput("-", bytes) != WriteResult::Written) code = 6;
  return code;
}

// "art" becomes "art/" and "art/" stays as it is. ProbeBitmap joins folder and file name with
// nothing between them, so a lost separator would give "artimage1.bmp".
std::string AsFolder(const std::string& folder) {
  // Ends in a separator of the system already when it is its own folder.
  return FolderOf(folder).size() == folder.size() ? folder : folder + "/";
}

// The option wins over the data file's own folder.
std::string BitmapFolder(const std::string& dataPath, const std::string& imagesOption) {
  return imagesOption.empty() ? FolderOf(dataPath) : AsFolder(imagesOption);
}

bool BitmapsFindable(const std::string& dataPath, const std::string& imagesOption,
                     std::string& reason) {
  // Standard input has no folder of its own to search, so only there is the option required.
  if (!IsStandardInput(dataPath) || !imagesOption.empty()) return true;
  reason = "the bitmaps are found with --images DIR when the data file is standard input";
  return false;
}

}  // namespace celltool
