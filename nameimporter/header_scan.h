// Reading cell names back from a cell-name header. Each definition is matched the way
// fscanf matches "#define CELL_%s %d\n", but by our own scanner, which keeps at most a
// name's worth of bytes however long the text runs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "celldata/cell_data.h"

namespace nameimporter {

// One definition as the format reads it.
struct HeaderDefinition {
  std::string name;       // the first kCellNameBytes bytes of the name, as written
  size_t nameLength = 0;  // the whole name's length in bytes
  int64_t number = 0;     // saturated far outside the int range, never wrapped
};

// One pass of the format from the current place. True when it gave both a name and a
// number; the stream then stands after the white space that follows the number.
bool ScanDefinition(std::FILE* file, HeaderDefinition& definition);

// Puts a scanned name into a slot: the bytes up to the first NUL, zero-padded; a name of
// 64 bytes or more is cut to at most 63 bytes, between code page 932 characters.
void StoreName(const HeaderDefinition& definition, CellName& slot);

// Takes definitions into names, one pass after the other, until a pass gives no
// definition or its number equals the number taken last. A number outside 0..1023 is
// passed over: not taken, not counted, not remembered. Returns the count taken.
int ScanDefinitions(std::FILE* file, CellNameTable& names);

}  // namespace nameimporter
