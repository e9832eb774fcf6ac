/*
 * Builds the Qt widgets for one dialog record and keeps the two in step. User input runs from
 * widget signals, key presses and focus events into ui::input, while changes in the record come
 * back through SyncControl and SyncFocus. Widgets sit in controls_ in the record's order, so one
 * index serves both. While syncing_ is set, selection and focus changes caused by the copying are
 * not reported as input. Text the program draws is kept in an image that paintEvent puts over the
 * background.
 */
#include "platform/qt/dialog_widget.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <algorithm>

#include "platform/ui/input.h"
#include "platform/ui/ui.h"

namespace qtui {
namespace {

// Check boxes and radio buttons that leave their state to the platform's rules: a click
// only reports, the model toggles and the widget follows.
class ReportingCheckBox final : public QCheckBox {
 public:
  using QCheckBox::QCheckBox;

 protected:
  // Qt calls this during a click, before it emits clicked(). The base class would flip the mark
  // here, ahead of the model.
  void nextCheckState() override {}
};

class ReportingRadioButton final : public QRadioButton {
 public:
  explicit ReportingRadioButton(const QString& text, QWidget* parent) : QRadioButton(text, parent) {
    // The controls all share the dialog as parent, so Qt's automatic exclusion would treat every
    // radio button as one group. It would also refuse to uncheck the checked button when
    // SyncControl asks for it.
    setAutoExclusive(false);
  }

