// The windows of our own classes each belong to one object (a dialog's or a child window's):
// the object comes as CreateWindowExW's creation parameter, is kept in the window's user data
// and handles every message from then on. A class's Procedure forwards to this; the class
// makes it a friend, for its hwnd_ and Handle.
#pragma once

#include "platform/win32/system_headers.h"

namespace win32ui {

template <typename Object>
LRESULT ObjectProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
    auto* object = static_cast<Object*>(create->lpCreateParams);
    object->hwnd_ = hwnd;
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(object));
  }
  auto* object = reinterpret_cast<Object*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (object == nullptr) return DefWindowProcW(hwnd, message, wParam, lParam);
  return object->Handle(message, wParam, lParam);
}

}  // namespace win32ui
