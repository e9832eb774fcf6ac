/*
 * Shows one ui::Window's surface in a Qt widget and turns mouse, wheel and scroll bar events into
 * input for the program. The scroll position belongs to the program: a bar's action goes out
 * through ScrollRequested, and SyncScrollBar then copies the program's range and position back.
 * During that copy syncing_ is set, so that the bar's signals are not taken for the user's. child_
 * can be null, also after input has gone out, and is tested again before further use.
 */
#include "platform/qt/child_widget.h"

#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <cstdlib>

namespace qtui {
namespace {

// The surface's pixels as an image, without copying them.
QImage SurfaceImage(ui::Surface& surface) {
  // The image borrows the pixels: it must not outlive them or a resize of the vector, and painting
  // on it changes the surface itself.
  return QImage(reinterpret_cast<uchar*>(surface.pixels.data()), surface.width, surface.height,
                surface.width * 4, QImage::Format_RGB32);
}

ui::ScrollRequest RequestOf(int action) {
  switch (action) {
    case QAbstractSlider::SliderSingleStepSub:
      return ui::ScrollRequest::LineUp;
    case QAbstractSlider::SliderSingleStepAdd:
      return ui::ScrollRequest::LineDown;
    case QAbstractSlider::SliderPageStepSub:
      return ui::ScrollRequest::PageUp;
    case QAbstractSlider::SliderPageStepAdd:
      return ui::ScrollRequest::PageDown;
    case QAbstractSlider::SliderToMinimum:
      return ui::ScrollRequest::Top;
    case QAbstractSlider::SliderToMaximum:
      return ui::ScrollRequest::Bottom;
    case QAbstractSlider::SliderMove:
      return ui::ScrollRequest::ThumbTrack;
    default:
      // Whatever is not a scroll ends up here, and the bar's handler drops it.
      return ui::ScrollRequest::EndScroll;
  }
}

}  // namespace

ChildWidget::ChildWidget(ui::Window& child, QWidget* parent) : QWidget(parent), child_(&child) {
  // Comes before the bars, since MakeBar works from width() and height().
  setGeometry(child.layout.x, child.layout.y, child.layout.width, child.layout.height);
  setMouseTracking(true);  // moves without a button reach the program too
  // Qt then erases nothing before a paint, so paintEvent and the bars must cover the whole widget.
  setAttribute(Qt::WA_OpaquePaintEvent);
  if (child.layout.horizontalScrollBar) horizontal_ = MakeBar(ui::ScrollBar::Horizontal);
  if (child.layout.verticalScrollBar) vertical_ = MakeBar(ui::ScrollBar::Vertical);
}

QScrollBar* ChildWidget::MakeBar(ui::ScrollBar bar) {
  const bool horizontal = bar == ui::ScrollBar::Horizontal;
  auto* scrollBar = new QScrollBar(horizontal ? Qt::Horizontal : Qt::Vertical, this);
  // The bars fill what the client area leaves free: a widget 200 wide with a client width of 184
  // gets a vertical bar 16 wide at x 184.
  const ui::Size client = ui::ClientSize(child_);
  if (horizontal) {
    scrollBar->setGeometry(0, client.height, client.width, height() - client.height);
  } else {
    scrollBar->setGeometry(client.width, 0, width() - client.width, client.height);
  }
  // Keeps a click on the bar from taking the keyboard focus.
  scrollBar->setFocusPolicy(Qt::NoFocus);
  connect(scrollBar, &QAbstractSlider::actionTriggered, this, [this, bar, scrollBar](int action) {
    if (syncing_) return;
    const ui::ScrollRequest request = RequestOf(action);
    if (request != ui::ScrollRequest::EndScroll) {
      // The thumb position means something only while the thumb is dragged.
      const bool thumb = request == ui::ScrollRequest::ThumbTrack;
      ScrollRequested(bar, request, thumb ? scrollBar->sliderPosition() : 0);
    }
  });
  // The slider no longer counts as down when this arrives, so ScrollRequested also puts the thumb
  // where the program decided.
  connect(scrollBar, &QAbstractSlider::sliderReleased, this, [this, bar, scrollBar] {
    if (!syncing_)
      ScrollRequested(bar, ui::ScrollRequest::ThumbPosition, scrollBar->sliderPosition());
  });
  // The program alone moves the position: whatever the bar did by itself is put back, except
  // the thumb while it is dragged.
  connect(scrollBar, &QAbstractSlider::valueChanged, this, [this, bar, scrollBar] {
    if (!syncing_ && !scrollBar->isSliderDown()) SyncScrollBar(bar);
  });
  // Stays disabled until SyncScrollBar finds something to scroll.
  scrollBar->setEnabled(false);
  return scrollBar;
}

QScrollBar* ChildWidget::Bar(ui::ScrollBar bar) const {
  return bar == ui::ScrollBar::Horizontal ? horizontal_ : vertical_;
}

void ChildWidget::SyncScrollBar(ui::ScrollBar bar) {
  QScrollBar* scrollBar = Bar(bar);
  if (scrollBar == nullptr || child_ == nullptr) return;
  const ui::ScrollInfo info = ui::GetScrollInfo(child_, bar);
  syncing_ = true;
  // The last position still shows a full page: for 0 to 99 with a page of 20 it is 99 - 19 = 80. A
  // page of 100 gives 0, which disables the bar, and a larger one is held at min so that the range
  // never turns round.
  const int last = std::max(info.min, info.max - std::max(info.page - 1, 0));
  scrollBar->setRange(info.min, last);
  scrollBar->setPageStep(std::max(info.page, 1));
  scrollBar->setSingleStep(1);
  // Follows setRange, which would otherwise clamp it to the old range. Qt applies the slider
  // position as the value once actionTriggered returns, so the bar's own step must be overwritten
  // in both.
  scrollBar->setValue(info.position);
  scrollBar->setSliderPosition(info.position);
  // Disabled, not hidden, when everything fits.
  scrollBar->setEnabled(last > info.min);
  syncing_ = false;
}

void ChildWidget::ScrollRequested(ui::ScrollBar bar, ui::ScrollRequest request, int thumb) {
  if (child_ == nullptr) return;
  ui::input::Scroll(*child_, bar, request, thumb);
  // The program may have lost the window while handling the scroll. A thumb being dragged is left
  // under the user's hand until its release.
  if (child_ && !(Bar(bar) && Bar(bar)->isSliderDown())) SyncScrollBar(bar);
}

void ChildWidget::paintEvent(QPaintEvent*) {
  if (child_ == nullptr) return;
  QPainter painter(this);
  painter.drawImage(0, 0, SurfaceImage(child_->surface));
  // Where both bars exist, the corner between them belongs to neither and not to the surface.
  if (horizontal_ && vertical_) {
    painter.fillRect(
        QRect(vertical_->x(), horizontal_->y(), vertical_->width(), horizontal_->height()),
        palette().window());
  }
}

void ChildWidget::Pointer(QMouseEvent* event, ui::input::MouseAction action) {
  if (child_ == nullptr) return;
  // The surface is drawn at 0,0 unscaled, so widget coordinates serve as the window's own.
  const QPoint point = event->position().toPoint();
  ui::input::Mouse(*child_, action, point.x(), point.y());
}

void ChildWidget::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) Pointer(event, ui::input::MouseAction::Down);
}

