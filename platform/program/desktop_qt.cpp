/*
 * Passes the desktop run unchanged to the Qt host and gives it its --ui-host word.
 */
#include "platform/program/desktop.h"
#include "platform/qt/qt_host.h"

namespace program {

const char* const kDesktopHostName = "qt";

int RunOnDesktop(int argc, char** argv, ui::ProgramEntry entry, script::ScriptDriver* driver) {
  return qtui::RunOnDesktop(argc, argv, entry, driver);
}

}  // namespace program
