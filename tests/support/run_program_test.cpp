// RunProgram, with which every end-to-end test starts the programs: the words arrive as they
// were given, input and outputs pass whole in both directions, the exit status comes back,
// and neither a child that reads nothing nor one that never ends holds the test up.
#include "tests/support/run_program.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(RunProgram, WordsArriveAsGivenWhateverTheyHold) {
  const std::vector<std::string> words = {"plain",
                                          "two words",
                                          "",
                                          "tab\there",
                                          "a\"quote",
                                          "\"",
                                          "end\\",
                                          "end\\\\",
                                          "\\\"",
                                          "C:\\a b\\",
                                          "x\\\\\"y",
                                          "--ui-host",
                                          "日本語のフォルダ/ファイル.mxb",
                                          "-",
                                          "a\nb"};
  std::vector<std::string> arguments = {"echo"};
  arguments.insert(arguments.end(), words.begin(), words.end());
  const ProgramRun run = RunProgram(PROBE, arguments);
  std::string expected;
  for (const std::string& word : words) expected += "[" + word + "]\n";
  EXPECT_EQ(run.transcript, expected);
  EXPECT_EQ(run.errors, "probe: done\n");
  EXPECT_EQ(run.status, 0);
}

TEST(RunProgram, InputAndOutputPassWholeAndUnchanged) {
  // Far more than a pipe holds, with line ends and bytes of every value: nothing may be
  // rewritten on the way, in either direction.
  std::string input;
  for (int i = 0; i < 3 * 1024 * 1024; ++i) input += static_cast<char>((i * 7 + i / 256) & 0xFF);
  input += "\r\n\n\r\x1A";
  const ProgramRun run = RunProgram(PROBE, {"echo"}, input);
  EXPECT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(run.transcript.size(), input.size());
  EXPECT_TRUE(run.transcript == input) << "the output differs from the input";
}

TEST(RunProgram, TheExitStatusComesBackThoughTheInputIsNotRead) {
  for (const int status : {0, 3, 255}) {
    const ProgramRun run =
        RunProgram(PROBE, {"exit", std::to_string(status)}, std::string(4 * 1024 * 1024, 'x'));
    EXPECT_EQ(run.status, status);
    EXPECT_FALSE(run.timedOut);
  }
}

TEST(RunProgram, AProgramThatNeverEndsIsStoppedAtTheTimeout) {
  RunOptions options;
  options.timeout = std::chrono::milliseconds(500);
  const ProgramRun run = RunProgram(PROBE, {"wait"}, "never read", options);
  EXPECT_TRUE(run.timedOut);
  EXPECT_NE(run.status, 0);
}

TEST(RunProgram, AMissingProgramIsAnError) {
  const ProgramRun run = RunProgram(std::string(PROBE) + ".missing", {"echo"});
  EXPECT_EQ(run.transcript, "");
  EXPECT_NE(run.status, 0);
}

TEST(RunScripted, RefusesAHostThisSystemDoesNotHave) {
  RunOptions options;
  options.host = "gtk";
  const ProgramRun run = RunScripted(PROBE, "", options);
  EXPECT_NE(run.errors.find("no test host \"gtk\""), std::string::npos) << run.errors;
  EXPECT_EQ(run.status, -1);
}

TEST(RunScripted, EveryHostOfThisSystemStartsTheProgramWithTheScriptOnItsInput) {
  for (const std::string& host : TestHosts()) {
    SCOPED_TRACE(host);
    RunOptions options;
    options.host = host;
    const ProgramRun run = RunScripted(PROBE, "reply ok\n", options);
    EXPECT_EQ(run.status, 0) << run.errors;
    // The probe shows the words after --ui-script, then the script it read.
    const std::string head = "[-]\n[--ui-host]\n[";
    ASSERT_EQ(run.transcript.substr(0, head.size()), head);
    const size_t word = run.transcript.find("]\n", head.size());
    ASSERT_NE(word, std::string::npos);
    EXPECT_GT(word, head.size()) << "an empty host word";
    EXPECT_EQ(run.transcript.substr(word), "]\nreply ok\n");
  }
}

}  // namespace
