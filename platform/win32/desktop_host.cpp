/*
 * Keeps a native window for each window record of the ui layer and runs the dialogs' message
 * loops. Calls about a record look its window up in dialogs_ or children_ and pass the change on;
 * where there is no window, most of them do nothing. While a modal loop is idle it delivers the
 * paints due and then lets the script driver take one step. The driver's actions come back through
 * the input methods, which send messages to the real windows or fall back to the ui layer's own
 * handling. promptDepth_ holds the script back while a prompt or a snapshot runs.
 */
#include "platform/win32/desktop_host.h"

#include <algorithm>

#include "platform/script/png_writer.h"
#include "platform/text/wide_text.h"
#include "platform/ui/startup.h"
#include "platform/ui/transcript.h"
#include "platform/win32/child_window.h"
#include "platform/win32/dialog_window.h"

namespace win32ui {

using text::Utf8;
using text::Wide;

namespace {

// Window procedures and timer callbacks are plain functions without an object, so they reach the
// host through this pointer. It is set in the constructor's body and cleared as the destructor's
// last step.
DesktopHost* desktop = nullptr;

constexpr const wchar_t* kDialogClass = L"CellToolsetDialog";
constexpr const wchar_t* kChildClass = L"CellToolsetChild";

// Windows calls this once for each font that matches. The first call already settles the question,
// so it sets the flag and returns 0, which ends the enumeration.
int CALLBACK NoteFace(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found) {
  *reinterpret_cast<bool*>(found) = true;
  return 0;
}

// Asks the system's font list because CreateFontIndirectW does not fail for a missing face: it
// quietly substitutes another one. DEFAULT_CHARSET with a face name matches that face in every
// character set.
bool HasFace(const wchar_t* face) {
  const WindowDc dc(nullptr);
  LOGFONTW wanted{};
  wanted.lfCharSet = DEFAULT_CHARSET;
  lstrcpynW(wanted.lfFaceName, face, LF_FACESIZE);
  bool found = false;
  EnumFontFamiliesExW(dc.get(), &wanted, NoteFace, reinterpret_cast<LPARAM>(&found), 0);
  return found;
}

// The dialogs were laid out for a Japanese proportional gothic face, 12 pixels high: the
// first of these that the system has, else the system's dialog face at that size.
HFONT JapaneseDialogFont() {
  LOGFONTW font{};
  GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof font, &font);
  for (const wchar_t* face : {L"Meiryo UI", L"Yu Gothic UI", L"MS UI Gothic", L"MS PGothic",
                              L"IPAPGothic", L"IPAGothic"}) {
    if (HasFace(face)) {
      lstrcpynW(font.lfFaceName, face, LF_FACESIZE);
      font.lfCharSet = DEFAULT_CHARSET;
      break;
    }
  }
  // A negative height asks for characters 12 pixels high, without the font's internal leading; a
  // positive one would measure the whole cell. Width 0 lets the width follow from the height.
  font.lfHeight = -12;
  font.lfWidth = 0;
  font.lfWeight = FW_NORMAL;
  font.lfQuality = DEFAULT_QUALITY;
  return CreateFontIndirectW(&font);
}

}  // namespace

// Dereferences the pointer without a check, so callers that may run outside the host's lifetime
// must ask HasDesktop first, as the prompt timer does.
DesktopHost& Desktop() { return *desktop; }
bool HasDesktop() { return desktop != nullptr; }

// The driver may be null, which means that a user and not a script is at work. When there is one,
// it gets this object as its input device and a handler that captures this, so the destructor has
// to take both back.
DesktopHost::DesktopHost(script::ScriptDriver* driver, std::wstring programName)
    : driver_(driver),
      programName_(std::move(programName)),
      font_(JapaneseDialogFont()),
      dialogClass_(std::make_unique<WindowClass>(kDialogClass, &DialogWindow::Procedure,
                                                 GetSysColorBrush(COLOR_BTNFACE))),
      childClass_(std::make_unique<WindowClass>(kChildClass, &ChildWindow::Procedure, nullptr)) {
  desktop = this;
  // A file named on the command line counts as the first one chosen.
  if (const std::optional<std::string>& named = ui::PendingStartupFile()) lastFolder_ = *named;
  if (driver_) {
    driver_->SetInputDevice(this);
    driver_->SetSnapWindowHandler([this](ui::Window& dialog, const script::Command& command) {
      SnapWindow(dialog, command);
    });
  }
}

