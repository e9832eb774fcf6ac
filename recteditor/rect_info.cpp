#include "recteditor/rect_info.h"

#include <cstdint>

#include "platform/ui/draw.h"
#include "platform/ui/ui.h"
#include "recteditor/rect_editor_state.h"

namespace recteditor {

namespace {

// The band below the view, in the dialog's client pixels.
constexpr ui::Rect kRectInfoArea{0, 410, 510, 500};

// A difference of two stored words as the 32-bit word arithmetic gives it.
int32_t WordDifference(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

}  // namespace

std::string RectInfoText(const RectDef& rect) {
  if (!IsDefinedRect(rect)) return "未定義";
  const auto n = [](int32_t value) { return std::to_string(value); };
  return "定義済み\nbmp=" + n(rect.bitmap) + " , x=" + n(rect.x1) + "～" + n(rect.x2) + " (" +
         n(WordDifference(rect.x2, rect.x1)) + ") , y=" + n(rect.y1) + "～" + n(rect.y2) + " (" +
         n(WordDifference(rect.y2, rect.y1)) + ")\ncenter : " + n(rect.centerX) + "/" +
         n(rect.centerY);
}

void InvalidateRectInfo() { ui::Invalidate(rectEditorState.dialog, &kRectInfoArea, true); }

void PaintRectInfo() {
  ui::PaintContext paint(rectEditorState.dialog);
  paint.DrawText(kRectInfoArea, RectInfoText(rects[rectEditorState.currentRect]));
}

}  // namespace recteditor
