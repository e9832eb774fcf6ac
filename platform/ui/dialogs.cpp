// Modal dialogs made from templates.
#include <algorithm>

#include "platform/ui/host.h"
#include "platform/ui/input.h"
#include "platform/ui/transcript.h"

namespace ui {
namespace {

// The open dialogs, innermost last. The pointers do not own the windows: each record belongs to
// the RunDialog call that is still running it.
std::vector<Window*>& Stack() {
  static std::vector<Window*> dialogs;
  return dialogs;
}

// Room the desktop's frame takes around a dialog's client area.
constexpr int kFrameBorder = 3;
constexpr int kCaptionHeight = 23;

// The window and its controls keep pointers into the template, so the template must outlive the
// dialog. The texts are copied, since the program may change them.
std::unique_ptr<Window> MakeDialog(const DialogTemplate& dialogTemplate, Window* owner,
                                   DialogProc procedure) {
  auto dialog = std::make_unique<Window>();
  dialog->kind = WindowKind::Dialog;
  dialog->parent = owner;
  dialog->dialogTemplate = &dialogTemplate;
  dialog->dialogProc = procedure;
  dialog->controls.reserve(dialogTemplate.controls.size());
  for (const ControlTemplate& source : dialogTemplate.controls) {
    Control control;
    control.source = &source;
    control.id = source.id;
    control.kind = source.kind;
    control.style = source.style;
    control.text = std::string(source.text);
    dialog->controls.push_back(std::move(control));
  }
  const Size client = ClientSize(dialog.get());
  // A client area of 200 x 100 gives a frame of 206 x 129: the border on both sides, and the
  // caption once in the height.
  dialog->frame = {0, 0, client.width + 2 * kFrameBorder,
                   client.height + 2 * kFrameBorder + kCaptionHeight};
  return dialog;
}

// The first control that can take the focus, as the desktop picks it after WM_INITDIALOG.
void SetDefaultFocus(Window& dialog) {
  for (size_t i = 0; i < dialog.controls.size(); ++i) {
    const Control& control = dialog.controls[i];
    if (control.TakesFocus() && control.enabled) {
      // An edit box goes through input::Focus to get its SetFocus notification; the other kinds
      // have none, so storing the index is enough.
      if (control.kind == ControlKind::Edit) {
        input::Focus(dialog, control.id);
      } else {
        dialog.focus = static_cast<int>(i);
        CurrentHost().FocusChanged(dialog);
      }
      return;
    }
  }
}

}  // namespace

const std::vector<Window*>& OpenDialogs() { return Stack(); }

int RunDialog(const DialogTemplate& dialogTemplate, Window* owner, DialogProc procedure) {
  std::unique_ptr<Window> dialog = MakeDialog(dialogTemplate, owner, procedure);
  Window& window = *dialog;
  Stack().push_back(&window);
  Transcribe("dialog " + WindowName(&window) + " open");
  CurrentHost().DialogCreated(window);

  Message init;
  init.type = MessageType::InitDialog;
  const bool wantsDefaultFocus = SendToDialog(window, init);
  // The procedure may call EndDialog while it handles InitDialog. The dialog is then never shown
  // and its loop never runs, but the teardown below still does.
  if (!window.ended) {
    if (wantsDefaultFocus && window.focus < 0) SetDefaultFocus(window);
    ShowWindow(&window);
    CurrentHost().RunModalLoop(window);
  }

  Message destroy;
  destroy.type = MessageType::Destroy;
  // Children get Destroy while the dialog's record is whole and still on the stack.
  for (auto& child : window.children) SendToChild(*child, destroy);
  CurrentHost().DialogClosing(window);
  Transcribe("dialog " + WindowName(&window) + " end " + std::to_string(window.result));
  auto& stack = Stack();
  stack.erase(std::remove(stack.begin(), stack.end(), &window), stack.end());
  return window.result;
}

void EndDialog(Window* dialog, int result) {
  // Only the first call counts; a later one cannot change the result. The record stays alive,
  // because RunDialog still has to read the result from it.
  if (dialog == nullptr || dialog->kind != WindowKind::Dialog || dialog->ended) return;
  dialog->ended = true;
  dialog->result = result;
  CurrentHost().DialogEnded(*dialog);
}

}  // namespace ui
