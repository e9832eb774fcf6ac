// The headless host: nothing is shown; the modal loops take their input from a script and
// the prompts take their answers from it.
#pragma once

#include "platform/script/script_driver.h"
#include "platform/ui/host.h"

namespace script {

class ScriptHost : public ui::Host {
 public:
  explicit ScriptHost(ScriptDriver& driver) : driver_(driver) {}

  void RunModalLoop(ui::Window& dialog) override;
  ui::MessageBoxResult AskMessageBox(const ui::MessageBoxRequest& request) override;
  ui::FileDialogResult AskFile(const ui::FileDialogRequest& request) override;
  int SystemMetric(ui::Metric metric) override;
  ui::Rect DesktopRect() override;
  void DialogClosing(ui::Window& dialog) override;

 private:
  ScriptDriver& driver_;
};

}  // namespace script
