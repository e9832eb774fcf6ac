// The row loops built for CPUs with AVX2 and BMI2: the same code as the baseline build,
// eight pixels a vector instead of four.
#include "platform/gfx3d/spans.h"

#if defined(__x86_64__) || defined(__i386__)

// What is included before the target switch is built for the baseline: its inline
// functions may be shared with the other files of the device, which must run on any
// x86-64. Only the row loops below are built for AVX2, and run only where the CPU has it.
#include <immintrin.h>

#include <cstddef>
#include <cstdint>

#include "platform/gfx3d/pixel_rules.h"

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2,bmi2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2,bmi2")
#endif

#define CELL_SPANS_VECTOR_BYTES 32
#include "platform/gfx3d/spans_rows.h"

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

#endif
