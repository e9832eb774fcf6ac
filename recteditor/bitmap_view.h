// The bitmap view: a 500 x 400 child of dialog 101 that shows the current bitmap 1:1,
// scrolled both ways, with the current entry's rectangle and centre mark over it. A drag
// in mode 矩形編集 leaves a rectangle for "決定"; a click in mode 重心編集 sets the centre.
#pragma once

#include <cstdint>

#include "platform/ui/ui.h"

namespace recteditor {

// The drag under way and the rubber band on the screen.
struct DragState {
  bool dragging = false;           // the button went down in the view in Rect mode, not yet up
  bool bandShown = false;          // an inverted band is on the screen
  int32_t startX = 0, startY = 0;  // the button-down point, client pixels
  int32_t endX = 0, endY = 0;      // the latest point; after the release, the release point
  int32_t scrollXAtRelease = 0, scrollYAtRelease = 0;
};

extern DragState dragState;

// One scroll bar as the view keeps it: minimum 0, pixels.
struct ViewScroll {
  int32_t max = 0;
  int32_t page = 0;
  int32_t position = 0;
};

extern ViewScroll horizontalScroll;
extern ViewScroll verticalScroll;

inline constexpr int kViewX = 5, kViewY = 5, kViewWidth = 500, kViewHeight = 400;

// Creates the (hidden) view in the dialog and keeps it as rectEditorState.view.
ui::Window* CreateBitmapView(ui::Window* dialog);
intptr_t BitmapViewProc(ui::Window* window, const ui::Message& message);

// Ranges from the current bitmap's size (0 unless it is loaded), pages from the view's size
// less the scroll bars, both positions 0.
void ResetScrollRanges();
// Queues a repaint of the whole view, erased first.
void RedrawView();
// Queues a repaint of the text band and of the whole view: all that shows the current entry.
void RefreshRectInfo();
// One scroll request of a bar: lines of 3 pixels, pages, the thumb only where released.
void ScrollView(ui::ScrollBar bar, ui::ScrollRequest request, int thumb);
// The view's paint.
void PaintView(ui::Window* window);

// The rectangle of the last drag in bitmap pixels, normalised, moved by the scroll
// positions at its release.
ui::Rect GetDraggedRect();

}  // namespace recteditor
