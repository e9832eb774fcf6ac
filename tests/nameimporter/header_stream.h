// A header's text in an open stream, as the importer has it.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

#include "nameimporter/importer.h"
#include "tests/support/temp_dir.h"

namespace nameimporter {

// The text in a file of its own, in a folder of the test run that goes at its end (not
// tmpfile: on Windows its names clash between test runs in parallel, and it fails).
inline HeaderFile StreamOf(std::string_view text) {
  static const TempDir folder;
  static int made = 0;
  const std::string name = "header" + std::to_string(++made) + ".h";
  folder.Write(name, text);
  return HeaderFile(std::fopen(folder.File(name).c_str(), "rb"));
}

}  // namespace nameimporter
