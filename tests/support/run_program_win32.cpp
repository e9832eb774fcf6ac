// Running a program on Windows: CreateProcessW with its standard handles on pipes, the input
// written and both outputs read by threads of their own (so that a child that reads nothing,
// or writes much, cannot hold us up), the timeout through TerminateProcess.
#include <windows.h>

#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/text/wide_text.h"
#include "tests/support/run_program.h"
#include "tests/support/run_program_system.h"

namespace {

// A handle, closed with its owner.
class Handle {
 public:
  Handle() = default;
  explicit Handle(HANDLE handle) : handle_(handle) {}
  ~Handle() { Close(); }
  Handle(Handle&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
  Handle& operator=(Handle&& other) noexcept {
    if (this != &other) {
      Close();
      handle_ = std::exchange(other.handle_, nullptr);
    }
    return *this;
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;

  HANDLE get() const { return handle_; }
  HANDLE* out() { return &handle_; }
  void Close() {
    if (handle_ != nullptr && handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
    handle_ = nullptr;
  }

 private:
  HANDLE handle_ = nullptr;
};

// A pipe whose `child` end the child inherits; ours is not inherited.
struct Pipe {
  Handle ours, child;
};

bool MakePipe(Pipe& pipe, bool childReads) {
  SECURITY_ATTRIBUTES inherit{};
  inherit.nLength = sizeof inherit;
  inherit.bInheritHandle = TRUE;
  Handle read, write;
  if (!CreatePipe(read.out(), write.out(), &inherit, 0)) return false;
  pipe.ours = childReads ? std::move(write) : std::move(read);
  pipe.child = childReads ? std::move(read) : std::move(write);
  return SetHandleInformation(pipe.ours.get(), HANDLE_FLAG_INHERIT, 0) != 0;
}

// One word of a command line as CommandLineToArgvW and the C runtime read it back: in
// quotes when it holds blanks or quotes (or is empty), a quote escaped by a backslash, and
// backslashes doubled where they come before a quote.
std::wstring Quoted(const std::wstring& word) {
  if (!word.empty() && word.find_first_of(L" \t\n\v\"") == std::wstring::npos) return word;
  std::wstring quoted = L"\"";
  size_t backslashes = 0;
  for (const wchar_t c : word) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    quoted.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
    backslashes = 0;
    quoted += c;
  }
  quoted.append(2 * backslashes, L'\\');
  return quoted + L"\"";
}

// Reads what the child writes until its end of the pipe closes or, once the child has ended,
// until nothing is left: a process the child started may keep a copy of its end open for
// good (under Wine the desktop process, started with the session's first window, does).
// Everything the child wrote is in the pipe when it has ended, as its writes had finished.
void ReadAll(HANDLE from, HANDLE child, std::string& into) {
  char buffer[65536];
  for (;;) {
    DWORD available = 0;
    if (!PeekNamedPipe(from, nullptr, 0, nullptr, &available, nullptr)) return;  // closed
    if (available == 0) {
      const bool ended = WaitForSingleObject(child, 10) == WAIT_OBJECT_0;
      if (ended &&
          (!PeekNamedPipe(from, nullptr, 0, nullptr, &available, nullptr) || available == 0)) {
        return;
      }
      continue;
    }
    DWORD got = 0;
    const DWORD wanted = available < sizeof buffer ? available : DWORD{sizeof buffer};
    if (!ReadFile(from, buffer, wanted, &got, nullptr) || got == 0) return;
    into.append(buffer, got);
  }
}

// Writes all it can of `bytes`; a child that ends or closes its input stops it.
void WriteAll(HANDLE to, std::string_view bytes) {
  while (!bytes.empty()) {
    DWORD done = 0;
    const DWORD chunk = bytes.size() > 65536 ? 65536 : static_cast<DWORD>(bytes.size());
    if (!WriteFile(to, bytes.data(), chunk, &done, nullptr)) return;
    bytes.remove_prefix(done);
  }
}

std::string LastError(const std::string& what) {
  return what + " (error " + std::to_string(GetLastError()) + ")";
}

}  // namespace

const std::vector<std::string>& TestHosts() {
  static const std::vector<std::string> hosts = {"script", "win32"};
  return hosts;
}

bool CanLimitFileSize() { return false; }

std::string UiHostWord(const std::string& host) { return host; }

ProgramRun RunProgram(const std::string& executable, const std::vector<std::string>& arguments,
                      std::string_view input, const RunOptions& options) {
  ProgramRun run;
  if (options.fileSizeLimit) {
    run.errors = "no file size limit for a program on Windows";
    return run;
  }
  Pipe in, out, err;
  if (!MakePipe(in, true) || !MakePipe(out, false) || !MakePipe(err, false)) {
    run.errors = LastError("cannot make pipes");
    return run;
  }
  const std::wstring program = text::Wide(executable);
  std::wstring commandLine = Quoted(program);
  for (const std::string& argument : arguments) commandLine += L" " + Quoted(text::Wide(argument));

  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = in.child.get();
  startup.hStdOutput = out.child.get();
  startup.hStdError = err.child.get();
  // Under the load of a parallel test run, Wine now and then fails to start a process, as its
  // loader now and then dies when one ends: the start is tried once more, and a program that
  // cannot be started twice in a row is a failed test.
  PROCESS_INFORMATION started{};
  bool startedOk = false;
  for (int attempt = 0; attempt < 2 && !startedOk; ++attempt) {
    if (attempt > 0) Sleep(500);
    startedOk = CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0,
                               nullptr, nullptr, &startup, &started) != 0;
  }
  if (!startedOk) {
    run.errors = LastError("cannot start " + executable);
    return run;
  }
  const Handle process(started.hProcess), thread(started.hThread);
  // Only the child holds its ends now: its end of the output pipes closes when it ends.
  in.child.Close();
  out.child.Close();
  err.child.Close();
  {
    // Joined (end of this block) before the handles they use go.
    std::jthread writer([&in, input] {
      WriteAll(in.ours.get(), input);
      in.ours.Close();
    });
    std::jthread outReader([&] { ReadAll(out.ours.get(), process.get(), run.transcript); });
    std::jthread errReader([&] { ReadAll(err.ours.get(), process.get(), run.errors); });
    const auto timeout = options.timeout.count();
    const DWORD wait = timeout <= 0          ? 0
                       : timeout >= INFINITE ? INFINITE - 1
                                             : static_cast<DWORD>(timeout);
    if (WaitForSingleObject(process.get(), wait) != WAIT_OBJECT_0) {
      run.timedOut = true;
      TerminateProcess(process.get(), 1);
      WaitForSingleObject(process.get(), INFINITE);
    }
  }
  DWORD code = 0;
  if (!run.timedOut && GetExitCodeProcess(process.get(), &code))
    run.status = static_cast<int>(code);
  return run;
}
