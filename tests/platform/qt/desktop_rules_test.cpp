// The rules of dialogs, controls, child windows, prompts and painting, kept by the Qt host:
// each test drives the real widgets with QTest, as a person would, and checks what the
// dialog procedure and the child window were sent and what the platform's record holds.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTimer>
#include <QWheelEvent>
#include <QtTest/QTest>
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/draw.h"
#include "platform/ui/startup.h"
#include "platform/ui/ui.h"
#include "tests/platform/qt/desktop_harness.h"
#include "tests/support/temp_dir.h"

namespace {

using qttest::Hooks;
using qttest::Idle;
using qttest::RunOnDesktop;
using qttest::Seen;
using Log = std::vector<std::string>;
using ui::ControlKind;
using ui::ControlTemplate;

// The ids appear as the first word of each logged command. The default button is 7, so its command
// cannot be mistaken for 1, sent by Enter when there is no default button, or 2, sent by Esc.
constexpr int kEditA = 20, kEditB = 21, kCheck = 30, kRadioA1 = 40, kRadioA2 = 41, kRadioB1 = 42,
              kRadioB2 = 43, kList = 50, kQuietList = 51, kPush = 10, kGo = 7;

constexpr uint32_t kEditStyle = ui::kStyleBorder | ui::kStyleAutoHScroll;
constexpr uint32_t kListStyle = ui::kStyleNotify | ui::kStyleBorder | ui::kStyleVScroll |
                                ui::kStyleNoIntegralHeight | ui::kStyleGroupStart;

// Tab order is template order: edit A, edit B, check box, radio groups A and B, the lists,
// then the buttons.
const std::array kControls = {
    ControlTemplate{kEditA, ControlKind::Edit, "", 5, 5, 60, 14, kEditStyle},
    ControlTemplate{kEditB, ControlKind::Edit, "", 70, 5, 60, 14, kEditStyle},
    ControlTemplate{kCheck, ControlKind::CheckBox, "Check", 5, 25, 50, 10},
    ControlTemplate{kRadioA1, ControlKind::RadioButton, "A1", 5, 40, 30, 10, ui::kStyleGroupStart},
    ControlTemplate{kRadioA2, ControlKind::RadioButton, "A2", 40, 40, 30, 10},
    ControlTemplate{kRadioB1, ControlKind::RadioButton, "B1", 5, 55, 30, 10, ui::kStyleGroupStart},
    ControlTemplate{kRadioB2, ControlKind::RadioButton, "B2", 40, 55, 30, 10},
    ControlTemplate{kList, ControlKind::ListBox, "", 5, 70, 60, 50, kListStyle},
    ControlTemplate{kQuietList, ControlKind::ListBox, "", 70, 70, 60, 50,
                    kListStyle & ~ui::kStyleNotify},
    ControlTemplate{kPush, ControlKind::Button, "Push", 140, 5, 40, 14, ui::kStyleGroupStart},
    ControlTemplate{kGo, ControlKind::Button, "Go", 140, 25, 40, 14, ui::kStyleDefault},
    ControlTemplate{ui::kNoId, ControlKind::Label, "label", 140, 45, 40, 8},
};
const ui::DialogTemplate kDialog{900, "rules", "font", 9, 190, 130, kControls};

// No default button: Enter is command 1.
const std::array kPlainControls = {
    ControlTemplate{kPush, ControlKind::Button, "Push", 5, 5, 40, 14},
    ControlTemplate{kEditA, ControlKind::Edit, "", 5, 25, 60, 14, kEditStyle},
};
const ui::DialogTemplate kPlainDialog{901, "plain", "font", 9, 100, 50, kPlainControls};

QString Q(const char* utf8) { return QString::fromUtf8(utf8); }

template <typename T>
T* Control(ui::Window* dialog, int id) {
  // Gives null when the control has no widget or the widget is of another class. A base class may
  // be asked for: QAbstractButton covers check boxes and radio buttons alike, and QWidget is
  // enough to set the focus.
  return qobject_cast<T*>(qttest::ControlWidget(dialog, id));
}

// A click in the middle of a control, as a person does it.
void ClickOn(ui::Window* dialog, int id) {
  QWidget* widget = qttest::ControlWidget(dialog, id);
  // A fatal assertion leaves just this helper; the calling test carries on with its next step.
  ASSERT_NE(widget, nullptr) << id;
  QTest::mouseClick(widget, Qt::LeftButton);
}

// The text of a line names its index, from "zero" at 0 to "four" at 4, so an expected sel=3 is the
// line "three".
void FillList(ui::Window* dialog, int id) {
  for (const char* line : {"zero", "one", "two", "three", "four"}) ui::ListAdd(dialog, id, line);
}

// Item rectangles are in the coordinates of the list's viewport, so the click is sent to the
// viewport and not to the list widget around it. A row that does not exist has no valid rectangle
// and fails here.
void ClickLine(QListWidget* list, int row) {
  const QRect line = list->visualItemRect(list->item(row));
  ASSERT_TRUE(line.isValid()) << row;
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, line.center());
}

class DesktopRules : public testing::Test {
 protected:
  void TearDown() override {
    // Runs after the test's body and reads the list of the last run, since each run begins with a
    // new record. Comparing with an empty log, not just asking for its size, prints the
    // differences on failure.
    EXPECT_EQ(Seen().mismatches, Log{}) << "widgets that did not show the record at a command";
  }
};

// ---------------------------------------------------------------------------------------------
// Edit boxes

TEST_F(DesktopRules, FirstEditTakesTheFocusAndSaysSoOnce) {
  RunOnDesktop(kDialog, {}, [](ui::Window* dialog, qtui::DialogWidget*) {
    EXPECT_EQ(QApplication::focusWidget(), qttest::ControlWidget(dialog, kEditA));
  });
  // The harness moves the commands that came before the body into the initial log. One setfocus
  // there and an empty command log together show that the message was not repeated.
  EXPECT_EQ(Seen().initial, (Log{"20 setfocus"}));
  EXPECT_EQ(Seen().commands, Log{});
}

TEST_F(DesktopRules, TextSetByCodeNotifiesBeforeTheSetterReturns) {
  RunOnDesktop(kDialog, {}, [](ui::Window* dialog, qtui::DialogWidget*) {
    ui::SetItemText(dialog, kEditB, "12");
    // Checked with no Idle in between: the notification has to arrive during the SetItemText call,
    // not from the event queue afterwards.
    EXPECT_EQ(Seen().commands, (Log{"21 change text=\"12\""}));
    EXPECT_EQ(Control<QLineEdit>(dialog, kEditB)->text(), Q("12"));
    // Full-width digits and half-width kana must come through unchanged, neither normalised nor
    // dropped.
    ui::SetItemText(dialog, kEditB, "１２ｱ");
    EXPECT_EQ(Control<QLineEdit>(dialog, kEditB)->text(), Q("１２ｱ"));
    // Other controls take the text without a notification.
    Seen().commands.clear();
    ui::SetItemText(dialog, kPush, "Pushed");
    EXPECT_EQ(Control<QPushButton>(dialog, kPush)->text(), Q("Pushed"));
    // A notification sent late would still be in the queue, so the log is looked at after the
    // program has gone idle.
    Idle();
    EXPECT_EQ(Seen().commands, Log{});
  });
}

TEST_F(DesktopRules, TypingNotifiesEveryChange) {
  RunOnDesktop(kDialog, {}, [](ui::Window* dialog, qtui::DialogWidget*) {
    QLineEdit* edit = Control<QLineEdit>(dialog, kEditB);
    ClickOn(dialog, kEditB);
    QTest::keyClicks(edit, "ab");
    QTest::keyClick(edit, Qt::Key_Backspace);
    // An input method delivers its finished text in one event, so the two characters make one
    // change notification, where keyClicks makes one for each key.
    QInputMethodEvent composed;
    composed.setCommitString(Q("日本"));
    QCoreApplication::sendEvent(edit, &composed);
    // Typing "ab" gives "a" and then "ab", Backspace gives "a" again, and the committed text gives
    // "a日本". The two focus lines come from the click that moved the caret from edit A to edit B.
    EXPECT_EQ(Seen().commands,
              (Log{"20 killfocus", "21 setfocus", "21 change text=\"a\"", "21 change text=\"ab\"",
                   "21 change text=\"a\"", "21 change text=\"a日本\""}));
    EXPECT_EQ(ui::GetItemText(dialog, kEditB), "a日本");
    EXPECT_EQ(edit->text(), Q("a日本"));
  });
}

