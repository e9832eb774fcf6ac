// What a host (the Qt desktop or the script host) provides beneath the platform calls.
// The platform keeps the window records and the rules of dialogs and controls; a host
// shows them, runs the modal loops, and answers prompts.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/ui/window_model.h"

namespace ui {

struct MessageBoxRequest {
  Window* owner = nullptr;
  std::string_view text;
  std::string_view caption;
  Buttons buttons = Buttons::Ok;
  Icon icon = Icon::None;
};

struct MessageBoxResult {
  Answer answer = Answer::Ok;
  bool unanswered = false;  // the script had no answer left: Cancel, No or OK was taken
};

struct FileDialogResult {
  std::optional<std::string> path;  // nullopt: cancelled
  bool unanswered = false;
};

class Host {
 public:
  virtual ~Host() = default;

  // Runs until `dialog.ended` is set. Delivers paints whenever the program is idle.
  virtual void RunModalLoop(Window& dialog) = 0;

  virtual MessageBoxResult AskMessageBox(const MessageBoxRequest& request) = 0;
  virtual FileDialogResult AskFile(const FileDialogRequest& request) = 0;

  virtual int SystemMetric(Metric metric) = 0;
  virtual Rect DesktopRect() = 0;

  // Notifications about the window records, for hosts that show them.
  virtual void DialogCreated(Window& /*dialog*/) {}
  // EndDialog was called: the dialog's modal loop must return once the current message is done.
  virtual void DialogEnded(Window& /*dialog*/) {}
  virtual void DialogClosing(Window& /*dialog*/) {}
  virtual void DialogMoved(Window& /*dialog*/) {}
  virtual void ControlChanged(Window& /*dialog*/, Control& /*control*/) {}
  virtual void FocusChanged(Window& /*dialog*/) {}
  virtual void ChildCreated(Window& /*child*/) {}
  virtual void WindowShown(Window& /*window*/) {}
  virtual void SurfaceChanged(Window& /*child*/) {}
  virtual void ScrollBarChanged(Window& /*child*/, ScrollBar /*bar*/) {}
  // A paint was queued; the host must call DeliverPaints once the program is idle.
  virtual void PaintQueued(Window& /*window*/) {}

  // Drawing that needs the host: text (in any window) and erasing a dialog's background.
  virtual void DrawText(Window& /*window*/, const Rect& /*rect*/, std::string_view /*text*/) {}
  virtual void EraseDialog(Window& /*dialog*/, const Rect& /*rect*/) {}

  // Debug output (the platform has already transcribed it).
  virtual void Debug(std::string_view /*text*/) {}
};

// The host of this process; set once by the program's start-up.
void SetHost(Host* host);
Host& CurrentHost();

}  // namespace ui
