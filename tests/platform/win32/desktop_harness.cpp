/*
 * Opens a dialog on the Win32 host and runs a test's body from inside its modal loop. RunOnDesktop
 * stores pointers to the template, hooks and body in file-level variables, because the host's
 * entry function and the timer callback take no user data. Entry opens the dialog, its first
 * InitDialog starts a timer, and the timer's callback runs the body and then ends what is still
 * open. Meanwhile the two procedures log into the shared Record, which stays readable until the
 * next run resets it.
 */
#include "tests/platform/win32/desktop_harness.h"

#include <gtest/gtest.h>

#include "platform/ui/transcript.h"
#include "platform/ui/ui.h"
#include "platform/win32/win32_host.h"
#include "tests/support/message_lines.h"

namespace win32test {
namespace {

const ui::DialogTemplate* runTemplate = nullptr;
const Hooks* runHooks = nullptr;
const Body* runBody = nullptr;
ui::Window* runDialog = nullptr;
UINT_PTR startTimer = 0;

void CALLBACK StartBody(HWND, UINT, UINT_PTR, DWORD) {
  // Timers repeat, and the body pumps messages, so a timer left alive would start the body again
  // inside itself.
  KillTimer(nullptr, startTimer);
  startTimer = 0;
  ui::Window* dialog = runDialog;
  Idle();
  // Commands caused by opening the dialog are set aside here, so the body starts with an empty
  // log. The clear is needed because a moved-from vector has no guaranteed content.
  Seen().initial = std::move(Seen().commands);
  Seen().commands.clear();
  Seen().bodyRan = true;
  if (runBody && *runBody) (*runBody)(dialog, DialogHwnd(dialog));
  EndOpenDialogs();
}

intptr_t ChildProcedure(ui::Window* child, const ui::Message& message) {
  if (message.type == ui::MessageType::Paint) ++Seen().childPaints;
  const std::string line = ChildMessageLine(message);
  // Messages without a text form give an empty line and stay out of the log, though the hook below
  // still gets them.
  if (!line.empty()) Seen().child.push_back(line);
  if (runHooks && runHooks->child) runHooks->child(child, message);
  return 0;
}

int Entry() { return ui::RunDialog(*runTemplate, nullptr, Procedure); }

}  // namespace

bool Procedure(ui::Window* dialog, const ui::Message& message) {
  switch (message.type) {
    case ui::MessageType::InitDialog:
      // Nested dialogs that use this procedure arrive here too; the test for null keeps them from
      // replacing the main dialog or starting the body twice.
      if (runDialog == nullptr) {
        runDialog = dialog;
        // The body runs from the dialog's own loop, once it is idle.
        startTimer = SetTimer(nullptr, 0, 0, StartBody);
      }
      if (runHooks && runHooks->init) runHooks->init(dialog);
      return true;
    case ui::MessageType::Paint:
      ++Seen().dialogPaints;
      return true;
    case ui::MessageType::Command: {
      Seen().commands.push_back(CommandLine(dialog, message));
      if (runHooks && runHooks->command) runHooks->command(dialog, message);
      return true;
    }
    default:
      return false;
  }
}

Record& Seen() {
  static Record record;
  return record;
}

int RunOnDesktop(const ui::DialogTemplate& dialogTemplate, const Hooks& hooks, const Body& body) {
  static char name[] = "win32-test";
  static char* argv[] = {name, nullptr};
  Seen() = Record{};
  // These point at the caller's arguments, often temporaries, so they are valid just for this call
  // and are cleared after it.
  runTemplate = &dialogTemplate;
  runHooks = &hooks;
  runBody = &body;
  runDialog = nullptr;
  const int result = win32ui::RunOnDesktop(1, argv, Entry, nullptr);
  runTemplate = nullptr;
  runHooks = nullptr;
  runBody = nullptr;
  runDialog = nullptr;
  // Without this check a dialog that failed to open would pass, since none of the body's
  // expectations would have run.
  if (!Seen().bodyRan) ADD_FAILURE() << "the dialog's loop never ran the body";
  return result;
}

void Idle() { win32ui::Desktop().PumpUntilIdle(); }

ui::Window* AddChild(ui::Window* dialog, const ui::ChildWindowSpec& layout, bool show) {
  ui::Window* child = ui::CreateChildWindow(dialog, layout, ChildProcedure);
  if (show) ui::ShowWindow(child);
  return child;
}

HWND DialogHwnd(ui::Window* dialog) {
  win32ui::DialogWindow* window = win32ui::Desktop().WindowOf(dialog);
  return window ? window->hwnd() : nullptr;
}

HWND ControlHwnd(ui::Window* dialog, int id) {
  win32ui::DialogWindow* window = win32ui::Desktop().WindowOf(dialog);
  return window ? window->ControlWindow(id) : nullptr;
}

HWND ChildHwnd(ui::Window* child) {
  win32ui::ChildWindow* window = win32ui::Desktop().ChildWindowOf(child);
  return window ? window->hwnd() : nullptr;
}

HWND BarHwnd(ui::Window* child, ui::ScrollBar bar) {
  win32ui::ChildWindow* window = win32ui::Desktop().ChildWindowOf(child);
  return window ? window->Bar(bar) : nullptr;
}

std::wstring TextOf(HWND window) {
  wchar_t text[512] = {};
  GetWindowTextW(window, text, 512);
  return text;
}

void Post(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Posting sends the message through the queue; the Idle that follows means its effects can be
  // checked on return.
  PostMessageW(window, message, wParam, lParam);
  Idle();
}

}  // namespace win32test
