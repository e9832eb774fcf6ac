// The files that case folders name in their `make` and `output` lines: bytes too large or
// too regular to keep in the folder, built by hand from record values.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// The bytes of the named file, or nothing when no file has that name.
std::optional<std::string> CaseFile(std::string_view name);

// A data file for CellNameImporter with content everywhere and names of its own, which must
// not survive an import; its first word, which is not looked at, is 0x99.
std::string ImporterData();

// An older data file for CellDataConverter: 2 rects and 3 cells with values in every kind of
// field, and three names when `names` is set.
std::string ConverterOld(bool names);
