// CellDataConverter: an open-file dialog, the load of an older file with its report, the
// conversion of all 1024 entries, and the save dialog of the cell data file. No window.
#pragma once

#include <string>

#include "converter/old_layout.h"

namespace converter {

// The older data of the one run, zeroed by each load.
extern OldData oldData;

// The open dialog for the older file; false when the user cancels.
bool ChooseOldFile(std::string& path);

// Reads the older file into oldData and reports the outcome (caption "LoadFile()").
bool LoadFile(const std::string& path);

// The program entry; always 0.
int WinMain();

}  // namespace converter
