#include <fcntl.h>
#include <io.h>
#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <cstdlib>

#include "platform/program/system.h"

namespace program {
namespace {

std::string Utf8(const wchar_t* text) {
  const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  if (size <= 1) return {};
  std::string out(static_cast<size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), size, nullptr, nullptr);
  out.resize(static_cast<size_t>(size) - 1);
  return out;
}

// The array CommandLineToArgvW allocates, freed with its owner.
struct ArgumentArray {
  wchar_t** words = nullptr;
  ~ArgumentArray() {
    if (words != nullptr) LocalFree(words);
  }
};

bool HasHandle(DWORD which) {
  const HANDLE handle = GetStdHandle(which);
  return handle != nullptr && handle != INVALID_HANDLE_VALUE;
}

bool IsConsole(DWORD which) {
  DWORD mode = 0;
  return HasHandle(which) && GetConsoleMode(GetStdHandle(which), &mode) != 0;
}

UINT consoleCodePage = 0;  // the console's output code page before ours, 0: untouched

void RestoreConsoleCodePage() {
  if (consoleCodePage != 0) SetConsoleOutputCP(consoleCodePage);
}

}  // namespace

std::vector<std::string> CommandLine(int argc, char** argv) {
  ArgumentArray array;
  int count = 0;
  array.words = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::string> words;
  if (array.words == nullptr || count != argc || argv != __argv) {
    // Not the command line this process was given (a test calling main itself): the
    // words as the caller passed them.
    for (int i = 0; i < argc; ++i) words.emplace_back(argv[i] != nullptr ? argv[i] : "");
    return words;
  }
  for (int i = 0; i < count; ++i) words.push_back(Utf8(array.words[i]));
  return words;
}

void PrepareStandardStreams() {
  // A program of the GUI subsystem has no standard streams unless its starter gave it some;
  // started from a console, it writes to that console.
  const bool output = HasHandle(STD_OUTPUT_HANDLE);
  const bool error = HasHandle(STD_ERROR_HANDLE);
  if ((!output || !error) && AttachConsole(ATTACH_PARENT_PROCESS)) {
    FILE* reopened = nullptr;
    if (!output) freopen_s(&reopened, "CONOUT$", "w", stdout);
    if (!error) freopen_s(&reopened, "CONOUT$", "w", stderr);
  }
  if (IsConsole(STD_OUTPUT_HANDLE) || IsConsole(STD_ERROR_HANDLE)) {
    consoleCodePage = GetConsoleOutputCP();
    if (consoleCodePage != CP_UTF8 && SetConsoleOutputCP(CP_UTF8)) {
      std::atexit(RestoreConsoleCodePage);
    } else {
      consoleCodePage = 0;
    }
  }
  _setmode(_fileno(stdin), _O_BINARY);
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
}

}  // namespace program
