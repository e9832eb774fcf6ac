// The command line of every program: choosing the host, reading the script, the file to
// open, --help and --version, the exit status.
#include "platform/program/program_main.h"

#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <deque>
#include <iostream>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "platform/program/desktop.h"
#include "platform/ui/startup.h"
#include "platform/ui/ui.h"
#include "tests/support/temp_dir.h"

namespace {

using testing::HasSubstr;

// The --ui-host words of this system.
const std::string kHostWords = std::string("script|") + program::kDesktopHostName;

// Returns 4 so that a test can tell from the status alone that the program ran: bad command lines
// give 2, and --help and --version give 0. The box has just an OK button, which the script line
// "reply ok" answers.
int AskOk() {
  ui::MessageBox(nullptr, "done", "", ui::Buttons::Ok);
  return 4;
}

// What one Start call left behind. The two streams are kept apart because the tests often require
// one of them to be empty.
struct Outcome {
  int status = 0;
  std::string out, err;
};

// A program that takes a file: it reports the file named on the command line.
const ui::ProgramInfo kWithFile{.summary = "Shows a file.", .file = "a file to show"};

// Written by TakeFile during a run and read by the test after Start returns, because a program
// entry is a plain function that returns just a status.
std::string takenFile;
int TakeFile() {
  // The "(none)" overwrites the name left by the previous run, so a run without a file cannot pass
  // on a stale value.
  takenFile = ui::TakeStartupFile().value_or("(none)");
  ui::MessageBox(nullptr, takenFile, "", ui::Buttons::Ok);
  // 5 means that the file was gone once taken, 9 that it was still there; the tests expect 5.
  return ui::HasStartupFile() ? 9 : 5;  // taken once
}

// Runs RunProgram inside the test process. The first of the args is the program's name, as in a
// real argv. Without an info the overload for a program that takes no file is called.
Outcome Start(std::vector<std::string> args, ui::ProgramEntry entry = AskOk,
              const ui::ProgramInfo* info = nullptr) {
  // A command line lives as long as the process: the desktop host keeps the first one it saw.
  static std::deque<std::vector<std::string>> commandLines;
  // push_back on a deque leaves the existing elements where they are, so character pointers into
  // earlier command lines stay good. A vector could move the strings as it grows.
  commandLines.push_back(std::move(args));
  std::vector<char*> argv;
  for (std::string& arg : commandLines.back()) argv.push_back(arg.data());
  // As in main, argv ends with a null pointer that argc leaves out: {"RectEditor", "--help"} makes
  // three entries and an argc of 2.
  argv.push_back(nullptr);
  // GoogleTest allows one capture of a stream at a time, so both must be fetched below before
  // Start can be called again.
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  Outcome outcome;
  const int argc = static_cast<int>(argv.size() - 1);
  outcome.status = info ? ui::RunProgram(argc, argv.data(), entry, *info)
                        : ui::RunProgram(argc, argv.data(), entry);
  outcome.out = testing::internal::GetCapturedStdout();
  outcome.err = testing::internal::GetCapturedStderr();
  return outcome;
}

TEST(ProgramMain, BadCommandLinesPrintUsageAndFail) {
  // In order: an unknown option, an option without its value, the same option twice, an unknown
  // host, the script host without a script, and a file for a program that takes none.
  const std::vector<std::vector<std::string>> cases = {
      {"CellEditor", "--bogus"},
      {"CellEditor", "--ui-script"},
      {"CellEditor", "--ui-script", "a", "--ui-script", "b"},
      {"CellEditor", "--ui-script", "a", "--ui-host", "gtk"},
      {"CellEditor", "--ui-host", "script"},
      {"CellEditor", "a.txt"},
  };
  for (const auto& args : cases) {
    const Outcome outcome = Start(args);
    EXPECT_EQ(outcome.status, 2) << args.back();
    EXPECT_THAT(outcome.err, HasSubstr("Usage: CellEditor [--ui-script SCRIPT [--ui-host " +
                                       kHostWords + "]] [--help] [--version]\n"))
        << args.back();
    // The usage after a mistake goes to standard error, so a caller that reads standard output
    // gets nothing.
    EXPECT_EQ(outcome.out, "") << args.back();
  }
}

TEST(ProgramMain, AProgramThatTakesAFileRefusesASecondOneAndUnknownOptions) {
  // After "--" a word is a file name, so "b.mxb" there is still a second file. "-x" is refused
  // although a valid file follows it, and --help does not excuse an unknown option beside it.
  const std::vector<std::vector<std::string>> cases = {
      {"RectEditor", "a.mxb", "b.mxb"},
      {"RectEditor", "-x", "a.mxb"},
      {"RectEditor", "a.mxb", "--", "b.mxb"},
      {"RectEditor", "--help", "--bogus"},
  };
  for (const auto& args : cases) {
    const Outcome outcome = Start(args, TakeFile, &kWithFile);
    EXPECT_EQ(outcome.status, 2) << args.back();
    EXPECT_THAT(outcome.err, HasSubstr("Usage: RectEditor [FILE] [--ui-script SCRIPT"))
        << args.back();
    EXPECT_EQ(outcome.out, "") << args.back();
  }
}

TEST(ProgramMain, HelpAndVersionAnswerInAnyOrderAndRunNothing) {
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"RectEditor", "--help"},
           {"RectEditor", "a.mxb", "--ui-script", "none.txt", "--help"},
           {"RectEditor", "--help", "--version"}}) {
    // TakeFile would return 5 or 9, so a status of 0 shows that help answered instead of the
    // program. The script none.txt is not created here, yet naming it causes no error. With --help
    // and --version together, help is printed.
    const Outcome help = Start(args, TakeFile, &kWithFile);
    EXPECT_EQ(help.status, 0);
    EXPECT_THAT(help.out, testing::StartsWith("Usage: RectEditor [FILE] [--ui-script SCRIPT "
                                              "[--ui-host " +
                                              kHostWords +
                                              "]] [--help] [--version]\n"
                                              "\nShows a file.\n\n"));
    EXPECT_THAT(help.out, HasSubstr("  FILE                 a file to show\n"));
#ifdef _WIN32
    EXPECT_THAT(help.out, HasSubstr("platform/script/README.md of the cell toolset's sources"));
#else
    // The installed copy, wherever the build installs it (the install test checks the path).
    EXPECT_THAT(help.out, HasSubstr("/script-language.md."));
#endif
    EXPECT_EQ(help.err, "");
  }
  const Outcome noFile = Start({"CellNameImporter", "--help"});
  EXPECT_EQ(noFile.status, 0);
  EXPECT_THAT(noFile.out, HasSubstr("takes no file argument"));

  // The desktop host may be named without a script, unlike the script host, which is refused
  // above. The folder is dropped from the program's name: "/usr/bin/CellEditor" prints as
  // "CellEditor".
  const Outcome version =
      Start({"/usr/bin/CellEditor", "--ui-host", program::kDesktopHostName, "--version"});
  EXPECT_EQ(version.status, 0);
  // std::regex: GoogleTest's own regular expressions on Windows have no bracket expressions.
  EXPECT_TRUE(std::regex_match(version.out, std::regex("CellEditor [0-9]+\\.[0-9]+\\.[0-9]+\n")))
      << version.out;
  EXPECT_EQ(version.err, "");
}

