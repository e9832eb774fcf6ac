/*
 * Runs a program's entry with a DesktopHost installed as the ui host, either directly or once for
 * a script whose run is gathered.
 */
#include "platform/win32/win32_host.h"

#include <string>

#include "platform/script/script_driver.h"
#include "platform/script/script_run.h"
#include "platform/text/wide_text.h"
#include "platform/win32/desktop_host.h"
#include "platform/win32/system_headers.h"

namespace win32ui {

using text::Utf8;
using text::Wide;

namespace {

// The program's name as its windows show it: argv[0] without its folder and without ".exe".
std::wstring ProgramName(int argc, char** argv) {
  if (argc < 1 || argv[0] == nullptr || argv[0][0] == '\0') return L"program";
  std::string name = argv[0];
  const size_t separator = name.find_last_of("/\\");
  if (separator != std::string::npos) name.erase(0, separator + 1);
  // A name of just ".exe" is kept, as nothing would remain of it. Case does not matter:
  // "bin\Cell.EXE" becomes "Cell".
  if (name.size() > 4) {
    std::string ending = name.substr(name.size() - 4);
    for (char& c : ending) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    if (ending == ".exe") name.resize(name.size() - 4);
  }
  return Wide(name);
}

}  // namespace

int RunOnDesktop(int argc, char** argv, ui::ProgramEntry entry, script::ScriptDriver* driver) {
  int result = 0;
  {
    DesktopHost host(driver, ProgramName(argc, argv));
    ui::SetHost(&host);
    result = entry();
    // The host is unset while it still exists, so the ui never points at a destroyed one.
    ui::SetHost(nullptr);
  }
  return result;
}

ui::ScriptRun RunScriptOnDesktop(std::string_view script, ui::ProgramEntry entry) {
  // An array and not a literal, because argv needs writable characters; static, so the lambda can
  // use argv without capturing it.
  static char name[] = "cell-test";
  static char* argv[] = {name, nullptr};
  return script::GatherScriptRun(script, [entry](script::ScriptDriver& driver) {
    return RunOnDesktop(1, argv, entry, &driver);
  });
}

}  // namespace win32ui
