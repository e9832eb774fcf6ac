// Cells picked on the command line by number or by name: render's CELL and sheet's --cells.
// A word of digits is always a cell number; anything else is a cell's name as stored
// (decoded to UTF-8), or as the editor's header file spells it, CELL_ and the name.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "celldata/cell_data.h"

namespace celltool {

// A stored name as UTF-8; "" for a cell without a name.
std::string DecodedCellName(const CellName& name);
// The table's names so, entry n for cell n.
std::vector<std::string> DecodedCellNames(const CellNameTable& names);

// One cell: a number 0..1023 or a name. False with the reason (no such name, with the
// nearest ones; a name two cells share; a number outside the table) in error.
bool ResolveCell(const std::vector<std::string>& names, std::string_view text, int& cell,
                 std::string& error);

// FIRST-LAST, each side a number or a name, or one cell for both. The whole text taken as one
// name comes first, since names may hold '-'; then the one split at a '-' whose two sides
// both name cells. A range of two numbers is always numbers. FIRST must not come after LAST.
bool ResolveCellRange(const std::vector<std::string>& names, std::string_view text, int& first,
                      int& last, std::string& error);

}  // namespace celltool
