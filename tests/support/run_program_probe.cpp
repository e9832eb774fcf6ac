// A stand-in for a program, started by run_program_test as the programs are:
//   run_program_probe echo WORDS...  each word in brackets, a line each, read as the programs'
//                                    start-up reads them; then its standard input; a line on
//                                    standard error; status 0
//   run_program_probe --ui-script WORDS...  the same, as a program run from a script
//   run_program_probe exit N         ends with status N without reading its input
//   run_program_probe wait           never ends
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "platform/program/system.h"

int main(int argc, char** argv) {
  program::PrepareStandardStreams();
  const std::vector<std::string> words = program::CommandLine(argc, argv);
  const std::string mode = words.size() > 1 ? words[1] : "";
  if (mode == "echo" || mode == "--ui-script") {
    for (size_t i = 2; i < words.size(); ++i) std::printf("[%s]\n", words[i].c_str());
    char buffer[65536];
    for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, stdin)) > 0;) {
      std::fwrite(buffer, 1, got, stdout);
    }
    std::fputs("probe: done\n", stderr);
    return 0;
  }
  if (mode == "exit" && words.size() == 3) return std::stoi(words[2]);
  if (mode == "wait") {
    for (;;) std::this_thread::sleep_for(std::chrono::hours(1));
  }
  std::fputs("probe: echo WORDS... | exit N | wait\n", stderr);
  return 100;
}
