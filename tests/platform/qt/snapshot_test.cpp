// snapwindow under the desktop host: the picture is taken before the script goes on.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/qt/qt_host.h"
#include "platform/ui/ui.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr int kEdit = 100;
const std::array kControls = {
    ui::ControlTemplate{kEdit, ui::ControlKind::Edit, "", 5, 5, 60, 14, ui::kStyleBorder}};
const ui::DialogTemplate kDialog{300, "snap", "font", 9, 80, 30, kControls};

std::string snapPath;
std::vector<std::string> seen;  // the edit's text at each change, and whether the picture exists

bool Proc(ui::Window* dialog, const ui::Message& message) {
  // Looks for the picture at the moment of the change, which is what orders the snapshot against
  // the typing around it. Other notifications of the edit box are not recorded.
  if (message.type == ui::MessageType::Command && message.id == kEdit &&
      message.notification == ui::Notification::Change) {
    seen.push_back(ui::GetItemText(dialog, kEdit) +
                   (std::filesystem::exists(snapPath) ? " after" : " before"));
  }
  if (message.type == ui::MessageType::Command && message.id == 2) ui::EndDialog(dialog, 0);
  return true;
}

int Entry() { return ui::RunDialog(kDialog, nullptr, &Proc); }

TEST(Snapshot, IsTakenBeforeTheNextActionRuns) {
  TempDir dir;
  // Set before the run starts because Proc reads it during the run. The folder is new, so no
  // picture can exist yet.
  snapPath = dir.File("dialog.png");
  seen.clear();
  const ui::ScriptRun run =
      qtui::RunScriptOnDesktop("type 100 a\nsnapwindow " + snapPath + "\ntype 100 b\n", &Entry);
  EXPECT_EQ(run.status, 0) << run.transcript;
  // Typing "a" finds no picture and typing "b" finds one, so the snapshot was finished in between.
  // The second entry is "b", not "ab": typing replaces the text.
  EXPECT_EQ(seen, (std::vector<std::string>{"a before", "b after"}));
}

}  // namespace
