#include "platform/qt/desktop_host.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QKeyEvent>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QLoggingCategory>
#include <QMessageBox>
#include <QMouseEvent>
#include <QProxyStyle>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSpacerItem>
#include <QStyle>
#include <QStyleFactory>
#include <QTimer>
#include <QTranslator>
#include <QTreeView>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "platform/qt/child_widget.h"
#include "platform/qt/dialog_widget.h"
#include "platform/qt/qt_host.h"
#include "platform/script/script_run.h"
#include "platform/ui/startup.h"
#include "platform/ui/transcript.h"

// Qt keeps the fontconfig patterns of its fallback fonts, and on a real display its session
// bus connection, for the life of the process; the sanitizer build's leak check is about our
// memory. Only the sanitizer runtime reads this.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\nleak:libdbus-1.so\n";
}

namespace qtui {
namespace {

// The programs' debug lines are for developers, as the system debugger's stream was: off
// unless QT_LOGGING_RULES="celltoolset.debug=true" turns them on (in Qt's rules a trailing
// ".debug" names the message type, so the category itself is "celltoolset").
Q_LOGGING_CATEGORY(cellToolsetDebug, "celltoolset", QtWarningMsg)

DesktopHost* desktop = nullptr;

QString FromUtf8(std::string_view text) { return QString::fromUtf8(text.data(), text.size()); }

// The dialogs were laid out for a Japanese proportional gothic face.
QFont JapaneseDialogFont() {
  const QStringList installed = QFontDatabase::families();
  QString family;
  for (const char* candidate : {"IPAPGothic", "Noto Sans CJK JP", "IPAGothic", "VL PGothic"}) {
    if (installed.contains(QString::fromLatin1(candidate))) {
      family = QString::fromLatin1(candidate);
      break;
    }
  }
  QFont font = family.isEmpty() ? QFont() : QFont(family);
  font.setPixelSize(12);  // 9 points at 96 dots an inch
  return font;
}

const char* ButtonText(ui::Answer answer) {
  switch (answer) {
    case ui::Answer::Ok:
      return "OK";
    case ui::Answer::Cancel:
      return "キャンセル";
    case ui::Answer::Yes:
      return "はい";
    case ui::Answer::No:
      return "いいえ";
  }
  return "OK";
}

std::vector<ui::Answer> AnswersOf(ui::Buttons buttons) {
  switch (buttons) {
    case ui::Buttons::Ok:
      return {ui::Answer::Ok};
    case ui::Buttons::OkCancel:
      return {ui::Answer::Ok, ui::Answer::Cancel};
    case ui::Buttons::YesNo:
      return {ui::Answer::Yes, ui::Answer::No};
  }
  return {ui::Answer::Ok};
}

// "データ(*.mxb)" with "*.mxb" is already a Qt name filter; a description without its
// patterns in parentheses gets them appended.
QString NameFilter(const ui::FileFilter& filter) {
  const QString description = FromUtf8(filter.description);
  const QString pattern = FromUtf8(filter.pattern);
  if (description.endsWith(QStringLiteral("(") + pattern + QStringLiteral(")"))) return description;
  return description + QStringLiteral(" (") + pattern + QStringLiteral(")");
}

// A message box is as wide as its text needs; the window manager cuts a longer caption. Room
// for the caption and the title bar's buttons keeps it whole.
void KeepCaptionVisible(QMessageBox& box) {
  auto* grid = qobject_cast<QGridLayout*>(box.layout());
  if (grid == nullptr) return;
  constexpr int kTitleBarButtons = 120;
  // An empty caption shows the program's name (the application's display name) instead.
  const QString shown =
      box.windowTitle().isEmpty() ? QGuiApplication::applicationDisplayName() : box.windowTitle();
  const int width =
      QFontMetrics(QApplication::font("QMdiSubWindowTitleBar")).horizontalAdvance(shown) +
      kTitleBarButtons;
  grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                grid->rowCount(), 0, 1, grid->columnCount());
}

// The file dialog's sizes and dates in Japanese like the rest of its texts (the file
// system model writes them in the system's locale).
class JapaneseFileColumns final : public QIdentityProxyModel {
 public:
  using QIdentityProxyModel::QIdentityProxyModel;
  QVariant data(const QModelIndex& index, int role) const override {
    constexpr int kSizeColumn = 1;
    constexpr int kDateColumn = 3;
    const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
    if (role != Qt::DisplayRole || files == nullptr ||
        (index.column() != kSizeColumn && index.column() != kDateColumn)) {
      return QIdentityProxyModel::data(index, role);
    }
    const QFileInfo info = files->fileInfo(mapToSource(index));
    const QLocale japanese(QLocale::Japanese, QLocale::Japan);
    if (index.column() == kDateColumn) {
      return japanese.toString(info.lastModified(), QLocale::ShortFormat);
    }
    return info.isDir() ? QVariant(QString()) : QVariant(japanese.formattedDataSize(info.size()));
  }
};

// Columns as wide as their texts, so that no size or date is cut.
void FitColumns(QFileDialog& dialog) {
  auto* tree = dialog.findChild<QTreeView*>();
  if (tree == nullptr) return;
  QHeaderView* header = tree->header();
  header->setStretchLastSection(false);
  header->setSectionResizeMode(0, QHeaderView::Stretch);
  for (int column = 1; column < header->count(); ++column) {
    header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
  }
}

QString FolderOf(const std::string& path) {
  return QFileInfo(QString::fromLocal8Bit(path.c_str())).absolutePath();
}

}  // namespace

