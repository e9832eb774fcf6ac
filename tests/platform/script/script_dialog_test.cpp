// Scripts driving a small dialog: control actions, show and list, refused actions, prompts
// raised by commands, the child window's mouse, scroll bars and snapshots, and the closing of
// dialogs at the end of the script.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "platform/gfx3d/device_settings.h"
#include "platform/program/program_main.h"
#include "platform/ui/draw.h"
#include "platform/ui/ui.h"
#include "tests/support/png_file.h"
#include "tests/support/temp_dir.h"
#include "tests/support/ui_names.h"

namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;
using ui::ControlKind;
using ui::ControlTemplate;

// kOk is shared by both dialogs, while kNestedEdit exists only in the nested one, so a script line
// naming 70 shows which dialog received it. Command 2, sent by Esc and by closing, has no control
// and is written as a plain number.
constexpr int kOk = 1, kAsk = 10, kChoose = 11, kGfx = 12, kNested = 13, kEdit = 20, kCheck = 30,
              kRadioA = 40, kRadioB = 41, kList = 50, kOff = 60, kNestedEdit = 70;

// The label has no id, so scripts cannot name it. The two radio buttons follow each other and only
// the first starts a group, which makes them exclude one another; the list box starts the next
// group.
const std::array kControls = {
    ControlTemplate{kAsk, ControlKind::Button, "Ask", 5, 5, 40, 14},
    ControlTemplate{kChoose, ControlKind::Button, "Choose", 50, 5, 40, 14},
    ControlTemplate{kGfx, ControlKind::Button, "Gfx", 95, 5, 40, 14},
    ControlTemplate{kNested, ControlKind::Button, "Nested", 140, 5, 40, 14},
    ControlTemplate{ui::kNoId, ControlKind::Label, "name", 5, 25, 40, 8},
    ControlTemplate{kEdit, ControlKind::Edit, "", 50, 25, 60, 14, ui::kStyleBorder},
    ControlTemplate{kCheck, ControlKind::CheckBox, "Check", 5, 45, 40, 10},
    ControlTemplate{kRadioA, ControlKind::RadioButton, "A", 5, 60, 20, 10, ui::kStyleGroupStart},
    ControlTemplate{kRadioB, ControlKind::RadioButton, "B", 30, 60, 20, 10},
    ControlTemplate{kList, ControlKind::ListBox, "", 5, 75, 60, 40,
                    ui::kStyleNotify | ui::kStyleGroupStart},
    ControlTemplate{kOff, ControlKind::Button, "Off", 70, 75, 40, 14},
    ControlTemplate{kOk, ControlKind::Button, "OK", 150, 100, 40, 14, ui::kStyleDefault},
};
const ui::DialogTemplate kDialog{900, "test", "font", 9, 200, 160, kControls};

const std::array kNestedControls = {
    ControlTemplate{kNestedEdit, ControlKind::Edit, "", 5, 5, 60, 14},
    ControlTemplate{kOk, ControlKind::Button, "OK", 70, 5, 40, 14, ui::kStyleDefault},
};
const ui::DialogTemplate kNestedDialog{901, "nested", "font", 9, 120, 30, kNestedControls};

// The snapshot test expects a picture of exactly this size.
constexpr int kChildWidth = 40, kChildHeight = 30;
constexpr uint32_t kBackground = ui::Rgb(0, 0, 255);
// Three different channel values, so a picture with red and blue swapped would not match.
constexpr uint32_t kMark = ui::Rgb(200, 10, 20);
// Right and bottom are exclusive: the mark covers x 2 to 5 and y 3 to 7, 20 pixels in all. It lies
// off centre and is not square, so a flipped or transposed picture fails the comparison.
constexpr ui::Rect kMarkRect{2, 3, 6, 8};

// What the dialogs and the child window saw.
struct Seen {
  std::vector<std::string> commands;  // "id:notification"
  std::vector<std::string> child;     // mouse and scroll messages
  std::vector<ui::Answer> answers;
  std::vector<std::optional<std::string>> files;
  std::vector<bool> capsFail;
  bool stubborn = false;  // the main dialog ignores command 2
};
// Shared by the window procedures, which write it, and the tests, which read it after the run. A
// test that drives several scripts has to clear it between them if it compares whole lists.
Seen seen;