// A program that corrects what was typed (a number box that drops letters) shows its text.
TEST_F(DesktopRules, TextCorrectedByTheProgramWhileTypingIsShown) {
  Hooks hooks;
  hooks.command = [](ui::Window* dialog, const ui::Message& command) {
    // The hook also gets focus notifications and those of other controls, which have nothing to
    // correct.
    if (command.id != kEditB || command.notification != ui::Notification::Change) return;
    std::string digits = ui::GetItemText(dialog, kEditB);
    std::erase_if(digits, [](char c) { return c < '0' || c > '9'; });
    // Setting the text sends another change notification, which calls this hook again. Writing
    // just when the digits differ ends that: for "1x" the inner call finds "1" equal to its digits
    // and stops.
    if (digits != ui::GetItemText(dialog, kEditB)) ui::SetItemText(dialog, kEditB, digits);
  };
  RunOnDesktop(kDialog, hooks, [](ui::Window* dialog, qtui::DialogWidget*) {
    QLineEdit* edit = Control<QLineEdit>(dialog, kEditB);
    ClickOn(dialog, kEditB);
    Seen().commands.clear();
    QTest::keyClicks(edit, "1x2");
    // The third line is the program's own correction, sent from inside the handling of "1x". The
    // next key then gives "12" and not "1x2", so the edit box must have taken over the corrected
    // text before more is typed.
    EXPECT_EQ(Seen().commands, (Log{"21 change text=\"1\"", "21 change text=\"1x\"",
                                    "21 change text=\"1\"", "21 change text=\"12\""}));
    EXPECT_EQ(edit->text(), Q("12"));
  });
}

TEST_F(DesktopRules, FocusMovingAwayFromAnEditNotifiesItsLossFirst) {
  RunOnDesktop(kDialog, {}, [](ui::Window* dialog, qtui::DialogWidget*) {
    ClickOn(dialog, kEditB);
    EXPECT_EQ(Seen().commands, (Log{"20 killfocus", "21 setfocus"}));
    Seen().commands.clear();
    // Shift+Tab goes back through the template order, so from edit B it reaches edit A. The key
    // goes to whichever widget has the focus, as a real keyboard's would.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    EXPECT_EQ(Seen().commands, (Log{"21 killfocus", "20 setfocus"}));
    Seen().commands.clear();
    ClickOn(dialog, kPush);
    // A push button reports its click but not that it got the focus, so just the edit box's loss
    // comes before "10 clicked".
    EXPECT_EQ(Seen().commands, (Log{"20 killfocus", "10 clicked"}));
    Seen().commands.clear();
    // Between two controls that are not edit boxes nothing is said.
    Control<QWidget>(dialog, kGo)->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(Seen().commands, Log{});
    // The focus field is an index into the controls, not an id, and must be checked before it is
    // used as one. Setting the focus on the widget has to update this record too.
    ASSERT_GE(dialog->focus, 0);
    EXPECT_EQ(dialog->controls[dialog->focus].id, kGo);
  });
}

// ---------------------------------------------------------------------------------------------
// Enter, Esc and the close box

// Where the focus is when Enter is pressed: the key reaches the dialog through that widget.
struct EnterCase {
  // Becomes the last part of the test's name, so it must be unique among the cases and made of
  // letters and digits, with no spaces.
  const char* name;
  int focusId;  // 0: the dialog itself
  // Held as an int and cast back to Qt::Key at use. Qt has two codes: Key_Return for the main
  // keyboard and Key_Enter for the keypad.
  int key;
};

// Derives from DesktopRules so that its TearDown compares widgets and record after every case.
class EnterKey : public DesktopRules, public testing::WithParamInterface<EnterCase> {};

TEST_P(EnterKey, SendsTheDefaultButtonsIdAndClosesNothing) {
  const EnterCase& param = GetParam();
  RunOnDesktop(kDialog, {}, [&](ui::Window* dialog, qtui::DialogWidget* widget) {
    QWidget* target = widget;
    if (param.focusId != 0) {
      target = qttest::ControlWidget(dialog, param.focusId);
      target->setFocus(Qt::TabFocusReason);
    }
    // Moving the focus out of edit A has logged a killfocus by now. Emptying the log leaves just
    // what the Enter key causes.
    Seen().commands.clear();
    QTest::keyClick(target, static_cast<Qt::Key>(param.key));
    // The answer is 7 wherever the focus is. With the focus on the Push button it must not be "10
    // clicked", although a focused button might be expected to take the key itself.
    EXPECT_EQ(Seen().commands, (Log{"7 clicked"}));
    // A close requested through the event queue would take effect here, so the checks that the
    // dialog is still open come after it.
    Idle();
    EXPECT_TRUE(widget->isVisible());
    EXPECT_FALSE(dialog->ended);
  });
}

INSTANTIATE_TEST_SUITE_P(Focus, EnterKey,
                         testing::Values(EnterCase{"Dialog", 0, Qt::Key_Return},
                                         EnterCase{"Edit", kEditB, Qt::Key_Return},
                                         EnterCase{"Keypad", kEditB, Qt::Key_Enter},
                                         EnterCase{"CheckBox", kCheck, Qt::Key_Return},
                                         EnterCase{"Radio", kRadioA2, Qt::Key_Return},
                                         EnterCase{"List", kList, Qt::Key_Return},
                                         EnterCase{"OtherButton", kPush, Qt::Key_Return},
                                         EnterCase{"DefaultButton", kGo, Qt::Key_Return}),
                         [](const testing::TestParamInfo<EnterCase>& info) {
                           return info.param.name;
                         });

TEST_F(DesktopRules, EnterWithoutADefaultButtonIsCommandOne) {
  RunOnDesktop(kPlainDialog, {}, [](ui::Window* dialog, qtui::DialogWidget*) {
    QTest::keyClick(qttest::ControlWidget(dialog, kEditA), Qt::Key_Return);
    QTest::keyClick(qttest::ControlWidget(dialog, kPush), Qt::Key_Return);
    // Without a default button even a focused push button does not turn Enter into its own click:
    // both key presses give command 1, not 10. The absence of focus lines shows that keyClick
    // sends a key without moving the focus.
    EXPECT_EQ(Seen().commands, (Log{"1 clicked", "1 clicked"}));
  });
}

// Esc in the dialog, Esc in an edit box, the close box: command 2, and the dialog stays
// open and shown while its procedure does not end it.
struct CancelCase {
  const char* name;
  // Performs the input on the running dialog. A plain function pointer is enough because the
  // lambdas given below capture nothing.
  void (*act)(ui::Window* dialog, qtui::DialogWidget* widget);
};

class CancelInput : public DesktopRules, public testing::WithParamInterface<CancelCase> {};

