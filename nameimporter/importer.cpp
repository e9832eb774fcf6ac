#include "nameimporter/importer.h"

#include <optional>
#include <string>

#include "celldata/cell_data.h"
#include "celldata/cell_file.h"
#include "celldata/input_file.h"
#include "nameimporter/header_scan.h"
#include "platform/ui/ui.h"

namespace nameimporter {

namespace {

// The tables of the one import: names from the header, the rest from the data file.
CellNameTable names;
RectTable rects;
CellTable cells;
HitSetTable hitSets;

}  // namespace

HeaderFile OpenHeaderFile(const std::string& path) {
  return HeaderFile(InputFile(path).ReleaseAsStream());
}

int WinMain() {
  names = {};

  ui::FileDialogRequest request;
  request.title = "cell名が定義されているヘッダーファイルを選択";
  request.filters = {{"ヘッダーファイル(*.h)", "*.h"}, {"すべて(*.*)", "*.*"}};
  request.mustExist = true;
  const std::optional<std::string> path = ui::ChooseFile(request);
  if (!path) return 0;

  // The header stays open until the program ends.
  const HeaderFile header = OpenHeaderFile(*path);
  if (!header) {
    ui::MessageBox(nullptr, "ファイルが開けなかった", "エラー", ui::Buttons::Ok);
    return 0;
  }

  const int count = ScanDefinitions(header.get(), names);
  if (ui::MessageBox(nullptr, std::to_string(count) + "個の定義が見つかりました", "",
                     ui::Buttons::OkCancel) != ui::Answer::Ok) {
    return 0;
  }

  ui::MessageBox(nullptr, "データが入っているMXBファイルを選択してください", "", ui::Buttons::Ok);
  // The names of the data file are not taken: only the header's names go out.
  if (!OpenCellDataFile(cells, rects, hitSets, nullptr)) return 0;

  ui::MessageBox(nullptr, "保存先のMXBファイルを選択してください", "", ui::Buttons::Ok);
  SaveCellDataFile(cells, rects, hitSets, &names);
  return 0;
}

}  // namespace nameimporter