DesktopHost::~DesktopHost() {
  if (driver_) {
    driver_->SetInputDevice(nullptr);
    driver_->SetSnapWindowHandler(nullptr);
  }
  if (promptTimer_ != 0) KillTimer(nullptr, promptTimer_);
  // Destroying a parent window also destroys its child windows, so the objects of the child
  // windows go first, while their handles are still valid.
  children_.clear();
  dialogs_.clear();
  desktop = nullptr;
}

// Returns null for a record without a window, and for a null record too, since no entry has a null
// key.
DialogWindow* DesktopHost::WindowOf(const ui::Window* dialog) const {
  const auto found = dialogs_.find(dialog);
  return found == dialogs_.end() ? nullptr : found->second.get();
}

ChildWindow* DesktopHost::ChildWindowOf(const ui::Window* child) const {
  const auto found = children_.find(child);
  return found == children_.end() ? nullptr : found->second.get();
}

DialogWindow* DesktopHost::DialogOfHwnd(HWND hwnd) const {
  for (const auto& [record, window] : dialogs_) {
    if (window->hwnd() == hwnd) return window.get();
  }
  return nullptr;
}

// Null means that the prompt or dialog gets no owner: either none was named or the record has no
// window. The prompts then see to it themselves that they are modal over the program's dialogs.
HWND DesktopHost::OwnerHwnd(const ui::Window* owner) const {
  if (owner == nullptr) return nullptr;
  if (owner->kind == ui::WindowKind::Dialog) {
    const DialogWindow* window = WindowOf(owner);
    return window ? window->hwnd() : nullptr;
  }
  const ChildWindow* window = ChildWindowOf(owner);
  return window ? window->hwnd() : nullptr;
}

// ---------------------------------------------------------------------------------------------
// Modal loops, paints and the script's steps

// Enter and Esc are the dialog's, whichever control has the focus; the dialog manager moves
// the focus with Tab and the arrows.
bool DesktopHost::Dispatch(MSG& message) {
  HWND root = message.hwnd ? GetAncestor(message.hwnd, GA_ROOT) : nullptr;
  DialogWindow* dialog = root ? DialogOfHwnd(root) : nullptr;
  if (dialog != nullptr && message.message == WM_KEYDOWN &&
      (message.wParam == VK_RETURN || message.wParam == VK_ESCAPE)) {
    // The key goes to the dialog's own window instead of the focused control, and before
    // IsDialogMessageW, which would turn it into an IDOK or IDCANCEL command. As TranslateMessage
    // is skipped, the control gets no character for it either.
    SendMessageW(root, WM_KEYDOWN, message.wParam, message.lParam);
    return true;
  }
  if (dialog != nullptr && IsDialogMessageW(root, &message)) return true;
  TranslateMessage(&message);
  DispatchMessageW(&message);
  return true;
}

// Returns at once, with the dialog not ended, if the record has no window. Loops nest: a message
// or a script step handled here can open another dialog, whose loop runs to its end before this
// one goes on.
void DesktopHost::RunModalLoop(ui::Window& dialog) {
  DialogWindow* window = WindowOf(&dialog);
  if (window == nullptr || window->hwnd() == nullptr) return;
  SetOthersEnabled(dialog, false);
  ShowWindow(window->hwnd(), SW_SHOW);
  SetForegroundWindow(window->hwnd());
  SetActiveWindow(window->hwnd());
  loops_.insert(&dialog);
  while (!dialog.ended) {
    MSG message;
    if (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      if (message.message == WM_QUIT) continue;  // nothing here ends a dialog but EndDialog
      Dispatch(message);
      continue;
    }
    // Idle: the lists and paints that are due, then the script's next action.
    ThawLists();
    ui::DeliverPaints();
    // Delivering paints runs program code that may end the dialog or post messages. Both are
    // looked at again here, so that the script acts only on a live dialog with an empty queue.
    if (dialog.ended) break;
    if (PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE)) continue;
    if (driver_ != nullptr && promptDepth_ == 0 && ui::ActiveDialog() == &dialog) {
      StepOnce(dialog);
      continue;
    }
    // Sleeps until a message arrives. With a script this is reached only while a prompt or
    // snapshot is running or another dialog is the active one; otherwise the loop goes from step
    // to step.
    WaitMessage();
  }
  loops_.erase(&dialog);
}

