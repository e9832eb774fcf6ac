// The rules of dialogs, controls, child windows, prompts and painting, kept by the Win32 host:
// each test drives the real windows with the system's own messages, as a person's input
// reaches them, and checks what the dialog procedure and the child window were sent, what
// the platform's record holds and what the native windows show.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "platform/text/wide_text.h"
#include "platform/ui/draw.h"
#include "platform/ui/startup.h"
#include "platform/ui/ui.h"
#include "platform/win32/win32_host.h"
#include "tests/platform/win32/desktop_harness.h"

namespace {

using Log = std::vector<std::string>;
using ui::ControlKind;
using ui::ControlTemplate;
using win32test::ControlHwnd;
using win32test::Hooks;
using win32test::Idle;
using win32test::Post;
using win32test::RunOnDesktop;
using win32test::Seen;

// These ids appear as plain numbers in the expected log lines: "21 change" is kEditB, "7 clicked"
// is kGo.
constexpr int kEditA = 20, kEditB = 21, kCheck = 30, kRadioA1 = 40, kRadioA2 = 41, kRadioB1 = 42,
              kList = 50, kPush = 10, kGo = 7;

constexpr uint32_t kEditStyle = ui::kStyleBorder | ui::kStyleAutoHScroll;
constexpr uint32_t kListStyle = ui::kStyleNotify | ui::kStyleBorder | ui::kStyleVScroll |
                                ui::kStyleNoIntegralHeight | ui::kStyleGroupStart;

// Group starts divide the radio buttons: A1 and A2 form one group, and B1 opens the next. kGo
// carries the default style, which makes it the target of Enter. The label has no id, so tests
// that look controls up by id must skip it.
const std::array kControls = {
    ControlTemplate{kEditA, ControlKind::Edit, "", 5, 5, 60, 14, kEditStyle},
    ControlTemplate{kEditB, ControlKind::Edit, "", 70, 5, 60, 14, kEditStyle},
    ControlTemplate{kCheck, ControlKind::CheckBox, "Check", 5, 25, 50, 10},
    ControlTemplate{kRadioA1, ControlKind::RadioButton, "A1", 5, 40, 30, 10, ui::kStyleGroupStart},
    ControlTemplate{kRadioA2, ControlKind::RadioButton, "A2", 40, 40, 30, 10},
    ControlTemplate{kRadioB1, ControlKind::RadioButton, "B1", 5, 55, 30, 10, ui::kStyleGroupStart},
    ControlTemplate{kList, ControlKind::ListBox, "", 5, 70, 60, 50, kListStyle},
    ControlTemplate{kPush, ControlKind::Button, "Push", 140, 5, 40, 14, ui::kStyleGroupStart},
    ControlTemplate{kGo, ControlKind::Button, "Go", 140, 25, 40, 14, ui::kStyleDefault},
    ControlTemplate{ui::kNoId, ControlKind::Label, "ラベル", 140, 45, 40, 8},
};
const ui::DialogTemplate kDialog{900, "規則", "font", 9, 190, 130, kControls};

const std::array kNestedControls = {
    ControlTemplate{kPush, ControlKind::Button, "Push", 5, 5, 40, 14},
};
const ui::DialogTemplate kNestedDialog{901, "nested", "font", 9, 100, 50, kNestedControls};

constexpr int kChildX = 10, kChildY = 10, kChildWidth = 200, kChildHeight = 150;
constexpr uint32_t kBlue = ui::Rgb(0, 0, 255);
const std::array kChildControls = {
    ControlTemplate{kPush, ControlKind::Button, "Push", 150, 5, 40, 14},
};
const ui::DialogTemplate kChildDialog{902, "child", "font", 9, 200, 120, kChildControls};

// Tests pass true when they need scroll bars, which take space from the client area, and false
// when the surface may fill the whole child.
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

RECT ClientRectOf(HWND control) {
  RECT rect{};
  GetWindowRect(control, &rect);
  // A RECT is laid out as two POINTs, so one call with a count of 2 converts both corners from
  // screen to parent coordinates.
  MapWindowPoints(nullptr, GetParent(control), reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

bool Checked(ui::Window* dialog, int id) {
  // Asks the native button, not the platform's model, so a test can tell whether the two agree.
  return SendMessageW(ControlHwnd(dialog, id), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

// ---------------------------------------------------------------------------------------------
// Dialogs and their controls

TEST(Win32Dialogs, MainDialogIsATopLevelWindowTitledWithCaptionAndProgram) {
  RunOnDesktop(kDialog, {}, [](ui::Window* dialog, HWND window) {
    EXPECT_TRUE(IsWindowVisible(window));
    EXPECT_EQ(GetWindow(window, GW_OWNER), nullptr);
    EXPECT_TRUE(GetWindowLongPtrW(window, GWL_EXSTYLE) & WS_EX_APPWINDOW);
    EXPECT_EQ(win32test::TextOf(window), L"規則 \u2014 win32-test");
    RECT client{};
    GetClientRect(window, &client);
    // The platform's own idea of the client size must match the real window, or drawing and layout
    // would drift apart.
    const ui::Size size = ui::ClientSize(dialog);
    EXPECT_EQ(client.right, size.width);
    EXPECT_EQ(client.bottom, size.height);
  });
}

TEST(Win32Dialogs, ControlsSitAtTheTemplatesPixelRectangles) {
  RunOnDesktop(kDialog, {}, [](ui::Window* dialog, HWND) {
    for (const ui::Control& control : dialog->controls) {
      if (control.id == ui::kNoId) continue;
      const RECT rect = ClientRectOf(ControlHwnd(dialog, control.id));
      const ui::ControlTemplate& source = *control.source;
      // With this font one horizontal unit is 2 pixels and one vertical unit 1.5, rounded down.
      // kEditB at 70,5 with size 60 by 14 lands at 140,7 and measures 120 by 21.
      EXPECT_EQ(rect.left, source.x * 2) << control.id;
      EXPECT_EQ(rect.top, source.y * 3 / 2) << control.id;
      EXPECT_EQ(rect.right - rect.left, source.width * 2) << control.id;
      EXPECT_EQ(rect.bottom - rect.top, source.height * 3 / 2) << control.id;
    }
  });
}

// What a nested dialog's loop saw of the windows, from a timer inside it.
struct NestedSight {
  HWND outer = nullptr;
  HWND owner = nullptr;
  bool outerEnabled = true;
  bool shown = false;
};

NestedSight& Sight() {
  static NestedSight sight;
  return sight;
}

// The nested dialog's loop runs inside RunDialog; a timer looks at it from there.
void CALLBACK LookAtNested(HWND, UINT, UINT_PTR id, DWORD) {
  KillTimer(nullptr, id);
  // While the nested loop runs, the active dialog is the nested one, so its window can be found
  // without a handle passed in.
  HWND nested = win32test::DialogHwnd(ui::ActiveDialog());
  Sight().owner = GetWindow(nested, GW_OWNER);
  Sight().outerEnabled = IsWindowEnabled(Sight().outer) != FALSE;
  Sight().shown = IsWindowVisible(nested) != FALSE;
  // Ending the dialog lets the blocked RunDialog call return; 5 is the result the test looks for.
  ui::EndDialog(ui::ActiveDialog(), 5);
}

TEST(Win32Dialogs, NestedDialogIsOwnedAndModalOverItsOwner) {
  RunOnDesktop(kDialog, {}, [](ui::Window* outer, HWND outerWindow) {
    // The state outlives a test, so it is reset before the outer window is stored for the
    // callback.
    Sight() = {};
    Sight().outer = outerWindow;
    // RunDialog blocks until the nested dialog ends, so the look must be scheduled beforehand and
    // run from that dialog's loop.
    const UINT_PTR look = SetTimer(nullptr, 0, 0, LookAtNested);
    const int result = ui::RunDialog(kNestedDialog, outer, win32test::Procedure);
    // Covers the case where the nested loop ended without running the callback, which would
    // otherwise fire later in the outer loop.
    KillTimer(nullptr, look);
    EXPECT_EQ(result, 5);
    EXPECT_TRUE(Sight().shown);
    EXPECT_EQ(Sight().owner, outerWindow);
    EXPECT_FALSE(Sight().outerEnabled) << "only the innermost dialog takes input";
    EXPECT_TRUE(IsWindowEnabled(outerWindow)) << "the owner takes input again";
  });
}

// ---------------------------------------------------------------------------------------------
// Edit boxes

TEST(Win32Edits, TextSetByCodeNotifiesOnceBeforeTheSetterReturnsAndIsShown) {
  RunOnDesktop(kDialog, {}, [](ui::Window* dialog, HWND) {
    // No Idle stands between the setter and the check: the notification must already be logged
    // when SetItemText returns.
    ui::SetItemText(dialog, kEditB, "12");
    EXPECT_EQ(Seen().commands, (Log{"21 change text=\"12\""}));
    EXPECT_EQ(win32test::TextOf(ControlHwnd(dialog, kEditB)), L"12");
    ui::SetItemText(dialog, kEditB, "１２ｱ日本");
    EXPECT_EQ(win32test::TextOf(ControlHwnd(dialog, kEditB)), L"１２ｱ日本");
    // Pumping once more would bring out a late duplicate from the native control; the complete log
    // must still hold just one line for each set.
    Idle();
    EXPECT_EQ(Seen().commands, (Log{"21 change text=\"12\"", "21 change text=\"１２ｱ日本\""}));
  });
}

TEST(Win32Edits, TypingNotifiesEveryChangeOnce) {
  RunOnDesktop(kDialog, {}, [](ui::Window* dialog, HWND) {
    HWND edit = ControlHwnd(dialog, kEditB);
    SetFocus(edit);
    Idle();
    // Focus starts in the first edit box, so moving it logs that box's loss before the gain of
    // kEditB.
    EXPECT_EQ(Seen().commands, (Log{"20 killfocus", "21 setfocus"}));
    Seen().commands.clear();
    Post(edit, WM_CHAR, L'a', 1);
    // This character is one UTF-16 unit but three UTF-8 bytes. The Backspace after it must remove
    // the whole character, leaving "a" and no stray bytes.
    Post(edit, WM_CHAR, 0x65E5, 1);  // 日
    Post(edit, WM_CHAR, VK_BACK, 1);
    EXPECT_EQ(Seen().commands,
              (Log{"21 change text=\"a\"", "21 change text=\"a日\"", "21 change text=\"a\""}));
    EXPECT_EQ(ui::GetItemText(dialog, kEditB), "a");
  });
}

TEST(Win32Edits, TextCorrectedByTheProgramWhileTypingIsShownWithoutAnotherNotification) {
  Hooks hooks;
  // SetItemText notifies from inside this hook, so the hook is entered again. The comparison ends
  // that: "1x" is cut to "1", and the inner call finds nothing left to strip.
  hooks.command = [](ui::Window* dialog, const ui::Message& command) {
    if (command.id != kEditB || command.notification != ui::Notification::Change) return;
    std::string digits = ui::GetItemText(dialog, kEditB);
    std::erase_if(digits, [](char c) { return c < '0' || c > '9'; });
    if (digits != ui::GetItemText(dialog, kEditB)) ui::SetItemText(dialog, kEditB, digits);
  };
  RunOnDesktop(kDialog, hooks, [](ui::Window* dialog, HWND) {
    HWND edit = ControlHwnd(dialog, kEditB);
    SetFocus(edit);
    Idle();
    Seen().commands.clear();
    for (wchar_t c : {L'1', L'x', L'2'}) Post(edit, WM_CHAR, c, 1);
    // Three keys give four lines. The harness logs before it calls the hook, so "1x" comes first,
    // then the "1" set by the correction, and the next key makes "12".
    EXPECT_EQ(Seen().commands, (Log{"21 change text=\"1\"", "21 change text=\"1x\"",
                                    "21 change text=\"1\"", "21 change text=\"12\""}));
    EXPECT_EQ(win32test::TextOf(edit), L"12");
  });
}

// ---------------------------------------------------------------------------------------------
// Enter, Esc and the close box

struct KeyCase {
  const char* name;
  int focusId;  // 0: the dialog itself
  UINT message;
  WPARAM key;
  const char* command;
};

class Keys : public testing::TestWithParam<KeyCase> {};

TEST_P(Keys, SendTheirCommandAndCloseNothing) {
  const KeyCase& param = GetParam();
  RunOnDesktop(kDialog, {}, [&](ui::Window* dialog, HWND window) {
    // An id of 0 picks the dialog window as both the focus and the target of the message.
    HWND target = param.focusId != 0 ? ControlHwnd(dialog, param.focusId) : window;
    SetFocus(target);
    Idle();
    // Moving the focus may log its own notifications, which are dropped so that the check sees
    // just the key's result.
    Seen().commands.clear();
    Post(target, param.message, param.key, 1);
    EXPECT_EQ(Seen().commands, (Log{param.command}));
    // The harness procedure does not act on these commands, so a dialog that closed here would
    // have been closed by the host itself.
    EXPECT_TRUE(IsWindowVisible(window));
    EXPECT_FALSE(dialog->ended);
  });
}

// Enter gives the default button's command wherever the focus is, even on kPush. Esc and both ways
// of closing give id 2, although the template has no control with that id.
INSTANTIATE_TEST_SUITE_P(
    Focus, Keys,
    testing::Values(KeyCase{"EnterInDialog", 0, WM_KEYDOWN, VK_RETURN, "7 clicked"},
                    KeyCase{"EnterInEdit", kEditB, WM_KEYDOWN, VK_RETURN, "7 clicked"},
                    KeyCase{"EnterOnOtherButton", kPush, WM_KEYDOWN, VK_RETURN, "7 clicked"},
                    KeyCase{"EnterInList", kList, WM_KEYDOWN, VK_RETURN, "7 clicked"},
                    KeyCase{"EscInDialog", 0, WM_KEYDOWN, VK_ESCAPE, "2 clicked"},
                    KeyCase{"EscInEdit", kEditA, WM_KEYDOWN, VK_ESCAPE, "2 clicked"},
                    KeyCase{"EscOnCheckBox", kCheck, WM_KEYDOWN, VK_ESCAPE, "2 clicked"},
                    KeyCase{"CloseBox", 0, WM_SYSCOMMAND, SC_CLOSE, "2 clicked"},
                    KeyCase{"Close", 0, WM_CLOSE, 0, "2 clicked"}),
    [](const testing::TestParamInfo<KeyCase>& info) { return info.param.name; });

TEST(Win32Dialogs, OnlyEndDialogClosesAndTheResultIsItsOwn) {
  Hooks hooks;
  hooks.command = [](ui::Window* dialog, const ui::Message& command) {
    // The result passed here must come back unchanged from RunOnDesktop.
    if (command.id == 2) ui::EndDialog(dialog, 2);
  };
  HWND window = nullptr;
  const int result = RunOnDesktop(kDialog, hooks, [&](ui::Window*, HWND shown) {
    window = shown;
    // Finding the class during the run gives the later check its meaning: its absence afterwards
    // then shows that it was unregistered, not that the name was wrong.
    WNDCLASSEXW registered{};
    registered.cbSize = sizeof registered;
    EXPECT_TRUE(GetClassInfoExW(GetModuleHandleW(nullptr), L"CellToolsetDialog", &registered));
    Post(shown, WM_SYSCOMMAND, SC_CLOSE, 0);
  });
  EXPECT_EQ(result, 2);
  EXPECT_FALSE(IsWindow(window)) << "the window goes with its dialog";
  // Nothing of the host is left after the run.
  WNDCLASSEXW info{};
  // The size field tells the system which version of the structure it is given, so it is set
  // before the call.
  info.cbSize = sizeof info;
  EXPECT_FALSE(GetClassInfoExW(GetModuleHandleW(nullptr), L"CellToolsetDialog", &info));
  EXPECT_FALSE(GetClassInfoExW(GetModuleHandleW(nullptr), L"CellToolsetChild", &info));
}

// ---------------------------------------------------------------------------------------------
// Check boxes and radio buttons

TEST(Win32Buttons, CheckBoxFollowsTheModelWhichTogglesBeforeNotifying) {
  RunOnDesktop(kDialog, {}, [](ui::Window* dialog, HWND) {
    // A click also moves the focus, which is why the log opens with kEditA losing it.
    Post(ControlHwnd(dialog, kCheck), BM_CLICK, 0, 0);
    // The line records the state at the moment of the command, so checked=1 proves that the box
    // was toggled before the program was told.
    EXPECT_EQ(Seen().commands, (Log{"20 killfocus", "30 clicked checked=1"}));
    EXPECT_TRUE(Checked(dialog, kCheck));
    Post(ControlHwnd(dialog, kCheck), BM_CLICK, 0, 0);
    EXPECT_EQ(Seen().commands.back(), "30 clicked checked=0");
    EXPECT_FALSE(Checked(dialog, kCheck));
    // Set from code: shown, and nothing is sent.
    Seen().commands.clear();
    ui::SetChecked(dialog, kCheck, true);
    Idle();
    EXPECT_TRUE(Checked(dialog, kCheck));
    EXPECT_EQ(Seen().commands, Log{});
  });
}

TEST(Win32Buttons, RadioClickUnchecksTheRestOfItsGroupOnly) {
  RunOnDesktop(kDialog, {}, [](ui::Window* dialog, HWND) {
    // Both groups start with a checked button. Clicking A2 must clear A1, its group mate, and
    // leave B1, which begins a group of its own.
    ui::SetChecked(dialog, kRadioA1, true);
    ui::SetChecked(dialog, kRadioB1, true);
    Post(ControlHwnd(dialog, kRadioA2), BM_CLICK, 0, 0);
    EXPECT_EQ(Seen().commands.back(), "41 clicked checked=1");
    EXPECT_FALSE(Checked(dialog, kRadioA1));
    EXPECT_TRUE(Checked(dialog, kRadioA2));
    EXPECT_TRUE(Checked(dialog, kRadioB1)) << "another group";
    // The platform's model must have changed along with the native button.
    EXPECT_FALSE(ui::IsChecked(dialog, kRadioA1));
  });
}

TEST(Win32Buttons, DisabledControlsAreDisabledNatively) {
  RunOnDesktop(kDialog, {}, [](ui::Window* dialog, HWND) {
    ui::EnableItem(dialog, kPush, false);
    // Checked without Idle, so the native state has to follow within the call, in both directions.
    EXPECT_FALSE(IsWindowEnabled(ControlHwnd(dialog, kPush)));
    ui::EnableItem(dialog, kPush, true);
    EXPECT_TRUE(IsWindowEnabled(ControlHwnd(dialog, kPush)));
  });
}

// ---------------------------------------------------------------------------------------------
// List boxes

TEST(Win32Lists, SelectionByTheUserNotifiesAndByCodeIsShownSilently) {
  RunOnDesktop(kDialog, {}, [](ui::Window* dialog, HWND) {
    // The indexes follow the order of adding, 0 to 2. The last line is Japanese, to show that the
    // text reaches the native list intact.
    for (const char* line : {"zero", "one", "二"}) ui::ListAdd(dialog, kList, line);
    HWND list = ControlHwnd(dialog, kList);
    EXPECT_EQ(SendMessageW(list, LB_GETCOUNT, 0, 0), 3);
    // LB_GETTEXT takes no buffer size and writes the entire line, so the buffer must be longer
    // than the longest line added above.
    wchar_t line[16] = {};
    SendMessageW(list, LB_GETTEXT, 2, reinterpret_cast<LPARAM>(line));
    EXPECT_STREQ(line, L"二");
    SetFocus(list);
    Idle();
    Seen().commands.clear();
    // Nothing is selected yet, so the first Down selects index 0 and not 1.
    Post(list, WM_KEYDOWN, VK_DOWN, 1);
    EXPECT_EQ(Seen().commands, (Log{"50 selchange sel=0"}));
    Seen().commands.clear();
    ui::ListSelect(dialog, kList, 2);
    // A notification caused by the selection from code could still be waiting in the queue;
    // pumping it out makes the empty log below conclusive.
    Idle();
    EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), 2);
    EXPECT_EQ(Seen().commands, Log{});
    ui::ListClear(dialog, kList);
    EXPECT_EQ(SendMessageW(list, LB_GETCOUNT, 0, 0), 0);
  });
}

// ---------------------------------------------------------------------------------------------
// Child windows and painting

// The child's client area as the screen shows it, against its surface; empty when equal.
std::string SurfaceDifference(ui::Window* child) {
  HWND window = win32test::ChildHwnd(child);
  // Carries out a pending native paint at once, so the screen is up to date before it is read.
  RedrawWindow(window, nullptr, nullptr, RDW_UPDATENOW);
  const ui::Surface& surface = child->surface;
  HDC dc = GetDC(window);
  std::string difference;
  for (int y = 0; y < surface.height && difference.empty(); y += 7) {
    for (int x = 0; x < surface.width; x += 5) {
      const COLORREF shown = GetPixel(dc, x, y);
      // A COLORREF keeps red in its lowest byte, while the surface keeps blue there, so the
      // channels are reordered. Pure blue is 0xFF0000 as read and 0x0000FF after this.
      const uint32_t rgb =
          (uint32_t{GetRValue(shown)} << 16) | (uint32_t{GetGValue(shown)} << 8) | GetBValue(shown);
      // The surface's top byte is not part of the colour and has no counterpart on the screen, so
      // it is masked off.
      if (rgb != (surface.At(x, y) & 0xFFFFFFu)) {
        difference = "pixel " + std::to_string(x) + "," + std::to_string(y);
        break;
      }
    }
  }
  ReleaseDC(window, dc);
  return difference;
}

TEST(Win32Children, ShowsItsSurfaceAndTextDrawnIntoIt) {
  ui::Window* child = nullptr;
  Hooks hooks;
  // The child is created while the dialog initialises, so the captured pointer is set before the
  // body uses it.
  hooks.init = [&](ui::Window* dialog) { child = win32test::AddChild(dialog, ChildLayout(false)); };
  RunOnDesktop(kChildDialog, hooks, [&](ui::Window*, HWND) {
    HWND window = win32test::ChildHwnd(child);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(IsWindowVisible(window));
    EXPECT_EQ(ClientRectOf(window).left, kChildX);
    // The paint from showing the child has been counted by now; any increase after this would come
    // from the drawing below.
    const int paints = Seen().childPaints;
    {
      // The context lives just in this block, so it is gone before the messages are pumped and the
      // surface is compared.
      ui::WindowContext dc(child);
      dc.FillRect({2, 3, 40, 30}, ui::Rgb(255, 0, 0));
      dc.DrawText({50, 50, 150, 80}, "日本");
    }
    Idle();
    EXPECT_EQ(Seen().childPaints, paints) << "drawing outside a paint causes no paint";
    int textPixels = 0;
    for (int y = 50; y < 80; ++y) {
      // The red rectangle lies outside this area, so a pixel that differs from the opaque blue
      // background belongs to the text.
      for (int x = 50; x < 150; ++x) textPixels += child->surface.At(x, y) != (kBlue | 0xFF000000u);
    }
    // A low limit shows that glyphs were drawn without depending on the font's exact shapes.
    EXPECT_GT(textPixels, 10) << "text drawn by the program is in the surface";
    EXPECT_EQ(SurfaceDifference(child), "");
  });
}

TEST(Win32Children, PaintOnlyWhenInvalidatedAndOnlyWhenIdle) {
  ui::Window* child = nullptr;
  // No paint count can be -1, so this value surviving would show that the command hook never ran.
  int paintsInCommand = -1;
  Hooks hooks;
  hooks.init = [&](ui::Window* dialog) {
    child = win32test::AddChild(dialog, ChildLayout(true), /*show=*/false);
  };
  hooks.command = [&](ui::Window*, const ui::Message& command) {
    if (command.id != kPush) return;
    // The count is read right after invalidating, so a paint delivered synchronously would show up
    // as a higher number.
    ui::Invalidate(child, nullptr, false);
    paintsInCommand = Seen().childPaints;
  };
  RunOnDesktop(kChildDialog, hooks, [&](ui::Window* dialog, HWND window) {
    EXPECT_EQ(Seen().childPaints, 0) << "a hidden window is not painted";
    // Showing the child makes a paint due but must not call the window procedure; the Idle below
    // delivers it and the count goes from 0 to 1.
    ui::ShowWindow(child);
    EXPECT_EQ(Seen().childPaints, 0) << "paints wait until the program is idle";
    Idle();
    EXPECT_EQ(Seen().childPaints, 1);
    // The system redrawing the window is not the program's paint.
    RedrawWindow(window, nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    Idle();
    EXPECT_EQ(Seen().childPaints, 1);
    // The erase flags differ, yet both requests are still waiting at the Idle and must merge,
    // taking the count from 1 to 2.
    ui::Invalidate(child, nullptr, false);
    ui::Invalidate(child, nullptr, true);
    Idle();
    EXPECT_EQ(Seen().childPaints, 2) << "two invalidations make one paint";
    // The hook runs during this Post and still sees 2 paints. The one it asked for comes in the
    // same Post, once the command has returned and the queue is empty, which makes 3.
    Post(ControlHwnd(dialog, kPush), BM_CLICK, 0, 0);
    EXPECT_EQ(paintsInCommand, 2) << "no paint while the command runs";
    EXPECT_EQ(Seen().childPaints, 3);
  });
}

// What the prompts' and nested dialogs' loops delivered of the child's paints.
struct PaintsSeen {
  ui::Window* child = nullptr;
  int before = 0;
  int whileOpen = -1;
  int inNested = -1;
  int ticks = 0;
};

PaintsSeen& Painting() {
  static PaintsSeen seen;
  return seen;
}

// Answers the box once the paint came, or gives up after a while (and the test fails).
void CALLBACK AnswerOncePainted(HWND box, UINT, UINT_PTR id, DWORD) {
  // The tick is counted just while the paint is missing, because && stops at the first false part.
  // At 10 ms a tick, 300 ticks bound the wait to about three seconds instead of leaving the box
  // open for good.
  if (Seen().childPaints == Painting().before && ++Painting().ticks < 300) return;
  KillTimer(box, id);
  Painting().whileOpen = Seen().childPaints;
  // The answer is posted, so the box closes from its own loop after this callback has returned.
  PostMessageW(box, WM_COMMAND, IDOK, 0);
}

void CALLBACK LookInNested(HWND, UINT, UINT_PTR id, DWORD) {
  KillTimer(nullptr, id);
  // The nested dialog is open and its loop called this timer, so the paints delivered here reach
  // the outer dialog's child from within it.
  win32test::Idle();
  Painting().inNested = Seen().childPaints;
  ui::EndDialog(ui::ActiveDialog(), 0);
}

TEST(Win32Children, NestedPromptsKeepDeliveringPaints) {
  ui::Window* child = nullptr;
  Hooks hooks;
  // Only the outer dialog has the child.
  hooks.init = [&](ui::Window* dialog) {
    if (child == nullptr) child = win32test::AddChild(dialog, ChildLayout(false));
  };
  RunOnDesktop(kChildDialog, hooks, [&](ui::Window* dialog, HWND) {
    Idle();
    // While a message box is open, the program invalidates its child; the paint comes
    // before the box is answered.
    Painting() = {};
    Painting().child = child;
    Painting().before = Seen().childPaints;
    // The observer gets the box's window while the box is open. It invalidates the child there and
    // sets a timer on the box, whose loop must then deliver both the paint and the ticks.
    win32ui::Desktop().SetPromptObserver([](HWND box) {
      ui::Invalidate(Painting().child, nullptr, false);
      SetTimer(box, 77, 10, AnswerOncePainted);
    });
    EXPECT_EQ(ui::MessageBox(dialog, "text", "caption", ui::Buttons::Ok), ui::Answer::Ok);
    // Removed at once, so that later prompts are not answered by this test's timer.
    win32ui::Desktop().SetPromptObserver(nullptr);
    // Exactly one more paint: none would mean that the box's loop held it back, two that the
    // request was repeated.
    EXPECT_EQ(Painting().whileOpen, Painting().before + 1);
    // A nested dialog's loop delivers the outer child's paints too.
    ui::Invalidate(child, nullptr, false);
    const UINT_PTR look = SetTimer(nullptr, 0, 0, LookInNested);
    // The invalidation above is still pending, as no loop has run since, so the count does not
    // include its paint yet.
    const int before = Seen().childPaints;
    ui::RunDialog(kNestedDialog, dialog, win32test::Procedure);
    // If the nested loop never reached the callback, the timer would otherwise end whichever
    // dialog was active later.
    KillTimer(nullptr, look);
    EXPECT_EQ(Painting().inNested, before + 1) << testing::PrintToString(Seen().child);
  });
}

// ---------------------------------------------------------------------------------------------
// Mouse, wheel and scroll bars

TEST(Win32Children, MouseReachesTheChildInClientPixelsAndOnlyInside) {
  ui::Window* child = nullptr;
  Hooks hooks;
  hooks.init = [&](ui::Window* dialog) { child = win32test::AddChild(dialog, ChildLayout(true)); };
  RunOnDesktop(kChildDialog, hooks, [&](ui::Window*, HWND) {
    HWND window = win32test::ChildHwnd(child);
    Idle();
    // The first paints are logged as child messages too and would stand in front of the mouse
    // lines.
    Seen().child.clear();
    Post(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 4));
    Post(window, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(10, 12));
    // The x coordinate is the signed low word, so -5 lies left of the client area. The move is
    // dropped although the button is held, and four messages leave three lines.
    Post(window, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(-5, 12));  // held outside: not seen
    Post(window, WM_LBUTTONUP, 0, MAKELPARAM(10, 12));
    EXPECT_EQ(Seen().child, (Log{"down 3,4", "move 10,12", "up 10,12"}));
  });
}

// The deltas are posted one after the other to the same child, and the lines are everything the
// child may receive for them together.
struct WheelCase {
  const char* name;
  UINT message;
  WPARAM keys;
  std::vector<int> deltas;
  Log lines;
};

class Wheel : public testing::TestWithParam<WheelCase> {};

TEST_P(Wheel, SendsThreeLineRequestsANotch) {
  const WheelCase& param = GetParam();
  ui::Window* child = nullptr;
  Hooks hooks;
  hooks.init = [&](ui::Window* dialog) { child = win32test::AddChild(dialog, ChildLayout(true)); };
  RunOnDesktop(kChildDialog, hooks, [&](ui::Window*, HWND) {
    HWND window = win32test::ChildHwnd(child);
    Idle();
    Seen().child.clear();
    for (int delta : param.deltas) {
      // The wheel's delta travels as a signed value in the high word. The cast keeps its bits:
      // -120 becomes 0xFF88, which is read back as -120.
      Post(window, param.message, MAKEWPARAM(param.keys, static_cast<WORD>(delta)), 0);
    }
    EXPECT_EQ(Seen().child, param.lines);
  });
}

// One full notch of 120 stands for three line requests, in the direction given by the letter and
// the word.
const Log kDown3 = {"v linedown", "v linedown", "v linedown"};
const Log kUp3 = {"v lineup", "v lineup", "v lineup"};
const Log kRight3 = {"h linedown", "h linedown", "h linedown"};
const Log kLeft3 = {"h lineup", "h lineup", "h lineup"};

// The vertical wheel scrolls down on a negative delta, while the sideways wheel scrolls right on a
// positive one. Shift turns -120 into a scroll to the right. Two halves of -60 add up to one
// notch; a single half sends nothing.
INSTANTIATE_TEST_SUITE_P(
    Notches, Wheel,
    testing::Values(WheelCase{"Down", WM_MOUSEWHEEL, 0, {-120}, kDown3},
                    WheelCase{"Up", WM_MOUSEWHEEL, 0, {120}, kUp3},
                    WheelCase{"HalfNotchesAddUp", WM_MOUSEWHEEL, 0, {-60, -60}, kDown3},
                    WheelCase{"HalfANotchIsNothingYet", WM_MOUSEWHEEL, 0, {-60}, {}},
                    WheelCase{"ShiftScrollsSideways", WM_MOUSEWHEEL, MK_SHIFT, {-120}, kRight3},
                    WheelCase{"SidewaysWheelRight", WM_MOUSEHWHEEL, 0, {120}, kRight3},
                    WheelCase{"SidewaysWheelLeft", WM_MOUSEHWHEEL, 0, {-120}, kLeft3}),
    [](const testing::TestParamInfo<WheelCase>& info) { return info.param.name; });

TEST(Win32Children, ScrollBarsShowTheProgramsRangeAndAreDisabledNotHiddenWhenAllFits) {
  ui::Window* child = nullptr;
  Hooks hooks;
  hooks.init = [&](ui::Window* dialog) { child = win32test::AddChild(dialog, ChildLayout(true)); };
  RunOnDesktop(kChildDialog, hooks, [&](ui::Window*, HWND) {
    HWND vertical = win32test::BarHwnd(child, ui::ScrollBar::Vertical);
    HWND horizontal = win32test::BarHwnd(child, ui::ScrollBar::Horizontal);
    ASSERT_NE(vertical, nullptr);
    ASSERT_NE(horizontal, nullptr);
    const ui::Size client = ui::ClientSize(child);
    // The vertical bar takes its width out of the child's 200 pixels, so the program's client area
    // ends where the bar begins.
    EXPECT_EQ(client.width, kChildWidth - ui::kScrollBarSize);
    const RECT bar = ClientRectOf(vertical);
    EXPECT_EQ(bar.left, client.width);
    EXPECT_EQ(bar.right - bar.left, ui::kScrollBarSize);
    EXPECT_EQ(ClientRectOf(horizontal).bottom - ClientRectOf(horizontal).top, ui::kScrollBarSize);

    // The four values are minimum, maximum, page and position. The range 0 to 99 holds 100 steps
    // and a page covers 200, so there is nothing to scroll: the bar is disabled but keeps its
    // place.
    ui::SetScrollInfo(child, ui::ScrollBar::Vertical, {0, 99, 200, 0}, true);
    EXPECT_TRUE(IsWindowVisible(vertical));
    EXPECT_FALSE(IsWindowEnabled(vertical));
    // Now 1000 steps face a page of 100, so the bar becomes usable again.
    ui::SetScrollInfo(child, ui::ScrollBar::Vertical, {0, 999, 100, 300}, true);
    EXPECT_TRUE(IsWindowEnabled(vertical));
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    // Asks for range, page and position together; fields outside the mask would not be filled in.
    info.fMask = SIF_ALL;
    GetScrollInfo(vertical, SB_CTL, &info);
    EXPECT_EQ(info.nMin, 0);
    EXPECT_EQ(info.nMax, 999);
    EXPECT_EQ(info.nPage, 100u);
    EXPECT_EQ(info.nPos, 300);

    // A request from the bar reaches the program; the position moves only when it says so.
    Seen().child.clear();
    // A scroll bar control notifies its parent with its own handle in lParam, which is imitated
    // here, so the message goes to the child and not to the bar.
    Post(win32test::ChildHwnd(child), WM_VSCROLL, MAKEWPARAM(SB_LINEDOWN, 0),
         reinterpret_cast<LPARAM>(vertical));
    Post(win32test::ChildHwnd(child), WM_VSCROLL, MAKEWPARAM(SB_PAGEUP, 0),
         reinterpret_cast<LPARAM>(vertical));
    Post(win32test::ChildHwnd(child), WM_VSCROLL, MAKEWPARAM(SB_ENDSCROLL, 0),
         reinterpret_cast<LPARAM>(vertical));
    // Three messages give two lines: the end of scrolling asks for no movement, so the program
    // does not hear of it.
    EXPECT_EQ(Seen().child, (Log{"v linedown", "v pageup"}));
    GetScrollInfo(vertical, SB_CTL, &info);
    // The requests alone must leave the thumb at 300. It moves to 310 when the program sets that
    // position below.
    EXPECT_EQ(info.nPos, 300);
    ui::SetScrollInfo(child, ui::ScrollBar::Vertical, {0, 999, 100, 310}, true);
    GetScrollInfo(vertical, SB_CTL, &info);
    EXPECT_EQ(info.nPos, 310);
  });
}

// ---------------------------------------------------------------------------------------------
// Message boxes and the file dialog

// What a prompt showed while it was open.
struct Shown {
  std::wstring title;
  HWND owner = nullptr;
  std::vector<int> buttons;  // of IDOK, IDCANCEL, IDYES, IDNO, in that order
  bool icon = false;
  std::wstring okText;
  std::wstring folder;
};

Shown& LastShown() {
  static Shown shown;
  return shown;
}

// Called for each child window of the prompt. It sets the flag but does not clear it, so the
// caller must start with false.
BOOL CALLBACK NoteIcon(HWND control, LPARAM found) {
  wchar_t name[16] = {};
  GetClassNameW(control, name, 16);
  // The low style bits hold the kind of static control. Being of the icon kind is not enough: the
  // control must also be visible and hold an icon, since a prompt may contain an empty or hidden
  // one.
  if (lstrcmpiW(name, L"Static") == 0 &&
      (GetWindowLongPtrW(control, GWL_STYLE) & SS_TYPEMASK) == SS_ICON &&
      IsWindowVisible(control) && SendMessageW(control, STM_GETICON, 0, 0) != 0) {
    *reinterpret_cast<bool*>(found) = true;
  }
  // Continues the enumeration; FALSE would stop it.
  return TRUE;
}

// Notes what the prompt shows; `press` is the button the observer presses (0: leave it to
// the script).
void ObservePrompts(int press) {
  // Static because the observer runs after this function has returned, and a lambda can use a
  // static without capturing it. Each call replaces the value.
  static int pressing = 0;
  pressing = press;
  win32ui::Desktop().SetPromptObserver([](HWND prompt) {
    Shown& shown = LastShown();
    // Clears the previous prompt's values, so that a field not filled below, such as the folder of
    // a message box, reads as empty.
    shown = {};
    shown.title = win32test::TextOf(prompt);
    shown.owner = GetWindow(prompt, GW_OWNER);
    // The fixed order makes the result comparable with a plain list. A button must be visible to
    // count, as a prompt can contain hidden ones.
    for (int id : {IDOK, IDCANCEL, IDYES, IDNO}) {
      HWND button = GetDlgItem(prompt, id);
      if (button != nullptr && IsWindowVisible(button)) shown.buttons.push_back(id);
    }
    EnumChildWindows(prompt, NoteIcon, reinterpret_cast<LPARAM>(&shown.icon));
    shown.okText = win32test::TextOf(GetDlgItem(prompt, IDOK));
    wchar_t folder[MAX_PATH] = {};
    // The result is a length when the window answers with a folder. A prompt that does not know
    // the message gives nothing positive, and the folder stays empty.
    if (SendMessageW(prompt, CDM_GETFOLDERPATH, MAX_PATH, reinterpret_cast<LPARAM>(folder)) > 0) {
      shown.folder = folder;
    }
    // Posted rather than sent, so the observer finishes before the click closes the prompt.
    if (pressing != 0) PostMessageW(prompt, WM_COMMAND, MAKEWPARAM(pressing, BN_CLICKED), 0);
  });
}

// The expected ids in `shown` must be listed in the observer's order: OK, Cancel, Yes, No.
struct BoxCase {
  const char* name;
  ui::Buttons buttons;
  ui::Icon icon;
  bool owned;
  std::vector<int> shown;
  int press;
  ui::Answer answer;
};

class MessageBoxes : public testing::TestWithParam<BoxCase> {};

TEST_P(MessageBoxes, ShowExactlyTheGivenButtonsCaptionIconAndOwner) {
  const BoxCase& param = GetParam();
  RunOnDesktop(kDialog, {}, [&](ui::Window* dialog, HWND window) {
    // Must be set before the box opens: the call below blocks until the observer's posted click
    // answers it.
    ObservePrompts(param.press);
    const ui::Answer answer =
        ui::MessageBox(param.owned ? dialog : nullptr, "本文", "見出し", param.buttons, param.icon);
    win32ui::Desktop().SetPromptObserver(nullptr);
    EXPECT_EQ(answer, param.answer);
    const Shown& shown = LastShown();
    EXPECT_EQ(shown.title, L"見出し");
    // A box without an owner must not pick up the open dialog by itself.
    EXPECT_EQ(shown.owner, param.owned ? window : nullptr);
    EXPECT_EQ(shown.buttons, param.shown);
    EXPECT_EQ(shown.icon, param.icon == ui::Icon::Error);
    EXPECT_TRUE(IsWindowEnabled(window)) << "the dialog takes input again";
  });
}

// Between them the cases cover each set of buttons with and without the error icon only in part,
// but both answers of a yes/no box and a box without an owner are included.
INSTANTIATE_TEST_SUITE_P(
    Kinds, MessageBoxes,
    testing::Values(
        BoxCase{"Ok", ui::Buttons::Ok, ui::Icon::None, true, {IDOK}, IDOK, ui::Answer::Ok},
        BoxCase{"OkCancelError",
                ui::Buttons::OkCancel,
                ui::Icon::Error,
                true,
                {IDOK, IDCANCEL},
                IDCANCEL,
                ui::Answer::Cancel},
        BoxCase{"YesNoYes",
                ui::Buttons::YesNo,
                ui::Icon::None,
                false,
                {IDYES, IDNO},
                IDYES,
                ui::Answer::Yes},
        BoxCase{"YesNoNo",
                ui::Buttons::YesNo,
                ui::Icon::Error,
                true,
                {IDYES, IDNO},
                IDNO,
                ui::Answer::No}),
    [](const testing::TestParamInfo<BoxCase>& info) { return info.param.name; });

// A folder of its own for one test, with a Japanese name (which must work under any locale).
class TempFolder {
 public:
  TempFolder() {
    wchar_t base[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, base);
    // The process id keeps test programs that run at the same time out of each other's folder.
    path_ = std::wstring(base) + L"celltest-データ-" + std::to_wstring(GetCurrentProcessId());
    CreateDirectoryW(path_.c_str(), nullptr);
    sub_ = path_ + L"\\中";
    CreateDirectoryW(sub_.c_str(), nullptr);
  }
  ~TempFolder() {
    // A folder must be empty to be removed, so the inner one goes first.
    RemoveDirectoryW(sub_.c_str());
    RemoveDirectoryW(path_.c_str());
  }
  const std::wstring& path() const { return path_; }
  const std::wstring& sub() const { return sub_; }

 private:
  std::wstring path_;
  std::wstring sub_;
};

std::wstring Canonical(const std::wstring& folder) {
  wchar_t full[MAX_PATH] = {};
  GetFullPathNameW(folder.c_str(), MAX_PATH, full, nullptr);
  std::wstring text = full;
  while (!text.empty() && text.back() == L'\\') text.pop_back();
  return text;
}

TEST(Win32FileDialog, StartsInTheLastFolderAndSaysSaveWhenSaving) {
  // Lets the captureless entry function below reach the folders. It points at a local that
  // outlives the run.
  static TempFolder* folders = nullptr;
  TempFolder temp;
  folders = &temp;
  // The file named on the command line counts as the first one chosen.
  ui::SetStartupFile(text::Utf8(temp.path()) + "\\a.mxb");
  // The script answers the two dialogs in order: the first chooses b.mxb in the inner folder, the
  // second is cancelled.
  const ui::ScriptRun run =
      win32ui::RunScriptOnDesktop("file " + text::Utf8(temp.sub()) + "\\b.mxb\nfile cancel\n", [] {
        // With 0 the observer just takes notes, leaving each dialog to the script's answer.
        ObservePrompts(0);
        ui::FileDialogRequest open{nullptr, "開く", {{"データ(*.mxb)", "*.mxb"}}, true};
        ui::ChooseFile(open);
        // A copy, because the next prompt overwrites the shared record.
        const Shown first = LastShown();
        const DWORD openFlags = win32ui::Desktop().LastFileDialogFlags();
        ui::FileDialogRequest save{nullptr, "保存", {{"データ(*.mxb)", "*.mxb"}}, false};
        ui::ChooseFile(save);
        const Shown second = LastShown();
        const DWORD saveFlags = win32ui::Desktop().LastFileDialogFlags();
        EXPECT_EQ(first.title, L"開く");
        // No dialog has been answered before this one, so its folder comes from the startup file.
        EXPECT_EQ(Canonical(first.folder), Canonical(folders->path()));
        EXPECT_NE(first.okText, L"保存");
        EXPECT_TRUE(openFlags & OFN_FILEMUSTEXIST);
        // Neither dialog asks before overwriting, whereas the requirement that the file exists
        // follows the request's last field.
        EXPECT_FALSE(openFlags & OFN_OVERWRITEPROMPT);
        EXPECT_EQ(second.title, L"保存");
        EXPECT_EQ(second.okText, L"保存");
        // Choosing b.mxb moved the starting folder from the outer to the inner one, which shows
        // that the last choice replaces the startup file.
        EXPECT_EQ(Canonical(second.folder), Canonical(folders->sub())) << "where the last file was";
        EXPECT_FALSE(saveFlags & OFN_FILEMUSTEXIST);
        EXPECT_FALSE(saveFlags & OFN_OVERWRITEPROMPT);
        return 0;
      });
  // The startup file is shared state, so it is withdrawn for the tests that follow.
  ui::SetStartupFile(std::nullopt);
  EXPECT_EQ(run.status, 0) << run.transcript;
}

// ---------------------------------------------------------------------------------------------
// Scripts on the real windows

bool ProbeProcedure(ui::Window* dialog, const ui::Message& message) {
  // Accepts the initialisation and leaves other messages that are not commands unhandled.
  if (message.type != ui::MessageType::Command) return message.type == ui::MessageType::InitDialog;
  if (message.id == kPush) {
    // The box runs its own loop inside this command, so the script's reply is used before the
    // click that opened it has finished.
    const ui::Answer answer = ui::MessageBox(dialog, "続けますか", "probe", ui::Buttons::YesNo);
    ui::DebugOutput(answer == ui::Answer::Yes ? "yes\n" : "no\n");
  }
  // The results 3 and 4 differ, so the exit status shows whether Esc or the default button closed
  // the dialog.
  if (message.id == 2) ui::EndDialog(dialog, 3);
  if (message.id == kGo) ui::EndDialog(dialog, 4);
  return true;
}

int ProbeEntry() { return ui::RunDialog(kDialog, nullptr, ProbeProcedure); }

TEST(Win32Scripts, ActionsAndAnswersGoThroughTheRealWindows) {
  // Typing and clicking leave no transcript lines of their own; the two show actions print the
  // state they caused. Each reply comes before the click that opens its box, and Esc then ends the
  // dialog through id 2.
  const ui::ScriptRun run = win32ui::RunScriptOnDesktop(
      "type 21 \"日本\"\nclick 30\nshow 30\nshow 21\nreply yes\nclick 10\nreply no\nclick 10\n"
      "key esc\n",
      ProbeEntry);
  EXPECT_EQ(run.status, 3);
  EXPECT_EQ(run.transcript,
            "dialog 900 open\n"
            "control 30 kind=check text=\"Check\" checked=1 enabled=1\n"
            "control 21 kind=edit text=\"日本\" checked=0 enabled=1\n"
            "msgbox owner=900 caption=\"probe\" buttons=yesno text=\"続けますか\" -> yes\n"
            "debug \"yes\\n\"\n"
            "msgbox owner=900 caption=\"probe\" buttons=yesno text=\"続けますか\" -> no\n"
            "debug \"no\\n\"\n"
            "dialog 900 end 3\n"
            "exit 3\n");
  // The same script without the real windows must give the same transcript, character for
  // character. The two script texts have to be changed together.
  EXPECT_EQ(run.transcript,
            ui::RunScript("type 21 \"日本\"\nclick 30\nshow 30\nshow 21\nreply yes\n"
                          "click 10\nreply no\nclick 10\nkey esc\n",
                          ProbeEntry)
                .transcript);
}

}  // namespace
