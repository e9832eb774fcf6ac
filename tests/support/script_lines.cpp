/*
 * Builds lines of script and transcript text, each ended by a newline, so that tests can join them
 * with + into a whole script or an expected transcript. Free text goes through ui::Quote; paths
 * are put behind a literal $DIR, which stays in the result for the caller to fill in.
 */
#include "tests/support/script_lines.h"

#include "platform/ui/transcript.h"

namespace script_lines {
namespace {

// Title, filter and path go between the quotes as they stand, without ui::Quote.
std::string DataDialog(const std::string& owner, const char* title, bool mustExist,
                       const std::string& path) {
  return "filedialog owner=" + owner + " title=\"" + title + "\" filter=\"" + kDataFilter +
         "\" mustexist=" + (mustExist ? "1" : "0") + " -> \"$DIR/" + path + "\"\n";
}

}  // namespace

std::string Click(int id) { return "click " + std::to_string(id) + "\n"; }
std::string Type(int id, const std::string& text) {
  return "type " + std::to_string(id) + " " + ui::Quote(text) + "\n";
}
std::string Focus(int id) { return "focus " + std::to_string(id) + "\n"; }
std::string ShowId(int id) { return "show " + std::to_string(id) + "\n"; }
std::string Mouse(const char* action, int x, int y) {
  return std::string("mouse ") + action + " " + std::to_string(x) + " " + std::to_string(y) + "\n";
}
// Drag(1, 2, 30, 40) gives three lines: down at 1 2, then move and up, both at 30 40.
std::string Drag(int x0, int y0, int x1, int y1) {
  return Mouse("down", x0, y0) + Mouse("move", x1, y1) + Mouse("up", x1, y1);
}
std::string FileThenClick(const std::string& path, int button) {
  return "file $DIR/" + path + "\n" + Click(button);
}

std::string Control(int id, const std::string& kind, const std::string& text, bool checked,
                    bool enabled) {
  return "control " + std::to_string(id) + " kind=" + kind + " text=" + ui::Quote(text) +
         " checked=" + (checked ? "1" : "0") + " enabled=" + (enabled ? "1" : "0") + "\n";
}
std::string OpenedData(const std::string& owner, const std::string& path) {
  return DataDialog(owner, "開く", true, path);
}
std::string SavedData(const std::string& owner, const std::string& path) {
  return DataDialog(owner, "保存", false, path);
}

}  // namespace script_lines
