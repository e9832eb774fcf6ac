// Moving the current cell: single steps that can pass over linked runs, steps of ten, a
// typed number, and searches for blank and used cells.
#include "celleditor/navigation.h"

#include <algorithm>
#include <optional>

#include "celldata/cell_data.h"
#include "celleditor/cell_view.h"
#include "celleditor/editor_state.h"
#include "celleditor/numbers.h"
#include "platform/text/c_integer.h"
#include "platform/ui/command_table.h"
#include "platform/ui/ui.h"
#include "resources/celleditor_dialogs.h"

namespace celleditor {

namespace {

constexpr int kLastCell = kTableEntries - 1;

bool LinksNext(int cell) { return (cells[cell].linkFlags & kLinkNext) != 0; }

// The first cell from the current one in the direction whose blankness is `blank`; shows
// "ありません" under the caption when there is none.
void Search(Direction direction, bool blank, const char* caption) {
  const std::optional<int> found =
      ui::FindFrom(editorState.currentCell, direction, 0, kLastCell,
                   [blank](int n) { return IsBlankCell(cells[n], hitSets[n]) == blank; });
  if (found) {
    editorState.currentCell = *found;
    return;
  }
  ui::MessageBox(editorState.dialog, "ありません", caption, ui::Buttons::Ok);
}

}  // namespace

void PreviousCell() {
  int& current = editorState.currentCell;
  if (current <= 1) {
    current = 0;
  } else {
    // With skipping, back to the first cell of the run before the current cell; the walk
    // stops at cell 1 unless it started there.
    int n = current - 1;
    if (editorState.skipLinked) {
      while (LinksNext(n - 1)) {
        --n;
        if (n < 2) break;
      }
    }
    current = n;
  }
  ShowCurrentCell();
}

void NextCell() {
  // With skipping, out of the run the current cell lies in.
  int n = editorState.currentCell + 1;
  if (editorState.skipLinked) {
    while (n <= kLastCell && LinksNext(n - 1)) ++n;
  }
  editorState.currentCell = std::min(n, kLastCell);
  ShowCurrentCell();
}

void TenCellsBack() {
  editorState.currentCell = std::max(editorState.currentCell - kLongStep, 0);
  ShowCurrentCell();
}

void TenCellsAhead() {
  editorState.currentCell = std::min(editorState.currentCell + kLongStep, kLastCell);
  ShowCurrentCell();
}

void ReadCellNumber() {
  const int typed =
      text::ParseCInteger(NumberText(editorState.dialog, resources::celleditor::kIdCellNumber));
  editorState.currentCell = std::clamp(typed, 0, kLastCell);
  // The number edit keeps what is being typed.
  ShowCellName();
  RefreshCellView();
}

void FindBlank(Direction direction) {
  Search(direction, true, "FindBlank()");
  ShowCurrentCell();
}

void FindFind(Direction direction) {
  Search(direction, false, "FindFind()");
  ShowCurrentCell();
}

}  // namespace celleditor
