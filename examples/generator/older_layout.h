// The demo character written in the older, smaller cell layout that CellDataConverter reads:
// a 16-byte header with the record counts and the names flag, the names, rectangles
// without pivots, and cells with one judgement rectangle per kind and 64-bit scales.
#pragma once

#include <string>

#include "celldata/cell_data.h"

// The file's bytes. Records go up to the last rectangle and the last cell in use; what the
// older layout cannot hold (pivots, angles, centres, links, judgement rectangles 1 and 2)
// is left out.
std::string EncodeOlderLayout(const CellDataFile& document);
