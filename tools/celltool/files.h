// Reading celltool's inputs and writing its outputs. An output goes to standard output
// ("-" or no path) or replaces its file crash-safe, so a failure leaves no partial file.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "celldata/cell_data.h"

namespace celltool {

// A whole plain file. False with the reason ("no such file", "not a regular file", ...).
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

// A loaded cell data file with what the tables do not hold: the first header word (not
// checked by the reader) and the bytes after the 483336-byte image.
struct CellFile {
  CellDataFile doc{};
  uint32_t headerWord = 8;
  std::string tail;
};

// Loads through the file module's reader (so exactly the files the programs load). False
// with the reason: the file cannot be read, its version, or which block is cut short.
bool LoadCellFile(const std::string& path, CellFile& file, std::string& reason);

// Writes the tables through the file module's writer, as the programs' save does (onto
// standard output by way of a temporary file). The writer's code: 0 written, 1..6 failed.
int SaveCellTables(const std::string& path, const CellDataFile& doc, bool withNames);

// The folder that the bitmaps of a data file are looked for in: --images DIR, or the data
// file's own folder, as the editor builds it (folder + "image<i>.bmp").
std::string BitmapFolder(const std::string& dataPath, const std::string& imagesOption);

}  // namespace celltool
