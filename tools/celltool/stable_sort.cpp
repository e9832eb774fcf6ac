/*
 * Sorts indices by the elements they point at, then rearranges the raw bytes through a scratch
 * copy.
 */
#include "tools/celltool/stable_sort.h"

#include <algorithm>
#include <cstring>
#include <numeric>
#include <vector>

namespace celltool {

void StableSort(void* base, size_t count, size_t size, int (*compare)(const void*, const void*)) {
  auto* bytes = static_cast<unsigned char*>(base);
  std::vector<size_t> order(count);
  std::iota(order.begin(), order.end(), size_t{0});
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    return compare(bytes + a * size, bytes + b * size) < 0;
  });
  std::vector<unsigned char> sorted(count * size);
  // order[i] is the old index of the element that lands at i: keys 3, 1, 1 give order 1, 2, 0.
  for (size_t i = 0; i < count; ++i) std::memcpy(&sorted[i * size], bytes + order[i] * size, size);
  if (!sorted.empty()) std::memcpy(bytes, sorted.data(), sorted.size());
}

}  // namespace celltool
