/*
 * Installs a ui host whose Debug calls append to one string, while dialogs end at once and
 * questions come back cancelled. The text outlives the DebugCapture that installed the host, until
 * TakeDebugText moves it out.
 */
#include "tools/celltool/debug_capture.h"

#include <utility>

#include "platform/ui/host.h"

namespace celltool {
namespace {

std::string collected;

// A host without windows: celltool shows no dialog and asks nothing.
class CaptureHost : public ui::Host {
 public:
  void RunModalLoop(ui::Window& dialog) override { dialog.ended = true; }
  ui::MessageBoxResult AskMessageBox(const ui::MessageBoxRequest&) override {
    return {ui::Answer::Cancel, true};
  }
  ui::FileDialogResult AskFile(const ui::FileDialogRequest&) override {
    return {std::nullopt, true};
  }
  int SystemMetric(ui::Metric) override { return 17; }
  ui::Rect DesktopRect() override { return {0, 0, 1920, 1080}; }
  void Debug(std::string_view text) override { collected.append(text); }
};

CaptureHost host;

}  // namespace

DebugCapture::DebugCapture() { ui::SetHost(&host); }
// Clears the host instead of restoring an earlier one, so captures should not overlap.
DebugCapture::~DebugCapture() { ui::SetHost(nullptr); }

std::string TakeDebugText() { return std::exchange(collected, std::string()); }

}  // namespace celltool
