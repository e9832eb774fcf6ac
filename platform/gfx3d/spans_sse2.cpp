// The row loops of the baseline build: SSE2, four pixels a vector.
#include "platform/gfx3d/spans_vector_sse2.h"
// The loops' source, after the vector operations it is built with.
#include "platform/gfx3d/spans_loop.h"

namespace gfx3d {

void DrawTexturedSpansSse2(const TexturedSpans& spans, const SpanRow* rows, size_t rowCount) {
  DrawRows(spans, rows, rowCount);
}

}  // namespace gfx3d