DesktopHost& Desktop() { return *desktop; }

DesktopHost::DesktopHost(script::ScriptDriver* driver)
    : driver_(driver), font_(JapaneseDialogFont()) {
  desktop = this;
  // A file named on the command line counts as the first one chosen.
  if (const std::optional<std::string>& named = ui::PendingStartupFile()) {
    lastFolder_ = FolderOf(*named);
  }
  if (driver_) {
    driver_->SetInputDevice(this);
    driver_->SetSnapWindowHandler([this](ui::Window& dialog, const script::Command& command) {
      SnapWindow(dialog, command);
    });
  }
}

DesktopHost::~DesktopHost() {
  if (driver_) {
    driver_->SetInputDevice(nullptr);
    driver_->SetSnapWindowHandler(nullptr);
  }
  if (!debugLine_.empty()) EmitDebugLine(debugLine_);
  desktop = nullptr;
}

DialogWidget* DesktopHost::WidgetOf(const ui::Window* dialog) const {
  const auto found = dialogs_.find(dialog);
  return found == dialogs_.end() ? nullptr : found->second;
}

ChildWidget* DesktopHost::ChildWidgetOf(const ui::Window* child) const {
  const auto found = children_.find(child);
  return found == children_.end() ? nullptr : found->second;
}

// ---------------------------------------------------------------------------------------------
// Modal loops, paints and the script's steps

void DesktopHost::RunModalLoop(ui::Window& dialog) {
  DialogWidget* widget = WidgetOf(&dialog);
  if (widget == nullptr) return;
  widget->show();
  widget->raise();
  widget->activateWindow();
  QEventLoop loop;
  loops_[&dialog] = &loop;
  SchedulePaints();
  if (driver_) ScheduleStep();
  if (!dialog.ended) loop.exec();
  loops_.erase(&dialog);
  if (driver_) ScheduleStep();
}

void DesktopHost::DialogEnded(ui::Window& dialog) {
  const auto found = loops_.find(&dialog);
  if (found != loops_.end()) found->second->quit();
}

void DesktopHost::SchedulePaints() {
  if (paintsScheduled_) return;
  paintsScheduled_ = true;
  QTimer::singleShot(0, &timers_, [this] {
    paintsScheduled_ = false;
    ui::DeliverPaints();
  });
}

void DesktopHost::PaintQueued(ui::Window&) { SchedulePaints(); }

