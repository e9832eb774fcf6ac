#include "platform/script/script_host.h"

namespace script {

void ScriptHost::RunModalLoop(ui::Window& dialog) {
  while (!dialog.ended) {
    ui::DeliverPaints();
    if (dialog.ended) break;
    driver_.Step(dialog);
  }
}

ui::MessageBoxResult ScriptHost::AskMessageBox(const ui::MessageBoxRequest& request) {
  return driver_.AnswerMessageBox(request.buttons);
}

ui::FileDialogResult ScriptHost::AskFile(const ui::FileDialogRequest& /*request*/) {
  return driver_.AnswerFile();
}

// Every scroll-bar metric of the desktop the programs were laid out for.
int ScriptHost::SystemMetric(ui::Metric /*metric*/) { return ui::kScrollBarSize; }

ui::Rect ScriptHost::DesktopRect() { return {0, 0, 1920, 1080}; }

void ScriptHost::DialogClosing(ui::Window& dialog) { driver_.DialogClosing(dialog); }

}  // namespace script
