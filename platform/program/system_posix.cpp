/*
 * Copies argv word by word, a null one as an empty word; the streams need no change.
 */
#include "platform/program/system.h"

namespace program {

std::vector<std::string> CommandLine(int argc, char** argv) {
  std::vector<std::string> words;
  for (int i = 0; i < argc; ++i) words.emplace_back(argv[i] != nullptr ? argv[i] : "");
  return words;
}

void PrepareStandardStreams() {}

}  // namespace program
