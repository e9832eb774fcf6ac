// The cell-name header: one "#define CELL_<name> <number>" line per named cell.
#pragma once

#include <string>

#include "celldata/cell_data.h"

// The header text of a names table, as SaveFile writes it.
std::string FormatCellHeader(const CellNameTable& names);

// Writes the header of names as the whole new content of path (crash-safe): 0 written,
// 1 the file cannot be opened, 2 it cannot be written, kWrittenNotSynced written and in place
// but not confirmed on disk.
int WriteCellHeader(const std::string& path, const CellNameTable& names);
// The message SaveFile shows for a code 1 or 2 of WriteCellHeader.
const char* HeaderFailureText(int code);

// The save dialog, the forced ".h", the write. 1 when written, 0 when cancelled or failed
// (the failure is shown). A header written but not confirmed on disk gives 1 and is told
// with kNotSyncedText. Owner: cellFileOwner.
int SaveFile(const CellNameTable& names);
