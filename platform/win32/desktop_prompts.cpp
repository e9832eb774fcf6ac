// Message boxes and the open-file dialog of the Win32 host. Under a script the prompt still
// opens; a timer presses the button of the script's answer once the prompt is idle.
#include <utility>
#include <vector>

#include "platform/text/wide_text.h"
#include "platform/win32/desktop_host.h"
#include "platform/win32/dialog_window.h"
#include "platform/win32/system_headers.h"

namespace win32ui {

using text::Utf8;
using text::Wide;

namespace {

// Long paths: a path is a std::string of any length.
constexpr DWORD kPathBuffer = 32768;
constexpr UINT kPromptTick = 15;  // milliseconds

void CALLBACK PromptTimer(HWND, UINT, UINT_PTR, DWORD) {
  if (HasDesktop()) Desktop().PromptTick();
}

struct PromptSearch {
  HWND found = nullptr;
};

// The system's prompts are windows of the dialog class; the host's own dialogs are not.
BOOL CALLBACK FindPrompt(HWND hwnd, LPARAM lParam) {
  wchar_t name[16] = {};
  GetClassNameW(hwnd, name, 16);
  if (lstrcmpW(name, L"#32770") == 0 && IsWindowVisible(hwnd) && IsWindowEnabled(hwnd)) {
    reinterpret_cast<PromptSearch*>(lParam)->found = hwnd;
    return FALSE;
  }
  return TRUE;
}

ui::Answer AnswerOf(int id, ui::Buttons buttons) {
  switch (id) {
    case IDOK:
      return ui::Answer::Ok;
    case IDCANCEL:
      return ui::Answer::Cancel;
    case IDYES:
      return ui::Answer::Yes;
    case IDNO:
      return ui::Answer::No;
    default:
      // The box could not be shown: the answer that does nothing.
      return buttons == ui::Buttons::Ok         ? ui::Answer::Ok
             : buttons == ui::Buttons::OkCancel ? ui::Answer::Cancel
                                                : ui::Answer::No;
  }
}

UINT ButtonsFlag(ui::Buttons buttons) {
  switch (buttons) {
    case ui::Buttons::Ok:
      return MB_OK;
    case ui::Buttons::OkCancel:
      return MB_OKCANCEL;
    case ui::Buttons::YesNo:
      return MB_YESNO;
  }
  return MB_OK;
}

// A path's folder: everything up to and including its last separator, as the system spells
// it, made absolute.
std::wstring FolderOf(const std::string& path) {
  std::wstring folder = Wide(path);
  const size_t separator = folder.find_last_of(L"/\\");
  if (separator == std::wstring::npos) return {};
  folder.resize(separator + 1);
  for (wchar_t& c : folder) {
    if (c == L'/') c = L'\\';
  }
  const DWORD length = GetFullPathNameW(folder.c_str(), 0, nullptr, nullptr);
  if (length == 0) return folder;
  std::wstring full(length, L'\0');
  const DWORD written = GetFullPathNameW(folder.c_str(), length, full.data(), nullptr);
  full.resize(written);
  return full;
}

// The open-file dialog's hook: a dialog titled 保存 says so on its OK button too.
UINT_PTR CALLBACK FileDialogHook(HWND hook, UINT message, WPARAM, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    const auto* request = reinterpret_cast<const OPENFILENAMEW*>(lParam);
    SetWindowLongPtrW(hook, GWLP_USERDATA, request->lCustData);
    return TRUE;
  }
  if (message == WM_NOTIFY) {
    const auto* notify = reinterpret_cast<const OFNOTIFYW*>(lParam);
    if (notify->hdr.code == CDN_INITDONE && GetWindowLongPtrW(hook, GWLP_USERDATA) != 0) {
      SendMessageW(GetParent(hook), CDM_SETCONTROLTEXT, IDOK,
                   reinterpret_cast<LPARAM>(L"\u4fdd\u5b58"));
    }
  }
  return 0;
}

}  // namespace

void DesktopHost::BeginPrompt(int answerId) {
  ThawLists();
  ++promptDepth_;
  promptAnswer_ = answerId;
  promptObserved_ = false;
  if (promptTimer_ == 0) promptTimer_ = SetTimer(nullptr, 0, kPromptTick, PromptTimer);
}

void DesktopHost::EndPrompt() {
  --promptDepth_;
  promptAnswer_ = 0;
  if (promptDepth_ == 0 && promptTimer_ != 0) {
    KillTimer(nullptr, promptTimer_);
    promptTimer_ = 0;
  }
}

