// Button 1006 "補間": the checks, the two questions, then the generation.
#include <algorithm>
#include <string>
#include <string_view>

#include "interpolator/interpolation.h"
#include "interpolator/interpolator.h"
#include "platform/text/cp932.h"
#include "resources/interpolator_dialogs.h"

using namespace resources::interpolator;

namespace interpolator {

namespace {

// A check that stops the command: its message, and result 0.
int Stop(ui::Window* dialog, std::string_view text) {
  ui::MessageBox(dialog, text, "補間処理中止", ui::Buttons::Ok);
  return 0;
}

bool Ask(ui::Window* dialog, std::string_view text, std::string_view caption) {
  return ui::MessageBox(dialog, text, caption, ui::Buttons::YesNo) == ui::Answer::Yes;
}

// A list's selection as a cell number; -1 when nothing is selected.
int SelectedCell(ui::Window* dialog, int id) {
  const int index = ui::ListSelection(dialog, id);
  return index >= 0 && index < kTableEntries ? index : -1;
}

// True when every cell from first up to (not including) end is blank, its hit set with it.
bool GapIsEmpty(int first, int end) {
  for (int k = first; k < end; ++k) {
    const size_t at = static_cast<size_t>(k);
    if (!IsBlankCell(cells[at], hitSets[at])) return false;
  }
  return true;
}

}  // namespace

int InterpolateCells(ui::Window* dialog) {
  const int start = SelectedCell(dialog, kIdStartList);
  const int end = SelectedCell(dialog, kIdEndList);
  if (start < 0) return Stop(dialog, "開始位置が選択されていない");
  if (end < 0) return Stop(dialog, "終了位置が選択されていない");
  if (start == end) return Stop(dialog, "開始位置と終了位置がおんなじですが、\nどうしろと？");

  // Steps count from the lower cell, whichever list it came from.
  const int c = std::min(start, end);
  const int d = std::max(start, end);
  const int e = LinkCount(c, d);
  if (e < 1) return Stop(dialog, "補間不可能なパラメータの値が異なっています");

  // Whole groups of e cells between the start group and d; a start group that reaches d
  // leaves no room at all.
  const int room = d - c - e;
  const int n = room > 0 ? room / e : 0;
  if (n < 1) return Stop(dialog, "十分な「間」がありません");

  // The whole gap is tested, cells that no whole group covers included.
  if (!GapIsEmpty(c + e, d) && !Ask(dialog, "間が空じゃないけど、続行してもイイデスカ？", "確認")) {
    return 0;
  }
  const std::string summary =
      std::to_string(c) + "～" + std::to_string(d) + "(リンク数" + std::to_string(e) + ")\n";
  if (!Ask(dialog, summary, "情報")) return 0;

  const std::string prefix =
      text::EncodeCp932(ui::GetItemText(dialog, kIdPrefix), kCellNameBytes - 1);
  GenerateCells(c, d, e, n, prefix);
  return 1;
}

}  // namespace interpolator
