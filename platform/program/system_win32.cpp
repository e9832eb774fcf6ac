#include <windows.h>
// After windows.h, which it needs.
#include <fcntl.h>
#include <io.h>
#include <shellapi.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/program/system.h"
#include "platform/text/wide_text.h"

namespace program {
namespace {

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

// Whether argv holds the words the C runtime made of this process's command line (main gets a
// copy of them), and not words of a caller's own (a test calling start-up itself).
bool SameWords(int argc, char** argv) {
  if (argc != __argc || argv == nullptr || __argv == nullptr) return false;
  for (int i = 0; i < argc; ++i) {
    if (argv[i] == nullptr || __argv[i] == nullptr || std::strcmp(argv[i], __argv[i]) != 0) {
      return false;
    }
  }
  return true;
}

}  // namespace

std::vector<std::string> CommandLine(int argc, char** argv) {
  ArgumentArray array;
  int count = 0;
  array.words = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::string> words;
  if (array.words == nullptr || count != argc || !SameWords(argc, argv)) {
    // Not the command line this process was given (a test calling main itself): the
    // words as the caller passed them.
    for (int i = 0; i < argc; ++i) words.emplace_back(argv[i] != nullptr ? argv[i] : "");
    return words;
  }
  for (int i = 0; i < count; ++i) words.push_back(text::Utf8(array.words[i]));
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
