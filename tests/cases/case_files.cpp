/*
 * Builds test files in memory, both the data a program reads and the output it should make of it.
 * CaseFile looks a name up in a table of builder functions and runs the one it finds; the builders
 * chain calls on an image object and return its bytes. Expected outputs are written from their own
 * values, not computed from the inputs, so a change to an input builder needs a matching change in
 * its output partner.
 */
#include "tests/cases/case_files.h"

#include <cmath>
#include <functional>
#include <limits>
#include <map>

#include "tests/support/file_images.h"

namespace {

// Code page 932 bytes of 歩き.
const std::string kAruki = "\x95\xE0\x82\xAB";

// Names 5 and 1023 get new names in ImporterOutput, while 6 gets none and so must end up blank.
CellFileImage ImporterImage() {
  CellFileImage image;
  image.Pattern(91).Name(5, "oldfive").Name(6, "oldsix").Name(1023, "oldlast");
  return image;
}

// One byte short of the full size.
std::string ImporterDataShort() {
  std::string bytes = ImporterImage().bytes();
  bytes.pop_back();
  return bytes;
}

std::string ImporterDataV701() { return ImporterImage().Version(701).bytes(); }

// What an import of inputs/names.h into ImporterData gives: the data file's tables, the
// header's names only.
std::string ImporterOutput() {
  // Starts from a new image, since ImporterImage would leave its old name 6 in the expected bytes.
  CellFileImage expected;
  expected.Pattern(91)
      .Name(0, "Stand")
      .Name(5, "a")
      .Name(12, kAruki)
      .Name(1023, std::string(63, 'L'));
  return expected.bytes();
}

std::string ImporterOutputUnnamed() { return CellFileImage().Pattern(91).bytes(); }

// 2 rects and 3 cells with values in every kind of field; with names when asked.
OldFileImage ConverterOldImage(bool names) {
  OldFileImage image;
  // The lowest flag bit goes with the name table. The top bit is set either way, so the whole word
  // being nonzero does not mean names follow.
  image.Header(static_cast<int32_t>(0xDEADBEEF), 2, 3, names ? 0x80000001u : 0x80000000u);
  if (names) image.Names({{0, "Stand"}, {2, kAruki}, {1023, std::string(63, 'z')}});
  image.Rect(0, 1, 2, 30, 40).Rect(11, -5, -6, 700, 800);
  OldFileImage::Cell first;
  first.hits[0][0] = 1;
  first.hits[0][3] = 4;
  first.hits[1][1] = -20;
  first.hits[2][2] = 300;
  // ConverterOutput keeps 2.5 but turns the scale 0.0 into 1.0 and the 64-bit value into 0; in
  // part 7, -0.0 and NaN become 1.0 too.
  first.parts[0] = {1, -10, 20, 1, 2.5, 0.0, ~uint64_t{0}};
  first.parts[7] = {
      0, 0, 0, static_cast<int32_t>(0xFFFFFFFF), -0.0, std::numeric_limits<double>::quiet_NaN(), 0};
  OldFileImage::Cell second;
  // 1e300 is beyond float range and is expected as infinity.
  second.parts[3] = {1, 5, 6, 2, 1e300, 0.1, 12345};
  image.AddCell(first).AddCell(second).AddCell(OldFileImage::Cell{});
  return image;
}

// What ConverterOldImage becomes, assembled field by field.
std::string ConverterOutput(bool names) {
  CellFileImage expected;
  expected.BlankScales();
  if (names) expected.Name(0, "Stand").Name(2, kAruki).Name(1023, std::string(63, 'z'));
  expected.Rect(0, 0, 1, 2, 30, 40, 0, 0).Rect(1, 11, -5, -6, 700, 800, 0, 0);
  expected.Layer(0, 0, {1, -10, 20, 1, 2.5f, 1.0f, 0});
  expected.Layer(0, 7, {0, 0, 0, -1, 1.0f, 1.0f, 0});
  // The old file's first hit index becomes the kind and the number is 0: hits[1][1] = -20 turns
  // into kind 1, number 0, values 0, -20, 0, 0.
  expected.Hit(0, 0, 0, 1, 0, 0, 4).Hit(0, 1, 0, 0, -20, 0, 0).Hit(0, 2, 0, 0, 0, 300, 0);
  expected.Layer(1, 3, {1, 5, 6, 2, INFINITY, 0.1f, 0});
  return expected.bytes();
}

// The named older file cut to its first `size` bytes, for the reader's failures.
std::function<std::string()> ConverterOldNamedCut(size_t size) {
  // The table's cuts each fall one byte short of a section's end: 16 for the header, 65536 more
  // for 1024 names of 64 bytes, 40 more for two rects of 20. A size past the end would return the
  // whole file, uncut.
  return [size] { return ConverterOld(true).substr(0, size); };
}

// Both tables full, with a last rect and a last cell that differ from the rest.
std::string ConverterOldFull() {
  OldFileImage image;
  image.Header(0, 1024, 1024, 0);
  // For k = 1023 this gives 3, 1023, 0, 0, 99, as 1023 % 12 is 3.
  for (int k = 0; k < 1024; ++k) image.Rect(k % 12, k, 0, 0, k == 1023 ? 99 : 0);
  OldFileImage::Cell cell;
  for (int k = 0; k < 1024; ++k) {
    cell.parts[0].rect = k;
    cell.hits[2][0] = k == 1023 ? 7 : 0;
    image.AddCell(cell);
  }
  return image.bytes();
}

std::string ConverterOutputFull() {
  CellFileImage expected;
  expected.BlankScales();
  for (int k = 0; k < 1024; ++k) {
    expected.Rect(k, k % 12, k, 0, 0, k == 1023 ? 99 : 0, 0, 0);
    expected.Layer(k, 0, {k, 0, 0, 0, 1.0f, 1.0f, 0});
  }
  expected.Hit(1023, 2, 0, 7, 0, 0, 0);
  return expected.bytes();
}

}  // namespace

