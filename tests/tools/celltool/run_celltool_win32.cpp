#include <windows.h>

#include <filesystem>

#include "tests/support/temp_dir.h"
#include "tests/tools/celltool/run_celltool.h"

namespace {

std::wstring Wide(const std::string& utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end())).wstring();
}

// One word as CommandLineToArgvW and the C runtime split it back: quoted when it holds
// blanks or quotes or is empty, backslashes doubled where they come before a quote.
void AppendQuoted(std::wstring& line, const std::wstring& word) {
  if (!line.empty()) line += L' ';
  if (!word.empty() && word.find_first_of(L" \t\n\v\"") == std::wstring::npos) {
    line += word;
    return;
  }
  line += L'"';
  size_t backslashes = 0;
  for (const wchar_t c : word) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    line.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    line += c;
  }
  line.append(backslashes * 2, L'\\');
  line += L'"';
}

// A handle closed on every way out.
struct Handle {
  HANDLE value = INVALID_HANDLE_VALUE;
  ~Handle() {
    if (value != INVALID_HANDLE_VALUE && value != nullptr) CloseHandle(value);
  }
};

HANDLE Inheritable(const std::wstring& path, DWORD access, DWORD disposition) {
  SECURITY_ATTRIBUTES inherit{};
  inherit.nLength = sizeof inherit;
  inherit.bInheritHandle = TRUE;
  return CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                     disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
}

}  // namespace

ToolRun RunTool(const std::vector<std::string>& args) {
  static TempDir logs;
  ToolRun run;
  {
    Handle in, out, err;
    in.value = Inheritable(L"NUL", GENERIC_READ, OPEN_EXISTING);
    out.value = Inheritable((logs.path() / L"stdout").wstring(), GENERIC_WRITE, CREATE_ALWAYS);
    err.value = Inheritable((logs.path() / L"stderr").wstring(), GENERIC_WRITE, CREATE_ALWAYS);
    if (in.value == INVALID_HANDLE_VALUE || out.value == INVALID_HANDLE_VALUE ||
        err.value == INVALID_HANDLE_VALUE)
      return run;
    const std::wstring program = Wide(CELLTOOL);
    std::wstring line;
    AppendQuoted(line, program);
    for (const std::string& arg : args) AppendQuoted(line, Wide(arg));
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = in.value;
    startup.hStdOutput = out.value;
    startup.hStdError = err.value;
    PROCESS_INFORMATION started{};
    if (!CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW,
                        nullptr, nullptr, &startup, &started))
      return run;
    Handle process, thread;
    process.value = started.hProcess;
    thread.value = started.hThread;
    DWORD code = 0;
    if (WaitForSingleObject(process.value, INFINITE) == WAIT_OBJECT_0 &&
        GetExitCodeProcess(process.value, &code))
      run.status = static_cast<int>(code);
  }
  run.out = logs.Read("stdout");
  run.err = logs.Read("stderr");
  return run;
}
