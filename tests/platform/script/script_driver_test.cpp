// The answer queue, settings, left-over lines and the exit status, with entries that ask
// their questions without a dialog.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/gfx3d/device_settings.h"
#include "platform/program/program_main.h"
#include "platform/ui/ui.h"

namespace {

using testing::HasSubstr;
using testing::Not;

// Every line of the transcript must end with a line feed, the last one too, since feed + 1 is
// where the next search starts. An empty transcript gives no lines.
std::vector<std::string> Lines(const std::string& transcript) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < transcript.size()) {
    const size_t feed = transcript.find('\n', start);
    lines.push_back(transcript.substr(start, feed - start));
    start = feed + 1;
  }
  return lines;
}

// What the entries below were answered.
struct Asked {
  // Message box answers and file answers are kept apart, each in the order they were asked. The
  // order between the two kinds shows only in the transcript.
  std::vector<ui::Answer> answers;
  std::vector<std::optional<std::string>> files;
  gfx3d::DeviceSettings settings;
};
// The entry handed to RunScript takes no arguments, so the prompts to ask and what came back pass
// through these globals. Ask sets them anew before each run.
Asked asked;
int entryResult = 0;

// Asks one prompt for each letter of `prompts`: o (ok box), c (ok/cancel), y (yes/no), f (file).
std::string prompts;

int AskPrompts() {
  // Copied before the first prompt, so a test sees the settings that were in force when the entry
  // started, not ones that changed while it asked.
  asked.settings = gfx3d::Settings();
  for (const char prompt : prompts) {
    if (prompt == 'f') {
      ui::FileDialogRequest request;
      request.title = "開く";
      request.filters = {{"データ(*.mxb)", "*.mxb"}};
      request.mustExist = true;
      asked.files.push_back(ui::ChooseFile(request));
      continue;
    }
    // A letter other than f, o and c also ends up here as a yes/no box.
    const ui::Buttons buttons = prompt == 'o'   ? ui::Buttons::Ok
                                : prompt == 'c' ? ui::Buttons::OkCancel
                                                : ui::Buttons::YesNo;
    asked.answers.push_back(ui::MessageBox(nullptr, "text", "", buttons));
  }
  return entryResult;
}

ui::ScriptRun Ask(const std::string& script, const std::string& promptsToAsk, int result = 0) {
  // Cleared before the run, not after, so that the test can still read the answers once RunScript
  // has returned.
  asked = {};
  prompts = promptsToAsk;
  entryResult = result;
  return ui::RunScript(script, AskPrompts);
}

// Prompts y, f, c, f, o meet the five answers one to one: y gets no, the first f gets /a.mxb, c
// gets cancel, the second f is cancelled and o gets ok.
TEST(ScriptAnswers, PromptsTakeAnswersInScriptOrder) {
  const ui::ScriptRun run =
      Ask("reply no\nfile /a.mxb\nreply cancel\nfile cancel\nreply ok\n", "yfcfo", 5);
  EXPECT_EQ(asked.answers,
            (std::vector<ui::Answer>{ui::Answer::No, ui::Answer::Cancel, ui::Answer::Ok}));
  // A cancelled file dialog gives nullopt, which is distinct from an empty path.
  EXPECT_EQ(asked.files, (std::vector<std::optional<std::string>>{"/a.mxb", std::nullopt}));
  EXPECT_EQ(run.status, 5);
  // The whole transcript is compared, so this also fixes the order of the fields, the form of the
  // filter and that UTF-8 text is written unescaped. A change to the transcript format has to be
  // made here too.
  EXPECT_EQ(
      Lines(run.transcript),
      (std::vector<std::string>{
          R"(msgbox owner=none caption="" buttons=yesno text="text" -> no)",
          R"(filedialog owner=none title="開く" filter="データ(*.mxb)|*.mxb" mustexist=1 -> "/a.mxb")",
          R"(msgbox owner=none caption="" buttons=okcancel text="text" -> cancel)",
          R"(filedialog owner=none title="開く" filter="データ(*.mxb)|*.mxb" mustexist=1 -> cancel)",
          R"(msgbox owner=none caption="" buttons=ok text="text" -> ok)",
          "exit 5",
      }));
}

// The script holds just a comment and a blank line. Neither is an answer, and neither is reported
// as left over, so the transcript has four prompts and the exit line.
TEST(ScriptAnswers, UnansweredPromptsTakeTheirDefaults) {
  const ui::ScriptRun run = Ask("# nothing to answer\n\n", "ocyf", 0);
  // With no answer queued, a box takes the declining button where it has one: cancel for
  // ok/cancel, no for yes/no. A plain ok box can give only ok.
  EXPECT_EQ(asked.answers,
            (std::vector<ui::Answer>{ui::Answer::Ok, ui::Answer::Cancel, ui::Answer::No}));
  EXPECT_EQ(asked.files, (std::vector<std::optional<std::string>>{std::nullopt}));
  EXPECT_EQ(run.status, 0) << "an unanswered prompt is no error";
  const std::vector<std::string> lines = Lines(run.transcript);
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_THAT(lines[0], HasSubstr("buttons=ok text=\"text\" -> ok (unanswered)"));
  EXPECT_THAT(lines[1], HasSubstr("buttons=okcancel text=\"text\" -> cancel (unanswered)"));
  EXPECT_THAT(lines[2], HasSubstr("buttons=yesno text=\"text\" -> no (unanswered)"));
  EXPECT_THAT(lines[3], HasSubstr("-> cancel (unanswered)"));
  EXPECT_EQ(lines[4], "exit 0");
}

