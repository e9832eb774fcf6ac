#include "tests/recteditor/rect_script.h"

#include <algorithm>
#include <filesystem>
#include <sstream>

#include "platform/ui/transcript.h"

namespace rect_test {
namespace {

const char kFilter[] = R"T(filter="データ(*.mxb)|*.mxb|すべて(*.*)|*.*")T";

}  // namespace

int BitmapRadio(int n) { return n < 8 ? kBitmap1 + n : kBitmap9 + n - 8; }

std::string Click(int id) { return "click " + std::to_string(id) + "\n"; }
std::string Type(int id, const std::string& text) {
  return "type " + std::to_string(id) + " " + ui::Quote(text) + "\n";
}
std::string Focus(int id) { return "focus " + std::to_string(id) + "\n"; }
std::string ShowId(int id) { return "show " + std::to_string(id) + "\n"; }
std::string Mouse(const char* action, int x, int y) {
  return std::string("mouse ") + action + " " + std::to_string(x) + " " + std::to_string(y) + "\n";
}
std::string Drag(int x0, int y0, int x1, int y1) {
  return Mouse("down", x0, y0) + Mouse("move", x1, y1) + Mouse("up", x1, y1);
}
std::string Scroll(const char* bar, const std::string& request) {
  return std::string("scroll ") + bar + " " + request + "\n";
}
std::string LoadLines(const std::string& path) { return "file $DIR/" + path + "\n" + Click(kLoad); }
std::string SaveLines(const std::string& path) { return "file $DIR/" + path + "\n" + Click(kSave); }

std::string Band(const std::string& text) {
  return "drawtext window=101 rect=0,410,510,500 " + ui::Quote(text) + "\n";
}
std::string Undefined() { return Band("未定義"); }
std::string Defined(int32_t bitmap, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t centerX,
                    int32_t centerY) {
  const auto n = [](int64_t v) { return std::to_string(v); };
  return Band("定義済み\nbmp=" + n(bitmap) + " , x=" + n(x1) + "～" + n(x2) + " (" +
              n(int64_t{x2} - x1) + ") , y=" + n(y1) + "～" + n(y2) + " (" + n(int64_t{y2} - y1) +
              ")\ncenter : " + n(centerX) + "/" + n(centerY));
}
std::string View(const std::string& status) {
  return "drawtext window=child rect=$VIEW " + ui::Quote(status) + "\n";
}
std::string Paint(const std::string& band, const std::string& status) {
  return band + (status.empty() ? "" : View(status));
}
std::string Opened(const std::string& path) {
  return std::string("filedialog owner=101 title=\"開く\" ") + kFilter + " mustexist=1 -> \"$DIR/" +
         path + "\"\n";
}
std::string Saved(const std::string& path) {
  return std::string("filedialog owner=101 title=\"保存\" ") + kFilter + " mustexist=0 -> \"$DIR/" +
         path + "\"\n";
}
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
  return "control " + std::to_string(id) + " kind=" + kind + " text=" + ui::Quote(text) +
         " checked=" + (checked ? "1" : "0") + " enabled=1\n";
}

void RectScriptTest::RunOn(const HostCase& host, const std::string& script, const std::string& body,
                           const std::function<void()>& after) {
  SCOPED_TRACE(host.name);
  for (const auto& entry : std::filesystem::directory_iterator(dir_.path())) {
    if (entry.path().filename().string().starts_with("out")) {
      std::filesystem::remove_all(entry.path());
    }
  }
  const auto fill = [&](const std::string& text) {
    const std::string view =
        "0,0," + std::to_string(host.ViewWidth()) + "," + std::to_string(host.ViewHeight());
    return ReplaceAll(ReplaceAll(text, "$DIR", dir_.path().string()), "$VIEW", view);
  };
  RunOptions options;
  options.host = host.name;
  const ProgramRun run = RunScripted(RECT_EDITOR, fill(script), options);
  EXPECT_EQ(run.transcript,
            fill("dialog 101 open\n" + Paint(Undefined()) + body + "dialog 101 end 0\nexit 0\n"));
  EXPECT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(run.signal, 0) << run.errors;
  if (after) after();
}

void RectScriptTest::RunBoth(const std::string& script, const std::string& body,
                             const std::function<void()>& after) {
  for (const HostCase& host : kHostCases) RunOn(host, script, body, after);
}

void RectScriptTest::Write(const std::string& name, const CellFileImage& image) const {
  std::filesystem::create_directories(std::filesystem::path(dir_.File(name)).parent_path());
  dir_.Write(name, image.bytes());
}

void RectScriptTest::WriteBitmap(const std::string& name, const BmpImage& image) const {
  std::filesystem::create_directories(std::filesystem::path(dir_.File(name)).parent_path());
  dir_.Write(name, image.Bytes());
}

void RectScriptTest::ExpectFile(const std::string& name, const CellFileImage& image) const {
  ExpectSameFile(name, dir_.Read(name), image.bytes());
}

CellFileImage Fresh() {
  CellFileImage image;
  image.BlankScales();
  return image;
}

}  // namespace rect_test
