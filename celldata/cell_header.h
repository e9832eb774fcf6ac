// The cell-name header: one "#define CELL_<name> <number>" line per named cell.
#pragma once

#include <string>

#include "celldata/cell_data.h"

// The header text of a names table, as SaveFile writes it.
std::string FormatCellHeader(const CellNameTable& names);

// The save dialog, the forced ".h", the write. 1 when written, 0 when cancelled or failed
// (the failure is shown). A header written but not confirmed on disk gives 1 and is told
// with kNotSyncedText. Owner: cellFileOwner.
int SaveFile(const CellNameTable& names);
