/*
 * Shows one child window of the platform's model as a Win32 window with real scroll bar controls.
 * Messages reach Handle, which turns them into mouse positions and scroll requests for ui::input.
 * Results come back through the model: PaintInto copies its surface to the screen, and
 * SyncScrollBar copies its scroll values to the bars. Program code can run inside such calls, so
 * child_ is tested for null again before it is used afterwards.
 */
#include "platform/win32/child_window.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/win32/desktop_host.h"
#include "platform/win32/handles.h"

namespace win32ui {
namespace {

BITMAPINFO TopDownInfo(int width, int height) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;  // top row first, as the surface keeps them
  info.bmiHeader.biPlanes = 1;
  // Matches the surface's uint32_t pixels. Rows of 32-bit pixels need no padding, so the pixel
  // vector can be handed to GDI as it is.
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  return info;
}

// Returns false and leaves the request untouched for codes without a counterpart, SB_ENDSCROLL
// among them.
bool RequestOf(int code, ui::ScrollRequest& request) {
  switch (code) {
    case SB_LINEUP:
      request = ui::ScrollRequest::LineUp;
      return true;
    case SB_LINEDOWN:
      request = ui::ScrollRequest::LineDown;
      return true;
    case SB_PAGEUP:
      request = ui::ScrollRequest::PageUp;
      return true;
    case SB_PAGEDOWN:
      request = ui::ScrollRequest::PageDown;
      return true;
    case SB_THUMBTRACK:
      request = ui::ScrollRequest::ThumbTrack;
      return true;
    case SB_THUMBPOSITION:
      request = ui::ScrollRequest::ThumbPosition;
      return true;
    case SB_TOP:
      request = ui::ScrollRequest::Top;
      return true;
    case SB_BOTTOM:
      request = ui::ScrollRequest::Bottom;
      return true;
    default:
      return false;  // the end of a scroll says nothing new
  }
}

}  // namespace

ChildWindow::ChildWindow(ui::Window& child, const wchar_t* className, HWND parent, HFONT font)
    : child_(&child), font_(font) {
  const ui::ChildWindowSpec& layout = child.layout;
  // WS_CLIPCHILDREN keeps the copied surface from painting over the bars, which are children of
  // this window. The last argument hands this object to the window procedure with the creation
  // messages.
  hwnd_ = CreateWindowExW(0, className, L"", WS_CHILD | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, layout.x,
                          layout.y, layout.width, layout.height, parent, nullptr,
                          GetModuleHandleW(nullptr), this);
  if (hwnd_ == nullptr) return;
  if (layout.horizontalScrollBar) horizontal_ = MakeBar(ui::ScrollBar::Horizontal);
  if (layout.verticalScrollBar) vertical_ = MakeBar(ui::ScrollBar::Vertical);
}

ChildWindow::~ChildWindow() {
  if (hwnd_ != nullptr) {
    // Cleared first, because DestroyWindow still sends messages while this object is going away.
    // The bars are child windows and are destroyed along with it.
    SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
    DestroyWindow(hwnd_);
  }
}

ChildWindow* ChildWindow::FromHwnd(HWND hwnd) {
  // Another window's user data may hold anything, so it is read as a ChildWindow only when the
  // window runs this class's procedure. The result can still be null, for instance once the
  // destructor has cleared it.
  if (hwnd == nullptr || GetWindowLongPtrW(hwnd, GWLP_WNDPROC) !=
                             reinterpret_cast<LONG_PTR>(&ChildWindow::Procedure)) {
    return nullptr;
  }
  return reinterpret_cast<ChildWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
}

HWND ChildWindow::MakeBar(ui::ScrollBar bar) {
  const bool horizontal = bar == ui::ScrollBar::Horizontal;
  const ui::Size client = ui::ClientSize(child_);
  const int width = child_->layout.width;
  const int height = child_->layout.height;
  // Each bar fills the strip that ClientSize left free. A 200 by 100 window with two bars of 17
  // has a client area of 183 by 83, so the horizontal bar sits at y 83 and is 183 wide and 17
  // high.
  const RECT rect = horizontal ? RECT{0, client.height, client.width, height}
                               : RECT{client.width, 0, width, client.height};
  HWND hwnd = CreateWindowExW(0, L"SCROLLBAR", L"",
                              WS_CHILD | WS_VISIBLE | (horizontal ? SBS_HORZ : SBS_VERT), rect.left,
                              rect.top, rect.right - rect.left, rect.bottom - rect.top, hwnd_,
                              nullptr, GetModuleHandleW(nullptr), nullptr);
  if (hwnd == nullptr) return nullptr;
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  info.fMask = SIF_ALL | SIF_DISABLENOSCROLL;
  SetScrollInfo(hwnd, SB_CTL, &info, FALSE);
  EnableWindow(hwnd, FALSE);
  return hwnd;
}