void DesktopHost::ScheduleStep() {
  if (stepScheduled_ || driver_ == nullptr) return;
  stepScheduled_ = true;
  QTimer::singleShot(0, &timers_, [this] {
    stepScheduled_ = false;
    StepOnce();
  });
}

// One script action when the program is idle in its innermost dialog. The next step is
// scheduled first, so that it runs inside any modal loop the action opens.
void DesktopHost::StepOnce() {
  if (promptDepth_ > 0) return;  // the prompt's answer comes first; it schedules again
  ui::Window* active = ui::ActiveDialog();
  if (active == nullptr || active->ended || loops_.count(active) == 0) return;
  ScheduleStep();
  ui::DeliverPaints();
  if (!active->ended) driver_->Step(*active);
}

// ---------------------------------------------------------------------------------------------
// Prompts

ui::MessageBoxResult DesktopHost::AskMessageBox(const ui::MessageBoxRequest& request) {
  QWidget* parent = nullptr;
  if (request.owner != nullptr) {
    parent = request.owner->kind == ui::WindowKind::Dialog
                 ? static_cast<QWidget*>(WidgetOf(request.owner))
                 : static_cast<QWidget*>(ChildWidgetOf(request.owner));
  }
  QMessageBox box(parent);
  box.setWindowTitle(FromUtf8(request.caption));
  box.setText(FromUtf8(request.text));
  box.setTextFormat(Qt::PlainText);
  box.setFont(font_);
  box.setIcon(request.icon == ui::Icon::Error ? QMessageBox::Critical : QMessageBox::NoIcon);
  std::vector<std::pair<QPushButton*, ui::Answer>> buttons;
  for (const ui::Answer answer : AnswersOf(request.buttons)) {
    const bool accepts = answer == ui::Answer::Ok || answer == ui::Answer::Yes;
    QPushButton* button =
        box.addButton(QString::fromUtf8(ButtonText(answer)),
                      accepts ? QMessageBox::AcceptRole : QMessageBox::RejectRole);
    buttons.emplace_back(button, answer);
  }
  box.setDefaultButton(buttons.front().first);
  box.setEscapeButton(buttons.back().first);
  KeepCaptionVisible(box);

  ui::MessageBoxResult scripted;
  if (driver_) {
    scripted = driver_->AnswerMessageBox(request.buttons);
    QTimer::singleShot(0, &box, [&buttons, answer = scripted.answer] {
      for (const auto& [button, value] : buttons) {
        if (value == answer) button->click();
      }
    });
  }
  ++promptDepth_;
  box.exec();
  --promptDepth_;
  if (driver_) ScheduleStep();

  ui::MessageBoxResult result{buttons.back().second, false};
  for (const auto& [button, value] : buttons) {
    if (box.clickedButton() == button) result.answer = value;
  }
  if (driver_) result.unanswered = scripted.unanswered;
  return result;
}

