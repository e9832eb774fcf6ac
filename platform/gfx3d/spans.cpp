// The row loops for the CPU at hand: the baseline build (SSE2 on x86-64) or, where the CPU
// has it, the AVX2 build of spans_avx2.cpp.
#include "platform/gfx3d/spans.h"

#include <cstdlib>
#include <string_view>

#include "platform/gfx3d/spans_rows.h"

namespace gfx3d {

#if defined(__x86_64__) || defined(__i386__)
#define CELL_SPANS_AVX2 1
// Defined in spans_avx2.cpp.
void DrawTexturedSpansAvx2(const TexturedSpans& spans, const SpanRow* rows, size_t rowCount);
#endif

namespace {

using Loops = void (*)(const TexturedSpans&, const SpanRow*, size_t);

bool HasAvx2() {
#if defined(CELL_SPANS_AVX2)
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi2");
#else
  return false;
#endif
}

Loops LoopsFor(SpanIsa isa) {
#if defined(CELL_SPANS_AVX2)
  if (isa == SpanIsa::Avx2) return HasAvx2() ? DrawTexturedSpansAvx2 : nullptr;
#else
  if (isa == SpanIsa::Avx2) return nullptr;
#endif
  return DrawRows;
}

// The loops of a run: CELL_GFX3D_ISA=baseline takes the baseline ones whatever the CPU has,
// so that a vector fault can be told from a fault of the rules; otherwise (and for "avx2")
// the fastest the CPU has.
SpanIsa ChosenIsa() {
  const char* asked = std::getenv("CELL_GFX3D_ISA");
  if (asked != nullptr && std::string_view(asked) == "baseline") return SpanIsa::Baseline;
  return HasAvx2() ? SpanIsa::Avx2 : SpanIsa::Baseline;
}

}  // namespace

void DrawTexturedSpans(const TexturedSpans& spans, const SpanRow* rows, size_t rowCount) {
  static const Loops chosen = LoopsFor(ChosenIsa());
  chosen(spans, rows, rowCount);
}

bool DrawTexturedSpansWith(SpanIsa isa, const TexturedSpans& spans, const SpanRow* rows,
                           size_t rowCount) {
  const Loops loops = LoopsFor(isa);
  if (loops == nullptr) return false;
  loops(spans, rows, rowCount);
  return true;
}

}  // namespace gfx3d