TEST(ScriptAnswers, ReplyThatDoesNotFitTheButtonsIsUsedUp) {
  // The yes cannot answer an ok box: an error, the box takes its default, and the yes is
  // gone, so the yes/no box after it gets the no.
  const ui::ScriptRun run = Ask("reply yes\nreply no\n", "oy", 0);
  EXPECT_EQ(asked.answers, (std::vector<ui::Answer>{ui::Answer::Ok, ui::Answer::No}));
  EXPECT_EQ(run.status, 2);
  const std::vector<std::string> lines = Lines(run.transcript);
  // An ASSERT, because the checks below index into lines and would read past its end if lines were
  // absent. The four are the error, two boxes and the exit line.
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], "error line 1: reply yes does not fit buttons=ok");
  EXPECT_THAT(lines[1], HasSubstr("-> ok (unanswered)"));
  EXPECT_THAT(lines[2], HasSubstr("-> no"));
  // Needed beside the check above, since "-> no" is also found in "-> no (unanswered)".
  EXPECT_THAT(lines[2], Not(HasSubstr("unanswered")));
  // The exit line shows what the entry returned, 0, while run.status is 2 because of the error.
  // The two differ once a script has gone wrong.
  EXPECT_EQ(lines[3], "exit 0");

  struct Case {
    const char* reply;
    const char* prompt;
    ui::Answer taken;  // the prompt's default
  };
  // Each case queues one reply that the box has no button for. The box must fall back to its
  // default.
  for (const Case& c :
       {Case{"ok", "y", ui::Answer::No}, Case{"cancel", "o", ui::Answer::Ok},
        Case{"no", "c", ui::Answer::Cancel}, Case{"yes", "c", ui::Answer::Cancel}}) {
    const ui::ScriptRun mismatch = Ask(std::string("reply ") + c.reply + "\n", c.prompt);
    EXPECT_EQ(asked.answers, std::vector<ui::Answer>{c.taken}) << c.reply << " at " << c.prompt;
    EXPECT_THAT(mismatch.transcript, HasSubstr("does not fit")) << c.reply << " at " << c.prompt;
    // A mismatched reply counts as used, so it is reported once as not fitting and not a second
    // time at the end.
    EXPECT_THAT(mismatch.transcript, Not(HasSubstr("left over"))) << c.reply;
  }
}

TEST(ScriptAnswers, AnswerForTheOtherKindOfPromptWaitsForIt) {
  // A message box comes first, but the file answer heads the queue: an error, and the file
  // answer stays for the file dialog after it.
  const ui::ScriptRun run = Ask("file /b.mxb\nreply ok\n", "ofo", 0);
  EXPECT_EQ(asked.files, (std::vector<std::optional<std::string>>{"/b.mxb"}));
  EXPECT_EQ(asked.answers, (std::vector<ui::Answer>{ui::Answer::Ok, ui::Answer::Ok}));
  const std::vector<std::string> lines = Lines(run.transcript);
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0], "error line 1: file /b.mxb does not answer a message box");
  EXPECT_THAT(lines[1], HasSubstr("-> ok (unanswered)"));
  EXPECT_THAT(lines[2], HasSubstr("-> \"/b.mxb\""));
  EXPECT_THAT(lines[3], HasSubstr("buttons=ok text=\"text\" -> ok"));
  EXPECT_THAT(lines[3], Not(HasSubstr("unanswered")));
  EXPECT_EQ(run.status, 2);

  const ui::ScriptRun reverse = Ask("reply yes\nfile /c.mxb\n", "fy", 0);
  EXPECT_EQ(Lines(reverse.transcript)[0], "error line 1: reply yes does not answer a file dialog");
  EXPECT_EQ(asked.files, (std::vector<std::optional<std::string>>{std::nullopt}));
  EXPECT_EQ(asked.answers, (std::vector<ui::Answer>{ui::Answer::Yes}));
  EXPECT_THAT(reverse.transcript, HasSubstr("error line 2 left over: file /c.mxb\n"));
}