ui::FileDialogResult DesktopHost::AskFile(const ui::FileDialogRequest& request) {
  QWidget* parent = request.owner ? static_cast<QWidget*>(WidgetOf(request.owner)) : nullptr;
  QFileDialog dialog(parent, FromUtf8(request.title));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setOption(QFileDialog::DontConfirmOverwrite);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(request.mustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
  QStringList filters;
  for (const ui::FileFilter& filter : request.filters) filters << NameFilter(filter);
  dialog.setNameFilters(filters);
  // Each dialog starts where the user last chose a file in this run.
  if (!lastFolder_.isEmpty() && QDir(lastFolder_).exists()) dialog.setDirectory(lastFolder_);
  if (request.title == "保存") dialog.setLabelText(QFileDialog::Accept, FromUtf8(request.title));
  dialog.setFont(font_);
  dialog.setProxyModel(new JapaneseFileColumns(&dialog));
  FitColumns(dialog);
  dialog.resize(dialog.sizeHint().expandedTo(QSize(760, 460)));

  ui::FileDialogResult scripted;
  if (driver_) {
    scripted = driver_->AnswerFile();
    QTimer::singleShot(0, &dialog, [&dialog, &scripted] {
      if (scripted.path) {
        dialog.selectFile(QString::fromLocal8Bit(scripted.path->c_str()));
        static_cast<QDialog&>(dialog).done(QDialog::Accepted);  // as written, unchecked
      } else {
        dialog.reject();
      }
    });
  }
  ++promptDepth_;
  const int outcome = dialog.exec();
  --promptDepth_;
  if (driver_) {
    ScheduleStep();
    if (scripted.path) lastFolder_ = FolderOf(*scripted.path);
    return scripted;  // the script's path as written, whatever the dialog made of it
  }
  ui::FileDialogResult result;
  const QStringList chosen = dialog.selectedFiles();
  if (outcome == QDialog::Accepted && !chosen.isEmpty()) {
    result.path = chosen.front().toLocal8Bit().toStdString();
    lastFolder_ = FolderOf(*result.path);
  }
  return result;
}

// ---------------------------------------------------------------------------------------------
// Showing the window records

int DesktopHost::SystemMetric(ui::Metric) { return ui::kScrollBarSize; }

ui::Rect DesktopHost::DesktopRect() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  const QRect area = screen ? screen->geometry() : QRect(0, 0, 1920, 1080);
  return {area.left(), area.top(), area.left() + area.width(), area.top() + area.height()};
}

void DesktopHost::DialogCreated(ui::Window& dialog) {
  QWidget* parent = dialog.parent ? WidgetOf(dialog.parent) : nullptr;
  dialogs_[&dialog] = new DialogWidget(dialog, font_, parent);
}

void DesktopHost::DialogClosing(ui::Window& dialog) {
  if (driver_) driver_->DialogClosing(dialog);
  for (const auto& child : dialog.children) {
    if (ChildWidget* widget = ChildWidgetOf(child.get())) widget->Detach();
    children_.erase(child.get());
  }
  DialogWidget* widget = WidgetOf(&dialog);
  dialogs_.erase(&dialog);
  if (widget == nullptr) return;
  widget->Detach();
  widget->hide();
  widget->deleteLater();
}

void DesktopHost::DialogMoved(ui::Window& dialog) {
  if (DialogWidget* widget = WidgetOf(&dialog)) widget->Place(dialog.frame.left, dialog.frame.top);
}

void DesktopHost::ControlChanged(ui::Window& dialog, ui::Control& control) {
  if (DialogWidget* widget = WidgetOf(&dialog)) widget->SyncControl(control);
}

void DesktopHost::FocusChanged(ui::Window& dialog) {
  if (DialogWidget* widget = WidgetOf(&dialog)) widget->SyncFocus();
}

void DesktopHost::ChildCreated(ui::Window& child) {
  DialogWidget* parent = WidgetOf(child.parent);
  if (parent == nullptr) return;
  auto* widget = new ChildWidget(child, parent);
  widget->setFont(font_);
  widget->hide();
  children_[&child] = widget;
}

void DesktopHost::WindowShown(ui::Window& window) {
  if (ChildWidget* widget = ChildWidgetOf(&window)) widget->show();
}

void DesktopHost::SurfaceChanged(ui::Window& child) {
  if (ChildWidget* widget = ChildWidgetOf(&child)) widget->update();
}

void DesktopHost::ScrollBarChanged(ui::Window& child, ui::ScrollBar bar) {
  if (ChildWidget* widget = ChildWidgetOf(&child)) widget->SyncScrollBar(bar);
}

void DesktopHost::DrawText(ui::Window& window, const ui::Rect& rect, std::string_view text) {
  if (window.kind == ui::WindowKind::Dialog) {
    if (DialogWidget* widget = WidgetOf(&window)) widget->DrawText(rect, FromUtf8(text));
  } else if (ChildWidget* widget = ChildWidgetOf(&window)) {
    widget->DrawText(rect, FromUtf8(text));
  }
}

void DesktopHost::EraseDialog(ui::Window& dialog, const ui::Rect& rect) {
  if (DialogWidget* widget = WidgetOf(&dialog)) widget->Erase(rect);
}

