// Runs one dialog on the Win32 host with a test's body inside its modal loop, and records what
// the dialog's procedure and its child windows were sent. The body drives the real windows
// with the system's messages, as a person's input reaches them.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/ui/window_model.h"
#include "platform/win32/child_window.h"
#include "platform/win32/desktop_host.h"
#include "platform/win32/dialog_window.h"

namespace win32test {

// The procedures' own work, after the harness has logged the message.
struct Hooks {
  std::function<void(ui::Window* dialog)> init;
  std::function<void(ui::Window* dialog, const ui::Message& command)> command;
  std::function<void(ui::Window* child, const ui::Message& message)> child;
};

// What the procedures received. Commands read "ID NOTIFICATION" and the control's state at
// that moment: `text="..."` (edit), `checked=0|1` (check box, radio), `sel=N` (list box).
// Child messages read "paint", "down X,Y", "v linedown", "h track 7".
struct Record {
  std::vector<std::string> initial;  // commands before the body started
  std::vector<std::string> commands;
  std::vector<std::string> child;
  int dialogPaints = 0;
  int childPaints = 0;
  bool bodyRan = false;
};

Record& Seen();

using Body = std::function<void(ui::Window* dialog, HWND window)>;

// Runs the dialog modally under the Win32 host, without a script. The body runs once the
// dialog is shown and idle; dialogs still open after it are ended with -1.
int RunOnDesktop(const ui::DialogTemplate& dialogTemplate, const Hooks& hooks, const Body& body);

// Handles the waiting messages and delivers the paints that are due.
void Idle();

// A child window of the dialog with the harness's window procedure, shown unless told not.
ui::Window* AddChild(ui::Window* dialog, const ui::ChildWindowSpec& layout, bool show = true);
// The harness's dialog procedure, for dialogs that a body opens itself.
bool Procedure(ui::Window* dialog, const ui::Message& message);

HWND DialogHwnd(ui::Window* dialog);
HWND ControlHwnd(ui::Window* dialog, int id);
HWND ChildHwnd(ui::Window* child);
HWND BarHwnd(ui::Window* child, ui::ScrollBar bar);

std::wstring TextOf(HWND window);
// A message posted to the window and handled as the modal loop handles input.
void Post(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace win32test
