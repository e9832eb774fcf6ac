// The cells of the demo robot: standing, walking, a punch, a chest beam drawn as a linked
// run of three cells, and a hit reaction; each named and with its judgement rectangles.
#pragma once

#include "celldata/cell_data.h"

// Fills cells, hit sets and names of a document whose tables are in their start state
// (InitTables) and whose rects hold the demo's boxes.
void BuildDemoCells(CellDataFile& doc);
