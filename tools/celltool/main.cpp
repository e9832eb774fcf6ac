// celltool's entry: picks the command, checks its words and options against the command's
// usage, and runs it. Needs no display.
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "platform/program/system.h"
#include "tools/celltool/celltool.h"
#include "tools/celltool/quiet_host.h"

namespace celltool {
namespace {

// The two literals are joined at compile time, so CELL_TOOLSET_VERSION has to be defined as a
// string literal.
constexpr const char* kVersion = "celltool " CELL_TOOLSET_VERSION;

// One option of a command with its value's placeholder (nullptr for a flag) and a line of
// meaning for its help.
struct Option {
  // Compared with a whole word, dashes included, so the value must be a word of its own: --images
  // art is understood and --images=art is an unknown option.
  const char* name;
  const char* value;
  const char* meaning;
  bool TakesValue() const { return value != nullptr; }
};

// A command as its usage and its help show it: this table is the one place for both.
struct Command {
  const char* name;
  // Gets the parsed words and options; what it returns becomes the exit status of the process.
  int (*run)(const Args&);
  // The fewest and the most positional words, both inclusive. Options and their values do not
  // count: "names a.mxb cells.h -o out.mxb" has two.
  int minWords, maxWords;
  std::vector<Option> options;
  // Printed right after "celltool ", so the first line starts with the command's name and further
  // lines bring their own indentation.
  const char* usage;
  const char* summary;  // what it does and what its words are, one or more lines
  std::vector<const char*> examples;
};

// Shared by the commands that take --images, so that their help stays in the same words.
constexpr const char* kImagesMeaning = "the folder of image1.bmp .. image12.bmp (the data file's)";
constexpr const char* kMissingMeaning = "exit 0, not 1, when a bitmap is missing";

// The table is built on the first call and lives until the program ends, so pointers to its
// entries, such as FindCommand returns, stay valid. Its order is the order in which the help lists
// the commands. A new command needs an entry here and nothing else in this table's readers; the
// option names in the entry are what ParseArgs accepts, and they must differ from each other
// within one command.
const std::vector<Command>& Commands() {
  static const std::vector<Command> commands = {
      {"info",
       Info,
       1,
       1,
       {{"--json", nullptr, "the same as a JSON object"}, {"--images", "DIR", kImagesMeaning}},
       "info FILE.mxb [--json] [--images DIR]",
       "Counts the file's tables and tells which of the twelve bitmaps are usable.",
       {"celltool info demo.mxb", "celltool info demo.mxb --json --images art"}},
      {"check",
       Check,
       1,
       1,
       {{"--json", nullptr, "the problems as a list of JSON objects"},
        {"--images", "DIR", kImagesMeaning}},
       "check FILE.mxb [--json] [--images DIR]",
       "Reports the file's problems, one line each; exit 1 when there is any.",
       {"celltool check demo.mxb", "celltool check demo.mxb --json"}},
      {"header",
       Header,
       1,
       1,
       {{"-o", "OUT.h", "the header file; - or none for standard output"},
        {"--utf8", nullptr,
         "the header with its names decoded to UTF-8, for reading; not with -o"}},
       "header FILE.mxb [-o OUT.h | --utf8]",
       "Writes the header of CELL_ names that CellEditor's \"Save Header\" writes.",
       {"celltool header demo.mxb -o cells.h"}},
      {"names",
       Names,
       2,
       2,
       {{"-o", "OUT.mxb", "the data file with the header's names; - for standard output"},
        {"--allow-empty", nullptr,
         "write even when the header has no CELL_ definitions, clearing every name"},
        {"--utf8", nullptr,
         "print the names taken, \"cell N: NAME\" in UTF-8, instead of writing; not with -o"}},
       "names FILE.mxb HEADER.h (-o OUT.mxb [--allow-empty] | --utf8)",
       "Takes the cell names from a header's CELL_ defines, as CellNameImporter does.",
       {"celltool names demo.mxb cells.h -o out.mxb"}},
      {"convert",
       Convert,
       1,
       1,
       {{"-o", "OUT.mxb", "the new data file; - for standard output"}},
       "convert OLD.dat -o OUT.mxb",
       "Converts an old data file to the current form, as CellDataConverter does.",
       {"celltool convert old.dat -o new.mxb"}},
      {"to-json",
       ToJson,
       1,
       1,
       {{"-o", "OUT.json", "the JSON text; - or none for standard output"}},
       "to-json FILE.mxb [-o OUT.json]",
       "Writes the whole data file as JSON text (docs/cell-json.md).",
       {"celltool to-json demo.mxb -o demo.json",
        "git config diff.mxb.textconv \"celltool to-json\""}},
      {"from-json",
       FromJson,
       1,
       1,
       {{"-o", "OUT.mxb", "the data file; - for standard output"}},
       "from-json FILE.json -o OUT.mxb",
       "Makes the data file back from to-json's text, byte for byte.",
       {"celltool from-json demo.json -o demo.mxb"}},
      {"diff",
       Diff,
       2,
       2,
       {},
       "diff A.mxb B.mxb",
       "Lists the differences of two data files by entry; exit 1 when there is any.",
       {"celltool diff a.mxb b.mxb"}},
      {"render",
       Render,
       2,
       2,
       {{"-o", "OUT.png", "the picture; - for standard output"},
        {"--preview", nullptr, "CellEditor's 480 x 360 preview instead of the game view"},
        {"--zoom", "PERCENT", "preview zoom: 25, 50, 75, 100 (the start), 200, 400"},
        {"--background", "COLOUR", "preview background: white (the start), black, purple, cyan"},
        {"--mode", "MODE", "preview mode: move (the start), rect, center, rotate, scalex, scaley"},
        {"--layer", "N", "preview's current layer, 1..8 (1)"},
        {"--mirror-x", nullptr, "preview mirrored left to right"},
        {"--mirror-y", nullptr, "preview mirrored top to bottom"},
        {"--no-offset", nullptr, "no oFFs chunk in the PNG (for tools that misread it)"},
        {"--images", "DIR", kImagesMeaning},
        {"--allow-missing", nullptr, kMissingMeaning}},
       "render FILE.mxb CELL -o OUT.png [--preview] [--zoom 25|50|75|100|200|400]\n"
       "         [--background white|black|purple|cyan] [--mode move|rect|center|rotate|scalex|"
       "scaley]\n"
       "         [--layer 1..8] [--mirror-x] [--mirror-y] [--no-offset] [--images DIR]\n"
       "         [--allow-missing]",
       "Draws the linked run that CELL belongs to as the game shows it, cut to its pixels, and\n"
       "prints the cell origin's place in the picture as X Y. CELL is a number 0..1023 or a\n"
       "cell's name, with or without CELL_.",
       {"celltool render demo.mxb 9 -o beam.png",
        "celltool render demo.mxb CELL_walk_1 -o walk.png",
        "celltool render demo.mxb 9 --preview --zoom 200 --mode rect -o p.png"}},
      {"sheet",
       Sheet,
       1,
       1,
       {{"-o", "SHEET.png", "the sheet; SHEET-0.png, ... when it needs more pages; - for one page"},
        {"--json", "SHEET.json", "the sheet's description; - for standard output"},
        {"--cells", "FIRST-LAST", "only runs with a cell in the range, or N; numbers or names"},
        {"--padding", "N", "pixels between frames, 0..64 (1)"},
        {"--border", "N", "pixels around each page, 0..64 (1)"},
        {"--extrude", "N", "edge pixels repeated outward, 0..64 (0)"},
        {"--max-size", "N", "the largest page edge, a power of two 64..32768 (4096)"},
        {"--power-of-two", nullptr, "page edges that are powers of two"},
        {"--format", "FORM", "hash (PixiJS, Phaser; the default), aseprite or multiatlas"},
        {"--animations", "HOW", "names: animations from the names' numeric suffix (default); none"},
        {"--images", "DIR", kImagesMeaning},
        {"--allow-missing", nullptr, kMissingMeaning}},
       "sheet FILE.mxb -o SHEET.png [--json SHEET.json] [--cells FIRST-LAST] [--padding N]\n"
       "         [--border N] [--extrude N] [--max-size N] [--power-of-two]\n"
       "         [--format hash|aseprite|multiatlas] [--animations names|none] [--images DIR]\n"
       "         [--allow-missing]",
       "Draws every linked run as render draws it, packs them onto pages and describes them in\n"
       "the JSON that game frameworks read (docs/sheet-json.md).",
       {"celltool sheet demo.mxb -o sheet.png --json sheet.json",
        "celltool sheet demo.mxb -o walk.png --json walk.json --cells walk_0-walk_3",
        "celltool sheet demo.mxb -o s.png --json s.json --format aseprite --max-size 1024"}},
      {"bitmap",
       Bitmap,
       0,
       1,
       {{"-o", "OUT", "the bitmap (.bmp) or the palette PNG (.png); with --set, the folder"},
        {"--set", "DIR", "image1 .. image12 of a folder (.png or .bmp, any case) at once"},
        {"--keep-going", nullptr, "with --set, write the files that convert even if some do not"},
        {"--transparent-index", "N", "the palette index 0..255 that is transparent"},
        {"--lift-black", nullptr,
         "pure black that is seen becomes (0, 0, 1): black, and opaque in the editors"}},
       "bitmap IN -o OUT.bmp|OUT.png [--transparent-index N] [--lift-black]\n"
       "       celltool bitmap --set DIR -o OUTDIR [--keep-going] [--transparent-index N]\n"
       "         [--lift-black]",
       "Writes a PNG (palette, grey, RGB, RGBA) or BMP (1..32 bits, RLE, any header) as the\n"
       "bitmap the editors read: 8 bits, uncompressed, index 255 transparent. A palette keeps\n"
       "its indices, its transparent entry goes to 255; colours get a palette in the order\n"
       "they appear, and alpha below 128 is transparent; 255 visible colours at most. Pure\n"
       "black shows transparent in the editors: it is counted (exit 1), or lifted. To .png,\n"
       "a palette PNG whose transparency is the editors' (docs/preparing-bitmaps.md).",
       {"celltool bitmap art.png -o image1.bmp", "celltool bitmap image1.bmp -o image1.png",
        "celltool bitmap --set art -o character --lift-black"}},
  };
  return commands;
}

// The stream is the caller's choice: standard output when help was asked for, standard error when
// the command line was empty.
void PrintHelp(std::FILE* out) {
  std::fputs(
      "celltool: batch work on cell data files (.mxb) without a display\n"
      "\n"
      "usage:\n",
      out);
  // The usages come from the table, while the lines around them are fixed text; a change in what
  // the exit statuses or "-" mean has to be made there by hand.
  for (const Command& command : Commands()) std::fprintf(out, "  celltool %s\n", command.usage);
  std::fputs(
      "  celltool help COMMAND | COMMAND --help\n"
      "  celltool --help | --version\n"
      "\n"
      "-o - (or no -o where it is optional) writes to standard output; - as a FILE reads\n"
      "standard input (once a run; render, sheet and check then need --images DIR). Bitmaps\n"
      "are image1.bmp .. image12.bmp in the data file's folder, or in the folder --images\n"
      "names. CELL is a cell number or a cell's name (with or without CELL_).\n"
      "Exit status: 0 success; 1 check found problems, diff found differences, render or\n"
      "sheet drew without a missing bitmap (0 with --allow-missing), or bitmap wrote pure\n"
      "black that shows transparent; 2 bad usage or an input that cannot be read.\n",
      out);
}

// One command's usage, its options with their meaning, and examples, on standard output.
void PrintCommandHelp(const Command& command) {
  std::printf("usage: celltool %s\n\n%s\n", command.usage, command.summary);
  if (!command.options.empty()) std::printf("\noptions:\n");
  for (const Option& option : command.options) {
    std::string left = option.name;
    // A flag has a null placeholder, which must not reach the string addition, hence the test
    // first.
    if (option.TakesValue()) left += std::string(" ") + option.value;
    // The name and placeholder are padded to 22 columns so that the meanings line up: "--images
    // DIR" has 12 characters and gets 10 spaces more. A longer one would not be cut, only push its
    // meaning to the right.
    std::printf("  %-22s %s\n", left.c_str(), option.meaning);
  }
  std::printf("\nexamples:\n");
  for (const char* example : command.examples) std::printf("  %s\n", example);
}

// Takes the exact name, with no abbreviations and with case respected. The result points into the
// static table, so callers do not free it; nullptr means there is no such command.
const Command* FindCommand(std::string_view name) {
  for (const Command& command : Commands()) {
    if (name == command.name) return &command;
  }
  return nullptr;
}

// celltool help [COMMAND].
int Help(const std::vector<std::string>& words) {
  // words still holds the program's path and "help" itself, so a size of 2 is a bare "celltool
  // help" and words[2] is the first word after it. Main calls this only with "help" at index 1, so
  // the size is at least 2.
  if (words.size() == 2 || (words.size() == 3 && (words[2] == "--help" || words[2] == "-h"))) {
    PrintHelp(stdout);
    return kExitOk;
  }
  if (words.size() > 3) return Fail("help takes one command's name\nusage: celltool help COMMAND");
  // The size is exactly 3 here: 2 has returned above and more than 3 has failed, so words[2]
  // exists.
  const Command* command = FindCommand(words[2]);
  if (command == nullptr) {
    std::string names;
    // The separator goes before each name but the first, which is the one that finds the string
    // still empty: "info, check, header" and so on.
    for (const Command& c : Commands()) names += (names.empty() ? "" : ", ") + std::string(c.name);
    return Fail("no command " + words[2] + "; commands: " + names);
  }
  PrintCommandHelp(*command);
  return kExitOk;
}

// Whether --help stands among the command's words as an option, not as another option's value.
bool AsksForHelp(const Command& command, const std::vector<std::string>& words) {
  // Starts at 2, past the program's path and the command's name.
  for (size_t i = 2; i < words.size(); ++i) {
    if (words[i] == "--help" || words[i] == "-h") return true;
    for (const Option& option : command.options) {
      if (words[i] == option.name && option.TakesValue()) ++i;
    }
  }
  return false;
}

// Puts the command's own usage under the message and returns what Fail returns, so that ParseArgs
// can report and leave in one statement.
int UsageError(const Command& command, const std::string& what) {
  return Fail(what + "\nusage: celltool " + command.usage);
}

// Splits the words after the command into positional words and the command's options.
int ParseArgs(const Command& command, const std::vector<std::string>& words, Args& args) {
  // args must come in empty, since options already in it would count as given twice and positional
  // words would add to the number checked at the end. Options and positional words may stand in
  // any order.
  const size_t count = words.size();
  for (size_t i = 2; i < count; ++i) {
    const std::string& word = words[i];
    // A lone "-" is a positional word, as it stands for standard input in the place of a file. Any
    // longer word with a leading dash is taken for an option, so a file named "-a.mxb" has to be
    // written "./-a.mxb".
    if (word.size() > 1 && word[0] == '-') {
      const Option* option = nullptr;
      for (const Option& candidate : command.options) {
        if (word == candidate.name) option = &candidate;
      }
      if (option == nullptr) return UsageError(command, "unknown option " + word);
      // Refused rather than letting the later one win, which also holds for flags.
      if (args.Has(word)) return UsageError(command, "option " + word + " given twice");
      std::string value;
      if (option->TakesValue()) {
        if (i + 1 >= count) return UsageError(command, "option " + word + " needs a value");
        // The next word is taken whatever it looks like, and ++i keeps the loop from reading it
        // again. So "-o -" stores "-", and "-o --json" stores "--json" as the value instead of
        // setting that flag.
        value = words[++i];
      }
      // A flag is stored with an empty value, so its presence in the map is what counts, not its
      // value.
      args.options[word] = value;
    } else {
      args.positional.push_back(word);
    }
  }
  // Counted after the loop, when values have been told from words: "diff a.mxb" gives 1 where diff
  // needs 2 and is refused. Converted to int to compare with the signed limits of the table.
  const int given = static_cast<int>(args.positional.size());
  if (given < command.minWords || given > command.maxWords)
    return UsageError(command, "wrong number of arguments");
  return kExitOk;
}

}  // namespace

// words: the command line as UTF-8, the program's path first.
int Main(const std::vector<std::string>& words) {
  // Guards words[1] below. An empty command line is a usage error, so the help goes to standard
  // error and the status is a failure, unlike --help, which succeeds on standard output.
  if (words.size() < 2) {
    PrintHelp(stderr);
    return kExitFailed;
  }
  // A view into words, which outlives it; no copy is needed for the comparisons.
  const std::string_view first = words[1];
  if (first == "--help" || first == "-h") {
    PrintHelp(stdout);
    return kExitOk;
  }
  if (first == "--version") {
    std::printf("%s\n", kVersion);
    return kExitOk;
  }
  // Handled before the table is searched, because "help" has no entry there and would end as an
  // unknown command.
  if (first == "help") return Help(words);
  if (const Command* command = FindCommand(first)) {
    // Has to come before ParseArgs, to which --help is an unknown option. It also lets "celltool
    // render --help" work without the file and cell that render otherwise requires.
    if (AsksForHelp(*command, words)) {
      PrintCommandHelp(*command);
      return kExitOk;
    }
    Args args;
    // Whatever ParseArgs returned for an error, the process ends with kExitFailed, and the command
    // is not run.
    if (ParseArgs(*command, words, args) != kExitOk) return kExitFailed;
    // The libraries' diagnostics are dropped: celltool tells problems in its own words.
    QuietHost quiet;
    // quiet is destroyed only after run has returned, so it covers the whole command; the result
    // was already computed by then.
    return command->run(args);
  }
  return Fail("unknown command " + std::string(first) + " (celltool --help lists them)");
}

}  // namespace celltool

int main(int argc, char** argv) {
  // Pictures and data files go to standard output as bytes; file names arrive as UTF-8.
  program::PrepareStandardStreams();
  // The streams are prepared first because everything Main does may write to them, the help
  // included. Its result is the exit status.
  return celltool::Main(program::CommandLine(argc, argv));
}
