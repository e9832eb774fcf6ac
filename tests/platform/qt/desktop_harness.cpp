/*
 * Runs one dialog under the Qt host and logs what it receives. RunOnDesktop stores its arguments
 * in file-level pointers and resets the record, then the host calls Entry, which opens the dialog
 * with Procedure. InitDialog queues StartBody, so the test's body runs inside the modal loop;
 * ending the open dialogs afterwards lets the run return. Both procedures write to the one Record
 * behind Seen, which stays readable until the next run. Because of this shared state, runs must
 * follow one another and not nest.
 */
#include "tests/platform/qt/desktop_harness.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QTimer>
#include <QtTest/QTest>
#include <algorithm>

#include "platform/qt/desktop_host.h"
#include "platform/qt/qt_host.h"
#include "platform/ui/draw.h"
#include "platform/ui/transcript.h"
#include "platform/ui/ui.h"
#include "tests/support/message_lines.h"

namespace qttest {
namespace {

// These point at the caller's arguments for the length of one run. They are needed because Entry
// takes no parameters.
const ui::DialogTemplate* runTemplate = nullptr;
const Hooks* runHooks = nullptr;
const Body* runBody = nullptr;

std::string Utf8(const QString& text) { return text.toUtf8().toStdString(); }

// Whether the widget shows what the record holds; empty when it does.
std::string Disagreement(const ui::Control& control, QWidget* widget) {
  const std::string name = "control " + std::to_string(control.id) + ": ";
  if (widget == nullptr) return name + "no widget";
  if (widget->isEnabled() != control.enabled) return name + "enabled differs";
  if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
    if (Utf8(edit->text()) != control.text) {
      return name + "shows " + ui::Quote(Utf8(edit->text())) + ", holds " + ui::Quote(control.text);
    }
  } else if (auto* list = qobject_cast<QListWidget*>(widget)) {
    // The number of lines is compared, not their texts.
    if (list->count() != static_cast<int>(control.lines.size())) return name + "line count differs";
    const QList<QListWidgetItem*> selected = list->selectedItems();
    // No selected line counts as -1, the value the record uses for no selection. Two or more
    // selected lines are a difference whatever the record holds.
    const int shown = selected.size() == 1 ? list->row(selected.front()) : -1;
    if (selected.size() > 1 || shown != control.selection) {
      return name + "shows selection " + std::to_string(shown) + ", holds " +
             std::to_string(control.selection);
    }
  } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
    // An ordinary push button is not checkable, so its record's check state is not compared.
    if (button->isCheckable() && button->isChecked() != control.checked) {
      return name + "check state differs";
    }
  }
  return {};
}

// A control and its widget share an index. Differences are gathered, not failed here, so the run
// goes on and the test reads them afterwards.
void CompareWidgets(ui::Window* dialog) {
  qtui::DialogWidget* widget = WidgetOf(dialog);
  if (widget == nullptr) return;
  for (size_t i = 0; i < dialog->controls.size(); ++i) {
    const std::string problem = Disagreement(dialog->controls[i], widget->ControlWidgetAt(i));
    if (!problem.empty()) Seen().mismatches.push_back(problem);
  }
}

void StartBody(ui::Window* dialog) {
  qtui::DialogWidget* widget = WidgetOf(dialog);
  // Focus messages depend on the window being active. If it does not become active, the dialogs
  // must still be ended, or the modal loop would keep the run from returning.
  if (widget == nullptr || !QTest::qWaitForWindowActive(widget)) {
    ADD_FAILURE() << "the dialog did not become the active window";
    EndOpenDialogs();
    return;
  }
  // Lets the first paint and focus messages arrive now, so they land in the initial log and the
  // body starts with an empty one.
  Idle();
  Seen().initial = std::move(Seen().commands);
  // A vector that was moved from has no guaranteed content, so it is emptied explicitly.
  Seen().commands.clear();
  Seen().bodyRan = true;
  if (runBody && *runBody) (*runBody)(dialog, widget);
  EndOpenDialogs();
}

bool Procedure(ui::Window* dialog, const ui::Message& message) {
  switch (message.type) {
    case ui::MessageType::InitDialog:
      if (runHooks->init) runHooks->init(dialog);
      // A zero timer fires once the event loop runs. Calling the body directly would run it while
      // the dialog is still handling its first message.
      QTimer::singleShot(0, [dialog] { StartBody(dialog); });
      return true;
    case ui::MessageType::Paint:
      ++Seen().dialogPaints;
      if (runHooks->paint) runHooks->paint(dialog);
      return true;
    case ui::MessageType::Command: {
      // Logged and compared before the hook runs, so the line shows the control as it was when
      // notified, not as the hook changed it.
      Seen().commands.push_back(CommandLine(dialog, message));
      CompareWidgets(dialog);
      if (runHooks->command) runHooks->command(dialog, message);
      if (runHooks->endOnCancel && message.id == 2) ui::EndDialog(dialog, 2);
      return true;
    }
    default:
      return false;
  }
}

intptr_t ChildProcedure(ui::Window* child, const ui::Message& message) {
  if (message.type == ui::MessageType::Paint) ++Seen().childPaints;
  const std::string line = ChildMessageLine(message);
  if (!line.empty()) Seen().child.push_back(line);
  // Outside a run the pointer is null, and a message is logged without a hook.
  if (runHooks && runHooks->child) runHooks->child(child, message);
  return 0;
}

int Entry() { return ui::RunDialog(*runTemplate, nullptr, Procedure); }

}  // namespace

Record& Seen() {
  static Record record;
  return record;
}

int RunOnDesktop(const ui::DialogTemplate& dialogTemplate, const Hooks& hooks, const Body& body) {
  static char name[] = "qt-test";
  static char* argv[] = {name, nullptr};
  Seen() = Record{};
  runTemplate = &dialogTemplate;
  runHooks = &hooks;
  runBody = &body;
  const int result = qtui::RunOnDesktop(1, argv, Entry, nullptr);
  // The pointers refer to the caller's arguments, which may be gone after the return.
  runTemplate = nullptr;
  runHooks = nullptr;
  runBody = nullptr;
  if (!Seen().bodyRan) ADD_FAILURE() << "the dialog was not shown (is QT_QPA_PLATFORM set?)";
  return result;
}

void Idle() {
  QCoreApplication::processEvents();
  // The second pass delivers events that handling the first batch has queued.
  QCoreApplication::processEvents();
}

ui::Window* AddChild(ui::Window* dialog, const ui::ChildWindowSpec& layout, bool show) {
  ui::Window* child = ui::CreateChildWindow(dialog, layout, ChildProcedure);
  if (show) ui::ShowWindow(child);
  return child;
}

qtui::DialogWidget* WidgetOf(ui::Window* dialog) { return qtui::Desktop().WidgetOf(dialog); }

qtui::ChildWidget* ChildWidgetOf(ui::Window* child) { return qtui::Desktop().ChildWidgetOf(child); }

QWidget* ControlWidget(ui::Window* dialog, int id) {
  qtui::DialogWidget* widget = WidgetOf(dialog);
  return widget ? widget->ControlWidget(id) : nullptr;
}

}  // namespace qttest