 protected:
  void nextCheckState() override {}
};

QRect PixelRect(const ui::ControlTemplate& source) {
  return QRect(ui::DialogUnitsToPixelsX(source.x), ui::DialogUnitsToPixelsY(source.y),
               ui::DialogUnitsToPixelsX(source.width), ui::DialogUnitsToPixelsY(source.height));
}

int SelectedRow(const QListWidget& list) {
  // No selection gives -1, which compares directly with a record's selection, where a negative
  // value means none.
  const QList<QListWidgetItem*> selected = list.selectedItems();
  return selected.isEmpty() ? -1 : list.row(selected.front());
}

QString FromUtf8(const std::string& text) { return QString::fromUtf8(text.data(), text.size()); }

}  // namespace

DialogWidget::DialogWidget(ui::Window& dialog, const QFont& font, QWidget* parent)
    : QDialog(parent), dialog_(&dialog) {
  const ui::DialogTemplate& source = *dialog.dialogTemplate;
  setWindowTitle(QString::fromUtf8(source.caption.data(), source.caption.size()));
  // A program's main dialog is its window on the desktop (a task bar lists it); the dialogs
  // it opens stay modal dialogs over it.
  if (parent == nullptr) {
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
  }
  // A dialog without a parent still becomes modal when more than one dialog is open.
  if (parent != nullptr || ui::OpenDialogs().size() > 1) setWindowModality(Qt::ApplicationModal);
  setFont(font);
  const ui::Size client = ui::ClientSize(&dialog);
  setFixedSize(client.width, client.height);
  // Text the program draws is as sharp as the widgets' at any scale factor.
  const qreal density = devicePixelRatioF();
  // The image is sized in device pixels but drawn on in dialog coordinates: a 200 by 100 client at
  // density 1.5 gets 300 by 150 pixels.
  drawing_ =
      QImage(QSize(client.width, client.height) * density, QImage::Format_ARGB32_Premultiplied);
  drawing_.setDevicePixelRatio(density);
  // A new QImage holds uninitialised pixels, which paintEvent would otherwise show.
  drawing_.fill(Qt::transparent);

  controls_.reserve(dialog.controls.size());
  for (const ui::Control& control : dialog.controls)
    controls_.push_back(MakeControl(control, font));
  // Group boxes frame the controls placed over them.
  for (QWidget* widget : controls_) {
    // Qt stacks later siblings above earlier ones, so a group box created after its controls would
    // cover them and take their clicks. Lowering changes the stacking, not the order of controls_.
    if (qobject_cast<QGroupBox*>(widget)) widget->lower();
  }
}

// Creates the widget for one record and connects its user signal to ui::input. The handlers
// capture the id instead of the record, and test dialog_ when they run because Detach may have
// cleared it. Each kind needs a case that sets widget, since it is used after the switch without a
// check.
QWidget* DialogWidget::MakeControl(const ui::Control& control, const QFont& font) {
  const QString text = FromUtf8(control.text);
  const int id = control.id;
  QWidget* widget = nullptr;
  switch (control.kind) {
    case ui::ControlKind::Button: {
      auto* button = new QPushButton(text, this);
      // Buttons in a QDialog are auto-default unless told otherwise, and one gaining the focus
      // would take over the default mark from the button the template chose.
      button->setAutoDefault(false);
      button->setDefault(control.style & ui::kStyleDefault);
      connect(button, &QPushButton::clicked, this, [this, id] {
        if (dialog_) ui::input::Click(*dialog_, id);
      });
      widget = button;
      break;
    }
    case ui::ControlKind::CheckBox:
    case ui::ControlKind::RadioButton: {
      QAbstractButton* button =
          control.kind == ui::ControlKind::CheckBox
              ? static_cast<QAbstractButton*>(new ReportingCheckBox(text, this))
              : new ReportingRadioButton(text, this);
      // SyncControl tests this property to tell these from push buttons, whose checked state it
      // leaves alone.
      button->setCheckable(true);
      connect(button, &QAbstractButton::clicked, this, [this, id] {
        if (dialog_) ui::input::Click(*dialog_, id);
      });
      widget = button;
      break;
    }
    case ui::ControlKind::Edit: {
      auto* edit = new QLineEdit(text, this);
      edit->setFrame(control.style & ui::kStyleBorder);
      // textEdited, unlike textChanged, is not emitted for setText, so SyncControl's own writes do
      // not come back as typing.
      connect(edit, &QLineEdit::textEdited, this,
              [this, id](const QString& typed) { TextEdited(id, typed); });
      widget = edit;
      break;
    }
    case ui::ControlKind::ListBox: {
      auto* list = new QListWidget(this);
      list->setFrameShape((control.style & ui::kStyleBorder) ? QFrame::StyledPanel
                                                             : QFrame::NoFrame);
      list->setVerticalScrollBarPolicy(
          (control.style & ui::kStyleVScroll) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
      list->setUniformItemSizes(true);
      // The selection, not the current row: the focus moving in sets a current row without
      // selecting, and a click moves the current row before it selects.
      connect(list, &QListWidget::itemSelectionChanged, this, [this, id, list] {
        if (dialog_ == nullptr || syncing_) return;
        const ui::Control* record = dialog_->FindControl(id);
        const int row = SelectedRow(*list);
        // A row the record already holds is not reported again; a row of -1 reports that the
        // selection was cleared.
        if (record != nullptr && record->selection != row) ui::input::Select(*dialog_, id, row);
      });
      widget = list;
      break;
    }
    case ui::ControlKind::Label: {
      auto* label = new QLabel(text, this);
      // A label shorter than one line of the face (8 units are 12 pixels, its line 13) is
      // centred: the line's empty top row is cut instead of the "_" at its bottom.
      const bool shorterThanALine =
          ui::DialogUnitsToPixelsY(control.source->height) < QFontMetrics(font).height();
      label->setAlignment(Qt::AlignLeft | (shorterThanALine ? Qt::AlignVCenter : Qt::AlignTop));
      widget = label;
      break;
    }
    case ui::ControlKind::GroupBox: {
      auto* group = new QGroupBox(text, this);
      // The frame through the middle of the title, as the templates were laid out for.
      group->setStyleSheet(QStringLiteral(
          "QGroupBox { border: 1px solid palette(mid); border-radius: 2px; margin-top: 6px; }"
          "QGroupBox::title { subcontrol-origin: margin; subcontrol-position: top left;"
          " left: 6px; padding: 0 1px; }"));
      widget = group;
      break;
    }
  }
  widget->setFont(font);
  widget->setGeometry(PixelRect(*control.source));
  // Focus changes have no signal on QWidget, so eventFilter watches each control for them.
  widget->installEventFilter(this);
  return widget;
}

void DialogWidget::Place(int x, int y) {
  const QScreen* shown = screen();
  if (shown != nullptr) {
    const QRect area = shown->availableGeometry();
    const QSize size = frameGeometry().size().expandedTo(this->size());
    // The upper limit is applied first and the lower one last, so a window larger than the screen
    // area keeps its left and top edges visible. QRect::right() is the last pixel inside, hence
    // the + 1: in an area 1920 wide starting at 0, a window 400 wide asked for at 1700 lands at
    // 1919 + 1 - 400 = 1520.
    x = std::max(area.left(), std::min(x, area.right() + 1 - size.width()));
    y = std::max(area.top(), std::min(y, area.bottom() + 1 - size.height()));
  }
  move(x, y);
}

// Returns the first control with this id, or null when there is none, when the id is kNoId or
// after Detach.
QWidget* DialogWidget::ControlWidget(int id) const {
  if (dialog_ == nullptr) return nullptr;
  for (size_t i = 0; i < dialog_->controls.size(); ++i) {
    if (dialog_->controls[i].id == id && id != ui::kNoId) return controls_[i];
  }
  return nullptr;
}

int DialogWidget::IndexOf(const QObject* widget) const {
  for (size_t i = 0; i < controls_.size(); ++i) {
    if (controls_[i] == widget) return static_cast<int>(i);
  }
  return -1;
}

// The reference must be to an element of dialog_->controls, not to a copy, because the widget's
// index is worked out from its address.
void DialogWidget::SyncControl(const ui::Control& control) {
  if (dialog_ == nullptr) return;
  const size_t index = static_cast<size_t>(&control - dialog_->controls.data());
  if (index >= controls_.size()) return;
  QWidget* widget = controls_[index];
  // The changes below can raise events of their own: disabling the focused widget moves the focus
  // on, and filling or clearing a list can change its selection.
  syncing_ = true;
  widget->setEnabled(control.enabled);
  const QString text = FromUtf8(control.text);
  if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
    // setText moves the cursor to the end, so writing back an equal text would disturb a user
    // typing in the middle.
    if (edit->text() != text) edit->setText(text);
  } else if (auto* list = qobject_cast<QListWidget*>(widget)) {
    // Lines are only ever added at the end or all cleared.
    if (list->count() > static_cast<int>(control.lines.size())) list->clear();
    for (size_t i = static_cast<size_t>(list->count()); i < control.lines.size(); ++i) {
      list->addItem(FromUtf8(control.lines[i]));
    }
    if (SelectedRow(*list) != control.selection) {
      if (control.selection < 0) {
        list->clearSelection();
      } else {
        list->setCurrentRow(control.selection);
      }
    }
  } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
    if (button->text() != text) button->setText(text);
    if (button->isCheckable()) button->setChecked(control.checked);
  } else if (auto* label = qobject_cast<QLabel*>(widget)) {
    if (label->text() != text) label->setText(text);
  } else if (auto* group = qobject_cast<QGroupBox*>(widget)) {
    if (group->title() != text) group->setTitle(text);
  }
  syncing_ = false;
}

