// A child window on the Windows desktop: shows its surface through a DIB, turns mouse, wheel
// and scroll-bar input into the program's messages. Its scroll bars are scroll bar controls
// of the platform's width, so that the client area is the one the platform gave the program.
#pragma once

#include "platform/ui/input.h"
#include "platform/ui/window_model.h"
#include "platform/win32/system_headers.h"
#include "platform/win32/window_object.h"

namespace win32ui {

class ChildWindow {
 public:
  ChildWindow(ui::Window& child, const wchar_t* className, HWND parent, HFONT font);
  ~ChildWindow();
  ChildWindow(const ChildWindow&) = delete;
  ChildWindow& operator=(const ChildWindow&) = delete;

  static ChildWindow* FromHwnd(HWND hwnd);

  HWND hwnd() const { return hwnd_; }
  HWND Bar(ui::ScrollBar bar) const {
    return bar == ui::ScrollBar::Horizontal ? horizontal_ : vertical_;
  }
  void Detach() { child_ = nullptr; }

  // Model to window.
  void SyncScrollBar(ui::ScrollBar bar);
  // A scroll request of one bar, into the model (the bar itself does not move).
  void ScrollRequested(ui::ScrollBar bar, ui::ScrollRequest request, int thumb);
  // Text drawn by the program into the surface, with the dialogs' face.
  void DrawText(const ui::Rect& rect, const std::wstring& text);
  // The surface changed: show it.
  void Refresh();

  static LRESULT CALLBACK Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

 private:
  template <typename Object>
  friend LRESULT ObjectProcedure(HWND, UINT, WPARAM, LPARAM);

  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
  void PaintInto(HDC dc);
  void Pointer(ui::input::MouseAction action, LPARAM lParam);
  void Wheel(int delta, bool sideways);
  void BarRequest(HWND bar, int code);
  HWND MakeBar(ui::ScrollBar bar);

  ui::Window* child_;
  HWND hwnd_ = nullptr;
  HWND horizontal_ = nullptr;
  HWND vertical_ = nullptr;
  HFONT font_;
  int wheelTurn_ = 0;                  // wheel units not yet sent as lines
  bool tracking_[2] = {false, false};  // the thumb of that bar is being dragged
};

}  // namespace win32ui
