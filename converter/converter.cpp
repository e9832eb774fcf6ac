/*
 * Drives one conversion from start to finish: WinMain gets a path, loads that file into oldData,
 * builds converted from it and passes the tables on to be saved. A cancelled choice or a failed
 * load ends the run before anything is converted. LoadFile shows its message on success as well as
 * on failure, so the user sees the counts before the save step.
 */
#include "converter/converter.h"

#include <optional>
#include <string>

#include "celldata/cell_data.h"
#include "celldata/cell_file.h"
#include "converter/convert.h"
#include "platform/ui/startup.h"
#include "platform/ui/ui.h"

namespace converter {

OldData oldData;

namespace {

// The converted document, handed to the save dialog.
CellDataFile converted;

void Report(const std::string& text) {
  ui::MessageBox(nullptr, text, "LoadFile()", ui::Buttons::Ok);
}

}  // namespace

bool ChooseOldFile(std::string& path) {
  // A file named on the command line is the choice, without the dialog.
  if (std::optional<std::string> named = ui::TakeStartupFile()) {
    path = *named;
    return true;
  }
  ui::FileDialogRequest request;
  request.title = "ファイルを開く";
  request.filters = {
      {"データ(*.mxb)", "*.mxb"}, {"旧データ(*.dat)", "*.dat"}, {"すべて(*.*)", "*.*"}};
  request.mustExist = true;
  const std::optional<std::string> chosen = ui::ChooseFile(request);
  // On cancel path keeps its earlier value, so callers must test the return value.
  if (!chosen) return false;
  path = *chosen;
  return true;
}

std::string LoadReportText(const OldReadResult& result) {
  const OldFileHeader& header = result.header;
  switch (result.code) {
    case OldReadCode::Loaded:
      break;
    case OldReadCode::CannotOpen:
      return "ﾌｧｲﾙが開けなかった";
    case OldReadCode::HeaderShort:
      return "読み込みに失敗した(1)";
    case OldReadCode::BadCounts:
      return "rect数またはcell数が異常です(rect:" + std::to_string(header.rectCount) +
             " cell:" + std::to_string(header.cellCount) + ")";
    case OldReadCode::NamesShort:
      return "読み込みに失敗した(2)";
    case OldReadCode::RectsShort:
      return "読み込みに失敗した(3)";
    case OldReadCode::CellsShort:
      return "読み込みに失敗した(4)";
  }
  // Only a completed load gets here, since each failure code returns inside the switch.
  std::string text = "読み込みが正常に終了";
  if (header.flags & kOldHasNames) text += "（ヘッダ有り）";
  text += "\nrect:" + std::to_string(header.rectCount) +
          " cell:" + std::to_string(header.cellCount) + "\ntotal " +
          std::to_string(result.bytesRead) + " bytes\n";
  return text;
}

bool LoadFile(const std::string& path) {
  const OldReadResult result = ReadOldFile(path, oldData);
  Report(LoadReportText(result));
  return result.code == OldReadCode::Loaded;
}

void ConvertOldData(const OldData& old, CellDataFile& document) {
  InitTables(document.cells, document.rects, document.hitSets, document.names);
  document.names = old.names;
  for (int k = 0; k < kTableEntries; ++k) {
    // The loop ignores the header's counts. Entries past them are zero in old, so they become
    // empty rectangles and cells whose layers have scale 1.0, because ConvertCell turns a zero
    // scale into 1.0.
    document.rects[k] = ConvertRect(old.rects[k]);
    ConvertCell(old.cells[k], document.cells[k], document.hitSets[k]);
  }
}

int WinMain() {
  std::string path;
  if (!ChooseOldFile(path)) return 0;
  if (!LoadFile(path)) return 0;

  ConvertOldData(oldData, converted);
  SaveCellDataFile(converted.cells, converted.rects, converted.hitSets, &converted.names);
  return 0;
}

}  // namespace converter
