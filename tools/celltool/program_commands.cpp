// header, names and convert: the programs' own code for the same inputs, without their
// dialogs. Failures carry the program's message text. The one place (with editor_view.cpp)
// that calls into the programs' libraries.
#include <cstdio>
#include <memory>
#include <string>

#include "celldata/cell_file.h"
#include "celldata/cell_header.h"
#include "converter/converter.h"
#include "converter/old_layout.h"
#include "nameimporter/header_scan.h"
#include "nameimporter/importer.h"
#include "tools/celltool/celltool.h"
#include "tools/celltool/files.h"

namespace celltool {

using namespace converter;
using namespace nameimporter;

namespace {

// The file is written and in place, but the disk did not confirm it: said, and a success.
int WrittenNotSynced(const std::string& path) {
  std::fprintf(stderr, "celltool: %s: %s\n", path.c_str(), kNotSyncedText);
  return kExitOk;
}

int SaveFailed(const std::string& path, int code) {
  if (code == kWrittenNotSynced) return WrittenNotSynced(path);
  return FailFile(IsStandardOutput(path) ? "-" : path, SaveFailureText(code));
}

}  // namespace

int Header(const Args& args) {
  const std::string& input = args.positional[0];
  auto file = std::make_unique<CellFile>();
  std::string reason;
  if (!LoadCellFile(input, *file, reason)) return FailFile(input, reason);
  const std::string out = args.Get("-o");
  if (IsStandardOutput(out)) {
    if (WriteOutput(out, FormatCellHeader(file->doc.names)) != WriteResult::Written)
      return FailFile("-", HeaderFailureText(2));
    return kExitOk;
  }
  const int code = WriteCellHeader(out, file->doc.names);
  if (code == kWrittenNotSynced) return WrittenNotSynced(out);
  return code == 0 ? kExitOk : FailFile(out, HeaderFailureText(code));
}

int Names(const Args& args) {
  const std::string& data = args.positional[0];
  const std::string& headerPath = args.positional[1];
  if (!args.Has("-o")) return Fail("names needs -o OUT.mxb");
  const std::string out = args.Get("-o");

  // The importer's order: the header first, then the data file without its names.
  auto doc = std::make_unique<CellDataFile>();
  const HeaderFile header = OpenHeaderFile(headerPath);
  if (!header) return FailFile(headerPath, "ファイルが開けなかった");
  ScanDefinitions(header.get(), doc->names);
  if (ReadCellDataFile(data, doc->cells, doc->rects, doc->hitSets, nullptr) != 0) {
    auto probe = std::make_unique<CellFile>();
    std::string reason;
    LoadCellFile(data, *probe, reason);
    return FailFile(data, "読込に失敗しました (" + reason + ")");
  }
  const int code = SaveCellTables(out, *doc, true);
  return code == 0 ? kExitOk : SaveFailed(out, code);
}

int Convert(const Args& args) {
  const std::string& input = args.positional[0];
  if (!args.Has("-o")) return Fail("convert needs -o OUT.mxb");
  const std::string out = args.Get("-o");
  auto old = std::make_unique<OldData>();
  const OldReadResult result = ReadOldFile(input, *old);
  if (result.code != OldReadCode::Loaded) {
    std::string text = LoadReportText(result);
    if (result.code == OldReadCode::CannotOpen) text += " (" + UnopenableReason(input) + ")";
    return FailFile(input, text);
  }
  auto doc = std::make_unique<CellDataFile>();
  ConvertOldData(*old, *doc);
  const int code = SaveCellTables(out, *doc, true);
  return code == 0 ? kExitOk : SaveFailed(out, code);
}

}  // namespace celltool