void ChildWindow::SyncScrollBar(ui::ScrollBar bar) {
  HWND hwnd = Bar(bar);
  if (hwnd == nullptr || child_ == nullptr) return;
  const ui::ScrollInfo model = ui::GetScrollInfo(child_, bar);
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  info.fMask = SIF_ALL | SIF_DISABLENOSCROLL;
  info.nMin = model.min;
  info.nMax = model.max;
  info.nPage = static_cast<UINT>(std::max(model.page, 0));
  info.nPos = model.position;
  SetScrollInfo(hwnd, SB_CTL, &info, TRUE);
  // Disabled, not hidden, when everything fits.
  const int last = std::max(model.min, model.max - std::max(model.page - 1, 0));
  EnableWindow(hwnd, last > model.min);
}

void ChildWindow::ScrollRequested(ui::ScrollBar bar, ui::ScrollRequest request, int thumb) {
  if (child_ == nullptr) return;
  ui::input::Scroll(*child_, bar, request, thumb);
  // Writing the bar back shows the position the model settled on, even if the program ignored the
  // request. During a thumb drag this is held off, so the thumb stays with the pointer.
  if (child_ != nullptr && !tracking_[static_cast<int>(bar)]) SyncScrollBar(bar);
}

void ChildWindow::BarRequest(HWND bar, int code) {
  if (child_ == nullptr) return;
  const ui::ScrollBar which =
      bar == horizontal_ ? ui::ScrollBar::Horizontal : ui::ScrollBar::Vertical;
  // The choice above takes any bar but the horizontal one for the vertical, so a handle that
  // matches neither is dropped here.
  if (bar != horizontal_ && bar != vertical_) return;
  const int index = static_cast<int>(which);
  // This code has no request and returns just below, so the flag has to be cleared before that.
  if (code == SB_ENDSCROLL) tracking_[index] = false;
  ui::ScrollRequest request{};
  if (!RequestOf(code, request)) return;
  int thumb = 0;
  if (request == ui::ScrollRequest::ThumbTrack || request == ui::ScrollRequest::ThumbPosition) {
    // The whole 32-bit track position, not the message's 16 bits.
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_TRACKPOS;
    GetScrollInfo(bar, SB_CTL, &info);
    thumb = info.nTrackPos;
  }
  // Set before the request goes out, because ScrollRequested reads it. Each ThumbTrack leaves the
  // bar alone; the closing ThumbPosition clears the flag, and the bar is synced again.
  tracking_[index] = request == ui::ScrollRequest::ThumbTrack;
  ScrollRequested(which, request, thumb);
  // The bar runs its own loop while it is held: the program's paints are due now.
  if (GetCapture() == bar) {
    ui::DeliverPaints();
    // Repaints at once instead of waiting for the message queue to run empty.
    if (child_ != nullptr) UpdateWindow(hwnd_);
  }
}

void ChildWindow::Refresh() {
  if (hwnd_ == nullptr || child_ == nullptr) return;
  const ui::Size client = ui::ClientSize(child_);
  const RECT area{0, 0, client.width, client.height};
  // Covers only the part the surface fills, without the bars. No erase is asked for, as the copy
  // replaces every pixel there.
  InvalidateRect(hwnd_, &area, FALSE);
}

void ChildWindow::PaintInto(HDC dc) {
  if (child_ == nullptr) return;
  const ui::Surface& surface = child_->surface;
  if (surface.width > 0 && surface.height > 0) {
    const BITMAPINFO info = TopDownInfo(surface.width, surface.height);
    SetDIBitsToDevice(
        dc, 0, 0, static_cast<DWORD>(surface.width), static_cast<DWORD>(surface.height), 0, 0, 0,
        static_cast<UINT>(surface.height), surface.pixels.data(), &info, DIB_RGB_COLORS);
  }
  // The square where two bars meet belongs to neither bar nor to the surface, and WM_ERASEBKGND
  // paints nothing, so it is filled here. In a 200 by 100 window with bars of 17 it runs from
  // (183, 83) to (200, 100).
  if (horizontal_ != nullptr && vertical_ != nullptr) {
    const ui::Size client = ui::ClientSize(child_);
    const RECT corner{client.width, client.height, child_->layout.width, child_->layout.height};
    FillRect(dc, &corner, GetSysColorBrush(COLOR_BTNFACE));
  }
}

