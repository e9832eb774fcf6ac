// Controls of a dialog, as the program's code sets and reads them.
#include "platform/ui/host.h"
#include "platform/ui/transcript.h"

namespace ui {
namespace {

// The accessors below come through here, directly or by way of FindList, so a missing dialog or a
// wrong id is reported in one place and the caller falls back to a neutral value.
Control* Find(Window* dialog, int id) {
  if (dialog == nullptr || dialog->kind != WindowKind::Dialog) {
    ReportError("control " + std::to_string(id) + " addressed without a dialog");
    return nullptr;
  }
  Control* control = dialog->FindControl(id);
  if (control == nullptr) {
    ReportError("dialog " + WindowName(dialog) + " has no control " + std::to_string(id));
  }
  return control;
}

// Find has already reported a null, so only a control of another kind adds a report here.
Control* FindList(Window* dialog, int id) {
  Control* control = Find(dialog, id);
  if (control != nullptr && control->kind != ControlKind::ListBox) {
    ReportError("control " + std::to_string(id) + " is not a list box");
    return nullptr;
  }
  return control;
}

}  // namespace

void SetItemText(Window* dialog, int id, std::string_view text) {
  Control* control = Find(dialog, id);
  if (control == nullptr) return;
  control->text = std::string(text);
  CurrentHost().ControlChanged(*dialog, *control);
  // An edit box sends Change for text set by the program too, even when the text is the same. It
  // is the notification that input::Type sends.
  if (control->kind == ControlKind::Edit) SendCommand(*dialog, id, Notification::Change);
}

std::string GetItemText(Window* dialog, int id) {
  const Control* control = Find(dialog, id);
  return control ? control->text : std::string();
}

void SetChecked(Window* dialog, int id, bool checked) {
  Control* control = Find(dialog, id);
  // The host hears only of real changes. Unlike a click, this sends the dialog no command.
  if (control == nullptr || control->checked == checked) return;
  control->checked = checked;
  CurrentHost().ControlChanged(*dialog, *control);
}

bool IsChecked(Window* dialog, int id) {
  const Control* control = Find(dialog, id);
  return control != nullptr && control->checked;
}

void EnableItem(Window* dialog, int id, bool enabled) {
  Control* control = Find(dialog, id);
  if (control == nullptr || control->enabled == enabled) return;
  control->enabled = enabled;
  CurrentHost().ControlChanged(*dialog, *control);
}

bool IsItemEnabled(Window* dialog, int id) {
  const Control* control = Find(dialog, id);
  return control != nullptr && control->enabled;
}

void ListClear(Window* dialog, int id) {
  Control* list = FindList(dialog, id);
  if (list == nullptr) return;
  list->lines.clear();
  // An old index would point past the emptied lines, so the selection goes back to -1, none.
  list->selection = -1;
  CurrentHost().ControlChanged(*dialog, *list);
}

int ListAdd(Window* dialog, int id, std::string_view line) {
  Control* list = FindList(dialog, id);
  if (list == nullptr) return -1;
  list->lines.emplace_back(line);
  CurrentHost().ControlChanged(*dialog, *list);
  return static_cast<int>(list->lines.size()) - 1;
}

int ListCount(Window* dialog, int id) {
  const Control* list = FindList(dialog, id);
  return list ? static_cast<int>(list->lines.size()) : 0;
}

std::string ListLine(Window* dialog, int id, int index) {
  const Control* list = FindList(dialog, id);
  // An index out of range gives an empty string without a report, so the caller cannot tell it
  // from an empty line.
  if (list == nullptr || index < 0 || index >= static_cast<int>(list->lines.size())) return {};
  return list->lines[static_cast<size_t>(index)];
}

int ListSelection(Window* dialog, int id) {
  const Control* list = FindList(dialog, id);
  return list ? list->selection : -1;
}

void ListSelect(Window* dialog, int id, int index) {
  Control* list = FindList(dialog, id);
  if (list == nullptr) return;
  // An index outside the lines clears the selection: with 3 lines, 2 selects the last one and 3
  // gives -1. No SelectionChange is sent, not even for a list box with kStyleNotify.
  list->selection = (index >= 0 && index < static_cast<int>(list->lines.size())) ? index : -1;
  CurrentHost().ControlChanged(*dialog, *list);
}

}  // namespace ui
