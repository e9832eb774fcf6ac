/*
 * Builds the script lines and expected transcript lines that the RectEditor tests join into
 * strings, and runs them under each host. The text builders are pure functions that end their
 * output with a newline, so a test can chain them with + in the order things happen. RunOn wraps a
 * test's body in the lines common to a session and passes it to ScriptTest::RunOn; RunBoth repeats
 * that for every entry of HostCases().
 */
#include "tests/recteditor/rect_script.h"

#include "platform/ui/transcript.h"

namespace rect_test {

// The ids come in two runs: n = 7 gives 1009, n = 8 jumps to 1021.
int BitmapRadio(int n) { return n < 8 ? kBitmap1 + n : kBitmap9 + n - 8; }

std::string Scroll(const char* bar, const std::string& request) {
  return std::string("scroll ") + bar + " " + request + "\n";
}
std::string LoadLines(const std::string& path) { return script_lines::FileThenClick(path, kLoad); }
std::string SaveLines(const std::string& path) { return script_lines::FileThenClick(path, kSave); }

std::string Band(const std::string& text) {
  return "drawtext window=101 rect=0,410,510,500 " + ui::Quote(text) + "\n";
}
std::string Undefined() { return Band("未定義"); }
std::string Defined(int32_t bitmap, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t centerX,
                    int32_t centerY) {
  // Differences are taken in 64 bits, so they never wrap: INT32_MIN to INT32_MAX would give
  // 4294967295 here, not -1.
  const auto n = [](int64_t v) { return std::to_string(v); };
  return Band("定義済み\nbmp=" + n(bitmap) + " , x=" + n(x1) + "～" + n(x2) + " (" +
              n(int64_t{x2} - x1) + ") , y=" + n(y1) + "～" + n(y2) + " (" + n(int64_t{y2} - y1) +
              ")\ncenter : " + n(centerX) + "/" + n(centerY));
}
std::string View(const std::string& status) {
  return "drawtext window=child rect=$VIEW " + ui::Quote(status) + "\n";
}
std::string Paint(const std::string& band, const std::string& status) {
  // An empty status stands for a shown bitmap, which adds no drawtext line.
  return band + (status.empty() ? "" : View(status));
}
std::string Opened(const std::string& path) { return script_lines::OpenedData("101", path); }
std::string Saved(const std::string& path) { return script_lines::SavedData("101", path); }
std::string NoneFound(const std::string& caption) {
  return "msgbox owner=101 caption=" + ui::Quote(caption) +
         " buttons=ok text=\"ありません\" -> ok\n";
}
std::string Question(int rect, bool yes) {
  return "msgbox owner=101 caption=\"矩形消去\" buttons=yesno text=" +
         ui::Quote(std::to_string(rect) + "番の矩形を消去します。\nよろしいですか？") + " -> " +
         (yes ? "yes" : "no") + "\n";
}
std::string Control(int id, const std::string& kind, const std::string& text, bool checked) {
  return script_lines::Control(id, kind, text, checked, true);
}

void RectScriptTest::RunOn(const HostCase& host, const std::string& script, const std::string& body,
                           const std::function<void()>& after) {
  SCOPED_TRACE(host.name);
  // Set before the run because View() lines contain $VIEW; a 17 pixel scroll bar makes it
  // 0,0,483,383.
  SetPlaceholder(
      "$VIEW", "0,0," + std::to_string(host.ViewWidth()) + "," + std::to_string(host.ViewHeight()));
  RunOptions options;
  options.host = host.name;
  ScriptTest::RunOn(options, script,
                    "dialog 101 open\n" + Paint(Undefined()) + body + "dialog 101 end 0\nexit 0\n");
  if (after) after();
}

const std::vector<HostCase>& HostCases() {
  static const std::vector<HostCase> cases = [] {
    std::vector<HostCase> made;
    // The name is a borrowed pointer, so the strings of TestHosts() must outlive this list.
    for (const std::string& host : TestHosts()) made.push_back({host.c_str(), 17});
    return made;
  }();
  return cases;
}

void RectScriptTest::RunBoth(const std::string& script, const std::string& body,
                             const std::function<void()>& after) {
  // One body serves all hosts, so host-dependent sizes may appear in it only through $VIEW.
  for (const HostCase& host : HostCases()) RunOn(host, script, body, after);
}

void RectScriptTest::WriteBitmap(const std::string& name, const BmpImage& image) const {
  Write(name, image.Bytes());
}

}  // namespace rect_test
