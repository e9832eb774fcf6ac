/*
 * Keeps a native window and its child controls in step with a ui::Window record, in both
 * directions. The record reaches the controls through SyncControl and SyncFocus, which raise
 * syncing_ so that Command drops the notifications they cause. User input comes from Handle
 * through Command into ui::input, and the control is then synced again in case the record ended up
 * different. controls_ and the record's controls share one index, so their order must stay the
 * same. Text drawn into the dialog is stored and replayed at each paint, and lists being filled
 * stay frozen until ThawLists.
 */
#include "platform/win32/dialog_window.h"

#include <algorithm>

#include "platform/text/wide_text.h"
#include "platform/ui/input.h"
#include "platform/ui/ui.h"
#include "platform/win32/child_window.h"
#include "platform/win32/desktop_host.h"

namespace win32ui {

using text::Utf8;
using text::Wide;

namespace {

// The native id of controls that share the template's "no id".
constexpr int kNoNativeId = 0xFFFF;

// The size is converted apart from the position, so equal template widths give equal pixel widths
// wherever the control stands. A left of 10 and a converted width of 50 give a right edge of 60.
RECT PixelRect(const ui::ControlTemplate& source) {
  const int left = ui::DialogUnitsToPixelsX(source.x);
  const int top = ui::DialogUnitsToPixelsY(source.y);
  return {left, top, left + ui::DialogUnitsToPixelsX(source.width),
          top + ui::DialogUnitsToPixelsY(source.height)};
}

// The reported length leaves out the terminator, so "abc" needs a buffer of 4; 3 characters are
// copied and the resize drops the rest. An empty window or a failed read gives an empty string.
std::wstring WindowText(HWND hwnd) {
  const int length = GetWindowTextLengthW(hwnd);
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  const int copied = GetWindowTextW(hwnd, text.data(), length + 1);
  text.resize(static_cast<size_t>(std::max(copied, 0)));
  return text;
}

// Setting a text repaints the control even when nothing changed, so an equal text is left alone.
void SetTextIfDifferent(HWND hwnd, const std::wstring& text) {
  if (WindowText(hwnd) != text) SetWindowTextW(hwnd, text.c_str());
}

// The null window stands for the screen, so no window is needed to measure. The font is selected
// after the DC is obtained and so is deselected before the DC is released.
int LineHeight(HFONT font) {
  const WindowDc dc(nullptr);
  const Selected selected(dc.get(), font);
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc.get(), &metrics);
  return metrics.tmHeight;
}

}  // namespace

