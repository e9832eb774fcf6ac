// The in-between cells of CellInterpolator: the shape test of two link groups, the stepped
// values and the generation into the process-wide tables.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "celldata/cell_data.h"

namespace interpolator {

// The document, entry n of names and hitSets belonging to cell n. The interpolator does not
// prepare the tables: they are all zero bytes, scales included, until a file is loaded.
extern CellTable cells;
extern RectTable rects;
extern HitSetTable hitSets;
extern CellNameTable names;

// The number of cells of the link group that begins at c (1 when c is not linked on), when
// each of them matches the cell at the same place from d on in every layer's rect and flags
// and in the whole linkFlags word; -1 when one does not, or when the group would need a cell
// past the end of the table on d's side. 0 <= c < d <= 1023.
int LinkCount(int c, int d);

// Step j of n in-between values from start to end: start + (end - start) * j / (n + 1),
// truncated toward zero (toward start). The product is taken in 64 bits, so it never
// overflows; the result lies between start and end.
int32_t InterpolateInt(int32_t start, int32_t end, int j, int n);
// The same for reals: ((end - start) * j) / (n + 1) + start in double precision in this
// order, the divisor held as a float, rounded to single precision at the end.
float InterpolateFloat(float start, float end, int j, int n);

// The name bytes of the head of generated group j: the code page 932 prefix followed by j in
// decimal, at most kCellNameBytes - 1 bytes. When both do not fit, the prefix is cut at a
// character boundary so that the whole number stays.
std::string GroupHeadName(std::string_view prefix, int j);

// Fills the n groups of e cells between the group at c and the group at d: position i of
// step j (cell c + i + j * e) from cells c + i and d + i. Layer positions, scales and angles
// and the centre are stepped, rects, flags and linkFlags copied from c's side, hit sets left
// as they are; the head of each group is named GroupHeadName(prefix, j). Nothing else is
// written. Requires e >= 1, n >= 1, c + e + n * e <= d and d + e <= kTableEntries.
void GenerateCells(int c, int d, int e, int n, std::string_view prefix);

}  // namespace interpolator