void DesktopHost::StepOnce(ui::Window& dialog) {
  ui::DeliverPaints();
  if (!dialog.ended) driver_->Step(dialog);
}

// Paints can bring new messages and messages can queue new paints, so both are repeated until the
// queue is empty and no paint is pending. WM_QUIT is dropped, as in the modal loop.
void DesktopHost::PumpUntilIdle() {
  for (;;) {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      if (message.message != WM_QUIT) Dispatch(message);
    }
    ThawLists();
    if (!ui::PaintsPending()) return;
    ui::DeliverPaints();
  }
}

void DesktopHost::ThawLists() {
  for (const auto& [record, window] : dialogs_) window->ThawLists();
}

// WM_NULL does nothing when handled, but its arrival makes WaitMessage return, so that the loop
// tests dialog.ended again instead of sleeping on.
void DesktopHost::DialogEnded(ui::Window& dialog) {
  // Wakes the dialog's loop, which returns once the current message is done.
  if (DialogWindow* window = WindowOf(&dialog)) PostMessageW(window->hwnd(), WM_NULL, 0, 0);
}

// Nothing to do: the loops and the prompt timer deliver pending paints by themselves.
void DesktopHost::PaintQueued(ui::Window&) {}

// Only the innermost dialog takes input: the ones under it are disabled while it runs, and
// the next one out is enabled again when it goes.
void DesktopHost::SetOthersEnabled(const ui::Window& dialog, bool enabled) {
  // The dialog must still be in the list of open ones, or nothing changes. With A, B and C open
  // from the outside in, starting C disables A and B, while closing C enables only B; A waits
  // until B closes.
  const std::vector<ui::Window*>& open = ui::OpenDialogs();
  const auto self = std::find(open.begin(), open.end(), &dialog);
  if (self == open.end()) return;
  if (enabled) {
    if (self == open.begin()) return;
    if (DialogWindow* window = WindowOf(*(self - 1))) EnableWindow(window->hwnd(), TRUE);
    return;
  }
  for (auto it = open.begin(); it != self; ++it) {
    if (DialogWindow* window = WindowOf(*it)) EnableWindow(window->hwnd(), FALSE);
  }
}

// ---------------------------------------------------------------------------------------------
// Showing the window records

int DesktopHost::SystemMetric(ui::Metric) { return ui::kScrollBarSize; }