TEST_P(CancelInput, SendsTwoAndOnlyEndDialogCloses) {
  // In this first run the harness does not answer command 2, so the dialog has to survive it.
  RunOnDesktop(kDialog, {}, [](ui::Window* dialog, qtui::DialogWidget* widget) {
    GetParam().act(dialog, widget);
    EXPECT_EQ(Seen().commands, (Log{"2 clicked"}));
    Idle();
    EXPECT_TRUE(widget->isVisible());
    EXPECT_FALSE(dialog->ended);
    EXPECT_EQ(ui::ActiveDialog(), dialog);
    // Still usable.
    ClickOn(dialog, kPush);
    // Looks at the last line because the click on Push can first log that edit A lost the focus.
    EXPECT_EQ(Seen().commands.back(), "10 clicked");
  });

  // The second run repeats the same input with a procedure that ends the dialog on command 2.
  Hooks ending;
  ending.endOnCancel = true;
  // Starts as true and is cleared by the last statement of the body, so a false value after the
  // run proves that the body got that far and was not cut off when the dialog ended.
  bool shownAfter = true;
  const int result = RunOnDesktop(kDialog, ending, [&](ui::Window* dialog, qtui::DialogWidget* w) {
    GetParam().act(dialog, w);
    EXPECT_TRUE(dialog->ended);
    shownAfter = false;
  });
  // The 2 comes from the procedure's EndDialog. The harness ends dialogs still open after the body
  // with -1, and that must not replace the result already given.
  EXPECT_EQ(result, 2);
  EXPECT_FALSE(shownAfter);
  EXPECT_EQ(ui::ActiveDialog(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Input, CancelInput,
    testing::Values(
        CancelCase{"EscInDialog",
                   [](ui::Window*, qtui::DialogWidget* widget) {
                     QTest::keyClick(widget, Qt::Key_Escape);
                   }},
        CancelCase{"EscInEdit",
                   [](ui::Window* dialog, qtui::DialogWidget*) {
                     QTest::keyClick(qttest::ControlWidget(dialog, kEditA), Qt::Key_Escape);
                   }},
        CancelCase{"EscInList",
                   [](ui::Window* dialog, qtui::DialogWidget*) {
                     QTest::keyClick(qttest::ControlWidget(dialog, kList), Qt::Key_Escape);
                   }},
        CancelCase{"CloseBox", [](ui::Window*, qtui::DialogWidget* widget) { widget->close(); }}),
    [](const testing::TestParamInfo<CancelCase>& info) { return info.param.name; });

// ---------------------------------------------------------------------------------------------
// Check boxes and radio buttons

TEST_F(DesktopRules, CheckBoxClickTogglesThenNotifies) {
  // Records what the widget shows at the moment of each notification. Looking after the clicks
  // would not tell whether the box was toggled before or after the program was told.
  std::vector<bool> shownAtCommand;
  Hooks hooks;
  hooks.command = [&](ui::Window* dialog, const ui::Message& command) {
    if (command.id == kCheck)
      shownAtCommand.push_back(Control<QCheckBox>(dialog, kCheck)->isChecked());
  };
  RunOnDesktop(kDialog, hooks, [](ui::Window* dialog, qtui::DialogWidget*) {
    ClickOn(dialog, kCheck);
    ClickOn(dialog, kCheck);
    QTest::keyClick(qttest::ControlWidget(dialog, kCheck), Qt::Key_Space);
    // Three toggles starting from unchecked give 1, 0, 1. The last comes from the Space key, which
    // must behave like a click.
    EXPECT_EQ(Seen().commands, (Log{"20 killfocus", "30 clicked checked=1", "30 clicked checked=0",
                                    "30 clicked checked=1"}));
    EXPECT_TRUE(ui::IsChecked(dialog, kCheck));
    EXPECT_TRUE(Control<QCheckBox>(dialog, kCheck)->isChecked());
  });
  EXPECT_EQ(shownAtCommand, (std::vector<bool>{true, false, true}));
}

TEST_F(DesktopRules, CheckStateSetByCodeIsShownAndSendsNothing) {
  RunOnDesktop(kDialog, {}, [](ui::Window* dialog, qtui::DialogWidget*) {
    ui::SetChecked(dialog, kCheck, true);
    ui::SetChecked(dialog, kRadioA2, true);
    EXPECT_TRUE(Control<QCheckBox>(dialog, kCheck)->isChecked());
    EXPECT_TRUE(Control<QRadioButton>(dialog, kRadioA2)->isChecked());
    ui::SetChecked(dialog, kCheck, false);
    EXPECT_FALSE(Control<QCheckBox>(dialog, kCheck)->isChecked());
    // Gives a late notification time to arrive. A program that sets its check marks from a command
    // would otherwise be told of its own change.
    Idle();
    EXPECT_EQ(Seen().commands, Log{});
  });
}

TEST_F(DesktopRules, RadioClickUnchecksTheRestOfItsGroupOnly) {
  RunOnDesktop(kDialog, {}, [](ui::Window* dialog, qtui::DialogWidget*) {
    ui::SetChecked(dialog, kRadioA1, true);
    ui::SetChecked(dialog, kRadioB1, true);
    ui::SetChecked(dialog, kCheck, true);
    ClickOn(dialog, kRadioA2);
    // The second click reaches a button that is already on.
    ClickOn(dialog, kRadioA2);  // checked already: stays checked, still reported
    EXPECT_EQ(Seen().commands,
              (Log{"20 killfocus", "41 clicked checked=1", "41 clicked checked=1"}));
    // A1 goes off because A2 was clicked. B1 and the check box keep the marks set above, since the
    // group ends where the next group start begins. B2 was never set. Both the record and the
    // widget are checked for each.
    const std::array<std::pair<int, bool>, 5> expected = {
        {{kRadioA1, false}, {kRadioA2, true}, {kRadioB1, true}, {kRadioB2, false}, {kCheck, true}}};
    for (const auto& [id, checked] : expected) {
      EXPECT_EQ(ui::IsChecked(dialog, id), checked) << id;
      EXPECT_EQ(Control<QAbstractButton>(dialog, id)->isChecked(), checked) << id;
    }
    Seen().commands.clear();
    // The same from the other side: clicking B2 clears B1 and leaves A2 in the first group alone.
    ClickOn(dialog, kRadioB2);
    EXPECT_EQ(Seen().commands, (Log{"43 clicked checked=1"}));
    EXPECT_FALSE(ui::IsChecked(dialog, kRadioB1));
    EXPECT_TRUE(ui::IsChecked(dialog, kRadioA2));
  });
}

// ---------------------------------------------------------------------------------------------
// List boxes

TEST_F(DesktopRules, ListSelectionByTheUserNotifies) {
  Hooks hooks;
  // The lists are filled while the dialog is being initialised, so the lines must reach the
  // widgets without any help from the body.
  hooks.init = [](ui::Window* dialog) {
    FillList(dialog, kList);
    FillList(dialog, kQuietList);
  };
  RunOnDesktop(kDialog, hooks, [](ui::Window* dialog, qtui::DialogWidget*) {
    QListWidget* list = Control<QListWidget>(dialog, kList);
    ASSERT_EQ(list->count(), 5);
    EXPECT_EQ(list->item(3)->text(), Q("three"));
    ClickLine(list, 2);
    QTest::keyClick(list, Qt::Key_Down);
    // The click selects row 2 and the Down key moves to row 3, with one notification for each. The
    // killfocus is from edit A, which had the focus at the start.
    EXPECT_EQ(Seen().commands, (Log{"20 killfocus", "50 selchange sel=2", "50 selchange sel=3"}));
    EXPECT_EQ(ui::ListSelection(dialog, kList), 3);
    // Without the notify style the selection changes silently.
    Seen().commands.clear();
    ClickLine(Control<QListWidget>(dialog, kQuietList), 4);
    EXPECT_EQ(Seen().commands, Log{});
    // The record follows the user's click even though the program is not told about it.
    EXPECT_EQ(ui::ListSelection(dialog, kQuietList), 4);
  });
}

TEST_F(DesktopRules, ListSelectByCodeIsShownAndSendsNothing) {
  Hooks hooks;
  hooks.init = [](ui::Window* dialog) { FillList(dialog, kList); };
  RunOnDesktop(kDialog, hooks, [](ui::Window* dialog, qtui::DialogWidget*) {
    QListWidget* list = Control<QListWidget>(dialog, kList);
    ui::ListSelect(dialog, kList, 1);
    ASSERT_EQ(list->selectedItems().size(), 1);
    EXPECT_EQ(list->selectedItems().front(), list->item(1));
    // Selecting -1 takes the selection away.
    ui::ListSelect(dialog, kList, -1);
    EXPECT_TRUE(list->selectedItems().isEmpty());
    // Selects the last line and then empties the list, to show that the old selection does not
    // come back: the line added next is unselected, and the record says -1.
    ui::ListSelect(dialog, kList, 4);
    ui::ListClear(dialog, kList);
    EXPECT_EQ(list->count(), 0);
    ui::ListAdd(dialog, kList, "again");
    EXPECT_EQ(list->count(), 1);
    EXPECT_TRUE(list->selectedItems().isEmpty());
    EXPECT_EQ(ui::ListSelection(dialog, kList), -1);
    Idle();
    EXPECT_EQ(Seen().commands, Log{});
    // After the program's selection, a person's click on another line still notifies.
    ui::ListAdd(dialog, kList, "more");
    ui::ListSelect(dialog, kList, 1);
    ClickLine(list, 0);
    EXPECT_EQ(Seen().commands, (Log{"20 killfocus", "50 selchange sel=0"}));
  });
}

// A program may answer a selection with its own (a line it does not allow): the list shows
// the program's line, not the one clicked.
TEST_F(DesktopRules, SelectionMadeByTheProgramInItsNotificationIsShown) {
  Hooks hooks;
  hooks.init = [](ui::Window* dialog) { FillList(dialog, kList); };
  hooks.command = [](ui::Window* dialog, const ui::Message& command) {
    if (command.id == kList && ui::ListSelection(dialog, kList) == 4)
      ui::ListSelect(dialog, kList, 3);
  };
  RunOnDesktop(kDialog, hooks, [](ui::Window* dialog, qtui::DialogWidget*) {
    QListWidget* list = Control<QListWidget>(dialog, kList);
    ClickLine(list, 4);
    EXPECT_EQ(ui::ListSelection(dialog, kList), 3);
    ASSERT_EQ(list->selectedItems().size(), 1);
    EXPECT_EQ(list->row(list->selectedItems().front()), 3);
  });
}

// Moving the focus into a list box selects nothing: the first click on any line, line 0
// included, is the user's selection and is reported.
TEST_F(DesktopRules, FocusIntoAListSelectsNothing) {
  Hooks hooks;
  hooks.init = [](ui::Window* dialog) { FillList(dialog, kList); };
  RunOnDesktop(kDialog, hooks, [](ui::Window* dialog, qtui::DialogWidget*) {
    QListWidget* list = Control<QListWidget>(dialog, kList);
    Control<QWidget>(dialog, kRadioB2)->setFocus(Qt::TabFocusReason);
    // The list follows radio button B2 in the template, so one Tab leads from there into it.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), list);
    // Just edit A's loss of the focus is logged. A selchange here would mean that arriving by
    // keyboard had picked a line.
    EXPECT_EQ(Seen().commands, (Log{"20 killfocus"}));
    EXPECT_EQ(ui::ListSelection(dialog, kList), -1);
    ClickLine(list, 0);
    EXPECT_EQ(Seen().commands, (Log{"20 killfocus", "50 selchange sel=0"}));
  });
}

// ---------------------------------------------------------------------------------------------
// Disabled controls

TEST_F(DesktopRules, DisabledControlsTakeNoInput) {
  Hooks hooks;
  hooks.init = [](ui::Window* dialog) {
    FillList(dialog, kList);
    // Disabled during initialisation, so the widgets have to show this state from the start. One
    // control of each kind is covered, and edit A stays enabled and keeps the focus.
    for (const int id : {kEditB, kCheck, kRadioA2, kList, kPush}) ui::EnableItem(dialog, id, false);
  };
  RunOnDesktop(kDialog, hooks, [](ui::Window* dialog, qtui::DialogWidget*) {
    for (const int id : {kEditB, kCheck, kRadioA2, kList, kPush}) {
      EXPECT_FALSE(qttest::ControlWidget(dialog, id)->isEnabled()) << id;
      // Clicks that must do nothing. Not even a killfocus for edit A may follow, because a
      // disabled control does not take the focus.
      ClickOn(dialog, id);
    }
    // Sent straight to the disabled edit box, whatever has the focus, so the box itself has to
    // refuse the key.
    QTest::keyClicks(qttest::ControlWidget(dialog, kEditB), "x");
    ClickLine(Control<QListWidget>(dialog, kList), 1);
    EXPECT_EQ(Seen().commands, Log{});
    EXPECT_EQ(ui::GetItemText(dialog, kEditB), "");
    EXPECT_FALSE(ui::IsChecked(dialog, kCheck));
    EXPECT_FALSE(ui::IsChecked(dialog, kRadioA2));
    EXPECT_EQ(ui::ListSelection(dialog, kList), -1);
    // Enabled again, they work.
    ui::EnableItem(dialog, kCheck, true);
    ClickOn(dialog, kCheck);
    // Edit A loses the focus only now, which confirms that it kept it through all the clicks
    // above.
    EXPECT_EQ(Seen().commands, (Log{"20 killfocus", "30 clicked checked=1"}));
  });
}

// ---------------------------------------------------------------------------------------------
// Child windows

const std::array kChildControls = {
    ControlTemplate{kPush, ControlKind::Button, "Push", 200, 5, 40, 14},
};
const ui::DialogTemplate kChildDialog{902, "child", "font", 9, 250, 100, kChildControls};

// The position and size are in pixels: the widget's geometry is expected to be exactly these
// numbers.
constexpr int kChildX = 10, kChildY = 12, kChildWidth = 200, kChildHeight = 120;
// Blue is the child's background and red is what the tests draw on it, so one pixel tells whether
// a place was erased or kept.
constexpr uint32_t kBlue = ui::Rgb(0, 0, 255), kRed = ui::Rgb(220, 20, 30);

// With bars set, both scroll bars are present and take their room from the given size, so the
// client area is smaller than 200 by 120. Without them the client area is the whole child.
ui::ChildWindowSpec ChildLayout(bool bars) {
  ui::ChildWindowSpec layout;
  layout.className = "child";
  layout.x = kChildX;
  layout.y = kChildY;
  layout.width = kChildWidth;
  layout.height = kChildHeight;
  layout.horizontalScrollBar = bars;
  layout.verticalScrollBar = bars;
  layout.background = kBlue;
  return layout;
}

// The child's client area as the widget shows it, against its surface; empty when equal.
std::string SurfaceDifference(ui::Window* child, const QImage& shown, QPoint origin) {
  const ui::Surface& surface = child->surface;
  for (int y = 0; y < surface.height; ++y) {
    for (int x = 0; x < surface.width; ++x) {
      // The origin is where the child's top left corner lies in the image: 0,0 when the child
      // itself was grabbed, 10,12 when the whole dialog was.
      const QRgb pixel = shown.pixel(origin.x() + x, origin.y() + y);
      // The top byte is set on both sides, so just the colour is compared and not the alpha, which
      // a grabbed image and a surface may hold differently.
      if ((pixel | 0xFF000000u) != (surface.At(x, y) | 0xFF000000u)) {
        // Stops at the first difference, going row by row, and gives both colours in hexadecimal.
        return "pixel " + std::to_string(x) + "," + std::to_string(y) + " shows " +
               QString::number(pixel, 16).toStdString() + ", surface holds " +
               QString::number(surface.At(x, y), 16).toStdString();
      }
    }
  }
  return {};
}

TEST_F(DesktopRules, ChildShowsItsSurface) {
  ui::Window* child = nullptr;
  Hooks hooks;
  // The child is created in the init hook, which runs before the body, so the pointer is set by
  // the time the body uses it.
  hooks.init = [&](ui::Window* dialog) { child = qttest::AddChild(dialog, ChildLayout(false)); };
  RunOnDesktop(kChildDialog, hooks, [&](ui::Window*, qtui::DialogWidget* widget) {
    qtui::ChildWidget* childWidget = qttest::ChildWidgetOf(child);
    ASSERT_NE(childWidget, nullptr);
    EXPECT_TRUE(childWidget->isVisible());
    EXPECT_EQ(childWidget->geometry(), QRect(kChildX, kChildY, kChildWidth, kChildHeight));
    // Counted before the drawing, so that the check below covers just what the drawing causes, not
    // the paint at the first show.
    const int paints = Seen().childPaints;
    {
      // The inner block ends the drawing context before the result is looked at.
      ui::WindowContext dc(child);
      dc.FillRect({2, 3, 40, 30}, kRed);
      dc.SetPenColour(ui::Rgb(0, 200, 0));
      dc.MoveTo(0, 60);
      dc.LineTo(kChildWidth, 90);
      // This operation inverts what is already there, so the ellipse depends on the pixels beneath
      // it. Showing it correctly takes a faithful copy of the surface.
      dc.SetRasterOp(ui::RasterOp::Not);
      dc.Ellipse(20, 10, 120, 110);
    }
    // Confirms that the drawing reached the surface before the widget is compared with it. The
    // point 10,10 lies in the red rectangle and left of the ellipse, which starts at x 20, so it
    // was not inverted.
    ASSERT_EQ(child->surface.At(10, 10), kRed);
    Idle();
    EXPECT_EQ(Seen().childPaints, paints) << "drawing outside a paint causes no paint";
    EXPECT_EQ(SurfaceDifference(child, childWidget->grab().toImage(), {0, 0}), "");
    // Grabbing the dialog also checks that the child appears at its place within it.
    EXPECT_EQ(SurfaceDifference(child, widget->grab().toImage(), {kChildX, kChildY}), "");
  });
}

TEST_F(DesktopRules, ChildPaintsWhenFirstShownThenOnlyWhenInvalidated) {
  ui::Window* child = nullptr;
  // Stays -1 if the command hook does not run, so a click that is lost cannot look like a correct
  // count.
  int paintsInCommand = -1;
  Hooks hooks;
  hooks.init = [&](ui::Window* dialog) {
    child = qttest::AddChild(dialog, ChildLayout(true), /*show=*/false);
    // Invalidated while still hidden. The body checks that no paint comes of it until the child is
    // shown.
    ui::Invalidate(child, nullptr, true);
  };
  hooks.command = [&](ui::Window*, const ui::Message& command) {
    if (command.id != kPush) return;
    ui::Invalidate(child, nullptr, false);
    // Taken straight after the invalidation, inside the command, to catch a paint sent at once.
    paintsInCommand = Seen().childPaints;
  };
  RunOnDesktop(kChildDialog, hooks, [&](ui::Window* dialog, qtui::DialogWidget* widget) {
    qtui::ChildWidget* childWidget = qttest::ChildWidgetOf(child);
    EXPECT_FALSE(childWidget->isVisible());
    EXPECT_EQ(Seen().childPaints, 0) << "a hidden window is not painted";
    ui::ShowWindow(child);
    EXPECT_TRUE(childWidget->isVisible());
    EXPECT_EQ(Seen().childPaints, 0) << "paints wait until the program is idle";
    Idle();
    EXPECT_EQ(Seen().childPaints, 1);
    // The desktop redrawing the widget is not the program's paint.
    childWidget->update();
    // In Qt, repaint draws at once, while update queues a redraw. Both, and the grabs, must be
    // served from the surface without asking the program to paint.
    childWidget->repaint();
    widget->repaint();
    childWidget->grab();
    widget->grab();
    Idle();
    EXPECT_EQ(Seen().childPaints, 1);
    // Two invalidations before the program is idle make one paint.
    ui::Invalidate(child, nullptr, false);
    ui::Invalidate(child, nullptr, true);
    EXPECT_EQ(Seen().childPaints, 1);
    Idle();
    EXPECT_EQ(Seen().childPaints, 2);
    ClickOn(dialog, kPush);
    // The count was 2 before the click, so 2 seen inside the hook means that the paint was put
    // off. It arrives at the next Idle and makes 3.
    EXPECT_EQ(paintsInCommand, 2) << "no paint while the command runs";
    Idle();
    EXPECT_EQ(Seen().childPaints, 3);
    // A second Idle with nothing invalidated: the paint just delivered must not have caused
    // another.
    Idle();
    EXPECT_EQ(Seen().childPaints, 3);
  });
}

TEST_F(DesktopRules, InvalidatingWithEraseShowsTheBackgroundThere) {
  ui::Window* child = nullptr;
  Hooks hooks;
  hooks.init = [&](ui::Window* dialog) { child = qttest::AddChild(dialog, ChildLayout(false)); };
  RunOnDesktop(kChildDialog, hooks, [&](ui::Window*, qtui::DialogWidget*) {
    {
      ui::WindowContext dc(child);
      dc.FillRect({0, 0, 40, 40}, kRed);
    }
    // A quarter of the 40 by 40 red square. This test has no paint hook, so nothing draws over the
    // erased part.
    const ui::Rect area{0, 0, 20, 20};
    ui::Invalidate(child, &area, true);
    Idle();
    const QImage shown = qttest::ChildWidgetOf(child)->grab().toImage();
    // The point 5,5 lies in the erased area and shows the background; 30,30 lies in the red square
    // outside it and must be kept.
    EXPECT_EQ(shown.pixel(5, 5) | 0xFF000000u, kBlue);
    EXPECT_EQ(shown.pixel(30, 30) | 0xFF000000u, kRed);
    EXPECT_EQ(SurfaceDifference(child, shown, {0, 0}), "");
  });
}

TEST_F(DesktopRules, MouseReachesTheChildInClientPixelsAndOnlyInside) {
  ui::Window* child = nullptr;
  Hooks hooks;
  hooks.init = [&](ui::Window* dialog) { child = qttest::AddChild(dialog, ChildLayout(true)); };
  RunOnDesktop(kChildDialog, hooks, [&](ui::Window*, qtui::DialogWidget*) {
    QWidget* area = qttest::ChildWidgetOf(child);
    const ui::Size client = ui::ClientSize(child);
    // Makes sure that the bars do take up room. The checks further down rely on there being places
    // inside the child but outside its client area.
    ASSERT_LT(client.width, kChildWidth);
    Seen().child.clear();
    QTest::mousePress(area, Qt::LeftButton, {}, {7, 9});
    QTest::mouseMove(area, {20, 30});
    QTest::mouseRelease(area, Qt::LeftButton, {}, {21, 31});
    EXPECT_EQ(Seen().child, (Log{"down 7,9", "move 20,30", "up 21,31"}));
    // A drag that leaves the client area: nothing outside it is seen, the release included.
    Seen().child.clear();
    // Starts on the last pixel that still belongs to the client area, at its bottom right. The
    // moves go past the right edge and then past the left one, so just the press is logged.
    QTest::mousePress(area, Qt::LeftButton, {}, {client.width - 1, client.height - 1});
    QTest::mouseMove(area, {client.width + 40, 20});
    QTest::mouseMove(area, {-3, 20});
    QTest::mouseRelease(area, Qt::LeftButton, {}, {client.width + 2, client.height + 2});
    EXPECT_EQ(Seen().child, (Log{"down " + std::to_string(client.width - 1) + "," +
                                 std::to_string(client.height - 1)}));
    // The corner between the scroll bars is not client area either.
    Seen().child.clear();
    // Two pixels in from the child's bottom right corner, which is inside the widget but below one
    // bar and beside the other.
    QTest::mouseClick(area, Qt::LeftButton, {}, {kChildWidth - 2, kChildHeight - 2});
    EXPECT_EQ(Seen().child, Log{});
  });
}

TEST_F(DesktopRules, PointerMovesWithoutAButtonReachTheChild) {
  ui::Window* child = nullptr;
  Hooks hooks;
  hooks.init = [&](ui::Window* dialog) { child = qttest::AddChild(dialog, ChildLayout(false)); };
  RunOnDesktop(kChildDialog, hooks, [&](ui::Window*, qtui::DialogWidget*) {
    QWidget* area = qttest::ChildWidgetOf(child);
    Seen().child.clear();
    // Built by hand so that it clearly carries no button. The widget has to pass it on as a plain
    // move, not just the moves of a drag.
    QMouseEvent move(QEvent::MouseMove, QPointF(33, 44), area->mapToGlobal(QPointF(33, 44)),
                     Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(area, &move);
    EXPECT_EQ(Seen().child, (Log{"move 33,44"}));
  });
}

// ---------------------------------------------------------------------------------------------
// Scroll bars

QScrollBar* BarOf(ui::Window* child, ui::ScrollBar bar) {
  qtui::ChildWidget* widget = qttest::ChildWidgetOf(child);
  return widget ? widget->Bar(bar) : nullptr;
}

// Where a part of a scroll bar (an arrow, a page area, the thumb) lies, as its style draws it.
QRect PartOf(QScrollBar* bar, QStyle::SubControl part) {
  // Fills in the style option by hand because QScrollBar's own initStyleOption is protected. The
  // values must match the bar's, since the style works out the place of the thumb and page areas
  // from them.
  QStyleOptionSlider option;
  option.initFrom(bar);
  option.subControls = QStyle::SC_All;
  option.orientation = bar->orientation();
  option.minimum = bar->minimum();
  option.maximum = bar->maximum();
  option.sliderPosition = bar->sliderPosition();
  option.sliderValue = bar->value();
  option.singleStep = bar->singleStep();
  option.pageStep = bar->pageStep();
  option.upsideDown = false;
  // Styles look at this state flag as well as at the orientation, so a horizontal bar has to set
  // both.
  if (bar->orientation() == Qt::Horizontal) option.state |= QStyle::State_Horizontal;
  return bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, part, bar);
}

void ClickPart(QScrollBar* bar, QStyle::SubControl part) {
  const QRect rect = PartOf(bar, part);
  // A page area is empty when the thumb rests against that end of the bar, so a test has to choose
  // a position with room on the side it clicks.
  ASSERT_FALSE(rect.isEmpty()) << part;
  QTest::mouseClick(bar, Qt::LeftButton, {}, rect.center());
}

// The numbers in info are the minimum, the maximum, the page and the position, in that order.
struct RangeCase {
  ui::ScrollInfo info;
  bool enabled;
};

TEST_F(DesktopRules, ScrollBarsShowTheProgramsRangeAndAreDisabledWhenAllFits) {
  const std::array cases = {
      RangeCase{{0, 99, 10, 5}, true},  RangeCase{{0, 9, 10, 0}, false},
      RangeCase{{0, 10, 10, 1}, true},  RangeCase{{0, 10, 11, 0}, false},
      RangeCase{{20, 40, 0, 25}, true}, RangeCase{{0, 0, 0, 0}, false},
      RangeCase{{0, 0, 1, 0}, false},
  };
  ui::Window* child = nullptr;
  Hooks hooks;
  hooks.init = [&](ui::Window* dialog) { child = qttest::AddChild(dialog, ChildLayout(true)); };
  RunOnDesktop(kChildDialog, hooks, [&](ui::Window*, qtui::DialogWidget*) {
    QScrollBar* vertical = BarOf(child, ui::ScrollBar::Vertical);
    QScrollBar* horizontal = BarOf(child, ui::ScrollBar::Horizontal);
    ASSERT_NE(vertical, nullptr);
    ASSERT_NE(horizontal, nullptr);
    // The bars take their room from the client area.
    const ui::Size client = ui::ClientSize(child);
    // The vertical bar is as tall as the client area and the horizontal one as wide, which leaves
    // a free corner where they would meet.
    EXPECT_EQ(vertical->geometry(),
              QRect(client.width, 0, kChildWidth - client.width, client.height));
    EXPECT_EQ(horizontal->geometry(),
              QRect(0, client.height, client.width, kChildHeight - client.height));
    EXPECT_EQ(kChildWidth - client.width, ui::SystemMetric(ui::Metric::VerticalScrollBarWidth));
    for (const RangeCase& c : cases) {
      const std::string name = std::to_string(c.info.min) + ".." + std::to_string(c.info.max) +
                               " page " + std::to_string(c.info.page);
      for (const ui::ScrollBar which : {ui::ScrollBar::Vertical, ui::ScrollBar::Horizontal}) {
        ui::SetScrollInfo(child, which, c.info, true);
        QScrollBar* bar = BarOf(child, which);
        EXPECT_TRUE(bar->isVisible()) << name;
        EXPECT_EQ(bar->isEnabled(), c.enabled) << name;
        // For a disabled bar the numbers held by the Qt widget are not compared.
        if (!c.enabled) continue;
        // The program's maximum is the last line, while Qt's is the last position the thumb can
        // take. For 0 to 99 with a page of 10 that is 99 - 9 = 90. A page of 0 takes nothing off,
        // so 20 to 40 keeps its maximum of 40, and its page step is 1.
        const int pageRoom = std::max(c.info.page - 1, 0);
        EXPECT_EQ(bar->minimum(), c.info.min) << name;
        EXPECT_EQ(bar->maximum(), c.info.max - pageRoom) << name;
        EXPECT_EQ(bar->pageStep(), std::max(c.info.page, 1)) << name;
        EXPECT_EQ(bar->value(), c.info.position) << name;
      }
    }
  });
}

TEST_F(DesktopRules, ScrollBarInputRequestsAndOnlyTheProgramMovesThePosition) {
  ui::Window* child = nullptr;
  bool follow = false;  // the program moves by a line or a page when asked
  Hooks hooks;
  hooks.init = [&](ui::Window* dialog) {
    child = qttest::AddChild(dialog, ChildLayout(true));
    // Position 40 lies well inside 0 to 90, so there is a page area on both sides of the thumb to
    // click on. The horizontal bar's ten lines fit its page, so it starts out disabled.
    ui::SetScrollInfo(child, ui::ScrollBar::Vertical, {0, 99, 10, 40}, true);
    ui::SetScrollInfo(child, ui::ScrollBar::Horizontal, {0, 9, 10, 0}, true);
  };
  hooks.child = [&](ui::Window* window, const ui::Message& message) {
    // While follow is false the requests are logged but not acted on, which is how the test shows
    // that the bar does not move by itself.
    if (!follow || message.type != ui::MessageType::VScroll) return;
    ui::ScrollInfo info = ui::GetScrollInfo(window, ui::ScrollBar::Vertical);
    if (message.request == ui::ScrollRequest::LineDown) info.position += 1;
    if (message.request == ui::ScrollRequest::PageDown) info.position += info.page;
    ui::SetScrollInfo(window, ui::ScrollBar::Vertical, info, true);
  };
  RunOnDesktop(kChildDialog, hooks, [&](ui::Window*, qtui::DialogWidget*) {
    QScrollBar* bar = BarOf(child, ui::ScrollBar::Vertical);
    Seen().child.clear();
    ClickPart(bar, QStyle::SC_ScrollBarAddLine);
    ClickPart(bar, QStyle::SC_ScrollBarSubLine);
    ClickPart(bar, QStyle::SC_ScrollBarAddPage);
    ClickPart(bar, QStyle::SC_ScrollBarSubPage);
    Idle();
    // One request for each click, in order. The bar stays at 40 in all three places that hold the
    // position: the widget's value, its slider and the program's record.
    EXPECT_EQ(Seen().child, (Log{"v linedown", "v lineup", "v pagedown", "v pageup"}));
    EXPECT_EQ(bar->value(), 40);
    EXPECT_EQ(bar->sliderPosition(), 40);
    EXPECT_EQ(ui::GetScrollInfo(child, ui::ScrollBar::Vertical).position, 40);

    // Dragging the thumb reports where it is; let go, it returns to the program's position.
    Seen().child.clear();
    // Found anew from the style, since the thumb's place depends on the range and the size of the
    // bar.
    const QPoint thumb = PartOf(bar, QStyle::SC_ScrollBarSlider).center();
    QTest::mousePress(bar, Qt::LeftButton, {}, thumb);
    QTest::mouseMove(bar, thumb + QPoint(0, 12));
    QTest::mouseRelease(bar, Qt::LeftButton, {}, thumb + QPoint(0, 12));
    Idle();
    ASSERT_EQ(Seen().child.size(), 2u) << testing::PrintToString(Seen().child);
    EXPECT_EQ(Seen().child[0].substr(0, 8), "v track ");
    EXPECT_EQ(Seen().child[1].substr(0, 11), "v position ");
    // The text after the eleven characters of "v position " is the number. How far 12 pixels reach
    // depends on the height of the bar, so the test asks just that it lies beyond 40.
    EXPECT_GT(std::stoi(Seen().child[1].substr(11)), 40);
    EXPECT_EQ(bar->value(), 40);
    EXPECT_EQ(bar->sliderPosition(), 40);

    // A program that moves: the bar shows each of its positions.
    follow = true;
    ClickPart(bar, QStyle::SC_ScrollBarAddLine);
    // The hook adds one line to 40.
    EXPECT_EQ(bar->value(), 41);
    ClickPart(bar, QStyle::SC_ScrollBarAddPage);
    // The hook adds the page of 10 to 41. The bar must show 51 and must not add a page of its own.
    EXPECT_EQ(bar->value(), 51);
    // A position set without any input, from outside a scroll message, has to show as well.
    ui::SetScrollInfo(child, ui::ScrollBar::Vertical, {0, 99, 10, 7}, true);
    EXPECT_EQ(bar->value(), 7);

    // A disabled bar takes no clicks; enabled, it speaks for its own direction.
    Seen().child.clear();
    QScrollBar* across = BarOf(child, ui::ScrollBar::Horizontal);
    // Aims three pixels from the right end by hand, where the arrow would be.
    QTest::mouseClick(across, Qt::LeftButton, {}, {across->width() - 3, across->height() / 2});
    EXPECT_EQ(Seen().child, Log{});
    ui::SetScrollInfo(child, ui::ScrollBar::Horizontal, {0, 30, 10, 0}, true);
    ClickPart(across, QStyle::SC_ScrollBarAddLine);
    EXPECT_EQ(Seen().child, (Log{"h linedown"}));
    // The program still follows requests here, but its hook acts just on vertical ones, so the
    // horizontal bar stays at 0.
    EXPECT_EQ(across->value(), 0);
  });
}

// The wheel sends the scroll bars' line requests: three a notch, sideways with Shift, and
// nothing for a direction without a bar.
TEST_F(DesktopRules, WheelSendsThreeLineRequestsANotch) {
  ui::Window* child = nullptr;
  Hooks hooks;
  hooks.init = [&](ui::Window* dialog) { child = qttest::AddChild(dialog, ChildLayout(true)); };
  RunOnDesktop(kChildDialog, hooks, [&](ui::Window*, qtui::DialogWidget*) {
    QWidget* widget = qttest::ChildWidgetOf(child);
    // Sends one wheel event over the client area. Qt counts an ordinary notch as an angle of 120,
    // with negative values for turning towards the user, which scrolls down.
    const auto turn = [&](int angle, Qt::KeyboardModifiers modifiers) {
      const QPointF at(20, 20);
      QWheelEvent wheel(at, widget->mapToGlobal(at), QPoint(), QPoint(0, angle), Qt::NoButton,
                        modifiers, Qt::NoScrollPhase, false);
      QCoreApplication::sendEvent(widget, &wheel);
    };
    Seen().child.clear();
    turn(-120, Qt::NoModifier);
    EXPECT_EQ(Seen().child, (Log{"v linedown", "v linedown", "v linedown"}));
    Seen().child.clear();
    turn(120, Qt::ShiftModifier);
    EXPECT_EQ(Seen().child, (Log{"h lineup", "h lineup", "h lineup"}));
    Seen().child.clear();
    turn(60, Qt::NoModifier);  // half a notch waits for the other half
    EXPECT_EQ(Seen().child, Log{});
    // The two halves of 60 add up to one full notch, so all three requests come with the second
    // event.
    turn(60, Qt::NoModifier);
    EXPECT_EQ(Seen().child, (Log{"v lineup", "v lineup", "v lineup"}));
  });
  Hooks barless;
  // A second run with a child that has no bars. The hook replaces the child pointer, since the
  // child of the first run went with its dialog.
  barless.init = [&](ui::Window* dialog) { child = qttest::AddChild(dialog, ChildLayout(false)); };
  RunOnDesktop(kChildDialog, barless, [&](ui::Window*, qtui::DialogWidget*) {
    QWidget* widget = qttest::ChildWidgetOf(child);
    Seen().child.clear();
    QWheelEvent wheel(QPointF(5, 5), widget->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(widget, &wheel);
    EXPECT_EQ(Seen().child, Log{});
  });
}

// ---------------------------------------------------------------------------------------------
// Message boxes and the file dialog

// The prompt now shown over the dialog, found from a timer while it runs modally.
template <typename T>
T* ShownPrompt() {
  // The active modal widget is the usual answer. The search through the visible top-level windows
  // covers a prompt that is open but is not reported as the active one.
  if (auto* modal = qobject_cast<T*>(QApplication::activeModalWidget())) return modal;
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (auto* found = qobject_cast<T*>(widget); found && found->isVisible()) return found;
  }
  return nullptr;
}

// Runs `inspect` on the prompt that `ask` opens, from inside its modal loop.
template <typename T>
void WhileShown(const std::function<void(T*)>& inspect, const std::function<void()>& ask) {
  bool inspected = false;
  // Queued before ask is called, because ask does not return until the prompt is closed. The timer
  // then fires from the prompt's own event loop.
  QTimer::singleShot(0, [&] {
    T* prompt = ShownPrompt<T>();
    // Set before the prompt is checked, so the expectation at the end is about the timer alone; a
    // missing prompt has its own failure message.
    inspected = true;
    if (prompt == nullptr) {
      ADD_FAILURE() << "no prompt shown";
      return;
    }
    inspect(prompt);
    // A prompt left open would keep ask from returning and so hang the test.
    if (prompt->isVisible()) prompt->reject();  // whatever the inspection left open
  });
  ask();
  EXPECT_TRUE(inspected);
}

// One message box to show, the button texts it must have, the button to press and the answer that
// press must give. The text to press has to be one of the texts listed, or nothing is clicked and
// the box is rejected by WhileShown.
struct BoxCase {
  const char* name;
  ui::Buttons buttons;
  ui::Icon icon;
  std::vector<const char*> texts;
  const char* press;
  ui::Answer answer;
};

class MessageBoxes : public DesktopRules, public testing::WithParamInterface<BoxCase> {};

TEST_P(MessageBoxes, ShowExactlyTheGivenButtonsCaptionAndIcon) {
  const BoxCase& param = GetParam();
  // Stays empty if the box is never asked, which differs from every expected answer.
  std::optional<ui::Answer> answer;
  RunOnDesktop(kDialog, {}, [&](ui::Window* dialog, qtui::DialogWidget* widget) {
    WhileShown<QMessageBox>(
        [&](QMessageBox* box) {
          EXPECT_EQ(box->windowTitle(), Q("FindBlank()"));
          EXPECT_EQ(box->text(), Q("ありません\n２行目"));
          // An error box shows Qt's critical icon; without an icon of its own the box must show
          // none.
          EXPECT_EQ(box->icon(),
                    param.icon == ui::Icon::Error ? QMessageBox::Critical : QMessageBox::NoIcon);
          EXPECT_EQ(box->parentWidget(), widget);
          EXPECT_TRUE(box->isModal());
          QStringList shown, wanted;
          for (QAbstractButton* button : box->buttons()) shown << button->text();
          for (const char* text : param.texts) wanted << Q(text);
          // Sorted on both sides because the order of the buttons is up to the style. The check is
          // for exactly these texts, with none missing and none extra.
          shown.sort();
          wanted.sort();
          EXPECT_EQ(shown, wanted);
          for (QAbstractButton* button : box->buttons()) {
            // The button is found by the text a person would read, so the answer is tied to the
            // label and not to the button's position.
            if (button->text() == Q(param.press)) QTest::mouseClick(button, Qt::LeftButton);
          }
        },
        [&] {
          answer = ui::MessageBox(dialog, "ありません\n２行目", "FindBlank()", param.buttons,
                                  param.icon);
        });
  });
  EXPECT_EQ(answer, param.answer);
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, MessageBoxes,
    testing::Values(BoxCase{"Ok", ui::Buttons::Ok, ui::Icon::None, {"OK"}, "OK", ui::Answer::Ok},
                    BoxCase{
                        "OkError", ui::Buttons::Ok, ui::Icon::Error, {"OK"}, "OK", ui::Answer::Ok},
                    BoxCase{"OkCancelOk",
                            ui::Buttons::OkCancel,
                            ui::Icon::None,
                            {"OK", "キャンセル"},
                            "OK",
                            ui::Answer::Ok},
                    BoxCase{"OkCancelCancel",
                            ui::Buttons::OkCancel,
                            ui::Icon::Error,
                            {"OK", "キャンセル"},
                            "キャンセル",
                            ui::Answer::Cancel},
                    BoxCase{"YesNoYes",
                            ui::Buttons::YesNo,
                            ui::Icon::None,
                            {"はい", "いいえ"},
                            "はい",
                            ui::Answer::Yes},
                    BoxCase{"YesNoNo",
                            ui::Buttons::YesNo,
                            ui::Icon::Error,
                            {"はい", "いいえ"},
                            "いいえ",
                            ui::Answer::No}),
    [](const testing::TestParamInfo<BoxCase>& info) { return info.param.name; });

ui::FileDialogRequest OpenRequest(ui::Window* owner, bool mustExist) {
  ui::FileDialogRequest request;
  request.owner = owner;
  request.title = "開く";
  // The first name already contains its pattern and the second does not. The dialog must show the
  // first as it is and add the pattern to the second, giving "ビットマップ (*.bmp)".
  request.filters = {{"データ(*.mxb)", "*.mxb"}, {"ビットマップ", "*.bmp"}};
  request.mustExist = mustExist;
  return request;
}

TEST_F(DesktopRules, FileDialogShowsTitleFiltersAndModeAndCancels) {
  for (const bool mustExist : {true, false}) {
    // Starts with a text, so an empty result after the run can only have been put there by
    // ChooseFile.
    std::optional<std::string> chosen = "untouched";
    RunOnDesktop(kDialog, {}, [&](ui::Window* dialog, qtui::DialogWidget* widget) {
      WhileShown<QFileDialog>(
          [&](QFileDialog* files) {
            EXPECT_EQ(files->windowTitle(), Q("開く"));
            EXPECT_EQ(files->nameFilters(),
                      (QStringList{Q("データ(*.mxb)"), Q("ビットマップ (*.bmp)")}));
            EXPECT_EQ(files->selectedNameFilter(), Q("データ(*.mxb)"));
            EXPECT_EQ(files->acceptMode(), QFileDialog::AcceptOpen);
            // In Qt, ExistingFile accepts just a file that exists, while AnyFile also accepts a
            // name that does not.
            EXPECT_EQ(files->fileMode(),
                      mustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
            EXPECT_EQ(files->parentWidget(), widget);
            // Cancels the dialog, which the caller sees as no file and not as an empty name.
            QTest::keyClick(files, Qt::Key_Escape);
          },
          [&] { chosen = ui::ChooseFile(OpenRequest(dialog, mustExist)); });
    });
    EXPECT_EQ(chosen, std::nullopt) << mustExist;
  }
}

// What the dialog's Open button does.
void Open(QFileDialog* files) { static_cast<QDialog*>(files)->accept(); }

// A program's main dialog is an ordinary window of its own; what it opens stays modal over it.
TEST_F(DesktopRules, MainDialogIsATopLevelWindowAndPromptsStayModalOverIt) {
  RunOnDesktop(kDialog, {}, [&](ui::Window* dialog, qtui::DialogWidget* widget) {
    // A dialog without an owner must be a plain window and not of Qt's Dialog type.
    EXPECT_EQ(widget->windowType(), Qt::Window);
    EXPECT_EQ(widget->parentWidget(), nullptr);
    WhileShown<QMessageBox>(
        [&](QMessageBox* box) {
          EXPECT_TRUE(box->isModal());
          EXPECT_EQ(box->parentWidget(), widget);
          // Wide enough for its whole caption in the title bar.
          const int caption = QFontMetrics(QApplication::font("QMdiSubWindowTitleBar"))
                                  .horizontalAdvance(box->windowTitle());
          // The text is one short word and the caption is long, so a box sized by its text alone
          // would cut the caption off.
          EXPECT_GT(box->width(), caption);
        },
        [&] {
          ui::MessageBox(dialog, "短い", "とても長いキャプションの付いたメッセージボックスの題",
                         ui::Buttons::Ok);
        });
  });
}

// Each file dialog starts in the folder of the file last chosen; one titled 保存 says 保存 on
// its accept button.
TEST_F(DesktopRules, FileDialogStartsInTheLastFolderAndSaysSaveWhenSaving) {
  TempDir folder;
  folder.Write("there.mxb", "x");
  const QString there = QString::fromStdString(folder.File("there.mxb"));
  RunOnDesktop(kDialog, {}, [&](ui::Window* dialog, qtui::DialogWidget*) {
    WhileShown<QFileDialog>(
        [&](QFileDialog* files) {
          EXPECT_EQ(files->labelText(QFileDialog::Accept), Q("開く(&O)"));
          files->selectFile(there);
          // Open makes its call through QDialog because accept is protected in QFileDialog.
          Open(files);
        },
        [&] { ui::ChooseFile(OpenRequest(dialog, true)); });
    // This second dialog opens in the same run, right after the first was accepted, and is given
    // no folder in its request.
    WhileShown<QFileDialog>(
        [&](QFileDialog* files) {
          EXPECT_EQ(files->directory().absolutePath(), QFileInfo(there).absolutePath());
          EXPECT_EQ(files->labelText(QFileDialog::Accept), Q("保存"));
        },
        [&] {
          // The request is otherwise an ordinary open request, so it is the title alone that
          // changes the accept button's text.
          ui::FileDialogRequest request = OpenRequest(dialog, false);
          request.title = "保存";
          ui::ChooseFile(request);
        });
  });
  // A file named on the command line counts as chosen.
  ui::SetStartupFile(there.toStdString());
  RunOnDesktop(kDialog, {}, [&](ui::Window* dialog, qtui::DialogWidget*) {
    ui::TakeStartupFile();
    WhileShown<QFileDialog>(
        [&](QFileDialog* files) {
          EXPECT_EQ(files->directory().absolutePath(), QFileInfo(there).absolutePath());
        },
        [&] { ui::ChooseFile(OpenRequest(dialog, true)); });
  });
  // The startup file is shared by the whole process, so it is cleared for the tests that follow.
  ui::SetStartupFile(std::nullopt);
}

// Must-exist refuses a name that is not there (the dialog says so and stays), takes one that
// is; without it a new name is taken as typed.
TEST_F(DesktopRules, FileDialogMustExistDecidesWhetherANewNameIsTaken) {
  TempDir folder;
  folder.Write("there.mxb", "x");
  const QString there = QString::fromStdString(folder.File("there.mxb"));
  const QString missing = QString::fromStdString(folder.File("missing.mxb"));
  for (const bool mustExist : {true, false}) {
    std::optional<std::string> chosen;
    bool refused = false;
    RunOnDesktop(kDialog, {}, [&](ui::Window* dialog, qtui::DialogWidget*) {
      WhileShown<QFileDialog>(
          [&](QFileDialog* files) {
            files->selectFile(missing);
            if (mustExist) {
              // Queued before Open is called, because the warning about the missing file runs a
              // loop of its own inside accept. The timer fires in that loop, reads the warning and
              // closes it, which lets accept return.
              QTimer::singleShot(0, [&] {
                auto* warning = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                if (warning == nullptr) return;
                // Remembers that the warning named the missing file, so some other message box
                // would not count as the refusal.
                refused = warning->text().contains(Q("missing.mxb"));
                warning->accept();
              });
            }
            Open(files);
            // Without must-exist the first Open has already closed the dialog with the new name,
            // so there is nothing left to try.
            if (!mustExist) return;
            EXPECT_TRUE(files->isVisible()) << "a missing file closed a must-exist dialog";
            // The dialog that refused a name has to remain usable: it takes an existing file next,
            // and that is the result.
            files->selectFile(there);
            Open(files);
          },
          [&] { chosen = ui::ChooseFile(OpenRequest(dialog, mustExist)); });
    });
    EXPECT_EQ(refused, mustExist);
    // With must-exist the result is the file that exists; without it, the missing name comes back
    // just as it was given.
    EXPECT_EQ(chosen, (mustExist ? there : missing).toStdString()) << mustExist;
  }
}

// ---------------------------------------------------------------------------------------------
// Painting the dialog

const std::array kPaintControls = {
    ControlTemplate{kPush, ControlKind::Button, "Push", 100, 40, 40, 14},
};
const ui::DialogTemplate kPaintDialog{903, "paint", "font", 9, 150, 60, kPaintControls};

// The box around the dark pixels of a grabbed area; empty when there are none.
QRect InkIn(const QImage& image, const QRect& area) {
  QRect ink;
  // QRect's bottom and right are the last row and column inside it, so the loops include them.
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) {
      // Counts a pixel as ink when its grey value is below 96 of 255, which leaves out a light
      // background and the paler edges of smoothed letters. Joining a pixel to the empty rectangle
      // gives that pixel alone, so the box grows from the first one found.
      if (qGray(image.pixel(x, y)) < 96) ink |= QRect(x, y, 1, 1);
    }
  }
  return ink;
}

TEST_F(DesktopRules, DialogPaintsOnlyWhenShownOrInvalidatedAndShowsItsText) {
  std::string text = "0";
  // A ui::Rect holds edges: left 40, top 30, right 90, bottom 60. The QRect below is the same
  // place as a position and a size, 50 wide and 30 high.
  const ui::Rect place{40, 30, 90, 60};
  const QRect placed(40, 30, 50, 30);
  int paintsInCommand = -1;
  Hooks hooks;
  hooks.paint = [&](ui::Window* dialog) {
    // Opened even when there is no text, so that the last part of the test still goes through a
    // complete paint that draws nothing.
    ui::PaintContext paint(dialog);
    if (!text.empty()) paint.DrawText(place, text);
  };
  hooks.command = [&](ui::Window* dialog, const ui::Message& command) {
    if (command.id != kPush) return;
    // Asks for a paint from inside a command; the count taken next shows whether it was sent at
    // once.
    ui::Invalidate(dialog, nullptr, false);
    paintsInCommand = Seen().dialogPaints;
  };
  RunOnDesktop(kPaintDialog, hooks, [&](ui::Window* dialog, qtui::DialogWidget* widget) {
    // The harness lets the program go idle before the body, so the paint of the first show is
    // already counted.
    EXPECT_EQ(Seen().dialogPaints, 1) << "the first show paints";
    widget->update();
    widget->repaint();
    widget->grab();
    Idle();
    EXPECT_EQ(Seen().dialogPaints, 1) << "the desktop's redraw is not the program's paint";

    // The text is where the program drew it, from the rectangle's top left.
    const QImage shot = widget->grab().toImage();
    // Looks ten pixels beyond the rectangle on each side, so text drawn slightly outside it is
    // found and fails the check that follows.
    const QRect ink = InkIn(shot, placed.adjusted(-10, -10, 10, 10));
    ASSERT_FALSE(ink.isEmpty()) << "the painted text is not shown";
    EXPECT_TRUE(placed.contains(ink))
        << ink.x() << "," << ink.y() << " " << ink.width() << "x" << ink.height();
    // The text must begin close to the left edge, and below close to the top. Small gaps are
    // allowed because a glyph does not fill its cell; centred text would lie further in.
    EXPECT_LT(ink.left() - placed.left(), 6);
    EXPECT_LT(ink.top() - placed.top(), 10);

    ui::Invalidate(dialog, nullptr, false);
    // The second invalidation joins the first: the count goes from 1 to 2 and not to 3.
    ui::Invalidate(dialog, nullptr, false);
    EXPECT_EQ(Seen().dialogPaints, 1);
    Idle();
    EXPECT_EQ(Seen().dialogPaints, 2);
    ClickOn(dialog, kPush);
    EXPECT_EQ(paintsInCommand, 2) << "no paint while the command runs";
    Idle();
    EXPECT_EQ(Seen().dialogPaints, 3);

    // Erased and painted with nothing, the place is empty again.
    text.clear();
    // The hook reads the text at paint time, so it now draws nothing, and just the erase can take
    // the old character away.
    ui::Invalidate(dialog, &place, true);
    Idle();
    EXPECT_EQ(Seen().dialogPaints, 4);
    EXPECT_TRUE(InkIn(widget->grab().toImage(), placed).isEmpty());
  });
}

}  // namespace
