/*
 * Registers a window class for this module and, if that succeeded, unregisters it by the same name
 * and module.
 */
#include "platform/win32/handles.h"

namespace win32ui {

// Only the pointer to the name is kept, so the string must outlive this object.
WindowClass::WindowClass(const wchar_t* name, WNDPROC procedure, HBRUSH background) : name_(name) {
  WNDCLASSEXW info{};
  info.cbSize = sizeof info;
  info.lpfnWndProc = procedure;
  info.hInstance = GetModuleHandleW(nullptr);
  info.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  info.hbrBackground = background;
  info.lpszClassName = name;
  atom_ = RegisterClassExW(&info);
}

WindowClass::~WindowClass() {
  if (atom_ != 0) UnregisterClassW(name_, GetModuleHandleW(nullptr));
}

}  // namespace win32ui
