#include "recteditor/bitmap_view.h"

#include <algorithm>
#include <cstdint>

#include "platform/ui/draw.h"
#include "recteditor/bitmap_slots.h"
#include "recteditor/rect_editor_state.h"
#include "recteditor/rect_info.h"

namespace recteditor {

DragState dragState;
ViewScroll horizontalScroll;
ViewScroll verticalScroll;

namespace {

constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kRed = ui::Rgb(255, 0, 0);
constexpr uint32_t kBlue = ui::Rgb(0, 0, 255);
constexpr int kLineStep = 3;
constexpr int kMarkRadius = 5;

// Stored words may lie anywhere. A point is held at most this far outside the client area,
// where the outline and the mark are still out of sight, so drawing stays short and the
// arithmetic never overflows.
constexpr int64_t kOffViewMargin = 16;

int OnView(int64_t value, int extent) {
  return static_cast<int>(std::clamp<int64_t>(value, -kOffViewMargin, extent + kOffViewMargin));
}

// A 32-bit word moved by a pixel difference, wrapping as the stored word does.
int32_t Wrapped(int64_t value) { return static_cast<int32_t>(static_cast<uint32_t>(value)); }

const BitmapSlot* CurrentSlot() {
  const int n = rectEditorState.currentBitmap;
  return n >= 0 && n < kBitmapSlots ? &bitmapSlots[n] : nullptr;
}

void PushScroll(ui::ScrollBar bar, const ViewScroll& scroll) {
  ui::SetScrollInfo(rectEditorState.view, bar, {0, scroll.max, scroll.page, scroll.position}, true);
}

// The band through the corners (startX, startY) and (endX, endY), inverting what is under it.
void InvertBand() {
  const DragState& d = dragState;
  ui::WindowContext dc(rectEditorState.view);
  const ui::RasterOp previous = dc.SetRasterOp(ui::RasterOp::Not);
  dc.MoveTo(d.startX, d.startY);
  dc.LineTo(d.startX, d.endY);
  dc.LineTo(d.endX, d.endY);
  dc.LineTo(d.endX, d.startY);
  dc.LineTo(d.startX, d.startY);
  dc.SetRasterOp(previous);
}

void ButtonDown(int x, int y) {
  DragState& d = dragState;
  if (rectEditorState.editMode == RectEditMode::Center) {
    RectDef& entry = rects[rectEditorState.currentRect];
    if (!IsDefinedRect(entry)) return;
    entry.centerX = Wrapped(int64_t{x} + horizontalScroll.position - entry.x1);
    entry.centerY = Wrapped(int64_t{y} + verticalScroll.position - entry.y1);
    // The band shows the new centre as well as the view.
    RefreshRectInfo();
    return;
  }
  d.dragging = true;
  if (d.bandShown) InvertBand();  // the flag stays: the band is now an empty one at the point
  d.startX = d.endX = x;
  d.startY = d.endY = y;
}

void MouseMove(int x, int y) {
  DragState& d = dragState;
  if (!d.dragging) return;
  if (d.bandShown) InvertBand();
  d.endX = x;
  d.endY = y;
  InvertBand();
  d.bandShown = true;
}

void ButtonUp(int x, int y) {
  if (rectEditorState.editMode == RectEditMode::Center) return;
  DragState& d = dragState;
  // The band stays on the screen as it was last drawn.
  d.endX = x;
  d.endY = y;
  d.dragging = false;
  d.scrollXAtRelease = horizontalScroll.position;
  d.scrollYAtRelease = verticalScroll.position;
}

// The entry's rectangle in red and its centre mark in blue, moved by the scroll positions.
void DrawEntryMarks(ui::DeviceContext& dc, const RectDef& entry, ui::Size client) {
  const int64_t sx = horizontalScroll.position, sy = verticalScroll.position;
  const int left = OnView(int64_t{entry.x1} - sx, client.width);
  const int right = OnView(int64_t{entry.x2} - sx, client.width);
  const int top = OnView(int64_t{entry.y1} - sy, client.height);
  const int bottom = OnView(int64_t{entry.y2} - sy, client.height);
  const uint32_t previousPen = dc.SetPenColour(kRed);
  dc.MoveTo(left, top);
  dc.LineTo(left, bottom);
  dc.LineTo(right, bottom);
  dc.LineTo(right, top);
  dc.LineTo(left, top);

  const int x = OnView(int64_t{entry.x1} + entry.centerX - sx, client.width);
  const int y = OnView(int64_t{entry.y1} + entry.centerY - sy, client.height);
  dc.SetPenColour(kBlue);
  dc.MoveTo(x - kMarkRadius, y);
  dc.LineTo(x + kMarkRadius, y);
  dc.MoveTo(x, y - kMarkRadius);
  dc.LineTo(x, y + kMarkRadius);
  dc.Ellipse(x - kMarkRadius, y - kMarkRadius, x + kMarkRadius, y + kMarkRadius);
  dc.SetPenColour(previousPen);
}

}  // namespace

ui::Window* CreateBitmapView(ui::Window* dialog) {
  ui::ChildWindowSpec layout;
  layout.className = "child";
  layout.title = "child";
  layout.x = kViewX;
  layout.y = kViewY;
  layout.width = kViewWidth;
  layout.height = kViewHeight;
  layout.horizontalScrollBar = true;
  layout.verticalScrollBar = true;
  layout.background = kWhite;
  return ui::CreateChildWindow(dialog, layout, &BitmapViewProc);
}

intptr_t BitmapViewProc(ui::Window* window, const ui::Message& message) {
  switch (message.type) {
    case ui::MessageType::Create:
      rectEditorState.view = window;
      ResetScrollRanges();
      return 0;
    case ui::MessageType::Size:
      ResetScrollRanges();
      RedrawView();
      return 0;
    case ui::MessageType::Paint:
      PaintView(window);
      return 0;
    case ui::MessageType::HScroll:
      ScrollView(ui::ScrollBar::Horizontal, message.request, message.thumb);
      return 0;
    case ui::MessageType::VScroll:
      ScrollView(ui::ScrollBar::Vertical, message.request, message.thumb);
      return 0;
    case ui::MessageType::MouseMove:
      MouseMove(ui::PointerX(message), ui::PointerY(message));
      return 0;
    case ui::MessageType::LButtonDown:
      ButtonDown(ui::PointerX(message), ui::PointerY(message));
      return 0;
    case ui::MessageType::LButtonUp:
      ButtonUp(ui::PointerX(message), ui::PointerY(message));
      return 0;
    default:
      return 0;
  }
}

void ResetScrollRanges() {
  const BitmapSlot* slot = CurrentSlot();
  const bool loaded = slot != nullptr && slot->status == BitmapStatus::Loaded;
  verticalScroll.max = loaded ? slot->info.header.height : 0;
  verticalScroll.page = kViewHeight - ui::SystemMetric(ui::Metric::HorizontalScrollBarHeight);
  verticalScroll.position = 0;
  horizontalScroll.max = loaded ? slot->info.header.width : 0;
  horizontalScroll.page = kViewWidth - ui::SystemMetric(ui::Metric::HorizontalScrollArrowWidth);
  horizontalScroll.position = 0;
  PushScroll(ui::ScrollBar::Vertical, verticalScroll);
  PushScroll(ui::ScrollBar::Horizontal, horizontalScroll);
}

void RedrawView() { ui::Invalidate(rectEditorState.view, nullptr, true); }

void RefreshRectInfo() {
  InvalidateRectInfo();
  RedrawView();
}

void ScrollView(ui::ScrollBar bar, ui::ScrollRequest request, int thumb) {
  ViewScroll& scroll = bar == ui::ScrollBar::Horizontal ? horizontalScroll : verticalScroll;
  const int64_t p = scroll.position, g = scroll.page, m = scroll.max;
  int64_t step = 0;
  switch (request) {
    case ui::ScrollRequest::LineUp:
      step = -kLineStep;
      break;
    case ui::ScrollRequest::LineDown:
      step = kLineStep;
      break;
    case ui::ScrollRequest::PageUp:
      step = -g;
      break;
    case ui::ScrollRequest::PageDown:
      step = g;
      break;
    case ui::ScrollRequest::ThumbPosition:
      step = int64_t{thumb} - p;
      break;
    default:  // the thumb being dragged, top, bottom, end of scrolling
      break;
  }
  step = std::max(-p, std::min(step, m - p));
  // The last position shows the bitmap's last page; a bitmap within one page does not move.
  if (step > 0 && p + g + step > m) step = std::max<int64_t>(m - p - g, 0);
  if (step == 0) return;
  scroll.position = static_cast<int32_t>(p + step);
  PushScroll(bar, scroll);
  RedrawView();
}

void PaintView(ui::Window* window) {
  // The repaint takes any band off the screen.
  dragState.bandShown = false;
  ui::PaintContext paint(window);
  const ui::Size client = ui::ClientSize(window);
  const ui::Rect clientRect{0, 0, client.width, client.height};
  const BitmapSlot* slot = CurrentSlot();
  if (slot == nullptr) {
    paint.DrawText(clientRect, "ERROR , ラジオボタンの値が異常です");
  } else if (slot->status == BitmapStatus::Loaded) {
    const ui::Bitmap8View bitmap = SlotBitmap(*slot);
    const int w = std::min(bitmap.width, client.width);
    const int h = std::min(bitmap.height, client.height);
    // Rows are stored bottom first: the source block starts that many rows from the bottom.
    const int sourceRow = std::max(0, bitmap.height - verticalScroll.position - client.height);
    paint.DrawBitmap8(0, 0, w, h, bitmap, horizontalScroll.position, sourceRow);
  } else {
    paint.DrawText(clientRect, StatusText(slot->status));
  }
  const RectDef& entry = rects[rectEditorState.currentRect];
  if (entry.bitmap == rectEditorState.currentBitmap) DrawEntryMarks(paint, entry, client);
}

ui::Rect GetDraggedRect() {
  const DragState& d = dragState;
  return {std::min(d.startX, d.endX) + d.scrollXAtRelease,
          std::min(d.startY, d.endY) + d.scrollYAtRelease,
          std::max(d.startX, d.endX) + d.scrollXAtRelease,
          std::max(d.startY, d.endY) + d.scrollYAtRelease};
}

}  // namespace recteditor
