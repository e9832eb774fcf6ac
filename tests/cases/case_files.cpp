#include "tests/cases/case_files.h"

#include <functional>
#include <map>

#include "tests/support/file_images.h"

namespace {

// Code page 932 bytes of 歩き.
const std::string kAruki = "\x95\xE0\x82\xAB";

CellFileImage ImporterImage() {
  CellFileImage image;
  image.Pattern(91).Name(5, "oldfive").Name(6, "oldsix").Name(1023, "oldlast");
  return image;
}

std::string ImporterDataShort() {
  std::string bytes = ImporterImage().bytes();
  bytes.pop_back();
  return bytes;
}

std::string ImporterDataV701() { return ImporterImage().Version(701).bytes(); }

// What an import of inputs/names.h into ImporterData gives: the data file's tables, the
// header's names only.
std::string ImporterOutput() {
  CellFileImage expected;
  expected.Pattern(91)
      .Name(0, "Stand")
      .Name(5, "a")
      .Name(12, kAruki)
      .Name(1023, std::string(63, 'L'));
  return expected.bytes();
}

std::string ImporterOutputUnnamed() { return CellFileImage().Pattern(91).bytes(); }

}  // namespace

std::string ImporterData() {
  std::string data = ImporterImage().bytes();
  PutWord(data, 0, 0x99);
  return data;
}

std::optional<std::string> CaseFile(std::string_view name) {
  static const std::map<std::string_view, std::function<std::string()>> kFiles = {
      {"importer-data", ImporterData},
      {"importer-data-short", ImporterDataShort},
      {"importer-data-v701", ImporterDataV701},
      {"importer-output", ImporterOutput},
      {"importer-output-unnamed", ImporterOutputUnnamed},
  };
  const auto file = kFiles.find(name);
  if (file == kFiles.end()) return std::nullopt;
  return file->second();
}