void DialogWidget::SyncFocus() {
  // The record's focus is an index into its controls, not an id, and is negative when no control
  // has it.
  if (dialog_ == nullptr || dialog_->focus < 0) return;
  QWidget* widget = controls_[static_cast<size_t>(dialog_->focus)];
  if (focusWidget() == widget) return;
  syncing_ = true;
  widget->setFocus(Qt::OtherFocusReason);
  syncing_ = false;
}

bool DialogWidget::TextEdited(int id, const QString& text) {
  if (dialog_ == nullptr) return false;
  // The view passed on does not own its bytes, so the array needs a name to outlive the call.
  const QByteArray utf8 = text.toUtf8();
  return ui::input::Type(*dialog_, id, std::string_view(utf8.constData(), utf8.size()));
}

bool DialogWidget::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusIn && dialog_ && !syncing_) {
    const int index = IndexOf(watched);
    // A focus the model already has, as when the window is activated again, is not reported. The
    // event goes on to the base class either way.
    if (index >= 0 && index != dialog_->focus) {
      ui::input::Focus(*dialog_, dialog_->controls[static_cast<size_t>(index)].id);
    }
  }
  return QDialog::eventFilter(watched, event);
}

// Receives keys the focused widget left unhandled. Enter and Escape return without reaching
// QDialog, which would click the default button or reject the dialog by itself.
void DialogWidget::keyPressEvent(QKeyEvent* event) {
  if (dialog_ == nullptr) return;
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      ui::input::Enter(*dialog_);
      return;
    case Qt::Key_Escape:
      ui::input::Escape(*dialog_);
      return;
    default:
      QDialog::keyPressEvent(event);
  }
}

void DialogWidget::closeEvent(QCloseEvent* event) {
  // Only the program closes a dialog, with EndDialog.
  event->ignore();
  if (dialog_ && !dialog_->ended) ui::input::CloseBox(*dialog_);
}

void DialogWidget::paintEvent(QPaintEvent* event) {
  QDialog::paintEvent(event);
  QPainter painter(this);
  // Child widgets paint after their parent, so they cover this text where they overlap.
  painter.drawImage(0, 0, drawing_);
}

void DialogWidget::DrawText(const ui::Rect& rect, const QString& text) {
  // Draws into the kept image, so the text survives repaints; update() then schedules one. New
  // text is laid over what is there, so replacing a text needs Erase first.
  QPainter painter(&drawing_);
  painter.setFont(font());
  painter.setPen(Qt::black);
  const QRect area(rect.left, rect.top, rect.Width(), rect.Height());
  painter.drawText(area, Qt::AlignLeft | Qt::AlignTop, text);
  update(area);
}

void DialogWidget::Erase(const ui::Rect& rect) {
  QPainter painter(&drawing_);
  // In the default mode, filling with a transparent colour would leave the pixels as they were.
  painter.setCompositionMode(QPainter::CompositionMode_Clear);
  const QRect area(rect.left, rect.top, rect.Width(), rect.Height());
  painter.fillRect(area, Qt::transparent);
  update(area);
}

}  // namespace qtui
