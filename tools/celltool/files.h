// Reading celltool's inputs and writing its outputs. An output goes to standard output
// ("-" or no path) or replaces its file crash-safe, so a failure leaves no partial file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "celldata/cell_data.h"

class InputFile;
class SafeFileWriter;

namespace celltool {

// "-" names standard input where a file is read. It can be read once in a run: a second
// input from it is refused.
bool IsStandardInput(const std::string& path);

// How much of a long input (a tail, standard input) is read and held at once.
inline constexpr size_t kReadPiece = size_t{1} << 20;

// An input read front to back in pieces: a plain file, or standard input for "-".
class InputStream {
 public:
  InputStream();
  ~InputStream();
  InputStream(const InputStream&) = delete;
  InputStream& operator=(const InputStream&) = delete;

  // False with the reason ("no such file", "not a regular file", ...).
  bool Open(const std::string& path, std::string& reason);
  // Up to size bytes into data; got < size only at the end. False when a read failed.
  bool Read(char* data, size_t size, size_t& got);
  // Reads to the end without keeping anything: the bytes there were. False on a failure.
  bool Skip(uint64_t& skipped);
  // A plain file's bytes from the read position to its end as it is now; -1 for a stream.
  int64_t KnownLeft() const;

 private:
  std::unique_ptr<InputFile> file_;
  bool standard_ = false;
};

// A whole plain file, or standard input for "-". False with the reason ("no such file",
// "not a regular file", ...).
bool ReadInput(const std::string& path, std::string& bytes, std::string& reason);

// Why a path cannot be opened for reading as a plain file (files_posix.cpp, files_win32.cpp).
std::string UnopenableReason(const std::string& path);

// Paths are UTF-8 on every system; this is the path the system's calls take.
std::filesystem::path PathOf(const std::string& path);
bool PathExists(const std::string& path);

bool IsStandardOutput(const std::string& path);

enum class WriteResult { Written, CannotOpen, CannotWrite };
// The bytes as the whole new content of path, or onto standard output.
WriteResult WriteOutput(const std::string& path, std::string_view bytes);
// WriteOutput as the command's exit status: kExitOk, or the failure told on stderr.
int WriteOutputOrFail(const std::string& path, std::string_view bytes);
// A WriteResult as the command's exit status, as WriteOutputOrFail tells it.
int OutputStatus(const std::string& path, WriteResult result);

// An output written in pieces, with the outcome of WriteOutput: standard output ("-" or
// no path), or the whole new content of a file, in place only at Commit.
class OutputStream {
 public:
  OutputStream();
  ~OutputStream();
  OutputStream(const OutputStream&) = delete;
  OutputStream& operator=(const OutputStream&) = delete;

  bool Open(const std::string& path);  // false: cannot be opened for writing
  void Write(std::string_view bytes);  // a failure is kept for Commit
  WriteResult Commit();

 private:
  std::unique_ptr<SafeFileWriter> file_;
  bool standard_ = false;
  bool failed_ = false;
};

// A loaded cell data file with what the tables do not hold: the first header word (not
// checked by the reader). The bytes after the 483336-byte image (the tail) are not kept;
// OpenCellFile leaves them to be read in pieces.
struct CellFile {
  CellDataFile doc{};
  uint32_t headerWord = 8;
};

// Reads the image and parses it as the file module's reader does (so exactly the files the
// programs load), from a file or from standard input ("-"); the header is checked before
// anything else is read. tail is left at the first byte after the image. False with the
// reason: the input cannot be read, or "not a cell data file (N bytes, version V; ...)".
bool OpenCellFile(const std::string& path, CellFile& file, InputStream& tail, std::string& reason);
// OpenCellFile without the tail: only the image is read.
bool LoadCellFile(const std::string& path, CellFile& file, std::string& reason);

// The path of an input for a reader that opens paths: path itself, or for "-" a scratch
// copy of standard input, removed with this.
class InputAsPath {
 public:
  InputAsPath() = default;
  ~InputAsPath();
  InputAsPath(const InputAsPath&) = delete;
  InputAsPath& operator=(const InputAsPath&) = delete;

  bool Open(const std::string& path, std::string& reason);
  const std::string& path() const { return path_; }

 private:
  std::string path_;
  std::string scratch_;  // the folder of the copy, or ""
};

// Writes the tables through the file module's writer, as the programs' save does (onto
// standard output by way of a temporary file). The writer's code: 0 written, 1..6 failed.
int SaveCellTables(const std::string& path, const CellDataFile& doc, bool withNames);

// A folder's path for a file's name to follow: as it is when it is empty or ends in a
// separator, else with "/" after it.
std::string AsFolder(const std::string& folder);

// The folder that the bitmaps of a data file are looked for in: --images DIR, or the data
// file's own folder, as the editor builds it (folder + "image<i>.bmp").
std::string BitmapFolder(const std::string& dataPath, const std::string& imagesOption);
// For the commands that need the bitmaps: false with the reason when the data file is standard
// input, which has no folder, and --images names none.
bool BitmapsFindable(const std::string& dataPath, const std::string& imagesOption,
                     std::string& reason);

}  // namespace celltool
