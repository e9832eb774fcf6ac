// A child window on the desktop: shows its surface, turns mouse and scroll-bar input into the
// program's messages.
#pragma once

#include <QScrollBar>
#include <QWidget>

#include "platform/ui/input.h"
#include "platform/ui/window_model.h"

namespace qtui {

class ChildWidget final : public QWidget {
 public:
  ChildWidget(ui::Window& child, QWidget* parent);

  void Detach() { child_ = nullptr; }
  QScrollBar* Bar(ui::ScrollBar bar) const;

  // Model to widget.
  void SyncScrollBar(ui::ScrollBar bar);
  // A scroll request of one bar, into the model (the bar itself does not move).
  void ScrollRequested(ui::ScrollBar bar, ui::ScrollRequest request, int thumb);
  // Text drawn by the program into the surface.
  void DrawText(const ui::Rect& rect, const QString& text);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  QScrollBar* MakeBar(ui::ScrollBar bar);
  void Pointer(QMouseEvent* event, ui::input::MouseAction action);

  ui::Window* child_;
  QScrollBar* horizontal_ = nullptr;
  QScrollBar* vertical_ = nullptr;
  bool syncing_ = false;
  int wheelTurn_ = 0;  // eighths of a degree not yet sent as lines
};

}  // namespace qtui