// Records mouse and scroll messages in order of arrival. Painting is not recorded, so the number
// of repaints cannot affect what a test expects.
intptr_t ChildProc(ui::Window* window, const ui::Message& message) {
  const std::string point =
      std::to_string(ui::PointerX(message)) + "," + std::to_string(ui::PointerY(message));
  switch (message.type) {
    case ui::MessageType::Paint: {
      ui::PaintContext paint(window);
      // Paints only the mark; the rest of the surface keeps the background colour given when the
      // window was created.
      paint.FillRect(kMarkRect, kMark);
      break;
    }
    case ui::MessageType::LButtonDown:
      seen.child.push_back("down " + point);
      break;
    case ui::MessageType::MouseMove:
      seen.child.push_back("move " + point);
      break;
    case ui::MessageType::LButtonUp:
      seen.child.push_back("up " + point);
      break;
    case ui::MessageType::HScroll:
    case ui::MessageType::VScroll:
      // The thumb is written for every request, so one that carries no position ends in 0, as in
      // "h lineup 0" beside "v track 30".
      seen.child.push_back(std::string(message.type == ui::MessageType::HScroll ? "h " : "v ") +
                           RequestName(message.request) + " " + std::to_string(message.thumb));
      break;
    default:
      break;
  }
  return 0;
}

// Accepts OK and command 2 alike and ends with the id. It does not write to the record, so the
// command lists hold the main dialog's commands only.
bool NestedProc(ui::Window* dialog, const ui::Message& message) {
  if (message.type != ui::MessageType::Command) return message.type == ui::MessageType::InitDialog;
  if (message.id == kOk || message.id == 2) ui::EndDialog(dialog, message.id);
  return true;
}

bool MainProc(ui::Window* dialog, const ui::Message& message) {
  if (message.type == ui::MessageType::InitDialog) {
    for (const char* line : {"zero", "one", "two"}) ui::ListAdd(dialog, kList, line);
    // Gives the refusal tests a control that exists but cannot be clicked or focused.
    ui::EnableItem(dialog, kOff, false);
    ui::ChildWindowSpec layout;
    layout.className = "child";
    layout.x = 10;
    layout.y = 140;
    layout.width = kChildWidth;
    layout.height = kChildHeight;
    layout.background = kBackground;
    ui::ShowWindow(ui::CreateChildWindow(dialog, layout, ChildProc));
    return true;
  }
  if (message.type != ui::MessageType::Command) return false;
  // Recorded before the switch, because some cases open a box or a dialog and return only once it
  // is over. A command therefore stands in the list ahead of whatever happens while it is being
  // handled.
  seen.commands.push_back(std::to_string(message.id) + ":" +
                          NotificationName(message.notification));
  switch (message.id) {
    case kAsk:
      // The answer is needed while this command is still running, so the script host has to look
      // for it in the lines that follow the click.
      seen.answers.push_back(ui::MessageBox(dialog, "Sure?", "Ask", ui::Buttons::YesNo));
      break;
    case kChoose: {
      ui::FileDialogRequest request;
      request.owner = dialog;
      request.title = "Open";
      request.filters = {{"All(*.*)", "*.*"}};
      seen.files.push_back(ui::ChooseFile(request));
      break;
    }
    case kGfx:
      // Asks for the setting at each click instead of keeping it, so a test can see from which
      // script line on it holds.
      seen.capsFail.push_back(gfx3d::Settings().Fails(gfx3d::FailurePoint::Caps));
      break;
    case kNested:
      // Runs the nested dialog to its end before the command returns. Its result is dropped:
      // closing it does not close the main dialog.
      ui::RunDialog(kNestedDialog, dialog, NestedProc);
      break;
    case kOk:
      ui::EndDialog(dialog, 1);
      break;
    case 2:
      // When stubborn is set the request is still recorded above but the dialog stays open, which
      // lets a test count the requests.
      if (!seen.stubborn) ui::EndDialog(dialog, 2);
      break;
    default:
      break;
  }
  return true;
}

int RunMainDialog() { return ui::RunDialog(kDialog, nullptr, MainProc); }

// Splits at line feeds and drops them, so "a\nb\n" gives {"a", "b"} with no empty entry at the
// end. The text is expected to end with a line feed, as transcripts do.
std::vector<std::string> Lines(const std::string& transcript) {
  std::vector<std::string> lines;
  for (size_t start = 0; start < transcript.size();) {
    const size_t feed = transcript.find('\n', start);
    lines.push_back(transcript.substr(start, feed - start));
    start = feed + 1;
  }
  return lines;
}

