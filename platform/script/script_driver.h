// Runs a script against the program, independent of the host that shows it: reads the
// lines when the program starts and whenever it is idle in a dialog, applies settings,
// queues answers for the prompts, and carries out actions through ui::input on the active
// dialog. Problems are reported through ui::ReportError.
#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/script/script_parser.h"
#include "platform/ui/host.h"
#include "platform/ui/input.h"
#include "platform/ui/window_model.h"

namespace script {

// How the script's actions reach the program: straight into the platform's input rules, or,
// under a host that shows windows, through its real widgets.
class InputDevice {
 public:
  virtual ~InputDevice() = default;
  virtual bool Click(ui::Window& dialog, int id) { return ui::input::Click(dialog, id); }
  virtual bool Type(ui::Window& dialog, int id, const std::string& text) {
    return ui::input::Type(dialog, id, text);
  }
  virtual bool Focus(ui::Window& dialog, int id) { return ui::input::Focus(dialog, id); }
  virtual bool Select(ui::Window& dialog, int id, int index) {
    return ui::input::Select(dialog, id, index);
  }
  virtual void Enter(ui::Window& dialog) { ui::input::Enter(dialog); }
  virtual void Escape(ui::Window& dialog) { ui::input::Escape(dialog); }
  virtual void CloseBox(ui::Window& dialog) { ui::input::CloseBox(dialog); }
  virtual void Mouse(ui::Window& child, ui::input::MouseAction action, int x, int y) {
    ui::input::Mouse(child, action, x, y);
  }
  virtual void Scroll(ui::Window& child, ui::ScrollBar bar, ui::ScrollRequest request, int thumb) {
    ui::input::Scroll(child, bar, request, thumb);
  }
};

class ScriptDriver {
 public:
  explicit ScriptDriver(std::string_view script);

  // Before the program's entry runs: reads the settings and answers up to the first action.
  void Start();

  // The program is idle in `dialog`: reads up to the next action and carries it out. When
  // the script has ended, sends the close box to the active dialog instead (forcing it
  // closed when it stays open after kCloseAttempts of them).
  void Step(ui::Window& dialog);

  // Prompts take the answers in the order the script gave them.
  ui::MessageBoxResult AnswerMessageBox(ui::Buttons buttons);
  ui::FileDialogResult AnswerFile();

  // The host tells the driver that a dialog is going away.
  void DialogClosing(ui::Window& dialog);

  // After the entry returned with `result`: reports every line and answer left over,
  // transcribes "exit N" and returns the exit status.
  int Finish(int result);

  // Writes the active dialog's window as shown; hosts that show windows set it. By default
  // the command is transcribed as unsupported.
  using SnapWindowHandler = std::function<void(ui::Window& dialog, const Command& command)>;
  void SetSnapWindowHandler(SnapWindowHandler handler) { snapWindow_ = std::move(handler); }

  // Where actions go; the platform's input rules unless a host sets its own device.
  void SetInputDevice(InputDevice* device) { input_ = device ? device : &directInput_; }

  static constexpr int kCloseAttempts = 3;

 private:
  // Reads lines, applying settings and queueing answers, until an action is pending or the
  // script has ended. Returns the pending action, or null.
  const Command* ReadUntilAction();
  void Apply(const Command& setting);
  void Carry(ui::Window& dialog, const Command& action);
  void CloseAtEnd(ui::Window& dialog);

  std::vector<std::string> lines_;
  size_t next_ = 0;                 // the next line to read
  std::optional<Command> pending_;  // an action read but not carried out yet
  std::deque<Command> answers_;
  SnapWindowHandler snapWindow_;
  InputDevice directInput_;
  InputDevice* input_ = &directInput_;

  const ui::Window* closing_ = nullptr;  // the dialog the end of the script is closing
  int closeAttempts_ = 0;
};

}  // namespace script
