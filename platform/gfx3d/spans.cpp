// The row loops for the CPU at hand: the baseline build (spans_sse2.cpp) or, where the CPU
// has AVX2, the AVX2 build (spans_avx2.cpp), both from the source of spans_loop.h.
#include "platform/gfx3d/spans.h"

#include <cstdlib>
#include <string_view>

namespace gfx3d {

// Defined in spans_sse2.cpp and spans_avx2.cpp.
void DrawTexturedSpansSse2(const TexturedSpans& spans, const SpanRow* rows, size_t rowCount);
void DrawTexturedSpansAvx2(const TexturedSpans& spans, const SpanRow* rows, size_t rowCount);

namespace {

using Loops = void (*)(const TexturedSpans&, const SpanRow*, size_t);

// The loops of a run: CELL_GFX3D_ISA=baseline takes the baseline ones whatever the CPU has,
// so that a vector fault can be told from a fault of the rules; otherwise (and for "avx2")
// the fastest the CPU has.
Loops ChosenLoops() {
  const char* asked = std::getenv("CELL_GFX3D_ISA");
  if (asked != nullptr && std::string_view(asked) == "baseline") return DrawTexturedSpansSse2;
  __builtin_cpu_init();
  const bool avx2 = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi2");
  return avx2 ? DrawTexturedSpansAvx2 : DrawTexturedSpansSse2;
}

}  // namespace

void DrawTexturedSpans(const TexturedSpans& spans, const SpanRow* rows, size_t rowCount) {
  static const Loops chosen = ChosenLoops();
  chosen(spans, rows, rowCount);
}

}  // namespace gfx3d