std::string ImporterData() {
  std::string data = ImporterImage().bytes();
  // Overwrites the word at offset 0 after the image is built; ImporterOutput keeps the image's
  // own.
  PutWord(data, 0, 0x99);
  return data;
}

std::string ConverterOld(bool names) { return ConverterOldImage(names).bytes(); }

// The table is made on the first call and holds functions, so a lookup builds the requested file
// alone, and builds it anew on every call.
std::optional<std::string> CaseFile(std::string_view name) {
  static const std::map<std::string_view, std::function<std::string()>> kFiles = {
      {"converter-old-trailing-bytes",
       [] { return ConverterOldImage(false).Raw("bytes after the last cell").bytes(); }},
      {"converter-output", [] { return ConverterOutput(false); }},
      {"converter-old-named", [] { return ConverterOld(true); }},
      {"converter-output-named", [] { return ConverterOutput(true); }},
      {"converter-old-empty", [] { return OldFileImage().Header(7, 0, 0, 0).bytes(); }},
      {"converter-old-empty-named",
       [] { return OldFileImage().Header(7, 0, 0, 1).Names({}).bytes(); }},
      {"converter-output-empty", [] { return CellFileImage().BlankScales().bytes(); }},
      {"converter-old-full", ConverterOldFull},
      {"converter-output-full", ConverterOutputFull},
      {"converter-old-named-cut-header", ConverterOldNamedCut(15)},
      {"converter-old-named-cut-names", ConverterOldNamedCut(16 + 65535)},
      {"converter-old-named-cut-rects", ConverterOldNamedCut(16 + 65536 + 39)},
      {"converter-old-named-cut-cells",
       [] {
         // Kept in a variable because the cut depends on its length: the last cell loses its final
         // byte.
         const std::string named = ConverterOld(true);
         return named.substr(0, named.size() - 1);
       }},
      {"converter-old-rect-count-negative",
       [] { return OldFileImage().Header(0, -1, 3, 1).bytes() + ConverterOld(true).substr(16); }},
      {"converter-old-cell-count-too-large",
       [] { return OldFileImage().Header(0, 2, 1025, 0).bytes() + std::string(400000, '\0'); }},
      {"importer-data", ImporterData},
      {"importer-data-short", ImporterDataShort},
      {"importer-data-v701", ImporterDataV701},
      {"importer-output", ImporterOutput},
      {"importer-output-unnamed", ImporterOutputUnnamed},
  };
  const auto file = kFiles.find(name);
  // SetUpFolder reports this as a test failure with the line of the list.
  if (file == kFiles.end()) return std::nullopt;
  return file->second();
}