class ScriptDialog : public testing::Test {
 protected:
  // The record is global and would otherwise carry over from one test to the next.
  void SetUp() override { seen = {}; }
  // Each call opens a new main dialog, so control states start afresh, but it leaves the record
  // alone.
  ui::ScriptRun Drive(const std::string& script) { return ui::RunScript(script, RunMainDialog); }
};

TEST_F(ScriptDialog, ActionsChangeControlsAndShowAndListTranscribeThem) {
  const ui::ScriptRun run = Drive(
      "type 20 \"héllo wörld\"\n"
      "show 20\n"
      "click 30\n"
      "show 30\n"
      "click 40\n"
      "click 41\n"
      "show 40\n"
      "show 41\n"
      "select 50 1\n"
      "show 50\n"
      "list 50\n"
      "show 60\n"
      "key enter\n");
  // The radio buttons are shown after both clicks: 40 was checked first and lost its check to 41.
  // List lines count from 0, so `select 50 1` picks "one".
  EXPECT_EQ(Lines(run.transcript),
            (std::vector<std::string>{
                "dialog 900 open",
                R"(control 20 kind=edit text="héllo wörld" checked=0 enabled=1)",
                R"(control 30 kind=check text="Check" checked=1 enabled=1)",
                R"(control 40 kind=radio text="A" checked=0 enabled=1)",
                R"(control 41 kind=radio text="B" checked=1 enabled=1)",
                R"(control 50 kind=list text="" checked=0 enabled=1 selected=1 count=3)",
                R"(list 50 0 "zero")",
                R"(list 50 1 "one")",
                R"(list 50 2 "two")",
                R"(control 60 kind=button text="Off" checked=0 enabled=0)",
                "dialog 900 end 1",
                "exit 1",
            }));
  EXPECT_EQ(run.status, 1);
  // Contains rather than a full comparison, since focus changes add commands of their own between
  // these.
  EXPECT_THAT(seen.commands, Contains("20:change"));
  EXPECT_THAT(seen.commands, Contains("30:clicked"));
  EXPECT_THAT(seen.commands, Contains("41:clicked"));
  EXPECT_THAT(seen.commands, Contains("50:selchange"));
  // Enter pressed the default button and ended the dialog, so no closing command 2 follows at the
  // end of the script.
  EXPECT_EQ(seen.commands.back(), "1:clicked");
}

TEST_F(ScriptDialog, FocusEscAndCloseReachTheDialog) {
  Drive("focus 20\nfocus 30\nkey esc\n");
  EXPECT_THAT(seen.commands, Contains("20:setfocus"));
  // The edit box loses the focus only because the second line moves it to the check box.
  EXPECT_THAT(seen.commands, Contains("20:killfocus"));
  EXPECT_EQ(seen.commands.back(), "2:clicked");

  // Without this the exact comparison below would also see the commands of the first run.
  seen = {};
  const ui::ScriptRun run = Drive("close\n");
  EXPECT_EQ(seen.commands, std::vector<std::string>{"2:clicked"});
  EXPECT_EQ(Lines(run.transcript),
            (std::vector<std::string>{"dialog 900 open", "dialog 900 end 2", "exit 2"}));
}

TEST_F(ScriptDialog, RefusedActionsAreErrorsThatChangeNothing) {
  const ui::ScriptRun run = Drive(
      "click 99\n"
      "click 60\n"
      "type 30 \"x\"\n"
      "select 50 3\n"
      "select 30 0\n"
      "list 30\n"
      "focus 60\n"
      "show 98\n"
      "click 50\n"
      "show 30\n");
  EXPECT_EQ(Lines(run.transcript),
            (std::vector<std::string>{
                "dialog 900 open",
                "error line 1: click 99: dialog 900 has no control 99",
                "error line 2: click 60: control 60 is disabled",
                "error line 3: type 30 \"x\": control 30 is not an edit box",
                "error line 4: select 50 3: list 50 has no line 3 (count=3)",
                "error line 5: select 30 0: control 30 is not a list box",
                "error line 6: list 30: control 30 is not a list box",
                "error line 7: focus 60: control 60 is disabled",
                "error line 8: show 98: dialog 900 has no control 98",
                "error line 9: click 50: control 50 (list) cannot be clicked",
                R"(control 30 kind=check text="Check" checked=0 enabled=1)",
                "dialog 900 end 2",
                "exit 2",
            }));
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(seen.commands, std::vector<std::string>{"2:clicked"}) << "only the closing at the end";
}

