/*
 * Turns dialog commands and child-window messages into one-line texts and ends dialogs left open.
 * CommandLine looks the control up when called, so the state it adds is that of the moment, not of
 * the message.
 */
#include "tests/support/message_lines.h"

#include <vector>

#include "platform/ui/transcript.h"
#include "platform/ui/window_model.h"
#include "tests/support/ui_names.h"

namespace {

std::string StateOf(const ui::Control& control) {
  switch (control.kind) {
    case ui::ControlKind::Edit:
      return " text=" + ui::Quote(control.text);
    case ui::ControlKind::CheckBox:
    case ui::ControlKind::RadioButton:
      return control.checked ? " checked=1" : " checked=0";
    case ui::ControlKind::ListBox:
      return " sel=" + std::to_string(control.selection);
    // Other kinds add nothing, so their command line ends after the notification name.
    default:
      return "";
  }
}

}  // namespace

std::string CommandLine(ui::Window* dialog, const ui::Message& command) {
  std::string line = std::to_string(command.id) + " " + NotificationName(command.notification);
  const ui::Control* control = dialog->FindControl(command.id);
  // Focus changes are logged without state, as are ids the dialog has no control for.
  if (control != nullptr && command.notification != ui::Notification::SetFocus &&
      command.notification != ui::Notification::KillFocus) {
    line += StateOf(*control);
  }
  return line;
}

std::string ChildMessageLine(const ui::Message& message) {
  const std::string point =
      std::to_string(ui::PointerX(message)) + "," + std::to_string(ui::PointerY(message));
  switch (message.type) {
    case ui::MessageType::Paint:
      return "paint";
    case ui::MessageType::LButtonDown:
      return "down " + point;
    case ui::MessageType::MouseMove:
      return "move " + point;
    case ui::MessageType::LButtonUp:
      return "up " + point;
    case ui::MessageType::HScroll:
    case ui::MessageType::VScroll: {
      std::string line = message.type == ui::MessageType::HScroll ? "h " : "v ";
      line += RequestName(message.request);
      // The thumb position is added just for the two thumb requests; other requests end with their
      // name.
      if (message.request == ui::ScrollRequest::ThumbTrack ||
          message.request == ui::ScrollRequest::ThumbPosition) {
        line += " " + std::to_string(message.thumb);
      }
      return line;
    }
    default:
      return "";
  }
}

void EndOpenDialogs() {
  const std::vector<ui::Window*> open = ui::OpenDialogs();
  // Works on a copy of the list, last entry first, so ending a dialog can't disturb the walk.
  for (auto it = open.rbegin(); it != open.rend(); ++it) ui::EndDialog(*it, -1);
}
