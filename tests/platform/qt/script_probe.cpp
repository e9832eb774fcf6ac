// A small program for the host tests: one dialog with an edit box, a check box, a list box, a
// button that asks a question and a child window with scroll bars, telling through debug output
// every command and every child message it receives. Run as `qt_script_probe --ui-script FILE
// --ui-host HOST`.
#include <array>
#include <string>

#include "platform/program/program_main.h"
#include "platform/ui/ui.h"
#include "tests/support/ui_names.h"

namespace {

using ui::ControlKind;
using ui::ControlTemplate;

// Commands 1 and 2 reach the procedure as well, though no control here has those ids: in the
// script host test Enter arrives as command 1 and Esc as command 2.
constexpr int kEdit = 20, kCheck = 30, kList = 50, kPush = 10;

const std::array kControls = {
    ControlTemplate{kEdit, ControlKind::Edit, "", 5, 5, 60, 14, ui::kStyleBorder},
    ControlTemplate{kCheck, ControlKind::CheckBox, "Check", 5, 25, 50, 10},
    ControlTemplate{kList, ControlKind::ListBox, "", 5, 40, 60, 40,
                    ui::kStyleNotify | ui::kStyleBorder | ui::kStyleGroupStart},
    ControlTemplate{kPush, ControlKind::Button, "Push", 70, 5, 40, 14},
};
const ui::DialogTemplate kDialog{904, "probe", "font", 9, 200, 160, kControls};

std::string Point(const ui::Message& message) {
  return std::to_string(ui::PointerX(message)) + "," + std::to_string(ui::PointerY(message));
}

// The script host test compares these lines word for word, so their wording and order are fixed.
// Messages of other types are ignored without a trace.
intptr_t ChildProc(ui::Window*, const ui::Message& message) {
  switch (message.type) {
    case ui::MessageType::LButtonDown:
      ui::DebugOutput("child down " + Point(message) + "\n");
      break;
    case ui::MessageType::MouseMove:
      ui::DebugOutput("child move " + Point(message) + "\n");
      break;
    case ui::MessageType::LButtonUp:
      ui::DebugOutput("child up " + Point(message) + "\n");
      break;
    // The request is written as its number, which pins the platform's numbering: `scroll v
    // linedown` must give "1 0" and `scroll v track 5` must give "4 5".
    case ui::MessageType::VScroll:
      ui::DebugOutput("child vscroll " + std::to_string(static_cast<int>(message.request)) + " " +
                      std::to_string(message.thumb) + "\n");
      break;
    default:
      break;
  }
  return 0;
}

bool DialogProc(ui::Window* dialog, const ui::Message& message) {
  if (message.type == ui::MessageType::InitDialog) {
    for (const char* line : {"zero", "one", "two"}) ui::ListAdd(dialog, kList, line);
    ui::ChildWindowSpec layout;
    layout.className = "child";
    layout.x = 10;
    layout.y = 130;
    layout.width = 120;
    layout.height = 100;
    layout.verticalScrollBar = true;
    ui::Window* child = ui::CreateChildWindow(dialog, layout, ChildProc);
    ui::SetScrollInfo(child, ui::ScrollBar::Vertical, {0, 99, 10, 0}, true);
    ui::ShowWindow(child);
    return true;
  }
  if (message.type != ui::MessageType::Command) return false;
  // Written before the command is acted on, so "command 10 clicked" comes ahead of the message box
  // and "answer yes" after it.
  ui::DebugOutput("command " + std::to_string(message.id) + " " +
                  NotificationName(message.notification) + "\n");
  if (message.id == kPush) {
    const ui::Answer answer = ui::MessageBox(dialog, "続けますか", "probe", ui::Buttons::YesNo);
    ui::DebugOutput(answer == ui::Answer::Yes ? "answer yes\n" : "answer no\n");
  }
  // Only command 2 ends the dialog; Enter's command 1 is logged and the dialog stays open. The 3
  // travels through Entry and RunProgram to become the exit status the test expects, distinct from
  // plain success.
  if (message.id == 2) ui::EndDialog(dialog, 3);
  return true;
}

int Entry() { return ui::RunDialog(kDialog, nullptr, DialogProc); }

}  // namespace

int main(int argc, char** argv) { return ui::RunProgram(argc, argv, &Entry); }