DialogWindow::DialogWindow(ui::Window& dialog, const wchar_t* className, const std::wstring& title,
                           HFONT font, HWND owner)
    : dialog_(&dialog), font_(font) {
  // A program's main dialog is its window on the desktop (a task bar button); the dialogs it
  // opens are owned by their owner's window and modal over it.
  const DWORD style = owner == nullptr ? WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX
                                       : WS_POPUP | WS_CAPTION | WS_SYSMENU;
  const DWORD exStyle = owner == nullptr ? WS_EX_APPWINDOW | WS_EX_CONTROLPARENT
                                         : WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT;
  // The template gives the size inside the frame, and the call below grows the rectangle outwards.
  // With borders of 8 and a top of 31, a 300 by 200 client becomes (-8, -31, 308, 208), which is
  // 316 by 239; hence the subtractions.
  const ui::Size client = ui::ClientSize(&dialog);
  RECT frame{0, 0, client.width, client.height};
  AdjustWindowRectEx(&frame, style, FALSE, exStyle);
  const int width = frame.right - frame.left;
  const int height = frame.bottom - frame.top;
  // Centred over the owner, or on the work area.
  RECT area{};
  if (owner != nullptr) {
    GetWindowRect(owner, &area);
  } else {
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
  }
  // On an area from 0 to 1000, a width of 400 gives x = 300. A width of 1200 would give -100, and
  // the limit of 0 keeps the left end of the caption in view.
  const int x = std::max<int>(0, area.left + (area.right - area.left - width) / 2);
  const int y = std::max<int>(0, area.top + (area.bottom - area.top - height) / 2);
  // Handle already runs inside this call: ObjectProcedure takes `this` from WM_NCCREATE and sets
  // hwnd_ before the call returns, while controls_ is still empty.
  hwnd_ = CreateWindowExW(exStyle, className, title.c_str(), style, x, y, width, height, owner,
                          nullptr, GetModuleHandleW(nullptr), this);
  if (hwnd_ == nullptr) return;
  SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  controls_.reserve(dialog.controls.size());
  // A control that could not be created still takes its place as a null handle, or the later
  // indices would no longer match the record.
  for (const ui::Control& control : dialog.controls)
    controls_.push_back(MakeControl(control, font));
  // Group boxes frame the controls placed over them.
  for (size_t i = 0; i < controls_.size(); ++i) {
    if (dialog.controls[i].kind == ui::ControlKind::GroupBox && controls_[i] != nullptr) {
      // At the bottom of the z-order the group box lies under its siblings, and its
      // WS_CLIPSIBLINGS style then keeps it from painting over them.
      SetWindowPos(controls_[i], HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
  }
  // Creation sets only the text; this pass brings over the enabled state, check marks, list lines
  // and selection. It needs controls_ to be complete, since SyncControl looks the handle up by
  // index.
  for (const ui::Control& control : dialog.controls) SyncControl(control);
}

DialogWindow::~DialogWindow() {
  if (hwnd_ != nullptr) {
    // DestroyWindow sends messages before it returns. With the user data cleared they go to
    // DefWindowProcW and not to an object that is being destroyed. The child controls go with the
    // window.
    SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
    DestroyWindow(hwnd_);
  }
}

// Needs hwnd_ as the parent. The class stays BUTTON for push buttons, check boxes, radio buttons
// and group boxes, which differ only in style; the other kinds replace it. Returns null when
// creation fails.
HWND DialogWindow::MakeControl(const ui::Control& control, HFONT font) {
  const std::wstring text = Wide(control.text);
  const uint32_t flags = control.style;
  DWORD style = WS_CHILD | WS_VISIBLE;
  DWORD exStyle = 0;
  const wchar_t* className = L"BUTTON";
  if (flags & ui::kStyleGroupStart) style |= WS_GROUP;
  switch (control.kind) {
    case ui::ControlKind::Button:
      // Focus notifications tell the model where the focus went.
      style |=
          WS_TABSTOP | BS_NOTIFY | ((flags & ui::kStyleDefault) ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
      break;
    case ui::ControlKind::CheckBox:
      // Not automatic: the model toggles and the control follows.
      style |= WS_TABSTOP | BS_NOTIFY | BS_CHECKBOX;
      break;
    case ui::ControlKind::RadioButton:
      // Not automatic either: a click moves no mark by itself, and SyncControl sets or clears each
      // button from its record.
      style |= WS_TABSTOP | BS_NOTIFY | BS_RADIOBUTTON;
      break;
    case ui::ControlKind::Edit:
      className = L"EDIT";
      style |= WS_TABSTOP | ES_LEFT;
      if (flags & ui::kStyleAutoHScroll) style |= ES_AUTOHSCROLL;
      if (flags & ui::kStyleBorder) exStyle |= WS_EX_CLIENTEDGE;
      break;
    case ui::ControlKind::ListBox:
      className = L"LISTBOX";
      // Always notifying: the model decides whether the dialog hears of it. Always exact in
      // height, as the other hosts place it.
      style |= WS_TABSTOP | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT;
      if (flags & ui::kStyleVScroll) style |= WS_VSCROLL;
      if (flags & ui::kStyleBorder) exStyle |= WS_EX_CLIENTEDGE;
      break;
    case ui::ControlKind::Label: {
      className = L"STATIC";
      style |= SS_LEFT | SS_NOPREFIX;
      // A label shorter than a line of the face is centred on its line.
      if (ui::DialogUnitsToPixelsY(control.source->height) < LineHeight(font)) {
        // The label's type is a value and not a set of flags, so it is replaced, not added to.
        // SS_CENTERIMAGE centres a single line vertically: a label 12 pixels high with a 16 pixel
        // line comes here, while one of exactly 16 keeps its word wrap.
        style = (style & ~SS_LEFT) | SS_LEFTNOWORDWRAP | SS_CENTERIMAGE;
      }
      break;
    }
    case ui::ControlKind::GroupBox:
      style |= BS_GROUPBOX | WS_CLIPSIBLINGS;
      break;
  }
  const RECT rect = PixelRect(*control.source);
  // WM_COMMAND carries only 16 bits of the id, so the id is cut to that: 70000 becomes 4464.
  // Nothing depends on it being unique, as Command finds the control by its handle.
  const int nativeId = control.id == ui::kNoId ? kNoNativeId : (control.id & 0xFFFF);
  HWND hwnd = CreateWindowExW(exStyle, className, text.c_str(), style, rect.left, rect.top,
                              rect.right - rect.left, rect.bottom - rect.top, hwnd_,
                              reinterpret_cast<HMENU>(static_cast<INT_PTR>(nativeId)),
                              GetModuleHandleW(nullptr), nullptr);
  // The control uses the font without owning it, so the font must live as long as the window.
  if (hwnd != nullptr) SendMessageW(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  return hwnd;
}

// The far edge is limited first and the near edge last, so the near edge wins. On an area from 0
// to 1000, x = 900 with width 400 becomes 600; with width 1200 it becomes -200 and then 0. The
// window is raised but not activated.
void DialogWindow::Place(int x, int y) {
  RECT frame{};
  GetWindowRect(hwnd_, &frame);
  RECT area{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
  const int width = frame.right - frame.left;
  const int height = frame.bottom - frame.top;
  x = std::max<int>(area.left, std::min<int>(x, area.right - width));
  y = std::max<int>(area.top, std::min<int>(y, area.bottom - height));
  SetWindowPos(hwnd_, HWND_TOP, x, y, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
}

// Where controls share an id the first one is found. Null means no such id, the "no id" value, a
// detached record or a control that could not be created.
HWND DialogWindow::ControlWindow(int id) const {
  if (dialog_ == nullptr || id == ui::kNoId) return nullptr;
  for (size_t i = 0; i < dialog_->controls.size(); ++i) {
    if (dialog_->controls[i].id == id) return controls_[i];
  }
  return nullptr;
}

int DialogWindow::IndexOf(HWND control) const {
  for (size_t i = 0; i < controls_.size(); ++i) {
    if (controls_[i] == control) return static_cast<int>(i);
  }
  return -1;
}

// `control` must be an element of the record's own list, not a copy, because its index comes from
// its address. Each state is compared before it is set, so a repeated sync does not redraw or
// disturb the control.
void DialogWindow::SyncControl(const ui::Control& control) {
  if (dialog_ == nullptr) return;
  const size_t index = static_cast<size_t>(&control - dialog_->controls.data());
  if (index >= controls_.size() || controls_[index] == nullptr) return;
  HWND hwnd = controls_[index];
  // The old value is restored, not simply cleared, so that a sync nested in another leaves the
  // outer one still marked. Edit boxes notify while the setting call runs, so the flag is up when
  // Command sees it.
  const bool wasSyncing = syncing_;
  syncing_ = true;
  if ((IsWindowEnabled(hwnd) != FALSE) != control.enabled) EnableWindow(hwnd, control.enabled);
  switch (control.kind) {
    case ui::ControlKind::Edit: {
      const std::wstring text = Wide(control.text);
      // After ordinary typing the texts are equal and the caret stays where the user is. Setting
      // the same text again would move it.
      if (WindowText(hwnd) != text) {
        SetWindowTextW(hwnd, text.c_str());
        // Typing goes on at the end of the text the program put in.
        const auto end = static_cast<WPARAM>(text.size());
        SendMessageW(hwnd, EM_SETSEL, end, static_cast<LPARAM>(end));
      }
      break;
    }
    case ui::ControlKind::Button:
    case ui::ControlKind::Label:
    case ui::ControlKind::GroupBox:
      SetTextIfDifferent(hwnd, Wide(control.text));
      break;
    case ui::ControlKind::CheckBox:
    case ui::ControlKind::RadioButton: {
      SetTextIfDifferent(hwnd, Wide(control.text));
      const WPARAM state = control.checked ? BST_CHECKED : BST_UNCHECKED;
      if (static_cast<WPARAM>(SendMessageW(hwnd, BM_GETCHECK, 0, 0)) != state) {
        SendMessageW(hwnd, BM_SETCHECK, state, 0);
      }
      break;
    }
    case ui::ControlKind::ListBox: {
      // Lines are only ever added at the end or all cleared.
      size_t count =
          static_cast<size_t>(std::max<LRESULT>(SendMessageW(hwnd, LB_GETCOUNT, 0, 0), 0));
      if (count > control.lines.size()) {
        SendMessageW(hwnd, LB_RESETCONTENT, 0, 0);
        count = 0;
      }
      // A program fills its lists a line at a time: a list on the screen draws again only
      // once the program is idle (the system's way of adding many lines).
      if ((count != control.lines.size() || count == 0) && IsWindowVisible(hwnd) &&
          std::find(frozen_.begin(), frozen_.end(), hwnd) == frozen_.end()) {
        // A frozen list stays undrawn until ThawLists, and is entered in frozen_ once however many
        // lines follow. In a dialog not yet shown the list does not count as visible, so the
        // constructor's sync freezes nothing.
        SendMessageW(hwnd, WM_SETREDRAW, FALSE, 0);
        frozen_.push_back(hwnd);
      }
      for (size_t i = count; i < control.lines.size(); ++i) {
        const std::wstring line = Wide(control.lines[i]);
        SendMessageW(hwnd, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str()));
      }
      // This comes after the lines are added, since the selected row must exist. No selection is
      // -1 on both sides, and setting -1 clears the native one.
      if (static_cast<int>(SendMessageW(hwnd, LB_GETCURSEL, 0, 0)) != control.selection) {
        SendMessageW(hwnd, LB_SETCURSEL, static_cast<WPARAM>(control.selection), 0);
      }
      break;
    }
  }
  syncing_ = wasSyncing;
}

void DialogWindow::ThawLists() {
  for (HWND list : frozen_) {
    SendMessageW(list, WM_SETREDRAW, TRUE, 0);
    // Turning drawing on again does not show what changed meanwhile, so the whole list is
    // invalidated, with its frame for the scroll bar.
    RedrawWindow(list, nullptr, nullptr, RDW_ERASE | RDW_FRAME | RDW_INVALIDATE | RDW_ALLCHILDREN);
  }
  frozen_.clear();
}

void DialogWindow::SyncFocus() {
  if (dialog_ == nullptr || dialog_->focus < 0) return;
  // Only the active window's controls take the focus; activation sets it later.
  if (GetActiveWindow() != hwnd_) return;
  // `focus` is an index into the controls, not an id; a negative one, meaning no control, has
  // already returned.
  HWND control = controls_[static_cast<size_t>(dialog_->focus)];
  if (control == nullptr || GetFocus() == control) return;
  const bool wasSyncing = syncing_;
  // SetFocus makes the control notify at once, and without the flag Command would take that for
  // the user moving the focus.
  syncing_ = true;
  SetFocus(control);
  syncing_ = wasSyncing;
}

// Passes on the box's whole text, not the single keystroke. Returns false when there is no record
// or no such control, otherwise what Type returns.
bool DialogWindow::TextEdited(int id) {
  if (dialog_ == nullptr) return false;
  HWND edit = ControlWindow(id);
  if (edit == nullptr) return false;
  const std::string text = Utf8(WindowText(edit));
  return ui::input::Type(*dialog_, id, text);
}

void DialogWindow::ListSelectionChanged(size_t index) {
  if (dialog_ == nullptr || index >= controls_.size()) return;
  const ui::Control& record = dialog_->controls[index];
  const int row = static_cast<int>(SendMessageW(controls_[index], LB_GETCURSEL, 0, 0));
  const int shown = row < 0 ? -1 : row;
  // The input call may end in Detach, so dialog_ and the index are tested again before the record
  // is fetched anew.
  if (record.selection != shown) ui::input::Select(*dialog_, record.id, shown);
  // The program may keep another selection than the one the user made.
  if (dialog_ != nullptr && index < dialog_->controls.size()) SyncControl(dialog_->controls[index]);
}

// The change notification arrives while syncing_ is set and is dropped, so the record keeps its
// old text until TextEdited reads the box.
void DialogWindow::SetNativeText(int id, const std::wstring& text) {
  HWND edit = ControlWindow(id);
  if (edit == nullptr) return;
  const bool wasSyncing = syncing_;
  syncing_ = true;
  SetWindowTextW(edit, text.c_str());
  syncing_ = wasSyncing;
}

void DialogWindow::SelectNative(int id, int index) {
  HWND list = ControlWindow(id);
  if (list == nullptr || dialog_ == nullptr) return;
  SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
  // LB_SETCURSEL sends no LBN_SELCHANGE, so the step that Command would take is called directly.
  ListSelectionChanged(static_cast<size_t>(dialog_->FindControl(id) - dialog_->controls.data()));
}

// Notifications caused by a sync, from a detached dialog or from an unknown window are dropped
// here, so what remains is treated as user input.
void DialogWindow::Command(HWND control, int code) {
  if (dialog_ == nullptr || syncing_) return;
  const int index = IndexOf(control);
  if (index < 0) return;
  const ui::Control& record = dialog_->controls[static_cast<size_t>(index)];
  // Each native class numbers its notification codes in its own way, so a code means something
  // only together with the control's kind.
  const bool focusIn =
      (record.kind == ui::ControlKind::Edit && code == EN_SETFOCUS) ||
      (record.kind == ui::ControlKind::ListBox && code == LBN_SETFOCUS) ||
      ((record.kind == ui::ControlKind::Button || record.kind == ui::ControlKind::CheckBox ||
        record.kind == ui::ControlKind::RadioButton) &&
       code == BN_SETFOCUS);
  if (focusIn) {
    // The native focus also returns to the control the record already names, for example on
    // activation, and that is no news to the model.
    if (index != dialog_->focus) ui::input::Focus(*dialog_, record.id);
    return;
  }
  switch (record.kind) {
    case ui::ControlKind::Button:
    case ui::ControlKind::CheckBox:
    case ui::ControlKind::RadioButton:
      if (code == BN_CLICKED) {
        // Counted before the model sees the click, so a click that the model turns down counts
        // too.
        ++clicks_;
        ui::input::Click(*dialog_, record.id);
        // A control that took no input shows the record's state again.
        if (dialog_ != nullptr) SyncControl(dialog_->controls[static_cast<size_t>(index)]);
      }
      break;
    case ui::ControlKind::Edit:
      if (code == EN_CHANGE) {
        TextEdited(record.id);
        if (dialog_ != nullptr) SyncControl(dialog_->controls[static_cast<size_t>(index)]);
      }
      break;
    case ui::ControlKind::ListBox:
      if (code == LBN_SELCHANGE) ListSelectionChanged(static_cast<size_t>(index));
      break;
    default:
      break;
  }
}

// Nothing is drawn here. The text is kept and the area invalidated, and PaintInto draws the stored
// texts in the order they came, later ones on top.
void DialogWindow::DrawText(const ui::Rect& rect, const std::wstring& text) {
  const RECT area{rect.left, rect.top, rect.right, rect.bottom};
  drawn_.push_back({area, text});
  // The controls there draw again over the erased background.
  RedrawWindow(hwnd_, &area, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

void DialogWindow::Erase(const ui::Rect& rect) {
  const RECT area{rect.left, rect.top, rect.right, rect.bottom};
  // A text that overlaps the area at all is dropped whole. On the same line, a text from 0 to 100
  // goes when 90 to 120 is erased but stays for 100 to 120, as right edges are exclusive.
  std::erase_if(drawn_, [&area](const DrawnText& drawn) {
    RECT common{};
    return IntersectRect(&common, &drawn.rect, &area) != FALSE;
  });
  // The controls there draw again over the erased background.
  RedrawWindow(hwnd_, &area, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

void DialogWindow::PaintInto(HDC dc) {
  const Selected selected(dc, font_);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, RGB(0, 0, 0));
  // Each text is clipped to its rectangle, may hold several lines and shows "&" as it is. The call
  // takes a writable rectangle but leaves it unchanged without DT_CALCRECT.
  for (DrawnText& drawn : drawn_) {
    ::DrawTextW(dc, drawn.text.c_str(), static_cast<int>(drawn.text.size()), &drawn.rect,
                DT_LEFT | DT_TOP | DT_NOPREFIX);
  }
}

LRESULT DialogWindow::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
      // A zero lParam means a menu or an accelerator, not a control.
      if (lParam != 0) Command(reinterpret_cast<HWND>(lParam), HIWORD(wParam));
      return 0;
    case WM_KEYDOWN:
      if (dialog_ != nullptr && wParam == VK_RETURN) {
        ui::input::Enter(*dialog_);
        return 0;
      }
      if (dialog_ != nullptr && wParam == VK_ESCAPE) {
        ui::input::Escape(*dialog_);
        return 0;
      }
      break;
    case WM_CLOSE:
      // Only the program closes a dialog, with EndDialog.
      if (dialog_ != nullptr && !dialog_->ended) ui::input::CloseBox(*dialog_);
      return 0;
    case WM_ACTIVATE:
      if (LOWORD(wParam) != WA_INACTIVE) {
        SyncFocus();
        // Without a focused control the keys go to the dialog itself.
        if (GetFocus() == nullptr || !IsChild(hwnd_, GetFocus())) SetFocus(hwnd_);
        // DefWindowProcW would set the focus to the dialog itself and so take it from the control
        // that SyncFocus chose.
        return 0;
      }
      break;
    case WM_PAINT: {
      PAINTSTRUCT paint{};
      if (HDC dc = BeginPaint(hwnd_, &paint)) PaintInto(dc);
      EndPaint(hwnd_, &paint);
      return 0;
    }
    case WM_PRINTCLIENT:
      PaintInto(reinterpret_cast<HDC>(wParam));
      return 0;
    case WM_ENTERIDLE:
      // A prompt's own modal loop is idle: the program's paints are due.
      ui::DeliverPaints();
      return 0;
    case WM_MOUSEWHEEL:
    case WM_MOUSEHWHEEL: {
      // The wheel turns the child window under the pointer.
      POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      ScreenToClient(hwnd_, &point);
      HWND under = ChildWindowFromPointEx(hwnd_, point, CWP_SKIPINVISIBLE | CWP_SKIPTRANSPARENT);
      // Native controls are not ChildWindow objects, so a wheel message that reaches the dialog
      // over one of them ends here. The forwarded lParam stays in screen coordinates, as the
      // message requires.
      if (under != nullptr && under != hwnd_ && ChildWindow::FromHwnd(under) != nullptr) {
        return SendMessageW(under, message, wParam, lParam);
      }
      return 0;
    }
    default:
      break;
  }
  return DefWindowProcW(hwnd_, message, wParam, lParam);
}

LRESULT CALLBACK DialogWindow::Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return ObjectProcedure<DialogWindow>(hwnd, message, wParam, lParam);
}

}  // namespace win32ui
