// The platform's record of every open window: what the programs' calls change and what the
// hosts show. Programs never include this; hosts and the script driver do.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/draw.h"
#include "platform/ui/ui.h"

namespace ui {

struct Control {
  const ControlTemplate* source = nullptr;
  int id = kNoId;
  ControlKind kind = ControlKind::Label;
  uint32_t style = kStyleNone;
  std::string text;
  bool checked = false;
  bool enabled = true;
  std::vector<std::string> lines;  // list box
  int selection = -1;              // list box

  bool TakesFocus() const { return kind != ControlKind::Label && kind != ControlKind::GroupBox; }
};

enum class WindowKind { Dialog, Child };

struct Window {
  WindowKind kind = WindowKind::Dialog;
  Window* parent = nullptr;  // dialogs: the owner; children: the dialog

  // Dialogs.
  const DialogTemplate* dialogTemplate = nullptr;
  DialogProc dialogProc = nullptr;
  std::vector<Control> controls;
  int focus = -1;  // index into controls
  bool ended = false;
  int result = 0;
  Rect frame;  // on the desktop, frame included
  std::vector<std::unique_ptr<Window>> children;

  // Child windows.
  ChildWindowSpec layout;
  WindowProc windowProc = nullptr;
  Surface surface;
  ScrollInfo scroll[2];  // indexed by ScrollBar

  // Both.
  bool visible = false;
  bool paintPending = false;
  bool erasePending = false;
  Rect invalid;  // union of the invalidated areas while paintPending

  Control* FindControl(int id);
  const Control* FindControl(int id) const;
  int Id() const { return dialogTemplate ? dialogTemplate->id : 0; }
};

// How a window is named in transcripts: the dialog's template id, "child" or "none".
std::string WindowName(const Window* window);

// The dialogs now running, outermost first.
const std::vector<Window*>& OpenDialogs();
// The innermost running dialog, or null.
Window* ActiveDialog();

// Calls a window's procedure.
bool SendToDialog(Window& dialog, const Message& message);
intptr_t SendToChild(Window& child, const Message& message);
void SendCommand(Window& dialog, int id, Notification notification);

// Delivers every queued paint (dialogs first, outermost first, then their children in
// order of creation). Hosts call it whenever the program is idle.
void DeliverPaints();
bool PaintsPending();

}  // namespace ui
