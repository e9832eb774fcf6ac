// The rules of dialogs and controls: notifications, focus, radio groups, Enter and Esc,
// EndDialog, nested dialogs.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "platform/ui/input.h"
#include "platform/ui/ui.h"
#include "tests/platform/ui/fake_host.h"
#include "tests/support/ui_names.h"

namespace {

using ui::ControlKind;
using ui::ControlTemplate;

constexpr int kEdit = 1001, kOther = 1002, kButton = 1003, kCheck = 1004;
constexpr int kRadioA = 1005, kRadioB = 1006, kRadioC = 1007, kRadioD = 1008, kList = 1009;
// The id that Enter sends, through the default button. Command 2 has no control here; Esc and the
// close box send it.
constexpr int kOk = 1;

// The order matters. The Go button comes first and so gets the first focus, and a radio group runs
// on from the control that starts it: a and b are one group, c and d another.
const std::array kControls = {
    ControlTemplate{kButton, ControlKind::Button, "Go", 5, 5, 40, 14},
    ControlTemplate{ui::kNoId, ControlKind::Label, "name", 5, 25, 40, 8},
    ControlTemplate{kEdit, ControlKind::Edit, "", 50, 25, 60, 14, ui::kStyleAutoHScroll},
    ControlTemplate{kOther, ControlKind::Edit, "", 50, 45, 60, 14},
    ControlTemplate{kCheck, ControlKind::CheckBox, "check", 5, 65, 40, 10},
    ControlTemplate{kRadioA, ControlKind::RadioButton, "a", 5, 80, 20, 10, ui::kStyleGroupStart},
    ControlTemplate{kRadioB, ControlKind::RadioButton, "b", 30, 80, 20, 10},
    ControlTemplate{kRadioC, ControlKind::RadioButton, "c", 5, 95, 20, 10, ui::kStyleGroupStart},
    ControlTemplate{kRadioD, ControlKind::RadioButton, "d", 30, 95, 20, 10},
    ControlTemplate{kList, ControlKind::ListBox, "", 5, 110, 60, 40, ui::kStyleNotify},
    ControlTemplate{kOk, ControlKind::Button, "OK", 70, 5, 40, 14, ui::kStyleDefault},
};
const ui::DialogTemplate kDialog{500, "test", "font", 9, 200, 160, kControls};

// Shared by the procedures and the tests, and it outlives each test, so SetUp has to empty it.
std::vector<std::string> events;

// Records commands; command 2 ends the dialog, kButton sets the edit's text from code.
bool RecordingProc(ui::Window* dialog, const ui::Message& message) {
  // Two lines, so the valid list indexes are 0 and 1.
  if (message.type == ui::MessageType::InitDialog) {
    ui::ListAdd(dialog, kList, "zero");
    ui::ListAdd(dialog, kList, "one");
    return true;
  }
  if (message.type != ui::MessageType::Command) return false;
  // The text is that of kEdit whichever control sent the command: typing "x" into kOther after
  // "12" into kEdit logs "1002 change text=12".
  events.push_back(std::to_string(message.id) + " " + NotificationName(message.notification) +
                   " text=" + ui::GetItemText(dialog, kEdit));
  // The command is logged before the dialog ends, and 7 becomes the result of RunDialog.
  if (message.id == 2) ui::EndDialog(dialog, 7);
  if (message.id == kButton && message.notification == ui::Notification::Clicked) {
    // This calls back into this procedure before it returns, with kEdit's change notification. The
    // inner call has another id, so it does not get here again, and its event lands before "after
    // set".
    ui::SetItemText(dialog, kEdit, "set");
    events.push_back("after set");
  }
  return true;
}

// Each test gets a new fixture and so a new FakeHost, with no steps and an empty transcript.
class DialogRules : public ::testing::Test {
 protected:
  void SetUp() override { events.clear(); }
  // Returns only when the dialog has ended, so the steps must be queued first. Once they run out
  // the host closes the box, which is why the expected events end with command 2.
  int Run() { return ui::RunDialog(kDialog, nullptr, &RecordingProc); }
  FakeHost host;
};

TEST_F(DialogRules, DefaultFocusGoesToTheFirstControlThatTakesIt) {
  host.steps.push_back([](ui::Window& d) {
    // The focus is an index into the controls, not an id. The assertion leaves the step before a
    // negative value could be used as an index.
    ASSERT_GE(d.focus, 0);
    EXPECT_EQ(d.controls[d.focus].id, kButton);
  });
  EXPECT_EQ(Run(), 7);
  EXPECT_EQ(events, (std::vector<std::string>{"2 clicked text="}));
}

TEST_F(DialogRules, SettingEditTextNotifiesBeforeReturning) {
  host.steps.push_back([](ui::Window& d) { ui::input::Click(d, kButton); });
  Run();
  // The change comes between the click and "after set", which shows that it is delivered inside
  // SetItemText and not queued for later.
  EXPECT_EQ(events, (std::vector<std::string>{"1003 clicked text=", "1001 change text=set",
                                              "after set", "2 clicked text=set"}));
}

TEST_F(DialogRules, TypingFocusesTheEditThenChangesItOnce) {
  host.steps.push_back([](ui::Window& d) { ui::input::Type(d, kEdit, "12"); });
  host.steps.push_back([](ui::Window& d) { ui::input::Type(d, kOther, "x"); });
  host.steps.push_back([](ui::Window& d) { ui::input::Click(d, kCheck); });
  Run();
  // Two characters typed in one call give one change. Clicking the check box moves the focus
  // first, so the edit's killfocus comes before the click.
  EXPECT_EQ(events, (std::vector<std::string>{
                        "1001 setfocus text=",
                        "1001 change text=12",
                        "1001 killfocus text=12",
                        "1002 setfocus text=12",
                        "1002 change text=12",
                        "1002 killfocus text=12",
                        "1004 clicked text=12",
                        "2 clicked text=12",
                    }));
}

TEST_F(DialogRules, FocusAloneNotifiesOnlyEditBoxes) {
  host.steps.push_back([](ui::Window& d) { EXPECT_TRUE(ui::input::Focus(d, kEdit)); });
  // Focusing the control that already has the focus succeeds but logs nothing.
  host.steps.push_back([](ui::Window& d) { EXPECT_TRUE(ui::input::Focus(d, kEdit)); });
  host.steps.push_back([](ui::Window& d) { EXPECT_TRUE(ui::input::Focus(d, kCheck)); });
  Run();
  // Neither the button losing the focus nor the check box gaining it sends a command; only the
  // edit's two events are seen.
  EXPECT_EQ(events, (std::vector<std::string>{
                        "1001 setfocus text=", "1001 killfocus text=", "2 clicked text="}));
}

TEST_F(DialogRules, AutomaticCheckBoxesAndRadioGroups) {
  host.steps.push_back([](ui::Window& d) {
    ui::SetChecked(&d, kRadioC, true);  // from code: nothing is sent, nothing else changes
    ui::input::Click(d, kCheck);
    ui::input::Click(d, kRadioA);
    ui::input::Click(d, kRadioB);
    EXPECT_TRUE(ui::IsChecked(&d, kCheck));
    EXPECT_FALSE(ui::IsChecked(&d, kRadioA));
    EXPECT_TRUE(ui::IsChecked(&d, kRadioB));
    EXPECT_TRUE(ui::IsChecked(&d, kRadioC)) << "another group is left alone";
    // Clears kRadioC, although that one was checked from code and not by a click.
    ui::input::Click(d, kRadioD);
    EXPECT_FALSE(ui::IsChecked(&d, kRadioC));
    EXPECT_TRUE(ui::IsChecked(&d, kRadioB));
    ui::input::Click(d, kCheck);
    EXPECT_FALSE(ui::IsChecked(&d, kCheck));
  });
  Run();
  // There is no entry for 1007, as SetChecked sends no command. Each click sends one, also the
  // click that clears the check box.
  EXPECT_EQ(events, (std::vector<std::string>{
                        "1004 clicked text=", "1005 clicked text=", "1006 clicked text=",
                        "1008 clicked text=", "1004 clicked text=", "2 clicked text="}));
}

TEST_F(DialogRules, EnterSendsTheDefaultButtonEscAndCloseBoxSendTwo) {
  // The focus is still on the Go button, yet command 1 arrives: Enter goes to the button with the
  // default style.
  host.steps.push_back([](ui::Window& d) { ui::input::Enter(d); });
  host.steps.push_back([](ui::Window& d) {
    ui::input::Escape(d);
    // The flag is set before Escape returns. The host's loop then stops without closing the box,
    // so command 2 is logged once.
    EXPECT_TRUE(d.ended) << "this procedure ends on command 2";
  });
  Run();
  EXPECT_EQ(events, (std::vector<std::string>{"1 clicked text=", "2 clicked text="}));
}

TEST_F(DialogRules, DisabledControlsTakeNoInput) {
  host.steps.push_back([](ui::Window& d) {
    ui::EnableItem(&d, kCheck, false);
    ui::EnableItem(&d, kEdit, false);
    EXPECT_FALSE(ui::input::Click(d, kCheck));
    EXPECT_FALSE(ui::input::Type(d, kEdit, "x"));
    // No control has this id; input aimed at it is refused with false, as for a disabled control.
    EXPECT_FALSE(ui::input::Click(d, 4242));
    EXPECT_FALSE(ui::input::Type(d, kButton, "x")) << "not an edit box";
    EXPECT_FALSE(ui::IsChecked(&d, kCheck));
  });
  Run();
  // The refused input left no trace, not even a setfocus from the attempt to type.
  EXPECT_EQ(events, (std::vector<std::string>{"2 clicked text="}));
}

TEST_F(DialogRules, ListSelectionNotifiesOnlyFromTheUser) {
  host.steps.push_back([](ui::Window& d) {
    ui::ListSelect(&d, kList, 1);  // from code: nothing sent
    EXPECT_EQ(ui::ListSelection(&d, kList), 1);
    EXPECT_TRUE(ui::input::Select(d, kList, 0));
    EXPECT_FALSE(ui::input::Select(d, kList, 2)) << "past the last line";
    EXPECT_EQ(ui::ListSelection(&d, kList), 0);
    ui::ListClear(&d, kList);
    // -1 stands for no selection.
    EXPECT_EQ(ui::ListSelection(&d, kList), -1);
    EXPECT_EQ(ui::ListCount(&d, kList), 0);
  });
  Run();
  EXPECT_EQ(events, (std::vector<std::string>{"1009 selchange text=", "2 clicked text="}));
}

TEST_F(DialogRules, ProgramErrorsAreReportedNotIgnored) {
  host.steps.push_back([](ui::Window& d) { ui::SetItemText(&d, 4242, "x"); });
  Run();
  EXPECT_TRUE(ui::ErrorsReported());
  // Entry 0 is the line for the dialog's opening. The error flag would outlast this test, but the
  // next FakeHost clears it when it is made.
  EXPECT_EQ(host.transcript[1], "error dialog 500 has no control 4242");
}

// Dialog 600 opens inside a command of dialog 500; only it gets input until it ends.
bool InnerProc(ui::Window* dialog, const ui::Message& message) {
  if (message.type == ui::MessageType::Command) {
    events.push_back("inner " + std::to_string(message.id));
    // 3 differs from the outer dialog's 7, so a mix-up of the two results would show.
    if (message.id == 2) ui::EndDialog(dialog, 3);
  }
  return message.type == ui::MessageType::InitDialog;
}
const std::array<ControlTemplate, 0> kNoControls{};
const ui::DialogTemplate kInner{600, "inner", "font", 9, 50, 50, kNoControls};

bool OuterProc(ui::Window* dialog, const ui::Message& message) {
  if (message.type == ui::MessageType::Command && message.id == kButton) {
    // RunDialog does not return until dialog 600 has ended, and its result is needed to build the
    // text, so the inner events are logged before this one.
    events.push_back("inner ended " + std::to_string(ui::RunDialog(kInner, dialog, &InnerProc)));
    return true;
  }
  // The Go button's click is handled above and does not get here, so the nested test sees neither
  // "1003 clicked" nor "after set".
  return RecordingProc(dialog, message);
}

TEST_F(DialogRules, NestedDialogsRunInsideACommand) {
  // This click lasts until dialog 600 has ended. The next two steps are therefore taken from the
  // queue by the inner dialog's loop, while this one is still running.
  host.steps.push_back([](ui::Window& d) { ui::input::Click(d, kButton); });
  host.steps.push_back([](ui::Window& d) {
    EXPECT_EQ(d.Id(), 600);
    EXPECT_EQ(ui::ActiveDialog(), &d);
    // Dialog 600 has no controls, and Enter still sends it command 1, logged as "inner 1".
    ui::input::Enter(d);
  });
  host.steps.push_back([](ui::Window& d) { ui::input::Escape(d); });
  // Runs in the outer loop again, after the click has returned.
  host.steps.push_back([](ui::Window& d) { EXPECT_EQ(d.Id(), 500); });
  EXPECT_EQ(ui::RunDialog(kDialog, nullptr, &OuterProc), 7);
  EXPECT_EQ(events,
            (std::vector<std::string>{"inner 1", "inner 2", "inner ended 3", "2 clicked text="}));
  EXPECT_EQ(host.transcript, (std::vector<std::string>{"dialog 500 open", "dialog 600 open",
                                                       "dialog 600 end 3", "dialog 500 end 7"}));
}

}  // namespace
