// A sort with qsort's signature that keeps equal elements in their order. stb_rect_pack sorts
// with qsort, which keeps ties in order with glibc (a merge sort) but not on Windows: with this
// one a sheet is laid out alike on every system.
#pragma once

#include <cstddef>

namespace celltool {

void StableSort(void* base, size_t count, size_t size, int (*compare)(const void*, const void*));

}  // namespace celltool