// The programs write a line in pieces (text, file name, text with the line feed); each
// complete line is one message, and Qt's message handler ends it with its own line feed.
void DesktopHost::Debug(std::string_view text) {
  debugLine_.append(text);
  size_t end = 0;
  while ((end = debugLine_.find('\n')) != std::string::npos) {
    EmitDebugLine(std::string_view(debugLine_).substr(0, end));
    debugLine_.erase(0, end + 1);
  }
}

void DesktopHost::EmitDebugLine(std::string_view line) {
  qCDebug(cellToolsetDebug).noquote() << FromUtf8(line);
}

// ---------------------------------------------------------------------------------------------
// The script's actions on the real widgets

bool DesktopHost::Click(ui::Window& dialog, int id) {
  DialogWidget* widget = WidgetOf(&dialog);
  auto* button = widget ? qobject_cast<QAbstractButton*>(widget->ControlWidget(id)) : nullptr;
  if (button == nullptr || !button->isEnabled()) return ui::input::Click(dialog, id);
  button->click();
  return true;
}

bool DesktopHost::Type(ui::Window& dialog, int id, const std::string& text) {
  DialogWidget* widget = WidgetOf(&dialog);
  auto* edit = widget ? qobject_cast<QLineEdit*>(widget->ControlWidget(id)) : nullptr;
  if (edit == nullptr || !edit->isEnabled()) return ui::input::Type(dialog, id, text);
  const QString typed = FromUtf8(text);
  edit->setText(typed);
  return widget->TextEdited(id, typed);
}

bool DesktopHost::Focus(ui::Window& dialog, int id) { return ui::input::Focus(dialog, id); }

bool DesktopHost::Select(ui::Window& dialog, int id, int index) {
  DialogWidget* widget = WidgetOf(&dialog);
  auto* list = widget ? qobject_cast<QListWidget*>(widget->ControlWidget(id)) : nullptr;
  if (list == nullptr || !list->isEnabled() || index < -1 || index >= list->count() ||
      list->currentRow() == index) {
    return ui::input::Select(dialog, id, index);
  }
  list->setCurrentRow(index);
  return true;
}

void DesktopHost::Enter(ui::Window& dialog) {
  DialogWidget* widget = WidgetOf(&dialog);
  if (widget == nullptr) return ui::input::Enter(dialog);
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QCoreApplication::sendEvent(widget, &press);
}

void DesktopHost::Escape(ui::Window& dialog) {
  DialogWidget* widget = WidgetOf(&dialog);
  if (widget == nullptr) return ui::input::Escape(dialog);
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QCoreApplication::sendEvent(widget, &press);
}

void DesktopHost::CloseBox(ui::Window& dialog) {
  DialogWidget* widget = WidgetOf(&dialog);
  if (widget == nullptr) return ui::input::CloseBox(dialog);
  widget->close();
}

void DesktopHost::Mouse(ui::Window& child, ui::input::MouseAction action, int x, int y) {
  ChildWidget* widget = ChildWidgetOf(&child);
  if (widget == nullptr) return script::InputDevice::Mouse(child, action, x, y);
  const QEvent::Type type = action == ui::input::MouseAction::Down ? QEvent::MouseButtonPress
                            : action == ui::input::MouseAction::Up ? QEvent::MouseButtonRelease
                                                                   : QEvent::MouseMove;
  const Qt::MouseButton button =
      action == ui::input::MouseAction::Move ? Qt::NoButton : Qt::LeftButton;
  const Qt::MouseButtons held =
      action == ui::input::MouseAction::Up ? Qt::NoButton : Qt::MouseButtons(Qt::LeftButton);
  const QPointF local(x, y);
  QMouseEvent event(type, local, widget->mapToGlobal(local), button, held, Qt::NoModifier);
  QCoreApplication::sendEvent(widget, &event);
}

