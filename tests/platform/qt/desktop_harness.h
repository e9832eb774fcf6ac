// Runs one dialog on the Qt desktop host (offscreen) with a test's body inside its modal loop,
// and records what the dialog's procedure and its child windows were sent. At every command
// the harness also compares each control's widget with the platform's record, so a widget
// that does not show the state the program sees is caught wherever it happens.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/qt/child_widget.h"
#include "platform/qt/dialog_widget.h"
#include "platform/ui/window_model.h"

namespace qttest {

// The procedures' own work, after the harness has logged the message.
struct Hooks {
  std::function<void(ui::Window* dialog)> init;
  std::function<void(ui::Window* dialog, const ui::Message& command)> command;
  std::function<void(ui::Window* dialog)> paint;
  std::function<void(ui::Window* child, const ui::Message& message)> child;
  bool endOnCancel = false;  // the dialog ends with 2 on command 2
};

// What the procedures received. Commands read "ID NOTIFICATION" and the control's state at
// that moment: `text="..."` (edit), `checked=0|1` (check box, radio), `sel=N` (list box).
// Child messages read "paint", "down X,Y", "move X,Y", "up X,Y", "v linedown", "h track 7".
struct Record {
  std::vector<std::string> initial;  // commands before the body started
  std::vector<std::string> commands;
  std::vector<std::string> child;
  int dialogPaints = 0;
  int childPaints = 0;
  std::vector<std::string> mismatches;  // widget and record disagreed at a command
  bool bodyRan = false;
};

Record& Seen();

using Body = std::function<void(ui::Window* dialog, qtui::DialogWidget* widget)>;

// Runs the dialog modally under the Qt host. The body runs once the dialog is shown, active
// and idle; dialogs still open after it are ended with -1. Returns the dialog's result. A run
// whose body never ran (no display, the dialog never shown) is a test failure.
int RunOnDesktop(const ui::DialogTemplate& dialogTemplate, const Hooks& hooks, const Body& body);

// Lets the host run until the program is idle again: queued paints are delivered.
void Idle();

// A child window of the dialog with the harness's window procedure, shown unless told not.
ui::Window* AddChild(ui::Window* dialog, const ui::ChildWindowSpec& layout, bool show = true);

qtui::DialogWidget* WidgetOf(ui::Window* dialog);
qtui::ChildWidget* ChildWidgetOf(ui::Window* child);
QWidget* ControlWidget(ui::Window* dialog, int id);

}  // namespace qttest
