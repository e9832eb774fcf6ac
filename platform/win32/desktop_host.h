// The Win32 host: dialogs as top-level windows with native controls, child windows that show
// their surface through a DIB, prompts as MessageBoxW and GetOpenFileNameW. Under a script it
// also is the driver's input device, carrying actions out on the real windows.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "platform/script/script_driver.h"
#include "platform/ui/host.h"
#include "platform/win32/handles.h"
#include "platform/win32/system_headers.h"

namespace win32ui {

class DialogWindow;
class ChildWindow;

class DesktopHost final : public ui::Host, public script::InputDevice {
 public:
  DesktopHost(script::ScriptDriver* driver, std::wstring programName);
  ~DesktopHost() override;
  DesktopHost(const DesktopHost&) = delete;
  DesktopHost& operator=(const DesktopHost&) = delete;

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

  // script::InputDevice: the script's actions, through the real windows.
  bool Click(ui::Window& dialog, int id) override;
  bool Type(ui::Window& dialog, int id, const std::string& text) override;
  bool Focus(ui::Window& dialog, int id) override;
  bool Select(ui::Window& dialog, int id, int index) override;
  void Enter(ui::Window& dialog) override;
  void Escape(ui::Window& dialog) override;
  void CloseBox(ui::Window& dialog) override;
  void Mouse(ui::Window& child, ui::input::MouseAction action, int x, int y) override;
  void Scroll(ui::Window& child, ui::ScrollBar bar, ui::ScrollRequest request, int thumb) override;

  DialogWindow* WindowOf(const ui::Window* dialog) const;
  ChildWindow* ChildWindowOf(const ui::Window* child) const;
  DialogWindow* DialogOfHwnd(HWND hwnd) const;
  HFONT Font() const { return font_.get(); }

  // Whether pointer input that reaches a child window is the user's (or the script's). Under
  // a script only the script's own pointer messages count, so that where the system's
  // pointer happens to be cannot change a run.
  bool TakesPointerInput() const { return driver_ == nullptr || scriptedPointer_; }

  // Called with each prompt's window (message box, file dialog) while it is open, before a
  // script's answer is given to it. For tests of what the prompts show.
  using PromptObserver = std::function<void(HWND prompt)>;
  void SetPromptObserver(PromptObserver observer) { promptObserver_ = std::move(observer); }

  // The OFN_ flags of the last file dialog (for tests).
  DWORD LastFileDialogFlags() const { return lastFileFlags_; }

  // Handles messages until none is waiting, then delivers the paints that are due.
  void PumpUntilIdle();

  // The prompt now open was found by the prompt timer (for its procedure).
  void PromptTick();

 private:
  bool Dispatch(MSG& message);
  void StepOnce(ui::Window& dialog);
  void ThawLists();
  void SnapWindow(ui::Window& dialog, const script::Command& command);
  void SetOthersEnabled(const ui::Window& dialog, bool enabled);
  HWND OwnerHwnd(const ui::Window* owner) const;
  // The prompt that is about to open: its timer delivers paints and, under a script, gives
  // the answer (the id of the button to press; 0 for none).
  void BeginPrompt(int answerId);
  void EndPrompt();

  script::ScriptDriver* driver_;
  std::wstring programName_;
  FontHandle font_;
  std::unique_ptr<WindowClass> dialogClass_;
  std::unique_ptr<WindowClass> childClass_;
  std::map<const ui::Window*, std::unique_ptr<DialogWindow>> dialogs_;
  std::map<const ui::Window*, std::unique_ptr<ChildWindow>> children_;
  std::set<const ui::Window*> loops_;  // dialogs whose modal loop runs
  std::string lastFolder_;  // the file last chosen in a file dialog of this run (or named)
  int promptDepth_ = 0;     // prompts (and snapshots) running: the script waits
  bool scriptedPointer_ = false;
  PromptObserver promptObserver_;
  UINT_PTR promptTimer_ = 0;
  int promptAnswer_ = 0;  // the button the prompt timer presses; 0 when it has
  bool promptObserved_ = false;
  DWORD lastFileFlags_ = 0;
};

// The host of this process while it runs on the desktop (for the windows' procedures).
DesktopHost& Desktop();
bool HasDesktop();

}  // namespace win32ui