void DesktopHost::Scroll(ui::Window& child, ui::ScrollBar bar, ui::ScrollRequest request,
                         int thumb) {
  ChildWidget* widget = ChildWidgetOf(&child);
  QScrollBar* scrollBar = widget ? widget->Bar(bar) : nullptr;
  QAbstractSlider::SliderAction action = QAbstractSlider::SliderNoAction;
  switch (request) {
    case ui::ScrollRequest::LineUp:
      action = QAbstractSlider::SliderSingleStepSub;
      break;
    case ui::ScrollRequest::LineDown:
      action = QAbstractSlider::SliderSingleStepAdd;
      break;
    case ui::ScrollRequest::PageUp:
      action = QAbstractSlider::SliderPageStepSub;
      break;
    case ui::ScrollRequest::PageDown:
      action = QAbstractSlider::SliderPageStepAdd;
      break;
    default:
      break;
  }
  if (scrollBar != nullptr && scrollBar->isEnabled() && action != QAbstractSlider::SliderNoAction) {
    scrollBar->triggerAction(action);
  } else if (widget != nullptr) {
    widget->ScrollRequested(bar, request, thumb);
  } else {
    script::InputDevice::Scroll(child, bar, request, thumb);
  }
}

void DesktopHost::SnapWindow(ui::Window& dialog, const script::Command& command) {
  DialogWidget* widget = WidgetOf(&dialog);
  if (widget == nullptr) {
    ui::ReportError("line " + std::to_string(command.line) + ": no window to snap");
    return;
  }
  ui::DeliverPaints();
  // Let Qt lay out and paint what changed, without running the script's next action.
  ++promptDepth_;
  QCoreApplication::processEvents();
  --promptDepth_;
  ScheduleStep();
  const QImage image = widget->grab().toImage();
  if (!image.save(QString::fromLocal8Bit(command.path.c_str()), "PNG")) {
    ui::ReportError("line " + std::to_string(command.line) + ": cannot write " +
                    ui::Quote(command.path));
  }
}

// ---------------------------------------------------------------------------------------------
// Start-up

namespace {

// Scroll bars as wide as the script host's, so that both hosts give a child window the same
// client area.
class DesktopStyle final : public QProxyStyle {
 public:
  DesktopStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}
  int pixelMetric(PixelMetric metric, const QStyleOption* option,
                  const QWidget* widget) const override {
    if (metric == PM_ScrollBarExtent) return ui::kScrollBarSize;
    return QProxyStyle::pixelMetric(metric, option, widget);
  }
};

// What the platform plugin said while the application was starting: when no plugin can be
// started, Qt ends the process, and these lines say why.
QStringList& StartupMessages() {
  static QStringList messages;
  return messages;
}
const char* startingProgram = nullptr;  // set while the application object is being made

std::string DisplayName() {
  const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
  if (platform.startsWith("wayland")) return qgetenv("WAYLAND_DISPLAY").toStdString();
  const QByteArray display = qgetenv("DISPLAY");
  return display.isEmpty() ? qgetenv("WAYLAND_DISPLAY").toStdString() : display.toStdString();
}

// The platform plugin Qt tried: the one asked for, or the one its failure names.
std::string PlatformName(const QStringList& messages) {
  const QByteArray asked = qgetenv("QT_QPA_PLATFORM");
  if (!asked.isEmpty()) return asked.toStdString();
  static const QRegularExpression named(QStringLiteral("platform plugin \"([^\"]+)\""));
  for (const QString& message : messages) {
    const QRegularExpressionMatch match = named.match(message);
    if (match.hasMatch()) return match.captured(1).toStdString();
  }
  return "default";
}

QtMessageHandler qtMessages = nullptr;  // Qt's own handler, for the programs' debug lines

