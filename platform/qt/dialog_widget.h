// A dialog on the desktop: a QDialog with one absolutely placed widget per template control,
// and a layer for the text that the program draws into the dialog itself.
#pragma once

#include <QDialog>
#include <QImage>
#include <vector>

#include "platform/ui/window_model.h"

namespace qtui {

class DialogWidget final : public QDialog {
 public:
  DialogWidget(ui::Window& dialog, const QFont& font, QWidget* parent);

  // Moves the window to (x, y), or as near as keeps its title bar on the screen.
  void Place(int x, int y);

  // The record is going away: later events are ignored.
  void Detach() { dialog_ = nullptr; }

  QWidget* ControlWidget(int id) const;
  QWidget* ControlWidgetAt(size_t index) const { return controls_[index]; }

  // Model to widgets.
  void SyncControl(const ui::Control& control);
  void SyncFocus();

  // The program's own drawing in the dialog.
  void DrawText(const ui::Rect& rect, const QString& text);
  void Erase(const ui::Rect& rect);

  // A user's edit of a line edit (typed, or set by a script), into the model.
  bool TextEdited(int id, const QString& text);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* MakeControl(const ui::Control& control, const QFont& font);
  int IndexOf(const QObject* widget) const;

  ui::Window* dialog_;
  std::vector<QWidget*> controls_;  // index as in the record's controls
  QImage drawing_;  // transparent except where the program drew; at the screen's pixel density
  bool syncing_ = false;  // the model is being copied into the widgets
};

}  // namespace qtui