// The primary screen only; other monitors are not counted.
ui::Rect DesktopHost::DesktopRect() {
  return {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
}

void DesktopHost::DialogCreated(ui::Window& dialog) {
  const std::wstring caption = Wide(dialog.dialogTemplate->caption);
  // A dialog with the caption "Sort" in a program named "Cells" is titled "Sort — Cells"; without
  // a caption the title is just "Cells".
  const std::wstring title = caption.empty() ? programName_ : caption + L" \u2014 " + programName_;
  // The right side is evaluated first, so the record has no entry yet while the constructor runs:
  // WindowOf returns null for calls that arrive during it.
  dialogs_[&dialog] = std::make_unique<DialogWindow>(dialog, kDialogClass, title, font_.get(),
                                                     OwnerHwnd(dialog.parent));
}

void DesktopHost::DialogClosing(ui::Window& dialog) {
  // The driver hears of the closing first, while the dialog's windows still exist.
  if (driver_) driver_->DialogClosing(dialog);
  for (const auto& child : dialog.children) {
    if (ChildWindow* window = ChildWindowOf(child.get())) window->Detach();
    // Detach comes before the erase, so that messages sent while the window is being destroyed
    // find no record to act on.
    children_.erase(child.get());
  }
  const auto found = dialogs_.find(&dialog);
  if (found == dialogs_.end()) return;
  found->second->Detach();
  // The owner takes the activation back before this window goes.
  SetOthersEnabled(dialog, true);
  // If the owner were still disabled at this point, Windows could hand the activation to another
  // program's window.
  ShowWindow(found->second->hwnd(), SW_HIDE);
  dialogs_.erase(found);
}

void DesktopHost::DialogMoved(ui::Window& dialog) {
  if (DialogWindow* window = WindowOf(&dialog)) window->Place(dialog.frame.left, dialog.frame.top);
}

void DesktopHost::ControlChanged(ui::Window& dialog, ui::Control& control) {
  if (DialogWindow* window = WindowOf(&dialog)) window->SyncControl(control);
}

void DesktopHost::FocusChanged(ui::Window& dialog) {
  if (DialogWindow* window = WindowOf(&dialog)) window->SyncFocus();
}

void DesktopHost::ChildCreated(ui::Window& child) {
  DialogWindow* parent = WindowOf(child.parent);
  // A child whose dialog has no window gets none either; later calls for it find null.
  if (parent == nullptr) return;
  children_[&child] =
      std::make_unique<ChildWindow>(child, kChildClass, parent->hwnd(), font_.get());
}

void DesktopHost::WindowShown(ui::Window& window) {
  // Shows the child without activating it. Dialog records find no entry here, as their windows are
  // shown by RunModalLoop.
  if (ChildWindow* child = ChildWindowOf(&window)) ShowWindow(child->hwnd(), SW_SHOWNA);
}

void DesktopHost::SurfaceChanged(ui::Window& child) {
  if (ChildWindow* window = ChildWindowOf(&child)) window->Refresh();
}

void DesktopHost::ScrollBarChanged(ui::Window& child, ui::ScrollBar bar) {
  if (ChildWindow* window = ChildWindowOf(&child)) window->SyncScrollBar(bar);
}

void DesktopHost::DrawText(ui::Window& window, const ui::Rect& rect, std::string_view text) {
  if (window.kind == ui::WindowKind::Dialog) {
    if (DialogWindow* dialog = WindowOf(&window)) dialog->DrawText(rect, Wide(text));
  } else if (ChildWindow* child = ChildWindowOf(&window)) {
    child->DrawText(rect, Wide(text));
  }
}

void DesktopHost::EraseDialog(ui::Window& dialog, const ui::Rect& rect) {
  if (DialogWindow* window = WindowOf(&dialog)) window->Erase(rect);
}

void DesktopHost::Debug(std::string_view text) { OutputDebugStringW(Wide(text).c_str()); }

// ---------------------------------------------------------------------------------------------
// The script's actions on the real windows

bool DesktopHost::Click(ui::Window& dialog, int id) {
  DialogWindow* window = WindowOf(&dialog);
  const ui::Control* control = dialog.FindControl(id);
  HWND button = window ? window->ControlWindow(id) : nullptr;
  const bool isButton = control != nullptr && (control->kind == ui::ControlKind::Button ||
                                               control->kind == ui::ControlKind::CheckBox ||
                                               control->kind == ui::ControlKind::RadioButton);
  if (button == nullptr || !isButton || !IsWindowEnabled(button) || dialog.ended) {
    return ui::input::Click(dialog, id);
  }
  // BM_CLICK reports nothing back, so the window's click count before and after tells whether the
  // click arrived. SendMessageW returns only when the program has handled it, including any modal
  // loop that the click started.
  const int before = window->Clicks();
  SendMessageW(button, BM_CLICK, 0, 0);
  // A button of a window that is not active may not take the click: the platform's rule then.
  if (window->Clicks() == before && !dialog.ended) return ui::input::Click(dialog, id);
  return true;
}

bool DesktopHost::Type(ui::Window& dialog, int id, const std::string& text) {
  DialogWindow* window = WindowOf(&dialog);
  const ui::Control* control = dialog.FindControl(id);
  HWND edit = window ? window->ControlWindow(id) : nullptr;
  if (edit == nullptr || control == nullptr || control->kind != ui::ControlKind::Edit ||
      !IsWindowEnabled(edit)) {
    return ui::input::Type(dialog, id, text);
  }
  window->SetNativeText(id, Wide(text));
  // TextEdited is given only the id, so the new text has to be in the control before this call.
  return window->TextEdited(id);
}

bool DesktopHost::Focus(ui::Window& dialog, int id) { return ui::input::Focus(dialog, id); }

bool DesktopHost::Select(ui::Window& dialog, int id, int index) {
  DialogWindow* window = WindowOf(&dialog);
  const ui::Control* control = dialog.FindControl(id);
  HWND list = window ? window->ControlWindow(id) : nullptr;
  if (list == nullptr || control == nullptr || control->kind != ui::ControlKind::ListBox ||
      !IsWindowEnabled(list)) {
    return ui::input::Select(dialog, id, index);
  }
  const int count = static_cast<int>(SendMessageW(list, LB_GETCOUNT, 0, 0));
  const int current = static_cast<int>(SendMessageW(list, LB_GETCURSEL, 0, 0));
  // LB_GETCURSEL gives -1 when nothing is selected, so -1 is a valid index meaning no selection.
  // With 5 items and item 2 selected, -1 and 4 go to the native list, while 5, -2 and 2 itself go
  // to the ui layer.
  if (index < -1 || index >= count || current == index) return ui::input::Select(dialog, id, index);
  window->SelectNative(id, index);
  return true;
}

void DesktopHost::Enter(ui::Window& dialog) {
  DialogWindow* window = WindowOf(&dialog);
  if (window == nullptr) return ui::input::Enter(dialog);
  // The same message that Dispatch sends for a real Enter key, so both take one path. The 1 is the
  // repeat count.
  SendMessageW(window->hwnd(), WM_KEYDOWN, VK_RETURN, 1);
}

void DesktopHost::Escape(ui::Window& dialog) {
  DialogWindow* window = WindowOf(&dialog);
  if (window == nullptr) return ui::input::Escape(dialog);
  SendMessageW(window->hwnd(), WM_KEYDOWN, VK_ESCAPE, 1);
}

void DesktopHost::CloseBox(ui::Window& dialog) {
  DialogWindow* window = WindowOf(&dialog);
  if (window == nullptr) return ui::input::CloseBox(dialog);
  SendMessageW(window->hwnd(), WM_SYSCOMMAND, SC_CLOSE, 0);
}

void DesktopHost::Mouse(ui::Window& child, ui::input::MouseAction action, int x, int y) {
  ChildWindow* window = ChildWindowOf(&child);
  if (window == nullptr) return script::InputDevice::Mouse(child, action, x, y);
  const UINT message = action == ui::input::MouseAction::Down ? WM_LBUTTONDOWN
                       : action == ui::input::MouseAction::Up ? WM_LBUTTONUP
                                                              : WM_MOUSEMOVE;
  // A scripted move carries the left button as held, so it counts as part of a drag; after a
  // release no button is down.
  const WPARAM keys = action == ui::input::MouseAction::Up ? 0 : MK_LBUTTON;
  // TakesPointerInput lets pointer messages through under a script only while this is set.
  // SendMessageW handles the message before it returns, so the flag covers just this one.
  scriptedPointer_ = true;
  SendMessageW(window->hwnd(), message, keys, MAKELPARAM(x, y));
  scriptedPointer_ = false;
}

void DesktopHost::Scroll(ui::Window& child, ui::ScrollBar bar, ui::ScrollRequest request,
                         int thumb) {
  ChildWindow* window = ChildWindowOf(&child);
  HWND scrollBar = window ? window->Bar(bar) : nullptr;
  // SB_LINEUP is 0, so -1 has to stand for no code. Requests other than line and page steps keep
  // it and go to ScrollRequested, which also takes the thumb position that the message sent below
  // leaves at 0.
  int code = -1;
  switch (request) {
    case ui::ScrollRequest::LineUp:
      code = SB_LINEUP;
      break;
    case ui::ScrollRequest::LineDown:
      code = SB_LINEDOWN;
      break;
    case ui::ScrollRequest::PageUp:
      code = SB_PAGEUP;
      break;
    case ui::ScrollRequest::PageDown:
      code = SB_PAGEDOWN;
      break;
    default:
      break;
  }
  if (scrollBar != nullptr && IsWindowEnabled(scrollBar) && code >= 0) {
    // What the bar itself sends when its arrow or its track is clicked.
    const UINT message = bar == ui::ScrollBar::Horizontal ? WM_HSCROLL : WM_VSCROLL;
    SendMessageW(window->hwnd(), message, MAKEWPARAM(code, 0), reinterpret_cast<LPARAM>(scrollBar));
  } else if (window != nullptr) {
    window->ScrollRequested(bar, request, thumb);
  } else {
    script::InputDevice::Scroll(child, bar, request, thumb);
  }
}

void DesktopHost::SnapWindow(ui::Window& dialog, const script::Command& command) {
  DialogWindow* window = WindowOf(&dialog);
  if (window == nullptr) {
    ui::ReportError("line " + std::to_string(command.line) + ": no window to snap");
    return;
  }
  // Let the windows paint what changed, without running the script's next action.
  ++promptDepth_;
  PumpUntilIdle();
  // The controls draw only on the screen: the dialog goes over every other window while its
  // pixels are read from there.
  SetWindowPos(window->hwnd(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  RedrawWindow(window->hwnd(), nullptr, nullptr,
               RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  // The forced redraw may have queued further messages and paints; these must be done before the
  // screen is read.
  PumpUntilIdle();
  --promptDepth_;
  const ui::Size client = ui::ClientSize(&dialog);
  ui::Surface shot;
  shot.Resize(client.width, client.height, 0xFF000000u);
  POINT origin{0, 0};
  // The pixels come from the screen's device context, so the client area's corner is needed in
  // screen coordinates.
  ClientToScreen(window->hwnd(), &origin);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = client.width;
  // A negative height makes the rows run from the top down, the order in which the copy below
  // fills the shot. At 32 bits a pixel the rows have no padding, so one index serves both buffers.
  info.bmiHeader.biHeight = -client.height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  bool copied = false;
  {
    const WindowDc screen(nullptr);
    BitmapHandle section(CreateDIBSection(screen.get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    MemoryDc memory(CreateCompatibleDC(screen.get()));
    if (section && memory && bits != nullptr && client.width > 0 && client.height > 0) {
      const Selected selected(memory.get(), section.get());
      copied = BitBlt(memory.get(), 0, 0, client.width, client.height, screen.get(), origin.x,
                      origin.y, SRCCOPY) != FALSE;
      // GDI may batch its drawing calls; the bits of a DIB section may be read directly only after
      // a flush.
      GdiFlush();
      if (copied) {
        const auto* pixels = static_cast<const uint32_t*>(bits);
        // The copy does not give a usable alpha byte, so each pixel is made opaque: 0x00C0C0C0
        // becomes 0xFFC0C0C0.
        for (size_t i = 0; i < shot.pixels.size(); ++i) shot.pixels[i] = pixels[i] | 0xFF000000u;
      }
    }
  }
  SetWindowPos(window->hwnd(), HWND_NOTOPMOST, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  std::string error;
  // If the copy failed, no file is written; both failures give the same message with the script's
  // line.
  if (!copied || !script::WritePng(command.path, shot, error)) {
    ui::ReportError("line " + std::to_string(command.line) + ": cannot write " +
                    ui::Quote(command.path));
  }
}

}  // namespace win32ui
