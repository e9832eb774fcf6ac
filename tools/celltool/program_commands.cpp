// header, names and convert: the programs' own code for the same inputs, without their
// dialogs. Failures are told in celltool's own words; the programs keep their texts. The one
// place (with editor_view.cpp) that calls into the programs' libraries.
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "celldata/cell_file.h"
#include "celldata/cell_header.h"
#include "converter/converter.h"
#include "converter/old_layout.h"
#include "nameimporter/header_scan.h"
#include "nameimporter/importer.h"
#include "platform/text/cp932.h"
#include "tools/celltool/cell_names.h"
#include "tools/celltool/celltool.h"
#include "tools/celltool/files.h"

namespace celltool {

using namespace converter;
using namespace nameimporter;

namespace {

// The file is written and in place, but the disk did not confirm it: said, and a success.
int WrittenNotSynced(const std::string& path) {
  std::fprintf(stderr,
               "celltool: %s: written, but the disk did not confirm it; a power cut may "
               "still lose it\n",
               path.c_str());
  return kExitOk;
}

// What the cell file writer's codes 1..6 mean.
std::string SaveFailure(int code) {
  switch (code) {
    case 1:
      return "cannot be opened for writing";
    case 2:
      return "cannot be written (its header)";
    case 3:
      return "cannot be written (its names)";
    case 4:
      return "cannot be written (its rects)";
    case 5:
      return "cannot be written (its cells)";
    case 6:
      return "cannot be written (its judgement rectangles)";
  }
  return "cannot be written";
}

int SaveFailed(const std::string& path, int code) {
  if (code == kWrittenNotSynced) return WrittenNotSynced(path);
  return FailFile(IsStandardOutput(path) ? "-" : path, SaveFailure(code));
}

// The header writer's codes 1 and 2.
std::string HeaderFailure(int code) {
  return code == 1 ? "cannot be opened for writing" : "cannot be written";
}

// The header text with each name decoded from code page 932, for reading. Each line is the
// header's own line for that name, so only the name's bytes differ.
std::string DecodedHeader(const CellNameTable& names) {
  auto one = std::make_unique<CellNameTable>();  // zeroed: one name at a time
  std::string out;
  for (int c = 0; c < kTableEntries; ++c) {
    const CellName& name = names[c];
    if (name.text[0] == 0) continue;
    const size_t length = strnlen(name.text, kCellNameBytes);
    (*one)[c] = name;
    std::string line = FormatCellHeader(*one);
    (*one)[c] = CellName{};
    const std::string suffix = " " + std::to_string(c) + "\n";
    const std::string_view bytes(name.text, length);
    if (line.size() >= suffix.size() + length) {
      const size_t at = line.size() - suffix.size() - length;
      if (line.compare(at, length, bytes) == 0) line.replace(at, length, text::DecodeCp932(bytes));
    }
    out += line;
  }
  return out;
}

// --utf8 is for a reader; a file written with it would not be the programs' file.
constexpr const char* kUtf8WithOutput =
    "--utf8 shows names for reading; the file needs code page 932, so it goes without -o";

// The older-layout reader's outcome in celltool's words.
std::string OldReadFailure(const std::string& path, const OldReadResult& result) {
  const OldFileHeader& header = result.header;
  const std::string claims = "it claims " + std::to_string(header.rectCount) + " rects and " +
                             std::to_string(header.cellCount) + " cells";
  switch (result.code) {
    case OldReadCode::Loaded:
      break;
    case OldReadCode::CannotOpen:
      return UnopenableReason(path);
    case OldReadCode::HeaderShort:
      return "not an older-layout file: it ends inside the 16-byte header";
    case OldReadCode::BadCounts:
      return "not an older-layout file: " + claims;
    case OldReadCode::NamesShort:
      return "the file ends inside its names block";
    case OldReadCode::RectsShort:
      return "the file ends inside its rects (" + claims + ")";
    case OldReadCode::CellsShort:
      return "the file ends inside its cells (" + claims + ")";
  }
  return "cannot be read";
}

}  // namespace

int Header(const Args& args) {
  const std::string& input = args.positional[0];
  const bool utf8 = args.Has("--utf8");
  if (utf8 && args.Has("-o")) return Fail(kUtf8WithOutput);
  auto file = std::make_unique<CellFile>();
  std::string reason;
  if (!LoadCellFile(input, *file, reason)) return FailFile(input, reason);
  const std::string out = args.Get("-o");
  if (IsStandardOutput(out)) {
    const std::string text =
        utf8 ? DecodedHeader(file->doc.names) : FormatCellHeader(file->doc.names);
    if (WriteOutput(out, text) != WriteResult::Written) return FailFile("-", HeaderFailure(2));
    return kExitOk;
  }
  const int code = WriteCellHeader(out, file->doc.names);
  if (code == kWrittenNotSynced) return WrittenNotSynced(out);
  return code == 0 ? kExitOk : FailFile(out, HeaderFailure(code));
}

int Names(const Args& args) {
  const std::string& data = args.positional[0];
  const std::string& headerPath = args.positional[1];
  const bool utf8 = args.Has("--utf8");
  if (utf8 && args.Has("-o")) return Fail(kUtf8WithOutput);
  if (!utf8 && !args.Has("-o")) return Fail("names needs -o OUT.mxb");
  const std::string out = args.Get("-o");

  // The importer's order: the header first, then the data file without its names.
  auto doc = std::make_unique<CellDataFile>();
  std::string reason;
  InputAsPath headerInput;
  if (!headerInput.Open(headerPath, reason)) return FailFile(headerPath, reason);
  const HeaderFile header = OpenHeaderFile(headerInput.path());
  if (!header) return FailFile(headerPath, UnopenableReason(headerInput.path()));
  const int taken = ScanDefinitions(header.get(), doc->names);
  // The importer asks before it clears every name; a command line is told instead.
  if (taken == 0 && !utf8 && !args.Has("--allow-empty")) {
    FailFile(headerPath, "no CELL_ definitions; nothing written (--allow-empty clears every name)");
    return kExitFound;
  }
  auto loaded = std::make_unique<CellFile>();
  if (!LoadCellFile(data, *loaded, reason)) return FailFile(data, reason);
  doc->cells = loaded->doc.cells;
  doc->rects = loaded->doc.rects;
  doc->hitSets = loaded->doc.hitSets;
  if (utf8) {
    std::string text;
    for (int c = 0; c < kTableEntries; ++c) {
      const CellName& name = doc->names[c];
      if (name.text[0] == 0) continue;
      text += "cell " + std::to_string(c) + ": " + DecodedCellName(name) + "\n";
    }
    return WriteOutputOrFail("-", text);
  }
  const int code = SaveCellTables(out, *doc, true);
  return code == 0 ? kExitOk : SaveFailed(out, code);
}

int Convert(const Args& args) {
  const std::string& input = args.positional[0];
  if (!args.Has("-o")) return Fail("convert needs -o OUT.mxb");
  const std::string out = args.Get("-o");
  std::string reason;
  InputAsPath in;
  if (!in.Open(input, reason)) return FailFile(input, reason);
  auto old = std::make_unique<OldData>();
  const OldReadResult result = ReadOldFile(in.path(), *old);
  if (result.code != OldReadCode::Loaded) return FailFile(input, OldReadFailure(in.path(), result));
  auto doc = std::make_unique<CellDataFile>();
  ConvertOldData(*old, *doc);
  const int code = SaveCellTables(out, *doc, true);
  return code == 0 ? kExitOk : SaveFailed(out, code);
}

}  // namespace celltool
