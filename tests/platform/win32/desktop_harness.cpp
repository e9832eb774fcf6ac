#include "tests/platform/win32/desktop_harness.h"

#include <gtest/gtest.h>

#include "platform/ui/transcript.h"
#include "platform/ui/ui.h"
#include "platform/win32/win32_host.h"
#include "tests/support/ui_names.h"

namespace win32test {
namespace {

const ui::DialogTemplate* runTemplate = nullptr;
const Hooks* runHooks = nullptr;
const Body* runBody = nullptr;
ui::Window* runDialog = nullptr;
UINT_PTR startTimer = 0;

std::string StateOf(const ui::Control& control) {
  switch (control.kind) {
    case ui::ControlKind::Edit:
      return " text=" + ui::Quote(control.text);
    case ui::ControlKind::CheckBox:
    case ui::ControlKind::RadioButton:
      return control.checked ? " checked=1" : " checked=0";
    case ui::ControlKind::ListBox:
      return " sel=" + std::to_string(control.selection);
    default:
      return "";
  }
}

// Ends what the body left open, innermost first.
void EndOpenDialogs() {
  const std::vector<ui::Window*> open = ui::OpenDialogs();
  for (auto it = open.rbegin(); it != open.rend(); ++it) ui::EndDialog(*it, -1);
}

void CALLBACK StartBody(HWND, UINT, UINT_PTR, DWORD) {
  KillTimer(nullptr, startTimer);
  startTimer = 0;
  ui::Window* dialog = runDialog;
  Idle();
  Seen().initial = std::move(Seen().commands);
  Seen().commands.clear();
  Seen().bodyRan = true;
  if (runBody && *runBody) (*runBody)(dialog, DialogHwnd(dialog));
  EndOpenDialogs();
}

intptr_t ChildProcedure(ui::Window* child, const ui::Message& message) {
  const std::string point =
      std::to_string(ui::PointerX(message)) + "," + std::to_string(ui::PointerY(message));
  std::vector<std::string>& log = Seen().child;
  switch (message.type) {
    case ui::MessageType::Paint:
      ++Seen().childPaints;
      log.push_back("paint");
      break;
    case ui::MessageType::LButtonDown:
      log.push_back("down " + point);
      break;
    case ui::MessageType::MouseMove:
      log.push_back("move " + point);
      break;
    case ui::MessageType::LButtonUp:
      log.push_back("up " + point);
      break;
    case ui::MessageType::HScroll:
    case ui::MessageType::VScroll: {
      std::string line = message.type == ui::MessageType::HScroll ? "h " : "v ";
      line += RequestName(message.request);
      if (message.request == ui::ScrollRequest::ThumbTrack ||
          message.request == ui::ScrollRequest::ThumbPosition) {
        line += " " + std::to_string(message.thumb);
      }
      log.push_back(line);
      break;
    }
    default:
      break;
  }
  if (runHooks && runHooks->child) runHooks->child(child, message);
  return 0;
}

int Entry() { return ui::RunDialog(*runTemplate, nullptr, Procedure); }

}  // namespace

bool Procedure(ui::Window* dialog, const ui::Message& message) {
  switch (message.type) {
    case ui::MessageType::InitDialog:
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
      std::string line = std::to_string(message.id) + " " + NotificationName(message.notification);
      const ui::Control* control = dialog->FindControl(message.id);
      if (control != nullptr && message.notification != ui::Notification::SetFocus &&
          message.notification != ui::Notification::KillFocus) {
        line += StateOf(*control);
      }
      Seen().commands.push_back(line);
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
  runTemplate = &dialogTemplate;
  runHooks = &hooks;
  runBody = &body;
  runDialog = nullptr;
  const int result = win32ui::RunOnDesktop(1, argv, Entry, nullptr);
  runTemplate = nullptr;
  runHooks = nullptr;
  runBody = nullptr;
  runDialog = nullptr;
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
  PostMessageW(window, message, wParam, lParam);
  Idle();
}

}  // namespace win32test
