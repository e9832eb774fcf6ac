// Dialog 101: the program entry, the dialog procedure and the cell lists.
#include <string_view>

#include "celldata/cell_file.h"
#include "interpolator/interpolation.h"
#include "interpolator/interpolator.h"
#include "platform/text/cp932.h"
#include "resources/interpolator_dialogs.h"

using namespace resources::interpolator;

namespace interpolator {

namespace {

// The desktop's id for the command that also ends the dialog.
constexpr int kIdEndCommand = 8;

void HandleCommand(ui::Window* dialog, int id) {
  switch (id) {
    case kIdCancel:
    case kIdEndCommand:
      ui::EndDialog(dialog, 0);
      break;
    case kIdSave:
      SaveCellDataFile(cells, rects, hitSets, &names);  // reports its own failures
      break;
    case kIdInterpolate:
      // The lists show the new names; after a refusal they keep their selections.
      if (InterpolateCells(dialog) != 0) FillCellLists(dialog);
      break;
    default:
      break;  // the lists' and the edit box's notifications
  }
}

}  // namespace

int WinMain() {
  cellFileOwner = nullptr;
  // Whatever the outcome, the dialog follows: a cancelled or failed load leaves all zeros.
  OpenCellDataFile(cells, rects, hitSets, &names);
  ui::RunDialog(resources::kInterpolatorMain, nullptr, &MainDialogProc);
  cellFileOwner = nullptr;
  return 0;
}

bool MainDialogProc(ui::Window* dialog, const ui::Message& message) {
  switch (message.type) {
    case ui::MessageType::InitDialog:
      cellFileOwner = dialog;
      FillCellLists(dialog);
      return true;
    case ui::MessageType::Command:
      HandleCommand(dialog, message.id);
      return true;
    default:
      return false;
  }
}

std::string CellListLine(int k) {
  const CellName& name = names[static_cast<size_t>(k)];
  return std::to_string(k) + " - " +
         text::DecodeCp932(std::string_view(name.text, sizeof name.text));
}

void FillCellLists(ui::Window* dialog) {
  ui::ListClear(dialog, kIdStartList);
  ui::ListClear(dialog, kIdEndList);
  for (int k = 0; k < kTableEntries; ++k) {
    const std::string line = CellListLine(k);
    ui::ListAdd(dialog, kIdStartList, line);
    ui::ListAdd(dialog, kIdEndList, line);
  }
}

}  // namespace interpolator
