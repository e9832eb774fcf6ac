// celltool's entry: picks the command, checks its words and options against the command's
// usage, and runs it. Needs no display.
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "platform/program/system.h"
#include "tools/celltool/celltool.h"
#include "tools/celltool/debug_capture.h"

namespace celltool {
namespace {

constexpr const char* kVersion = "celltool " CELL_TOOLSET_VERSION;

struct Option {
  const char* name;
  bool takesValue;
};

struct Command {
  const char* name;
  int (*run)(const Args&);
  int minWords, maxWords;
  std::vector<Option> options;
  const char* usage;
};

const std::vector<Command>& Commands() {
  static const std::vector<Command> commands = {
      {"info",
       Info,
       1,
       1,
       {{"--json", false}, {"--images", true}},
       "info FILE.mxb [--json] [--images DIR]"},
      {"check",
       Check,
       1,
       1,
       {{"--json", false}, {"--images", true}},
       "check FILE.mxb [--json] [--images DIR]"},
      {"header", Header, 1, 1, {{"-o", true}}, "header FILE.mxb [-o OUT.h]"},
      {"names", Names, 2, 2, {{"-o", true}}, "names FILE.mxb HEADER.h -o OUT.mxb"},
      {"convert", Convert, 1, 1, {{"-o", true}}, "convert OLD.dat -o OUT.mxb"},
      {"to-json", ToJson, 1, 1, {{"-o", true}}, "to-json FILE.mxb [-o OUT.json]"},
      {"from-json", FromJson, 1, 1, {{"-o", true}}, "from-json FILE.json -o OUT.mxb"},
      {"diff", Diff, 2, 2, {}, "diff A.mxb B.mxb"},
      {"render",
       Render,
       2,
       2,
       {{"-o", true},
        {"--preview", false},
        {"--zoom", true},
        {"--background", true},
        {"--mode", true},
        {"--layer", true},
        {"--mirror-x", false},
        {"--mirror-y", false},
        {"--images", true},
        {"--allow-missing", false}},
       "render FILE.mxb CELL -o OUT.png [--preview] [--zoom 25|50|75|100|200|400]\n"
       "         [--background white|black|purple|cyan] [--mode move|rect|center|rotate|scalex|"
       "scaley]\n"
       "         [--layer 1..8] [--mirror-x] [--mirror-y] [--images DIR] [--allow-missing]"},
      {"sheet",
       Sheet,
       1,
       1,
       {{"-o", true},
        {"--json", true},
        {"--cells", true},
        {"--padding", true},
        {"--border", true},
        {"--extrude", true},
        {"--max-size", true},
        {"--power-of-two", false},
        {"--format", true},
        {"--animations", true},
        {"--images", true},
        {"--allow-missing", false}},
       "sheet FILE.mxb -o SHEET.png [--json SHEET.json] [--cells FIRST-LAST] [--padding N]\n"
       "         [--border N] [--extrude N] [--max-size N] [--power-of-two]\n"
       "         [--format hash|aseprite|multiatlas] [--animations names|none] [--images DIR]\n"
       "         [--allow-missing]"},
  };
  return commands;
}

void PrintHelp(std::FILE* out) {
  std::fputs(
      "celltool: batch work on cell data files (.mxb) without a display\n"
      "\n"
      "usage:\n",
      out);
  for (const Command& command : Commands()) std::fprintf(out, "  celltool %s\n", command.usage);
  std::fputs(
      "  celltool --help | --version\n"
      "\n"
      "-o - (or no -o where it is optional) writes to standard output. Bitmaps are\n"
      "image1.bmp .. image12.bmp in the data file's folder, or in the folder --images names.\n"
      "Exit status: 0 success; 1 check found problems, diff found differences, or render or\n"
      "sheet drew without a missing bitmap (0 with --allow-missing); 2 bad usage or an input\n"
      "that cannot be read.\n",
      out);
}

int UsageError(const Command& command, const std::string& what) {
  return Fail(what + "\nusage: celltool " + command.usage);
}

// Splits the words after the command into positional words and the command's options.
int ParseArgs(const Command& command, const std::vector<std::string>& words, Args& args) {
  const size_t count = words.size();
  for (size_t i = 2; i < count; ++i) {
    const std::string& word = words[i];
    if (word.size() > 1 && word[0] == '-') {
      const Option* option = nullptr;
      for (const Option& candidate : command.options) {
        if (word == candidate.name) option = &candidate;
      }
      if (option == nullptr) return UsageError(command, "unknown option " + word);
      if (args.Has(word)) return UsageError(command, "option " + word + " given twice");
      std::string value;
      if (option->takesValue) {
        if (i + 1 >= count) return UsageError(command, "option " + word + " needs a value");
        value = words[++i];
      }
      args.options[word] = value;
    } else {
      args.positional.push_back(word);
    }
  }
  const int given = static_cast<int>(args.positional.size());
  if (given < command.minWords || given > command.maxWords)
    return UsageError(command, "wrong number of arguments");
  return kExitOk;
}

}  // namespace

// words: the command line as UTF-8, the program's path first.
int Main(const std::vector<std::string>& words) {
  if (words.size() < 2) {
    PrintHelp(stderr);
    return kExitFailed;
  }
  const std::string_view first = words[1];
  if (first == "--help" || first == "-h") {
    PrintHelp(stdout);
    return kExitOk;
  }
  if (first == "--version") {
    std::printf("%s\n", kVersion);
    return kExitOk;
  }
  for (const Command& command : Commands()) {
    if (first != command.name) continue;
    Args args;
    if (ParseArgs(command, words, args) != kExitOk) return kExitFailed;
    // The libraries' diagnostics are collected, never shown on their own.
    DebugCapture capture;
    return command.run(args);
  }
  return Fail("unknown command " + std::string(first) + " (celltool --help lists them)");
}

}  // namespace celltool

int main(int argc, char** argv) {
  // Pictures and data files go to standard output as bytes; file names arrive as UTF-8.
  program::PrepareStandardStreams();
  return celltool::Main(program::CommandLine(argc, argv));
}