void ChildWindow::Pointer(ui::input::MouseAction action, LPARAM lParam) {
  if (child_ == nullptr || !Desktop().TakesPointerInput()) return;
  // These macros keep the sign. While the mouse is captured, a pointer left of the window gives
  // -5, which LOWORD would turn into 65531.
  ui::input::Mouse(*child_, action, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
}

// The wheel scrolls as the scroll bars' arrows do: three lines a notch, vertically, or
// horizontally with Shift held or with a sideways wheel.
void ChildWindow::Wheel(int delta, bool sideways) {
  constexpr int kLinesPerNotch = 3;
  const ui::ScrollBar bar = sideways ? ui::ScrollBar::Horizontal : ui::ScrollBar::Vertical;
  if (child_ == nullptr || Bar(bar) == nullptr) return;
  // Fine-grained wheels send parts of a notch, so turns add up until they reach WHEEL_DELTA, which
  // is 120. Two turns of 60 scroll once; a turn of 150 scrolls once and keeps 30 for later.
  wheelTurn_ += delta;
  while (std::abs(wheelTurn_) >= WHEEL_DELTA && child_ != nullptr) {
    const bool up = wheelTurn_ > 0;
    wheelTurn_ += up ? -WHEEL_DELTA : WHEEL_DELTA;
    for (int line = 0; line < kLinesPerNotch && child_ != nullptr; ++line) {
      ScrollRequested(bar, up ? ui::ScrollRequest::LineUp : ui::ScrollRequest::LineDown, 0);
    }
  }
}

void ChildWindow::DrawText(const ui::Rect& rect, const std::wstring& text) {
  if (child_ == nullptr) return;
  ui::Surface& surface = child_->surface;
  if (surface.width <= 0 || surface.height <= 0) return;
  // GDI draws the text into a DIB section holding a copy of the surface; the pixels it
  // changed go back.
  const BITMAPINFO info = TopDownInfo(surface.width, surface.height);
  void* bits = nullptr;
  const WindowDc screen(nullptr);
  BitmapHandle section(CreateDIBSection(screen.get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  MemoryDc dc(CreateCompatibleDC(screen.get()));
  // If GDI cannot supply one of these, the text is left out and the surface stays as it was.
  if (!section || !dc || bits == nullptr) return;
  const size_t bytes = surface.pixels.size() * sizeof(uint32_t);
  // Relies on the vector holding width times height pixels, which is exactly the room the section
  // has.
  std::memcpy(bits, surface.pixels.data(), bytes);
  {
    const Selected bitmap(dc.get(), section.get());
    const Selected font(dc.get(), font_);
    SetBkMode(dc.get(), TRANSPARENT);
    SetTextColor(dc.get(), RGB(0, 0, 0));
    // The text is clipped to this rectangle, since DT_NOCLIP is not given. DT_NOPREFIX draws an
    // ampersand as it stands.
    RECT area{rect.left, rect.top, rect.right, rect.bottom};
    ::DrawTextW(dc.get(), text.c_str(), static_cast<int>(text.size()), &area,
                DT_LEFT | DT_TOP | DT_NOPREFIX);
    // GDI may hold drawing back in a batch. Without the flush, the loop below could read pixels
    // from before the text.
    GdiFlush();
  }
  const auto* drawn = static_cast<const uint32_t*>(bits);
  for (size_t i = 0; i < surface.pixels.size(); ++i) {
    // GDI does not maintain the top byte, so only the colour bits are compared. Pixels the text
    // changed become opaque; the others keep their old value, top byte included.
    if ((drawn[i] & 0x00FFFFFFu) != (surface.pixels[i] & 0x00FFFFFFu)) {
      surface.pixels[i] = drawn[i] | 0xFF000000u;
    }
  }
  Refresh();
}

LRESULT ChildWindow::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT paint{};
      // BeginPaint also marks the area as painted; without it Windows would keep sending WM_PAINT.
      if (HDC dc = BeginPaint(hwnd_, &paint)) PaintInto(dc);
      EndPaint(hwnd_, &paint);
      return 0;
    }
    case WM_PRINTCLIENT:
      PaintInto(reinterpret_cast<HDC>(wParam));
      return 0;
    case WM_ERASEBKGND:
      return 1;  // the surface covers the client area
    case WM_LBUTTONDOWN:
      SetCapture(hwnd_);  // moves and the release outside still arrive (and are dropped)
      Pointer(ui::input::MouseAction::Down, lParam);
      return 0;
    case WM_MOUSEMOVE:
      Pointer(ui::input::MouseAction::Move, lParam);
      return 0;
    case WM_LBUTTONUP:
      // Released before the program hears of it, so that a dialog opened from its handler does not
      // run with the mouse still tied to this window.
      if (GetCapture() == hwnd_) ReleaseCapture();
      Pointer(ui::input::MouseAction::Up, lParam);
      return 0;
    case WM_MOUSEWHEEL: {
      const bool shift = (GET_KEYSTATE_WPARAM(wParam) & MK_SHIFT) != 0;
      Wheel(GET_WHEEL_DELTA_WPARAM(wParam), shift);
      return 0;
    }
    case WM_MOUSEHWHEEL:
      // A wheel turned to the right scrolls right: the opposite sign of the vertical wheel.
      Wheel(-GET_WHEEL_DELTA_WPARAM(wParam), true);
      return 0;
    case WM_HSCROLL:
    case WM_VSCROLL:
      // A scroll bar control sends its own handle in lParam and the code in the low word. The
      // position in the high word is left unread, as BarRequest asks the bar itself.
      BarRequest(reinterpret_cast<HWND>(lParam), LOWORD(wParam));
      return 0;
    default:
      break;
  }
  return DefWindowProcW(hwnd_, message, wParam, lParam);
}

LRESULT CALLBACK ChildWindow::Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return ObjectProcedure<ChildWindow>(hwnd, message, wParam, lParam);
}

}  // namespace win32ui
