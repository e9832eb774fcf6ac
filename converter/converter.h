// CellDataConverter: an open-file dialog, the load of an older file with its report, the
// conversion of all 1024 entries, and the save dialog of the cell data file. No window.
#pragma once

#include <string>

#include "celldata/cell_data.h"
#include "converter/old_layout.h"

namespace converter {

// The older data of the one run, zeroed by each load.
extern OldData oldData;

// The open dialog for the older file; false when the user cancels.
bool ChooseOldFile(std::string& path);

// The text LoadFile shows for a read's outcome: its failure, or the report of a load.
std::string LoadReportText(const OldReadResult& result);

// All 1024 entries of the older data converted into a fresh document (InitTables first),
// the names block copied whole.
void ConvertOldData(const OldData& old, CellDataFile& document);

// Reads the older file into oldData and reports the outcome (caption "LoadFile()").
bool LoadFile(const std::string& path);

// The program entry; always 0.
int WinMain();

}  // namespace converter
