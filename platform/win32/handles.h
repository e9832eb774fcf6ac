// Owners of the system's handles: each frees its handle when it goes.
#pragma once

#include <utility>

#include "platform/win32/system_headers.h"

namespace win32ui {

// Holds at most one handle, with null for none, and calls Free on it exactly when it is replaced
// or the owner goes. It can be moved but not copied, so no two owners free the same handle.
template <typename Handle, auto Free>
class Owned {
 public:
  Owned() = default;
  explicit Owned(Handle handle) : handle_(handle) {}
  ~Owned() { Reset(); }
  Owned(Owned&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
  Owned& operator=(Owned&& other) noexcept {
    // Without this test a self-move would free the handle and then lose it.
    if (this != &other) {
      Reset();
      handle_ = std::exchange(other.handle_, nullptr);
    }
    return *this;
  }
  Owned(const Owned&) = delete;
  Owned& operator=(const Owned&) = delete;

  Handle get() const { return handle_; }
  explicit operator bool() const { return handle_ != nullptr; }
  // Frees the held handle first, so the new one must not be the same handle.
  void Reset(Handle handle = nullptr) {
    if (handle_ != nullptr) Free(handle_);
    handle_ = handle;
  }
  // The caller must free the result; the destructor then finds null and does nothing.
  Handle Release() { return std::exchange(handle_, nullptr); }

 private:
  Handle handle_ = nullptr;
};

inline void FreeWindow(HWND window) { DestroyWindow(window); }
// Takes the general GDI type, so one function serves fonts, bitmaps and brushes.
inline void FreeObject(HGDIOBJ object) { DeleteObject(object); }
inline void FreeDc(HDC dc) { DeleteDC(dc); }
inline void FreeHook(HHOOK hook) { UnhookWindowsHookEx(hook); }

using WindowHandle = Owned<HWND, FreeWindow>;
using FontHandle = Owned<HFONT, FreeObject>;
using BitmapHandle = Owned<HBITMAP, FreeObject>;
using BrushHandle = Owned<HBRUSH, FreeObject>;
using MemoryDc = Owned<HDC, FreeDc>;
using HookHandle = Owned<HHOOK, FreeHook>;

// A window's device context from GetDC, released with it.
class WindowDc {
 public:
  // A null window gives the screen's context. It must go back through ReleaseDC, not DeleteDC,
  // hence a class apart from MemoryDc.
  explicit WindowDc(HWND window) : window_(window), dc_(GetDC(window)) {}
  ~WindowDc() {
    if (dc_ != nullptr) ReleaseDC(window_, dc_);
  }
  WindowDc(const WindowDc&) = delete;
  WindowDc& operator=(const WindowDc&) = delete;
  HDC get() const { return dc_; }

 private:
  HWND window_;
  HDC dc_;
};

// An object selected into a device context for a while.
class Selected {
 public:
  // Declare this after the context's owner, so that the old object is put back before the context
  // goes.
  Selected(HDC dc, HGDIOBJ object) : dc_(dc), previous_(SelectObject(dc, object)) {}
  ~Selected() {
    if (previous_ != nullptr) SelectObject(dc_, previous_);
  }
  Selected(const Selected&) = delete;
  Selected& operator=(const Selected&) = delete;

 private:
  HDC dc_;
  HGDIOBJ previous_;
};

// A registered window class, unregistered when it goes.
class WindowClass {
 public:
  WindowClass(const wchar_t* name, WNDPROC procedure, HBRUSH background);
  ~WindowClass();
  WindowClass(const WindowClass&) = delete;
  WindowClass& operator=(const WindowClass&) = delete;
  const wchar_t* name() const { return name_; }

 private:
  const wchar_t* name_;
  ATOM atom_ = 0;
};

}  // namespace win32ui