TEST(ProgramMain, TheFileOnTheCommandLineIsTakenOnceByTheProgram) {
  TempDir dir;
  dir.Write("s.txt", "reply ok\n");
  // Each command line is paired with the file the program should get: a name with a space, a file
  // after the options, a name that starts with a dash and so needs "--", and no file at all.
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{"RectEditor", "a b.mxb", "--ui-script", dir.File("s.txt")}, "a b.mxb"},
      {{"RectEditor", "--ui-script", dir.File("s.txt"), "--ui-host", "script", "/x/a.mxb"},
       "/x/a.mxb"},
      {{"RectEditor", "--ui-script", dir.File("s.txt"), "--", "-a.mxb"}, "-a.mxb"},
      {{"RectEditor", "--ui-script", dir.File("s.txt")}, "(none)"},
  };
  for (const auto& [args, file] : cases) {
    const Outcome outcome = Start(args, TakeFile, &kWithFile);
    EXPECT_EQ(outcome.status, 5) << file;
    EXPECT_EQ(takenFile, file);
    EXPECT_EQ(outcome.err, "") << file;
  }
  // Not taken by the program: it does not outlive the run.
  Start({"RectEditor", "a.mxb", "--ui-script", dir.File("s.txt")}, AskOk, &kWithFile);
  // AskOk leaves the file untaken. Runs share one process, so a file left behind would reach the
  // next one.
  EXPECT_FALSE(ui::HasStartupFile());
}