TEST_F(ScriptDialog, PromptsOfACommandReadTheAnswersAfterIt) {
  // The first box reads ahead to the reply; the second finds nothing left.
  const ui::ScriptRun run = Drive("click 10\nreply yes\nclick 10\n");
  // With no answer left the box falls back to no, and the transcript marks it as unanswered.
  EXPECT_EQ(seen.answers, (std::vector<ui::Answer>{ui::Answer::Yes, ui::Answer::No}));
  EXPECT_THAT(
      Lines(run.transcript),
      ElementsAre("dialog 900 open",
                  R"(msgbox owner=900 caption="Ask" buttons=yesno text="Sure?" -> yes)",
                  R"(msgbox owner=900 caption="Ask" buttons=yesno text="Sure?" -> no (unanswered))",
                  "dialog 900 end 2", "exit 2"));

  // Reading ahead stops at the next action, so a reply after it is for a later box.
  seen = {};
  Drive("click 10\nclick 10\nreply yes\n");
  // The first box meets a click before any reply and goes unanswered; the reply then serves the
  // second box. The order of the answers is the reverse of the run above.
  EXPECT_EQ(seen.answers, (std::vector<ui::Answer>{ui::Answer::No, ui::Answer::Yes}));

  // An answer given before the action is queued for it.
  seen = {};
  // The file answer serves the file dialog and the reply serves the message box. Both wait through
  // the lines between them and their clicks, and neither counts as an error for coming early.
  const ui::ScriptRun before = Drive("file \"/data/my a.mxb\"\nreply no\nclick 11\nclick 10\n");
  EXPECT_EQ(seen.files, (std::vector<std::optional<std::string>>{"/data/my a.mxb"}));
  EXPECT_EQ(seen.answers, (std::vector<ui::Answer>{ui::Answer::No}));
  EXPECT_THAT(before.transcript, Not(HasSubstr("error")));
}

TEST_F(ScriptDialog, SettingsApplyWhenTheirLineIsReached) {
  const ui::ScriptRun run = Drive("click 12\ngfx fail caps\nclick 12\n");
  // The same button is clicked on both sides of the `gfx` line. Had the setting been applied when
  // the script was loaded, the first value would be true as well.
  EXPECT_EQ(seen.capsFail, (std::vector<bool>{false, true}));
  EXPECT_EQ(run.status, 2);
  EXPECT_THAT(run.transcript, Not(HasSubstr("error")));
}

TEST_F(ScriptDialog, ActionsGoToTheInnermostDialogAndTheEndClosesInnermostFirst) {
  const ui::ScriptRun run = Drive("click 13\ntype 70 abc\nshow 70\n");
  // Only the nested dialog has control 70, so the `show` line proves where the typing went. At the
  // end of the script dialog 901 gets its closing command first; dialog 900 can end only after the
  // nested call has returned.
  EXPECT_EQ(Lines(run.transcript), (std::vector<std::string>{
                                       "dialog 900 open",
                                       "dialog 901 open",
                                       R"(control 70 kind=edit text="abc" checked=0 enabled=1)",
                                       "dialog 901 end 2",
                                       "dialog 900 end 2",
                                       "exit 2",
                                   }));
  EXPECT_EQ(run.status, 2);
}

TEST_F(ScriptDialog, DialogThatNeverClosesIsForcedClosedAfterThreeRequests) {
  seen.stubborn = true;
  const ui::ScriptRun run = Drive("");
  // An empty script goes straight to the closing. The procedure sees three requests and no fourth:
  // the forced end happens without asking it again.
  EXPECT_EQ(seen.commands, (std::vector<std::string>{"2:clicked", "2:clicked", "2:clicked"}));
  EXPECT_EQ(Lines(run.transcript),
            (std::vector<std::string>{
                "dialog 900 open",
                "error dialog 900 still open after 3 close requests at the end of the script; "
                "closing it with 2",
                "dialog 900 end 2",
                "exit 2",
            }));
  EXPECT_EQ(run.status, 2);
}

TEST_F(ScriptDialog, MouseAndScrollGoToTheFirstChildWindow) {
  Drive(
      "mouse down 5 6\nmouse move 7 8\nmouse up 9 10\nscroll v track 30\nscroll h lineup\n"
      "scroll v position 4\n");
  // Coordinates and thumb positions arrive unchanged. The script names no window, because the
  // actions go to the dialog's first child window.
  EXPECT_EQ(seen.child, (std::vector<std::string>{"down 5,6", "move 7,8", "up 9,10", "v track 30",
                                                  "h lineup 0", "v position 4"}));
}