// While a prompt's own loop runs: the program's paints are delivered, and the prompt gets
// the script's answer.
void DesktopHost::PromptTick() {
  if (ui::PaintsPending()) ui::DeliverPaints();
  if (promptAnswer_ == 0 && (promptObserved_ || !promptObserver_)) return;
  PromptSearch search;
  EnumThreadWindows(GetCurrentThreadId(), FindPrompt, reinterpret_cast<LPARAM>(&search));
  if (search.found == nullptr) return;
  if (!promptObserved_ && promptObserver_) {
    promptObserved_ = true;
    promptObserver_(search.found);
  }
  if (promptAnswer_ != 0 && IsWindow(search.found)) {
    const int id = std::exchange(promptAnswer_, 0);
    PostMessageW(search.found, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(search.found, id)));
  }
}

ui::MessageBoxResult DesktopHost::AskMessageBox(const ui::MessageBoxRequest& request) {
  HWND owner = OwnerHwnd(request.owner);
  UINT type = ButtonsFlag(request.buttons);
  if (request.icon == ui::Icon::Error) type |= MB_ICONERROR;
  // Without an owner the box is still modal over the program's dialogs.
  if (owner == nullptr) type |= MB_TASKMODAL;
  ui::MessageBoxResult scripted;
  if (driver_) scripted = driver_->AnswerMessageBox(request.buttons);
  const std::wstring text = Wide(request.text);
  const std::wstring caption = Wide(request.caption);
  BeginPrompt(driver_ ? static_cast<int>(scripted.answer) : 0);
  const int pressed = MessageBoxW(owner, text.c_str(), caption.c_str(), type);
  EndPrompt();
  ui::MessageBoxResult result{AnswerOf(pressed, request.buttons), false};
  if (driver_) result.unanswered = scripted.unanswered;
  return result;
}

ui::FileDialogResult DesktopHost::AskFile(const ui::FileDialogRequest& request) {
  std::wstring filter;
  for (const ui::FileFilter& each : request.filters) {
    filter += Wide(each.description);
    filter += L'\0';
    filter += Wide(each.pattern);
    filter += L'\0';
  }
  filter += L'\0';
  std::vector<wchar_t> chosen(kPathBuffer, L'\0');
  const std::wstring title = Wide(request.title);
  // Each dialog starts in the folder of the file last chosen in this run.
  const std::wstring folder = lastFolder_.empty() ? std::wstring() : FolderOf(lastFolder_);

  OPENFILENAMEW dialog{};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = OwnerHwnd(request.owner);
  dialog.lpstrFilter = request.filters.empty() ? nullptr : filter.c_str();
  dialog.nFilterIndex = 1;
  dialog.lpstrFile = chosen.data();
  dialog.nMaxFile = kPathBuffer;
  dialog.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
  dialog.lpstrTitle = title.c_str();
  // Never asks about overwriting: there is no OFN_OVERWRITEPROMPT.
  dialog.Flags = OFN_EXPLORER | OFN_ENABLEHOOK | OFN_ENABLESIZING | OFN_HIDEREADONLY |
                 OFN_NOCHANGEDIR | (request.mustExist ? OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST : 0);
  dialog.lpfnHook = FileDialogHook;
  dialog.lCustData = request.title == "\xe4\xbf\x9d\xe5\xad\x98" ? 1 : 0;  // 保存
  lastFileFlags_ = dialog.Flags;

  // Without an owner the dialog is still modal over the program's dialogs.
  std::vector<HWND> disabled;
  if (dialog.hwndOwner == nullptr) {
    for (const auto& [record, window] : dialogs_) {
      if (IsWindowEnabled(window->hwnd())) {
        EnableWindow(window->hwnd(), FALSE);
        disabled.push_back(window->hwnd());
      }
    }
  }
  ui::FileDialogResult scripted;
  if (driver_) scripted = driver_->AnswerFile();
  // The script's answer is taken as written, whatever the dialog would make of it: the real
  // dialog opens and is cancelled.
  BeginPrompt(driver_ ? IDCANCEL : 0);
  const BOOL accepted = GetOpenFileNameW(&dialog);
  EndPrompt();
  for (HWND hwnd : disabled) EnableWindow(hwnd, TRUE);

  if (driver_) {
    if (scripted.path) lastFolder_ = *scripted.path;
    return scripted;
  }
  ui::FileDialogResult result;
  if (accepted) {
    result.path = Utf8(chosen.data());
    lastFolder_ = *result.path;
  }
  return result;
}

}  // namespace win32ui
