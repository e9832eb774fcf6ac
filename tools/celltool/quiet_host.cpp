#include "tools/celltool/quiet_host.h"

#include "platform/ui/host.h"

namespace celltool {
namespace {

// A host without windows: celltool shows no dialog, asks nothing and keeps no debug text.
class Host : public ui::Host {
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
  void Debug(std::string_view) override {}
};

Host host;

}  // namespace

QuietHost::QuietHost() { ui::SetHost(&host); }
QuietHost::~QuietHost() { ui::SetHost(nullptr); }

}  // namespace celltool
