// A dialog on the Windows desktop: a top-level window of the host's dialog class with one
// native control per template control, placed at the template's pixel rectangles, and the
// text that the program draws into the dialog itself.
#pragma once

#include <string>
#include <vector>

#include "platform/ui/window_model.h"
#include "platform/win32/system_headers.h"
#include "platform/win32/window_object.h"

namespace win32ui {

class DialogWindow {
 public:
  // Makes the window (hidden) and its controls. `owner` is null for a program's main dialog.
  DialogWindow(ui::Window& dialog, const wchar_t* className, const std::wstring& title, HFONT font,
               HWND owner);
  ~DialogWindow();
  DialogWindow(const DialogWindow&) = delete;
  DialogWindow& operator=(const DialogWindow&) = delete;

  HWND hwnd() const { return hwnd_; }
  // The record is going away: later messages are ignored.
  void Detach() { dialog_ = nullptr; }
  ui::Window* record() const { return dialog_; }

  HWND ControlWindow(int id) const;
  HWND ControlWindowAt(size_t index) const { return controls_[index]; }

  // Moves the window to (x, y), or as near as keeps it on the work area.
  void Place(int x, int y);

  // Model to controls.
  void SyncControl(const ui::Control& control);
  void SyncFocus();
  // Lists filled while the program ran draw again (the program is idle).
  void ThawLists();

  // The program's own drawing in the dialog.
  void DrawText(const ui::Rect& rect, const std::wstring& text);
  void Erase(const ui::Rect& rect);

  // A user's edit of an edit box (typed, or set by a script), into the model.
  bool TextEdited(int id);
  // The list box's native selection, into the model when the user changed it.
  void ListSelectionChanged(size_t index);

  // A script's edit or list selection on the native control, then into the model as the
  // user's would go.
  void SetNativeText(int id, const std::wstring& text);
  void SelectNative(int id, int index);
  // How many native clicks the buttons have reported.
  int Clicks() const { return clicks_; }

  // Whether a native control is being set from the model (its notifications are not input).
  bool Syncing() const { return syncing_; }

  static LRESULT CALLBACK Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

 private:
  template <typename Object>
  friend LRESULT ObjectProcedure(HWND, UINT, WPARAM, LPARAM);

  struct DrawnText {
    RECT rect;
    std::wstring text;
  };

  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
  void Command(HWND control, int code);
  void PaintInto(HDC dc);
  HWND MakeControl(const ui::Control& control, HFONT font);
  int IndexOf(HWND control) const;

  ui::Window* dialog_;
  HWND hwnd_ = nullptr;
  HFONT font_;
  std::vector<HWND> controls_;  // index as in the record's controls; destroyed with hwnd_
  std::vector<DrawnText> drawn_;
  std::vector<HWND> frozen_;  // lists that do not draw while the program fills them
  bool syncing_ = false;
  int clicks_ = 0;
};

}  // namespace win32ui
