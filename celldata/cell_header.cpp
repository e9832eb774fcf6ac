/*
 * Turns the names table into C defines and saves them to a path picked in a dialog. SaveFile asks
 * for the path and shows the messages, WriteCellHeader opens, writes and commits, and
 * FormatCellHeader builds the whole text in memory before the first write.
 */
#include "celldata/cell_header.h"

#include <cstring>

#include "celldata/cell_file.h"
#include "celldata/safe_file.h"
#include "platform/ui/ui.h"

std::string FormatCellHeader(const CellNameTable& names) {
  std::string header;
  for (int i = 0; i < kTableEntries; ++i) {
    const char* name = names[i].text;
    // Unnamed cells get no line, yet the numbers stay table indexes: if only cell 5 is named, as
    // WALK, the text is "#define CELL_WALK 5".
    if (name[0] == 0) continue;
    header += "#define CELL_";
    // The bound keeps the read inside the 64-byte record even when it has no terminating NUL.
    header.append(name, strnlen(name, kCellNameBytes));
    header += ' ';
    header += std::to_string(i);
    header += '\n';
  }
  return header;
}

int SaveFile(const CellNameTable& names) {
  ui::FileDialogRequest request;
  request.owner = cellFileOwner;
  request.title = "保存";
  request.filters = {{"C/C++ヘッダファイル(*.h)", "*.h"}, {"すべて(*.*)", "*.*"}};
  const std::optional<std::string> chosen = ui::ChooseFile(request);
  if (!chosen) return 0;
  const std::string path = ForceExtension(*chosen, ".h");

  const int code = WriteCellHeader(path, names);
  if (code == kWrittenNotSynced) {
    ui::MessageBox(cellFileOwner, kNotSyncedText, "SaveFile()", ui::Buttons::Ok);
    return 1;
  }
  if (code != 0) {
    ui::MessageBox(cellFileOwner, HeaderFailureText(code), "SaveFile()", ui::Buttons::Ok);
    return 0;
  }
  return 1;
}

int WriteCellHeader(const std::string& path, const CellNameTable& names) {
  // The header replaces whatever the file held before.
  SafeFileWriter file;
  if (!file.Open(path, SafeFileWriter::Tail::Discard)) return 1;
  const std::string header = FormatCellHeader(names);
  if (!file.Write(header.data(), header.size()) || !file.Commit()) return 2;
  return file.Durable() ? 0 : kWrittenNotSynced;
}

const char* HeaderFailureText(int code) {
  return code == 1 ? "ﾌｧｲﾙが開けなかった" : "ﾌｧｲﾙに書き込めなかった";
}
