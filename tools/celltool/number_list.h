// Lists of entry numbers as messages write them, runs of consecutive ones as ranges.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace celltool {

// "cell 4", "cells 12-15, 20" for ascending numbers, with the word for one and for many.
std::string NumberList(std::string_view one, std::string_view many,
                       const std::vector<int>& numbers);

inline std::string CellList(const std::vector<int>& cells) {
  return NumberList("cell", "cells", cells);
}

}  // namespace celltool
