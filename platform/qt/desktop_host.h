// The Qt host: dialogs as QDialogs with absolutely placed widgets, child windows as widgets
// that show their surface, prompts as QMessageBox and QFileDialog. Under a script it also
// is the driver's input device, carrying actions out on the real widgets.
#pragma once

#include <QApplication>
#include <QEventLoop>
#include <QFont>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/script/script_driver.h"
#include "platform/ui/host.h"

namespace qtui {

class DialogWidget;
class ChildWidget;

class DesktopHost final : public ui::Host, public script::InputDevice {
 public:
  explicit DesktopHost(script::ScriptDriver* driver);
  ~DesktopHost() override;

  // ui::Host
  void RunModalLoop(ui::Window& dialog) override;
  ui::MessageBoxResult AskMessageBox(const ui::MessageBoxRequest& request) override;
  ui::FileDialogResult AskFile(const ui::FileDialogRequest& request) override;
  int SystemMetric(ui::Metric metric) override;
  ui::Rect DesktopRect() override;
  void DialogCreated(ui::Window& dialog) override;
  void DialogEnded(ui::Window& dialog) override;
  void DialogClosing(ui::Window& dialog) override;
  void DialogMoved(ui::Window& dialog) override;
  void ControlChanged(ui::Window& dialog, ui::Control& control) override;
  void FocusChanged(ui::Window& dialog) override;
  void ChildCreated(ui::Window& child) override;
  void WindowShown(ui::Window& window) override;
  void SurfaceChanged(ui::Window& child) override;
  void ScrollBarChanged(ui::Window& child, ui::ScrollBar bar) override;
  void PaintQueued(ui::Window& window) override;
  void DrawText(ui::Window& window, const ui::Rect& rect, std::string_view text) override;
  void EraseDialog(ui::Window& dialog, const ui::Rect& rect) override;
  void Debug(std::string_view text) override;

  // script::InputDevice: the script's actions, through the widgets.
  bool Click(ui::Window& dialog, int id) override;
  bool Type(ui::Window& dialog, int id, const std::string& text) override;
  bool Focus(ui::Window& dialog, int id) override;
  bool Select(ui::Window& dialog, int id, int index) override;
  void Enter(ui::Window& dialog) override;
  void Escape(ui::Window& dialog) override;
  void CloseBox(ui::Window& dialog) override;
  void Mouse(ui::Window& child, ui::input::MouseAction action, int x, int y) override;
  void Scroll(ui::Window& child, ui::ScrollBar bar, ui::ScrollRequest request, int thumb) override;

  DialogWidget* WidgetOf(const ui::Window* dialog) const;
  ChildWidget* ChildWidgetOf(const ui::Window* child) const;

 private:
  void ScheduleStep();
  void StepOnce();
  void SchedulePaints();
  void SnapWindow(ui::Window& dialog, const script::Command& command);
  static void EmitDebugLine(std::string_view line);

  script::ScriptDriver* driver_;
  std::map<const ui::Window*, DialogWidget*> dialogs_;
  std::map<const ui::Window*, ChildWidget*> children_;
  std::map<const ui::Window*, QEventLoop*> loops_;
  QFont font_;
  QString lastFolder_;  // of the file last chosen in a file dialog of this run
  QObject timers_;      // the host's queued steps and paints go with it
  bool stepScheduled_ = false;
  bool paintsScheduled_ = false;
  int promptDepth_ = 0;    // prompts (and snapshots) running: the script waits
  std::string debugLine_;  // the debug text since its last line feed
};

// The host of this process while it runs on the desktop (for the widgets' handlers).
DesktopHost& Desktop();

}  // namespace qtui
