// A header's text in an open stream, as the importer has it.
#pragma once

#include <cstdio>
#include <string_view>

#include "nameimporter/importer.h"

namespace nameimporter {

inline HeaderFile StreamOf(std::string_view text) {
  HeaderFile file(std::tmpfile());
  if (!file) return file;
  std::fwrite(text.data(), 1, text.size(), file.get());
  std::rewind(file.get());
  return file;
}

}  // namespace nameimporter
