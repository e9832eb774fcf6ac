/*
 * Passes the desktop run unchanged to the Win32 host and gives it its --ui-host word.
 */
#include "platform/program/desktop.h"
#include "platform/win32/win32_host.h"

namespace program {

const char* const kDesktopHostName = "win32";

int RunOnDesktop(int argc, char** argv, ui::ProgramEntry entry, script::ScriptDriver* driver) {
  return win32ui::RunOnDesktop(argc, argv, entry, driver);
}

}  // namespace program
