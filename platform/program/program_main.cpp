/*
 * Turns the command line into one run of the program's entry. RunProgram prepares the streams
 * before any message is written, then reads all the words, so that a wrong one is reported even
 * beside --help. After that --help and --version print and end the run; otherwise the host is
 * checked, the start-up file set and the entry started on the desktop, on the desktop under a
 * script, or under the script host. Every failure found here ends with status 2, except output
 * that could not be written, which gives 1.
 */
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
#include <utility>
#include <vector>

#include "platform/program/desktop.h"
#include "platform/program/system.h"
#include "platform/script/script_driver.h"
#include "platform/script/script_host.h"
#include "platform/script/script_run.h"
#include "platform/ui/host.h"
#include "platform/ui/startup.h"
#include "platform/ui/transcript.h"

namespace ui {
namespace {

// Where --help sends the reader for the script language: the installed copy where the build
// knows the install layout, the sources otherwise.
#ifdef CELL_SCRIPT_LANGUAGE_DOC
constexpr const char* kScriptLanguageDoc = CELL_SCRIPT_LANGUAGE_DOC;
#else
constexpr const char* kScriptLanguageDoc =
    "platform/script/README.md of the cell toolset's sources";
#endif

// The program's file name without its folder, and without ".exe" where the system adds it.
std::string ProgramName(const std::vector<std::string>& words) {
  if (words.empty() || words[0].empty()) return "program";
  // Both kinds of slash end a folder, whatever the system.
  const size_t slash = words[0].find_last_of("/\\");
  std::string name = slash == std::string::npos ? words[0] : words[0].substr(slash + 1);
  constexpr std::string_view kExe = ".exe";
  // The name must be longer than the ending, so a file called just ".exe" keeps its name. Case is
  // folded in a copy: "Cell.EXE" becomes "Cell", with its capital kept.
  if (name.size() > kExe.size()) {
    std::string ending = name.substr(name.size() - kExe.size());
    for (char& c : ending) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    if (ending == kExe) name.resize(name.size() - kExe.size());
  }
  return name;
}

std::string HostWords() { return std::string("script|") + program::kDesktopHostName; }

std::string UsageLine(const std::string& program, const ProgramInfo& info) {
  return "Usage: " + program + (info.file ? " [FILE]" : "") + " [--ui-script SCRIPT [--ui-host " +
         HostWords() + "]] [--help] [--version]\n";
}

// An option's name padded to the column where its description starts.
std::string OptionColumn(std::string name) {
  constexpr size_t kColumn = 23;
  // A name that reaches the column still gets one blank. "  --ui-host script|qt" has 21 characters
  // and is padded by 2 to 23; with "script|win32" it has 24 and gets a single blank, so its
  // description starts at 25.
  name.append(name.size() + 1 < kColumn ? kColumn - name.size() : 1, ' ');
  return name;
}

// Text broken into lines of at most 79 columns at blanks.
std::string Wrapped(const std::string& text) {
  std::string out;
  std::istringstream words(text);
  std::string word;
  size_t column = 0;
  while (words >> word) {
    // The 1 is the blank before the word: at column 69 a word of 9 still fits (79), at column 70
    // it starts a new line. A word longer than a line is never cut but stands alone, and runs of
    // blanks or line ends in the text shrink to one blank.
    if (column > 0 && column + 1 + word.size() > 79) {
      out += '\n';
      column = 0;
    } else if (column > 0) {
      out += ' ';
      ++column;
    }
    out += word;
    column += word.size();
  }
  return out + '\n';
}

// The text of --help. help2man makes the manual pages from it: the usage line first, then
// the summary (the manual's name line), then the arguments and options under headings.
std::string HelpText(const std::string& program, const ProgramInfo& info) {
  std::string text = UsageLine(program, info) + "\n";
  if (info.summary) text += Wrapped(info.summary) + "\n";
  if (info.file) {
    text += "Arguments:\n  FILE                 " + std::string(info.file) + "\n\n";
  } else {
    text += "The program takes no file argument: it asks for its files itself.\n\n";
  }
  text +=
      "Options:\n"
      "  --ui-script SCRIPT   run the program from a script of user actions and print a\n"
      "                       transcript of everything a user would see (\"-\" reads the\n"
      "                       script from standard input); the exit status is 2 when a\n"
      "                       script line could not be carried out\n";
  // The continuation lines in these literals are indented by hand to the 23 columns of
  // OptionColumn; change them together.
  text += OptionColumn("  --ui-host " + HostWords()) +
          "with --ui-script: run headless (script, the default) or drive\n"
          "                       the desktop's widgets (" +
          program::kDesktopHostName + ")\n";
  text +=
      "  --help               print this help and exit\n"
      "  --version            print the program's name and version and exit\n"
      "\n";
  text += Wrapped(std::string("The script language and the transcript are described in ") +
                  kScriptLanguageDoc + ".");
  return text;
}

// Returns the exit status, so that a caller can report the problem and leave in one statement.
int Usage(const std::string& program, const ProgramInfo& info, const std::string& problem) {
  const std::string text = program + ": " + problem + "\n" + UsageLine(program, info) + "Try '" +
                           program + " --help' for more information.\n";
  std::fputs(text.c_str(), stderr);
  return 2;
}

int Print(const std::string& text) {
  std::fputs(text.c_str(), stdout);
  // Output is buffered, so a full disk or closed pipe may show only at the flush; without it
  // --help could report success for text that never arrived.
  return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
}

// Clears the file named on the command line when the run ends, taken or not.
struct StartupFileScope {
  explicit StartupFileScope(std::optional<std::string> file) { SetStartupFile(std::move(file)); }
  ~StartupFileScope() { SetStartupFile(std::nullopt); }
  // A copy's destructor would clear the start-up file while the run still needs it.
  StartupFileScope(const StartupFileScope&) = delete;
  StartupFileScope& operator=(const StartupFileScope&) = delete;
};

// No value means failure, with error set; an empty script is a value and is run.
std::optional<std::string> ReadScript(const std::string& name, std::string& error) {
  if (name == "-") {
    std::ostringstream text;
    // Empty input sets the fail bit of text, not of std::cin, and so yields an empty script.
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

// Written by length, so a zero byte does not cut the line short, and flushed each time, so that a
// reader on a pipe can follow the run and a crash loses no finished line.
void WriteLine(const std::string& line) {
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

}  // namespace

int RunProgram(int argc, char** argv, ProgramEntry entry, const ProgramInfo& info) {
  program::PrepareStandardStreams();
  const std::vector<std::string> words = program::CommandLine(argc, argv);
  const std::string program = ProgramName(words);
  std::optional<std::string> scriptName;
  std::optional<std::string> hostName;
  std::optional<std::string> file;
  bool help = false;
  bool version = false;
  bool options = true;  // until "--": everything after it is a file
  const int count = static_cast<int>(words.size());
  for (int i = 1; i < count; ++i) {
    const std::string& arg = words[i];
    if (options && arg == "--") {
      // Only the first "--" is dropped; a second one is taken as the file.
      options = false;
    } else if (!options || arg.empty() || arg[0] != '-') {
      // An empty word counts as a file, while a lone "-" before "--" falls through to the unknown
      // options. "-- --help" names a file called "--help".
      if (!info.file || file) return Usage(program, info, "unknown argument \"" + arg + "\"");
      file = arg;
    } else if (arg == "--ui-script" || arg == "--ui-host") {
      std::optional<std::string>& value = arg == "--ui-script" ? scriptName : hostName;
      if (value) return Usage(program, info, arg + " given twice");
      if (i + 1 >= count) return Usage(program, info, arg + " needs a value");
      // The next word is taken whatever it looks like, which lets "-" through as the script's
      // name; "--ui-script --version" likewise reads a script called "--version".
      value = words[++i];
    } else if (arg == "--help") {
      help = true;
    } else if (arg == "--version") {
      version = true;
    } else {
      return Usage(program, info, "unknown option \"" + arg + "\"");
    }
  }
  if (help) return Print(HelpText(program, info));
  if (version) return Print(program + " " + CELL_TOOLSET_VERSION + "\n");
  // The desktop's word is accepted without a script too, and then simply means the normal desktop
  // run below.
  const bool desktopHost = hostName && *hostName == program::kDesktopHostName;
  if (hostName && *hostName != "script" && !desktopHost) {
    return Usage(program, info, "unknown host \"" + *hostName + "\"");
  }
  if (hostName && *hostName == "script" && !scriptName) {
    return Usage(program, info, "--ui-host script needs --ui-script SCRIPT");
  }
  // Set before any host starts the entry, and a local of this function so that it outlasts
  // whichever of the three runs follows.
  const StartupFileScope startupFile(file);
  // The desktop host sees the program's name only: every argument has been read here, and a
  // file's name must not be taken for one of Qt's own options. Qt keeps the array for the
  // process.
  static char fallbackName[] = "program";
  // The second null ends the array as argv's must, beside the count of 1 passed with it.
  static char* desktopArgv[] = {nullptr, nullptr};
  desktopArgv[0] = argc >= 1 && argv[0] != nullptr ? argv[0] : fallbackName;
  if (!scriptName) return program::RunOnDesktop(1, desktopArgv, entry, nullptr);

  std::string error;
  // Read whole before a host starts, so an unreadable script ends the run before the entry has
  // done anything.
  const std::optional<std::string> script = ReadScript(*scriptName, error);
  if (!script) {
    std::fprintf(stderr, "%s: %s\n", program.c_str(), error.c_str());
    return 2;
  }
  if (desktopHost) {
    // The two scripted runs share the script and the output and differ only in this callback: the
    // driver goes to the real widgets here, to the script host below.
    return script::RunScripted(*script, WriteLine, [&](script::ScriptDriver& driver) {
      return program::RunOnDesktop(1, desktopArgv, entry, &driver);
    });
  }
  return script::RunScripted(*script, WriteLine, [entry](script::ScriptDriver& driver) {
    return script::RunUnderScriptHost(driver, entry);
  });
}

// With both fields null, --help has no summary and any file word is a usage error.
int RunProgram(int argc, char** argv, ProgramEntry entry) {
  return RunProgram(argc, argv, entry, ProgramInfo{});
}

}  // namespace ui
