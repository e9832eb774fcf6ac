/*
 * Writes numbers as text, joining consecutive ones into ranges.
 */
#include "tools/celltool/number_list.h"

namespace celltool {

std::string NumberList(std::string_view one, std::string_view many,
                       const std::vector<int>& numbers) {
  std::string out(numbers.size() == 1 ? one : many);
  for (size_t i = 0; i < numbers.size();) {
    size_t end = i + 1;
    while (end < numbers.size() && numbers[end] == numbers[end - 1] + 1) ++end;
    out += i == 0 ? " " : ", ";
    out += std::to_string(numbers[i]);
    if (end - i > 1) out += "-" + std::to_string(numbers[end - 1]);
    // For 12, 13, 14, 15, 20, end is 4 after "12-15", so the next pass starts at 20.
    i = end;
  }
  return out;
}

}  // namespace celltool