TEST_F(ScriptDialog, ChildWindowCommandsNeedAChildWindow) {
  TempDir dir;
  // The main dialog behind the nested one does have a child window. The errors, and the empty
  // record below, show that the actions do not fall through to it.
  const ui::ScriptRun run =
      Drive("click 13\nmouse down 1 1\nscroll v lineup\nsnap \"" + dir.File("a.png") + "\"\n");
  EXPECT_THAT(run.transcript,
              HasSubstr("error line 2: mouse down 1 1: dialog 901 has no child window"));
  EXPECT_THAT(run.transcript,
              HasSubstr("error line 3: scroll v lineup: dialog 901 has no child window"));
  EXPECT_THAT(run.transcript, HasSubstr("error line 4: snap"));
  EXPECT_TRUE(seen.child.empty());
  EXPECT_FALSE(dir.Exists("a.png"));
  EXPECT_EQ(run.status, 2);
}

TEST_F(ScriptDialog, SnapWritesTheChildSurfaceAsRgbPng) {
  TempDir dir;
  const std::string path = dir.File("snap.png");
  const ui::ScriptRun run = Drive("snap \"" + path + "\"\n");
  EXPECT_EQ(Lines(run.transcript),
            (std::vector<std::string>{"dialog 900 open", "dialog 900 end 2", "exit 2"}))
      << "a snapshot transcribes nothing";
  const PngPicture png = ReadPng(path);
  // These checks stop the test when they fail, so the loop below never reads pixels of a picture
  // that is unreadable or of another size.
  ASSERT_TRUE(png.ok);
  EXPECT_EQ(png.format, kPngFormatRgb) << "8-bit RGB without alpha";
  ASSERT_EQ(png.width, kChildWidth);
  ASSERT_EQ(png.height, kChildHeight);
  for (int y = 0; y < kChildHeight; ++y) {
    for (int x = 0; x < kChildWidth; ++x) {
      // Half-open like the rectangle itself: pixel (5, 7) belongs to the mark, (6, 7) and (5, 8)
      // to the background.
      const bool inMark =
          x >= kMarkRect.left && x < kMarkRect.right && y >= kMarkRect.top && y < kMarkRect.bottom;
      // The mask keeps the three colour bytes and drops the top byte, which the picture does not
      // carry.
      ASSERT_EQ(png.At(x, y), (inMark ? kMark : kBackground) & 0xFFFFFFu) << x << "," << y;
    }
  }
  // No partly written file may stay behind beside the finished picture.
  EXPECT_FALSE(dir.Exists("snap.png.part"));
}

TEST_F(ScriptDialog, SnapThatCannotWriteIsAnErrorAndSnapWindowIsUnsupported) {
  TempDir dir;
  const std::string missing = dir.File("no/such/folder/x.png");
  const ui::ScriptRun run =
      Drive("snap \"" + missing + "\"\nsnapwindow \"" + dir.File("w.png") + "\"\n");
  // The match ends at "cannot create", leaving whatever follows it in the line open.
  EXPECT_THAT(run.transcript, HasSubstr("error line 1: snap \"" + missing + "\": cannot create"));
  EXPECT_THAT(run.transcript, HasSubstr("snapwindow \"" + dir.File("w.png") +
                                        "\" unsupported by the script host\n"));
  EXPECT_FALSE(dir.Exists("w.png"));
  EXPECT_EQ(run.status, 2);
}

TEST_F(ScriptDialog, ActionLinesLeftWhenTheProgramEndsAreErrors) {
  const ui::ScriptRun run = Drive("key enter\nclick 10\nreply yes\n");
  // Enter ends the program with 1 while two lines are still unread. Each is reported with its own
  // number, the reply included, although it performs no action by itself.
  EXPECT_EQ(Lines(run.transcript), (std::vector<std::string>{
                                       "dialog 900 open",
                                       "dialog 900 end 1",
                                       "error line 2 left over: click 10",
                                       "error line 3 left over: reply yes",
                                       "exit 1",
                                   }));
  // The transcript keeps the program's own result, "exit 1", while the run as a whole reports 2
  // because of the leftover lines.
  EXPECT_EQ(run.status, 2);
  EXPECT_TRUE(seen.answers.empty());
}

}  // namespace
