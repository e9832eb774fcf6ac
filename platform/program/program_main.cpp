#include "platform/program/program_main.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>

#include "platform/qt/qt_host.h"
#include "platform/script/script_driver.h"
#include "platform/script/script_host.h"
#include "platform/script/script_run.h"
#include "platform/ui/host.h"
#include "platform/ui/transcript.h"

namespace ui {
namespace {

std::string ProgramName(int argc, char** argv) {
  if (argc < 1 || argv[0] == nullptr || argv[0][0] == '\0') return "program";
  const std::string path = argv[0];
  const size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

int Usage(const std::string& program, const std::string& problem) {
  std::fprintf(stderr, "%s: %s\nusage: %s [--ui-script FILE|- [--ui-host script|qt]]\n",
               program.c_str(), problem.c_str(), program.c_str());
  return 2;
}

std::optional<std::string> ReadScript(const std::string& name, std::string& error) {
  if (name == "-") {
    std::ostringstream text;
    text << std::cin.rdbuf();
    if (std::cin.bad()) {
      error = "cannot read the script from standard input";
      return std::nullopt;
    }
    return text.str();
  }
  std::ifstream in(name, std::ios::binary);
  if (!in) {
    error = "cannot read the script \"" + name + "\": " + std::strerror(errno);
    return std::nullopt;
  }
  std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (in.bad()) {
    error = "cannot read the script \"" + name + "\"";
    return std::nullopt;
  }
  return text;
}

void WriteLine(const std::string& line) {
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

}  // namespace

int RunProgram(int argc, char** argv, ProgramEntry entry) {
  const std::string program = ProgramName(argc, argv);
  std::optional<std::string> scriptName;
  std::optional<std::string> hostName;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--ui-script" || arg == "--ui-host") {
      std::optional<std::string>& value = arg == "--ui-script" ? scriptName : hostName;
      if (value) return Usage(program, arg + " given twice");
      if (i + 1 >= argc) return Usage(program, arg + " needs a value");
      value = argv[++i];
    } else {
      return Usage(program, "unknown argument \"" + arg + "\"");
    }
  }
  if (hostName && *hostName != "script" && *hostName != "qt") {
    return Usage(program, "unknown host \"" + *hostName + "\"");
  }
  if (hostName && *hostName == "script" && !scriptName) {
    return Usage(program, "--ui-host script needs --ui-script FILE");
  }
  if (!scriptName) return qtui::RunOnDesktop(argc, argv, entry, nullptr);

  std::string error;
  const std::optional<std::string> script = ReadScript(*scriptName, error);
  if (!script) {
    std::fprintf(stderr, "%s: %s\n", program.c_str(), error.c_str());
    return 2;
  }
  if (hostName && *hostName == "qt") {
    return script::RunScripted(*script, WriteLine, [&](script::ScriptDriver& driver) {
      return qtui::RunOnDesktop(argc, argv, entry, &driver);
    });
  }
  return script::RunScripted(*script, WriteLine, [entry](script::ScriptDriver& driver) {
    return script::RunUnderScriptHost(driver, entry);
  });
}

}  // namespace ui
