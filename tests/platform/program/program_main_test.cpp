// The command line of every program: choosing the host, reading the script, the exit status.
#include "platform/program/program_main.h"

#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "platform/ui/ui.h"
#include "tests/support/temp_dir.h"

namespace {

using testing::HasSubstr;

int AskOk() {
  ui::MessageBox(nullptr, "done", "", ui::Buttons::Ok);
  return 4;
}

struct Outcome {
  int status = 0;
  std::string out, err;
};

Outcome Start(std::vector<std::string> args) {
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  Outcome outcome;
  outcome.status = ui::RunProgram(static_cast<int>(args.size()), argv.data(), AskOk);
  outcome.out = testing::internal::GetCapturedStdout();
  outcome.err = testing::internal::GetCapturedStderr();
  return outcome;
}

TEST(ProgramMain, BadCommandLinesPrintUsageAndFail) {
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
    EXPECT_THAT(outcome.err,
                HasSubstr("usage: CellEditor [--ui-script FILE|- [--ui-host script|qt]]"))
        << args.back();
    EXPECT_EQ(outcome.out, "") << args.back();
  }
}

TEST(ProgramMain, ScriptRunsWithTheTranscriptOnStandardOutput) {
  TempDir dir;
  dir.Write("s.txt", "reply ok\n");
  for (const char* host : {"", "script", "qt"}) {
    std::vector<std::string> args = {"RectEditor", "--ui-script", dir.File("s.txt")};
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
  EXPECT_EQ(outcome.status, 2);
  EXPECT_THAT(outcome.out, HasSubstr("error line 2 left over: reply ok\nexit 4\n"));
}

TEST(ProgramMain, MissingScriptFileFails) {
  TempDir dir;
  const Outcome outcome = Start({"RectEditor", "--ui-script", dir.File("none.txt")});
  EXPECT_EQ(outcome.status, 2);
  EXPECT_THAT(outcome.err, HasSubstr("RectEditor: cannot read the script"));
  EXPECT_EQ(outcome.out, "");
}

TEST(ProgramMain, DashReadsTheScriptFromStandardInput) {
  TempDir dir;
  dir.Write("s.txt", "reply ok\n");
  const int saved = dup(0);
  const int script = open(dir.File("s.txt").c_str(), O_RDONLY);
  ASSERT_GE(saved, 0);
  ASSERT_GE(script, 0);
  dup2(script, 0);
  close(script);
  const Outcome outcome = Start({"RectEditor", "--ui-script", "-"});
  dup2(saved, 0);
  close(saved);
  std::clearerr(stdin);
  std::cin.clear();
  EXPECT_EQ(outcome.status, 4);
  EXPECT_THAT(outcome.out, HasSubstr("-> ok\nexit 4\n"));
}

}  // namespace
