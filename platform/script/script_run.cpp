/*
 * Runs a program against a script from setup to exit status. RunScripted puts the shared state in
 * order around the run, RunUnderScriptHost installs the headless host around the entry, and
 * RunScript joins the two through GatherScriptRun.
 */
#include "platform/script/script_run.h"

#include "platform/gfx3d/device_settings.h"
#include "platform/script/script_host.h"
#include "platform/ui/transcript.h"

namespace script {

int RunScripted(std::string_view script, std::function<void(const std::string&)> sink,
                const std::function<int(ScriptDriver&)>& run) {
  ui::ClearErrors();
  // Has to come before Start, which applies the script's leading settings; a later reset would
  // wipe them out.
  gfx3d::Settings() = gfx3d::DeviceSettings{};
  ui::SetTranscriptSink(std::move(sink));
  ScriptDriver driver(script);
  driver.Start();
  const int result = run(driver);
  const int status = driver.Finish(result);
  // The sink can refer to a caller's locals, as GatherScriptRun's does, so it must not stay
  // installed after the return.
  ui::SetTranscriptSink(nullptr);
  return status;
}

int RunUnderScriptHost(ScriptDriver& driver, int (*entry)()) {
  ScriptHost host(driver);
  ui::SetHost(&host);
  const int result = entry();
  ui::SetHost(nullptr);
  return result;
}

}  // namespace script

namespace ui {

ScriptRun RunScript(std::string_view script, ProgramEntry entry) {
  return script::GatherScriptRun(script, [entry](script::ScriptDriver& driver) {
    return script::RunUnderScriptHost(driver, entry);
  });
}

}  // namespace ui

namespace script {

ui::ScriptRun GatherScriptRun(std::string_view script,
                              const std::function<int(ScriptDriver&)>& run) {
  ui::ScriptRun gathered;
  gathered.status = RunScripted(
      script,
      [&gathered](const std::string& line) {
        gathered.transcript += line;
        gathered.transcript += '\n';
      },
      run);
  return gathered;
}

}  // namespace script