// Qt's own diagnostics (fonts, plugins, window hints) are not the program's: only real
// failures reach standard error. A failure to start the platform is told in one line that
// names the display, and the program ends with status 2 as it does without a display.
// The programs' debug lines, where someone turned them on, go out as Qt writes them.
void QuietMessages(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (qtMessages != nullptr && context.category != nullptr &&
      std::string_view(context.category) == cellToolsetDebug().categoryName()) {
    qtMessages(type, context, message);
    return;
  }
  if (startingProgram != nullptr) {
    if (type != QtFatalMsg) {
      const char* category = context.category != nullptr ? context.category : "";
      if (std::string_view(category).starts_with("qt.qpa")) StartupMessages().push_back(message);
      return;
    }
    // The first of the plugin's lines is the cause; later ones follow from it.
    const QStringList& said = StartupMessages();
    const QString reason = said.isEmpty() ? message : said.front();
    std::fprintf(stderr, "%s: cannot open the display \"%s\" (platform %s): %s\n", startingProgram,
                 DisplayName().c_str(), PlatformName(said + QStringList{message}).c_str(),
                 reason.toLocal8Bit().constData());
    std::fflush(nullptr);
    std::_Exit(2);
  }
  if (type == QtCriticalMsg || type == QtFatalMsg) {
    std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
  }
}

bool HasDisplay() {
  return !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") ||
         !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

std::string ProgramName(int argc, char** argv) {
  if (argc < 1 || argv[0] == nullptr || argv[0][0] == '\0') return "program";
  const std::string_view path = argv[0];
  const size_t slash = path.find_last_of('/');
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

// The application of one run on the desktop, with the style and translations the dialogs
// are made for. Everything of Qt's that the run made goes when it does, before the program
// returns from main (a process-long application would be destroyed after Qt's own statics).
// Where an application exists already (a test's), the run uses it as it is.
class ApplicationScope {
 public:
  ApplicationScope(int argc, char** argv) : argc_(argc) {
    if (QCoreApplication::instance() != nullptr) return;
    qtMessages = qInstallMessageHandler(QuietMessages);
    const std::string program = ProgramName(argc, argv);
    startingProgram = program.c_str();
    application_.emplace(argc_, argv);
    startingProgram = nullptr;
    QGuiApplication::setApplicationDisplayName(QString::fromLocal8Bit(program.c_str()));
    // A Wayland desktop matches the windows with the program's menu entry by this name.
    QGuiApplication::setDesktopFileName(QStringLiteral("io.github.celltoolset.") +
                                        QString::fromLocal8Bit(program.c_str()));
    QApplication::setStyle(new DesktopStyle);  // the application owns it
    if (translator_.load(QLocale(QLocale::Japanese, QLocale::Japan), QStringLiteral("qtbase"),
                         QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
      QCoreApplication::installTranslator(&translator_);
    }
    QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
  }
  ~ApplicationScope() {
    if (!application_) return;
    // The closed dialogs' widgets, still waiting for deletion, go before the application.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::removeTranslator(&translator_);
  }
  ApplicationScope(const ApplicationScope&) = delete;
  ApplicationScope& operator=(const ApplicationScope&) = delete;

 private:
  int argc_;  // QApplication keeps a reference to it
  QTranslator translator_;
  std::optional<QApplication> application_;
};

}  // namespace

int RunOnDesktop(int argc, char** argv, ui::ProgramEntry entry, script::ScriptDriver* driver) {
  if (!HasDisplay()) {
    // A script needs no screen; a person does.
    if (driver == nullptr) {
      std::fprintf(stderr, "%s: there is no display to show the program on (DISPLAY is not set)\n",
                   argc > 0 ? argv[0] : "program");
      return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  const ApplicationScope application(argc, argv);
  int result = 0;
  {
    DesktopHost host(driver);
    ui::SetHost(&host);
    result = entry();
    ui::SetHost(nullptr);
  }
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  return result;
}

}  // namespace qtui

namespace qtui {

ui::ScriptRun RunScriptOnDesktop(std::string_view script, ui::ProgramEntry entry) {
  static char name[] = "cell-test";
  static char* argv[] = {name, nullptr};
  return script::GatherScriptRun(script, [entry](script::ScriptDriver& driver) {
    return RunOnDesktop(1, argv, entry, &driver);
  });
}

}  // namespace qtui
