// CellNameImporter: puts the names of a cell-name header into a copy of a cell data file.
// A fixed sequence of file dialogs and message boxes, none of them owned by a window.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

namespace nameimporter {

// The header file, open for reading as text, closed with its owner.
struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using HeaderFile = std::unique_ptr<std::FILE, FileCloser>;

// Opens a header for reading; null when it cannot be opened or is not a plain file (a
// folder or a pipe is no header, and a pipe could keep the program waiting).
HeaderFile OpenHeaderFile(const std::string& path);

// The program entry; always 0.
int WinMain();

}  // namespace nameimporter