TEST(ScriptAnswers, ReadingStopsAtAnAction) {
  // Without a dialog the click is never carried out, so the answer behind it is never read.
  const ui::ScriptRun run = Ask("click 1\nreply yes\n", "y", 0);
  EXPECT_EQ(asked.answers, (std::vector<ui::Answer>{ui::Answer::No}));
  // Left-over lines follow the prompts and come before the exit line, in script order and with
  // their own line numbers.
  EXPECT_EQ(Lines(run.transcript),
            (std::vector<std::string>{
                R"(msgbox owner=none caption="" buttons=yesno text="text" -> no (unanswered))",
                "error line 1 left over: click 1",
                "error line 2 left over: reply yes",
                "exit 0",
            }));
  // The entry returned 0, so the left-over lines alone are enough to make the status 2.
  EXPECT_EQ(run.status, 2);
}

TEST(ScriptEnd, LeftOverLinesAndAnswersAreErrors) {
  const ui::ScriptRun run = Ask(
      "reply ok\n# a comment\n\nreply yes   # unused\nshow 5\n\"x\" y\ngfx format 21\n", "o", 3);
  EXPECT_EQ(Lines(run.transcript),
            (std::vector<std::string>{
                R"(msgbox owner=none caption="" buttons=ok text="text" -> ok)",
                "error line 4 left over: reply yes",
                "error line 5 left over: show 5",
                "error line 6 left over: \"x\" y",
                "error line 7 left over: gfx format 21",
                "exit 3",
            }));
  // The entry returned 3, as the exit line shows, but errors in the script take precedence over
  // its result.
  EXPECT_EQ(run.status, 2);
  EXPECT_FALSE(asked.settings.forcedFormat) << "a setting after the first action is not read early";
}

// The one reply answers the one box, so nothing is left over and the entry's result passes through
// unchanged, zero or not.
TEST(ScriptEnd, ExitStatusIsTheEntrysResultWhenNothingWentWrong) {
  for (const int result : {0, 1, 7}) {
    const ui::ScriptRun run = Ask("reply ok\n", "o", result);
    EXPECT_EQ(run.status, result);
    EXPECT_EQ(Lines(run.transcript).back(), "exit " + std::to_string(result));
  }
}

TEST(ScriptEnd, BadLinesAreReportedWithTheirNumberAndSkipped) {
  const ui::ScriptRun run = Ask("reply ok\nreply maybe\nfrob\nreply yes\n", "oy", 0);
  EXPECT_EQ(asked.answers, (std::vector<ui::Answer>{ui::Answer::Ok, ui::Answer::Yes}));
  const std::vector<std::string> lines = Lines(run.transcript);
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0], "error line 2: bad word \"maybe\", expected: reply ok|cancel|yes|no");
  EXPECT_EQ(lines[1], "error line 3: unknown command \"frob\"");
  EXPECT_EQ(run.status, 2);
}

// "show 5" stops the reading, so the type line is left over as it stands. Its tab byte makes the
// message quote the whole line, with the tab written as \t and the inner quotes escaped. The line
// "x" y in LeftOverLinesAndAnswersAreErrors has quotes but no control byte and is shown bare.
TEST(ScriptEnd, LeftOverTextWithControlBytesIsQuoted) {
  const ui::ScriptRun run = Ask("show 5\ntype 5 \"a\tb\"\n", "", 0);
  EXPECT_THAT(run.transcript, HasSubstr("error line 2 left over: \"type 5 \\\"a\\tb\\\"\"\n"));
}

TEST(ScriptSettings, GfxLinesBeforeTheFirstActionApplyBeforeTheEntry) {
  // No prompts are asked, so the entry only copies the settings. The two fail lines add up: the
  // second does not replace the first.
  Ask("gfx fail lock\ngfx fail desc\ngfx maxtexture 256 64\ngfx format 23\n", "", 0);
  EXPECT_TRUE(asked.settings.Fails(gfx3d::FailurePoint::Lock));
  EXPECT_TRUE(asked.settings.Fails(gfx3d::FailurePoint::Describe));
  // A failure point that the script does not name stays off.
  EXPECT_FALSE(asked.settings.Fails(gfx3d::FailurePoint::Create));
  EXPECT_EQ(asked.settings.maxTextureWidth, 256u);
  EXPECT_EQ(asked.settings.maxTextureHeight, 64u);
  EXPECT_EQ(asked.settings.forcedFormat, 23u);

  // The next run starts from the defaults again.
  const ui::ScriptRun next = Ask("", "", 0);
  EXPECT_FALSE(asked.settings.Fails(gfx3d::FailurePoint::Lock));
  EXPECT_EQ(asked.settings.maxTextureWidth, 2048u);
  EXPECT_FALSE(asked.settings.forcedFormat);
  EXPECT_EQ(next.status, 0) << "errors of an earlier run do not carry over";
  EXPECT_EQ(next.transcript, "exit 0\n");
}

// The second run returns 4, a value that differs from both 0 and the error status 2, so a leftover
// error would show at once.
TEST(ScriptSettings, ErrorsOfOneRunDoNotCarryIntoTheNext) {
  EXPECT_EQ(Ask("frob\n", "", 0).status, 2);
  EXPECT_EQ(Ask("reply ok\n", "o", 4).status, 4);
}

}  // namespace
