// The desktop as the programs see it: modal dialogs with controls, message boxes, the
// open-file dialog, child windows with surfaces and scroll bars, and debug output.
// All text is UTF-8. The same calls run under every host (Qt, script).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/dialog_template.h"

namespace ui {

// A dialog or a child window. Owned by the platform; null stands for "no window" (the
// desktop as owner or parent).
struct Window;

struct Rect {
  int left = 0, top = 0, right = 0, bottom = 0;
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  friend bool operator==(const Rect&, const Rect&) = default;
};

struct Size {
  int width = 0, height = 0;
};

// ---------------------------------------------------------------------------------------------
// Messages

enum class MessageType {
  InitDialog,  // dialog: before it is first shown
  Command,     // dialog: a control notified, or Enter/Esc/close box (ids 1 and 2)
  Create,      // child window: right after creation, before CreateChildWindow returns
  Size,        // child window: its client size is known (sent after Create)
  Destroy,     // child window: its dialog is going away
  Paint,       // dialog or child window: draw what is invalid
  LButtonDown,
  LButtonUp,
  MouseMove,  // child window: pointer in client pixels, see PointerX / PointerY
  HScroll,
  VScroll,  // child window: a scroll bar request
};

// What a control reports with a command. Programs dispatch on the id alone.
enum class Notification { None, Clicked, Change, SetFocus, KillFocus, SelectionChange };

enum class ScrollRequest {
  LineUp,         // line up or left
  LineDown,       // line down or right
  PageUp,         // page up or left
  PageDown,       // page down or right
  ThumbTrack,     // the thumb is being dragged to `thumb`
  ThumbPosition,  // the thumb was released at `thumb`
  Top,
  Bottom,
  EndScroll,
};

struct Message {
  MessageType type = MessageType::Command;
  int id = 0;                                      // Command: control id
  Notification notification = Notification::None;  // Command
  uint32_t pointer = 0;  // mouse: x in the low 16 bits, y in the high 16 bits
  ScrollRequest request = ScrollRequest::EndScroll;  // HScroll, VScroll
  int thumb = 0;                                     // HScroll, VScroll: thumb position
};

// Pointer coordinates as unsigned 16-bit words, the way mouse messages carry them.
inline int PointerX(const Message& m) { return static_cast<int>(m.pointer & 0xFFFFu); }
inline int PointerY(const Message& m) { return static_cast<int>(m.pointer >> 16); }

// Returns true when it handled the message (InitDialog: true lets the host set the focus).
using DialogProc = bool (*)(Window* dialog, const Message& message);
using WindowProc = intptr_t (*)(Window* window, const Message& message);

// ---------------------------------------------------------------------------------------------
// Dialogs and their controls

// Runs the dialog modally until its procedure calls EndDialog; returns that result.
// Nested calls run nested dialogs; only the innermost one receives input.
int RunDialog(const DialogTemplate& dialogTemplate, Window* owner, DialogProc procedure);
// Closes the dialog once the current message has been handled.
void EndDialog(Window* dialog, int result);

// Setting an edit box's text notifies the dialog (Change) before returning, as typing does.
void SetItemText(Window* dialog, int id, std::string_view text);
std::string GetItemText(Window* dialog, int id);
// Check boxes and radio buttons. Setting a state from code sends nothing.
void SetChecked(Window* dialog, int id, bool checked);
bool IsChecked(Window* dialog, int id);
void EnableItem(Window* dialog, int id, bool enabled);
bool IsItemEnabled(Window* dialog, int id);

// List boxes.
void ListClear(Window* dialog, int id);
int ListAdd(Window* dialog, int id, std::string_view line);  // returns the line's index
int ListCount(Window* dialog, int id);
std::string ListLine(Window* dialog, int id, int index);
int ListSelection(Window* dialog, int id);           // -1: none
void ListSelect(Window* dialog, int id, int index);  // -1: none; sends nothing

// The desktop's rectangle, and a window's rectangle on it (frame included).
Rect DesktopRect();
Rect WindowRect(Window* window);
// Moves a dialog to (x, y) on the desktop, keeping its size, on top and shown.
void MoveDialog(Window* dialog, int x, int y);

// ---------------------------------------------------------------------------------------------
// Message boxes and the file dialog

enum class Buttons { Ok, OkCancel, YesNo };
enum class Icon { None, Error };
// The values of the desktop's button results.
enum class Answer : int { Ok = 1, Cancel = 2, Yes = 6, No = 7 };

Answer MessageBox(Window* owner, std::string_view text, std::string_view caption, Buttons buttons,
                  Icon icon = Icon::None);

struct FileFilter {
  std::string description;  // "データ(*.mxb)"
  std::string pattern;      // "*.mxb"
};

struct FileDialogRequest {
  Window* owner = nullptr;
  std::string title;
  std::vector<FileFilter> filters;  // the first one is selected
  bool mustExist = false;
};

// The open-file dialog; nullopt when the user cancels. Never asks about overwriting.
std::optional<std::string> ChooseFile(const FileDialogRequest& request);

// ---------------------------------------------------------------------------------------------
// Child windows

struct ChildWindowSpec {
  std::string className;  // "child"
  std::string title;
  int x = 0, y = 0, width = 0, height = 0;  // client pixels of the parent dialog
  bool horizontalScrollBar = false;
  bool verticalScrollBar = false;
  uint32_t background = 0xFFFFFFFF;  // erase colour, 0xAARRGGBB
};

// Creates a hidden child window; its procedure receives Create and Size before this returns.
Window* CreateChildWindow(Window* parent, const ChildWindowSpec& layout, WindowProc procedure);
// Shows a window; it gets its first paint when the program is idle.
void ShowWindow(Window* window);
// Queues one paint of the area (the whole client area when null), erasing it first if asked.
void Invalidate(Window* window, const Rect* area, bool erase);
// Client size in pixels (a child's scroll bars take their room from it).
Size ClientSize(Window* window);

enum class ScrollBar { Horizontal, Vertical };

struct ScrollInfo {
  int min = 0, max = 0, page = 0, position = 0;
};

// Scroll bars are disabled, not hidden, when the range does not exceed the page.
void SetScrollInfo(Window* window, ScrollBar bar, const ScrollInfo& info, bool redraw);
ScrollInfo GetScrollInfo(Window* window, ScrollBar bar);

enum class Metric {
  HorizontalScrollBarHeight,   // height of a horizontal scroll bar
  HorizontalScrollArrowWidth,  // width of the arrow of a horizontal scroll bar
  VerticalScrollBarWidth,      // width of a vertical scroll bar
};
int SystemMetric(Metric metric);
// Every host's scroll bars are this wide (and arrows this long), so that a child window's
// client area, and with it every transcript, is the same whichever host shows it.
inline constexpr int kScrollBarSize = 17;

// ---------------------------------------------------------------------------------------------
// Debug output: one diagnostic text, normally ending in a line feed.

void DebugOutput(std::string_view text);

}  // namespace ui
