// The row loops built for CPUs with AVX2 and BMI2: the same source as the baseline build,
// eight pixels a vector instead of four.
//
// Everything included before the target switch is built for the baseline: its inline
// functions and templates may be shared with the other files of the device, which must run
// on any x86 CPU. Only the loops' own functions below are built for AVX2, and they run only
// where the CPU has it.
#include <immintrin.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>

#include "platform/gfx3d/pixel_rules.h"
#include "platform/gfx3d/spans.h"

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2,bmi2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2,bmi2")
#endif

#include "platform/gfx3d/spans_vector_avx2.h"
// The loops' source, after the vector operations it is built with.
#include "platform/gfx3d/spans_loop.h"

namespace gfx3d {

void DrawTexturedSpansAvx2(const TexturedSpans& spans, const SpanRow* rows, size_t rowCount) {
  DrawRows(spans, rows, rowCount);
}

}  // namespace gfx3d

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif
