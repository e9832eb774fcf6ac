// What a person's input does to a dialog, the same under every host.
#include "platform/ui/input.h"

#include "platform/ui/host.h"

namespace ui::input {
namespace {

// The pointer must point into dialog.controls, since the index is its distance from the first
// element.
int IndexOf(const Window& dialog, const Control* control) {
  return static_cast<int>(control - dialog.controls.data());
}

// Moves the focus; an edit box that loses it and one that gains it notify, in that order.
void MoveFocus(Window& dialog, int index) {
  if (dialog.focus == index) return;
  const int previous = dialog.focus;
  // The new focus is stored and shown before either notification, so a handler already sees it
  // moved.
  dialog.focus = index;
  CurrentHost().FocusChanged(dialog);
  if (previous >= 0 && dialog.controls[previous].kind == ControlKind::Edit) {
    SendCommand(dialog, dialog.controls[previous].id, Notification::KillFocus);
  }
  // Handling KillFocus may have ended the dialog; the newly focused edit box is then not notified.
  if (!dialog.ended && dialog.controls[index].kind == ControlKind::Edit) {
    SendCommand(dialog, dialog.controls[index].id, Notification::SetFocus);
  }
}

// The gate for input aimed at a control. It is passed before the focus moves, so refused input
// leaves the dialog as it was.
Control* Usable(Window& dialog, int id) {
  if (dialog.ended) return nullptr;
  Control* control = dialog.FindControl(id);
  if (control == nullptr || !control->enabled || !control->TakesFocus()) return nullptr;
  return control;
}

// An automatic radio button unchecks the other radio buttons of its group: the controls
// from the group's first one up to the next control that starts a group.
void CheckRadioInGroup(Window& dialog, int index) {
  auto& controls = dialog.controls;
  int first = index;
  while (first > 0 && !(controls[first].style & kStyleGroupStart)) --first;
  // With groups starting at 2 and 5, index 3 gives first 2 and end 5, so controls 2 to 4 are
  // visited. The scan begins after index, or a clicked button that starts its group would end the
  // group at itself.
  int end = index + 1;
  while (end < static_cast<int>(controls.size()) && !(controls[end].style & kStyleGroupStart)) {
    ++end;
  }
  for (int i = first; i < end; ++i) {
    Control& control = controls[i];
    const bool checked = (i == index);
    // Other kinds inside the range are passed over, and the host hears only of buttons whose state
    // changes.
    if (control.kind == ControlKind::RadioButton && control.checked != checked) {
      control.checked = checked;
      CurrentHost().ControlChanged(dialog, control);
    }
  }
}

}  // namespace

// The focus moves first, then the check state changes, and Clicked comes last, so that its handler
// reads the new state.
bool Click(Window& dialog, int id) {
  Control* control = Usable(dialog, id);
  if (control == nullptr) return false;
  if (control->kind != ControlKind::Button && control->kind != ControlKind::CheckBox &&
      control->kind != ControlKind::RadioButton) {
    return false;
  }
  const int index = IndexOf(dialog, control);
  MoveFocus(dialog, index);
  // A focus notification may have ended the dialog. The click still counts as having happened, but
  // the state stays and no command follows.
  if (dialog.ended) return true;
  if (control->kind == ControlKind::CheckBox) {
    control->checked = !control->checked;
    CurrentHost().ControlChanged(dialog, *control);
  } else if (control->kind == ControlKind::RadioButton) {
    CheckRadioInGroup(dialog, index);
  }
  SendCommand(dialog, id, Notification::Clicked);
  return true;
}

bool Type(Window& dialog, int id, std::string_view text) {
  Control* control = Usable(dialog, id);
  if (control == nullptr || control->kind != ControlKind::Edit) return false;
  MoveFocus(dialog, IndexOf(dialog, control));
  if (dialog.ended) return true;
  // The whole text is replaced, and Change follows even when the new text equals the old.
  control->text = std::string(text);
  CurrentHost().ControlChanged(dialog, *control);
  SendCommand(dialog, id, Notification::Change);
  return true;
}

bool Focus(Window& dialog, int id) {
  Control* control = Usable(dialog, id);
  if (control == nullptr) return false;
  MoveFocus(dialog, IndexOf(dialog, control));
  return true;
}

bool Select(Window& dialog, int id, int index) {
  Control* control = Usable(dialog, id);
  if (control == nullptr || control->kind != ControlKind::ListBox) return false;
  // Checked before the focus moves, so a refused index changes nothing. -1 passes and clears the
  // selection.
  if (index < -1 || index >= static_cast<int>(control->lines.size())) return false;
  MoveFocus(dialog, IndexOf(dialog, control));
  if (dialog.ended) return true;
  control->selection = index;
  CurrentHost().ControlChanged(dialog, *control);
  if (control->style & kStyleNotify) SendCommand(dialog, id, Notification::SelectionChange);
  return true;
}

void Enter(Window& dialog) {
  if (dialog.ended) return;
  // Command 1 is sent when no button has kStyleDefault; if several have it, the last one wins. The
  // focus stays where it is, so an edit box gets no KillFocus first.
  int id = 1;
  for (const Control& control : dialog.controls) {
    if (control.kind == ControlKind::Button && (control.style & kStyleDefault)) id = control.id;
  }
  SendCommand(dialog, id, Notification::Clicked);
}

void Escape(Window& dialog) {
  // Nothing is ended here: the dialog gets command 2, and ending it is left to the handler.
  if (!dialog.ended) SendCommand(dialog, 2, Notification::Clicked);
}

// Sends the same command as Esc, so a dialog procedure cannot tell the two apart.
void CloseBox(Window& dialog) {
  if (!dialog.ended) SendCommand(dialog, 2, Notification::Clicked);
}

bool Mouse(Window& child, MouseAction action, int x, int y) {
  const Size client = ClientSize(&child);
  if (x < 0 || y < 0 || x >= client.width || y >= client.height) return false;
  Message message;
  message.type = action == MouseAction::Down ? MessageType::LButtonDown
                 : action == MouseAction::Up ? MessageType::LButtonUp
                                             : MessageType::MouseMove;
  // y goes into the upper 16 bits and x into the lower: x 5 and y 2 give 0x00020005. The mask
  // keeps a large x from spilling into y.
  message.pointer =
      (static_cast<uint32_t>(y) & 0xFFFFu) << 16 | (static_cast<uint32_t>(x) & 0xFFFFu);
  SendToChild(child, message);
  return true;
}

// The request and thumb are passed on as given. No scroll position changes here, so the child has
// to act on the message itself.
void Scroll(Window& child, ScrollBar bar, ScrollRequest request, int thumb) {
  Message message;
  message.type = bar == ScrollBar::Horizontal ? MessageType::HScroll : MessageType::VScroll;
  message.request = request;
  message.thumb = thumb;
  SendToChild(child, message);
}

}  // namespace ui::input