TEST(ProgramMain, ScriptRunsWithTheTranscriptOnStandardOutput) {
  TempDir dir;
  dir.Write("s.txt", "reply ok\n");
  // The empty word stands for a run without --ui-host; all three runs must give the same
  // transcript.
  for (const char* host : {"", "script", program::kDesktopHostName}) {
    std::vector<std::string> args = {"RectEditor", "--ui-script", dir.File("s.txt")};
    // The option goes in right after the program's name: "RectEditor", "--ui-host", "script",
    // "--ui-script", and then the path.
    if (*host) args.insert(args.begin() + 1, {"--ui-host", host});
    const Outcome outcome = Start(args);
    EXPECT_EQ(outcome.status, 4);
    EXPECT_EQ(outcome.out,
              "msgbox owner=none caption=\"\" buttons=ok text=\"done\" -> ok\nexit 4\n");
    EXPECT_EQ(outcome.err, "");
  }
}

TEST(ProgramMain, ErrorsInTheScriptMakeTheStatusTwo) {
  TempDir dir;
  dir.Write("s.txt", "reply ok\nreply ok\n");
  const Outcome outcome = Start({"RectEditor", "--ui-script", dir.File("s.txt")});
  // The program itself still returned 4, as the transcript's last line shows; the leftover reply
  // turns the process status into 2.
  EXPECT_EQ(outcome.status, 2);
  EXPECT_THAT(outcome.out, HasSubstr("error line 2 left over: reply ok\nexit 4\n"));
}

TEST(ProgramMain, MissingScriptFileFails) {
  TempDir dir;
  const Outcome outcome = Start({"RectEditor", "--ui-script", dir.File("none.txt")});
  EXPECT_EQ(outcome.status, 2);
  EXPECT_THAT(outcome.err, HasSubstr("RectEditor: cannot read the script"));
  // No transcript has begun, not even its exit line, when the script cannot be read.
  EXPECT_EQ(outcome.out, "");
}

TEST(ProgramMain, DashReadsTheScriptFromStandardInput) {
  TempDir dir;
  dir.Write("s.txt", "reply ok\n");
  // Keeps a second descriptor for the real standard input, so that descriptor 0 can be put back
  // after the run.
  const int saved = dup(0);
  const int script = open(dir.File("s.txt").c_str(), O_RDONLY);
  ASSERT_GE(saved, 0);
  ASSERT_GE(script, 0);
  // Descriptor 0 now refers to the script file, so the first descriptor can be closed without
  // ending the access.
  dup2(script, 0);
  close(script);
  const Outcome outcome = Start({"RectEditor", "--ui-script", "-"});
  dup2(saved, 0);
  close(saved);
  // Reading to the end of the script can leave end-of-file flags on stdin and std::cin. They
  // outlast the change of descriptor and would make later reads fail at once.
  std::clearerr(stdin);
  std::cin.clear();
  EXPECT_EQ(outcome.status, 4);
  EXPECT_THAT(outcome.out, HasSubstr("-> ok\nexit 4\n"));
}

}  // namespace