void ChildWidget::mouseMoveEvent(QMouseEvent* event) {
  Pointer(event, ui::input::MouseAction::Move);
}

void ChildWidget::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) Pointer(event, ui::input::MouseAction::Up);
}

// The wheel scrolls as the scroll bars' arrows do: three lines a notch, vertically, or
// horizontally with Shift held.
void ChildWidget::wheelEvent(QWheelEvent* event) {
  constexpr int kNotch = 120;  // eighths of a degree
  constexpr int kLinesPerNotch = 3;
  const QPoint delta = event->angleDelta();
  const bool sideways =
      (event->modifiers() & Qt::ShiftModifier) || std::abs(delta.x()) > std::abs(delta.y());
  const ui::ScrollBar bar = sideways ? ui::ScrollBar::Horizontal : ui::ScrollBar::Vertical;
  if (child_ == nullptr || Bar(bar) == nullptr) {
    // Left to the parent widget, which may scroll instead.
    event->ignore();
    return;
  }
  // Fine wheels and touchpads send parts of a notch, which add up here: three turns of 50 make
  // 150, which scrolls three lines up and keeps 30 for the next event.
  wheelTurn_ += std::abs(delta.y()) >= std::abs(delta.x()) ? delta.y() : delta.x();
  while (std::abs(wheelTurn_) >= kNotch && child_ != nullptr) {
    const bool up = wheelTurn_ > 0;
    wheelTurn_ += up ? -kNotch : kNotch;
    for (int line = 0; line < kLinesPerNotch && child_ != nullptr; ++line) {
      ScrollRequested(bar, up ? ui::ScrollRequest::LineUp : ui::ScrollRequest::LineDown, 0);
    }
  }
  event->accept();
}

// Draws into the surface rather than on the widget, so the text survives repaints until something
// is drawn over it; update() only asks for the paint that shows it.
void ChildWidget::DrawText(const ui::Rect& rect, const QString& text) {
  if (child_ == nullptr) return;
  QImage image = SurfaceImage(child_->surface);
  QPainter painter(&image);
  painter.setFont(font());
  painter.setPen(Qt::black);
  painter.drawText(QRect(rect.left, rect.top, rect.Width(), rect.Height()),
                   Qt::AlignLeft | Qt::AlignTop, text);
  update();
}

}  // namespace qtui
