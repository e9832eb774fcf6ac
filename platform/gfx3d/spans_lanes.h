// The vector types of the row loops, for the vector width of the instruction set being built:
// the file that includes this one declares kVectorBytes first (spans_vector_sse2.h,
// spans_vector_avx2.h). Channels go in 16-bit lanes, two pixels a 128-bit lane.
#pragma once

#include <cstdint>

namespace gfx3d {
namespace {

constexpr int kGroup = kVectorBytes / 4;  // pixels a vector
using Bytes = uint8_t __attribute__((vector_size(kVectorBytes)));
using Lanes = uint16_t __attribute__((vector_size(kVectorBytes)));
using Pixels = uint32_t __attribute__((vector_size(kVectorBytes)));
using PixelMask = int32_t __attribute__((vector_size(kVectorBytes)));
using Sums = int32_t __attribute__((vector_size(kVectorBytes)));
using Depths = uint16_t __attribute__((vector_size(kVectorBytes / 2)));
using DepthMask = int16_t __attribute__((vector_size(kVectorBytes / 2)));
// Half a group's 32.32 texel coordinates: pixels 0, 1 (and 4, 5) or 2, 3 (and 6, 7), the
// order in which their whole parts interleave within 128-bit lanes.
using Wide = int64_t __attribute__((vector_size(kVectorBytes)));

template <typename Vector>
Vector Load(const void* from) {
  Vector v;
  __builtin_memcpy(&v, from, sizeof v);
  return v;
}
template <typename Vector>
void Store(void* to, Vector v) {
  __builtin_memcpy(to, &v, sizeof v);
}

}  // namespace
}  // namespace gfx3d
