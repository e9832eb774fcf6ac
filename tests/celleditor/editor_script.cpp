#include "tests/celleditor/editor_script.h"

#include <algorithm>
#include <bit>
#include <filesystem>
#include <sstream>

#include "platform/ui/transcript.h"

namespace editor_test {
namespace {

const char kOpenPrefix[] =
    R"T(filedialog owner=101 title="開く" filter="データ(*.mxb)|*.mxb|すべて(*.*)|*.*" mustexist=1 -> )T";
const char kSavePrefix[] =
    R"T(filedialog owner=101 title="保存" filter="データ(*.mxb)|*.mxb|すべて(*.*)|*.*" mustexist=0 -> )T";

}  // namespace

std::string Click(int id) { return "click " + std::to_string(id) + "\n"; }
std::string Type(int id, const std::string& text) {
  return "type " + std::to_string(id) + " " + ui::Quote(text) + "\n";
}
std::string ShowId(int id) { return "show " + std::to_string(id) + "\n"; }
std::string Drag(int x0, int y0, int x1, int y1) {
  return "mouse down " + std::to_string(x0) + " " + std::to_string(y0) + "\nmouse move " +
         std::to_string(x1) + " " + std::to_string(y1) + "\nmouse up " + std::to_string(x1) + " " +
         std::to_string(y1) + "\n";
}
std::string LoadLines(const std::string& name) { return "file $DIR/" + name + "\n" + Click(kLoad); }
std::string SaveLines(const std::string& name) { return "file $DIR/" + name + "\n" + Click(kSave); }

std::string RectNumber(int rect) {
  return "drawtext window=101 rect=190,380,240,430 \"" + std::to_string(rect) + "\"\n";
}
std::string Control(int id, const std::string& kind, const std::string& text, bool checked,
                    bool enabled) {
  return "control " + std::to_string(id) + " kind=" + kind + " text=" + ui::Quote(text) +
         " checked=" + (checked ? "1" : "0") + " enabled=" + (enabled ? "1" : "0") + "\n";
}
std::string Check(int id, bool checked) {
  struct Box {
    int id;
    const char* kind;
    const char* text;
  };
  static const Box kBoxes[] = {
      {kMove, "radio", "移動"},
      {kRectMode, "radio", "矩形編集"},
      {kCenter, "radio", "重心指定"},
      {kRotate, "radio", "回転"},
      {kScaleX, "radio", "拡大縮小(X)"},
      {kScaleY, "radio", "拡大縮小(Y)"},
      {kLinkNext, "check", "次のCELLとリンク"},
      {kSkipLinked, "check", "ﾘﾝｸｾﾙを飛ばす"},
      {kFlipX, "check", "X方向反転"},
      {kFlipY, "check", "Ｙ方向反転"},
      {kTestFlipX, "check", "左右反転(テスト)"},
      {kTestFlipY, "check", "上下反転(テスト)"},
      {kWhite, "radio", "白"},
      {kBlack, "radio", "黒"},
      {kPurple, "radio", "紫"},
      {kCyan, "radio", "水色"},
      {kZoom25, "radio", "25%"},
      {kZoom50, "radio", "50%"},
      {kZoom75, "radio", "75%"},
      {kZoom100, "radio", "100%"},
      {kZoom200, "radio", "200%"},
      {kZoom400, "radio", "400%"},
  };
  if (id >= kLayer1 && id < kLayer1 + 8) {
    return Control(id, "radio", std::to_string(id - kLayer1 + 1), checked, true);
  }
  for (const Box& box : kBoxes) {
    if (box.id == id) return Control(id, box.kind, box.text, checked, true);
  }
  ADD_FAILURE() << "no check box or radio " << id;
  return {};
}

std::string HitButton(int id, bool enabled) {
  const auto at = std::find(kHitButtons.begin(), kHitButtons.end(), id);
  if (at == kHitButtons.end()) {
    ADD_FAILURE() << "no judgement button " << id;
    return {};
  }
  return Button(id, std::to_string((at - kHitButtons.begin()) % 3), enabled);
}

std::string Button(int id, const std::string& text, bool enabled) {
  return Control(id, "button", text, false, enabled);
}
std::string EditText(int id, const std::string& text) {
  return Control(id, "edit", text, false, true);
}
std::string MissingBitmap(int number) {
  return "debug \"CDirectDraw::GetPallet : \"\ndebug \"$DIR/image" + std::to_string(number) +
         ".bmp\"\ndebug \"が開けませんでした。\\n\"\n"
         "debug \"※CDirectDraw::Load256Bitmapbits パレット取得に失敗\\n\"\n"
         "debug \"Load256Bitmapbitsに失敗\\n\"\n";
}
std::string MissingBitmaps() {
  std::string lines;
  for (int i = 1; i <= 12; ++i) lines += MissingBitmap(i);
  return lines;
}
std::string Loaded(const std::string& name, int rect) {
  return std::string(kOpenPrefix) + "\"$DIR/" + name + "\"\n" + MissingBitmaps() + RectNumber(rect);
}
std::string LoadedWithoutBitmaps(const std::string& name, int rect) {
  return std::string(kOpenPrefix) + "\"$DIR/" + name + "\"\n" + RectNumber(rect);
}
std::string Saved(const std::string& name) {
  return std::string(kSavePrefix) + "\"$DIR/" + name + "\"\n";
}
std::string Question(const std::string& caption, const std::string& text, bool yes) {
  return "msgbox owner=101 caption=" + ui::Quote(caption) +
         " buttons=yesno text=" + ui::Quote(text) + " -> " + (yes ? "yes" : "no") + "\n";
}

float DragScale(float scale, int pixels) {
  const float up = std::bit_cast<float>(0x3F8020C5u);
  const float down = std::bit_cast<float>(0x3F7FBE87u);
  for (int i = 0; i < pixels; ++i) scale = scale * up;
  for (int i = 0; i < -pixels; ++i) scale = scale * down;
  return scale;
}

CellFileImage Fresh() {
  CellFileImage image;
  image.BlankScales();
  return image;
}

std::string EditorScriptTest::Dir(const std::string& text) const {
  return ReplaceAll(text, "$DIR", dir_.path().string());
}

void EditorScriptTest::RunBoth(const std::string& script, const std::string& body,
                               const std::function<void()>& after) {
  RunBothExact(script, "dialog 101 open\n" + RectNumber(0) + body + "dialog 101 end 0\nexit 0\n",
               after);
}

void EditorScriptTest::RunBothExact(const std::string& script, const std::string& transcript,
                                    const std::function<void()>& after) {
  for (const char* host : kHosts) {
    SCOPED_TRACE(host);
    for (const auto& entry : std::filesystem::directory_iterator(dir_.path())) {
      if (entry.path().filename().string().starts_with("out")) {
        std::filesystem::remove_all(entry.path());
      }
    }
    RunOptions options;
    options.host = host;
    const ProgramRun run = RunScripted(CELL_EDITOR, Dir(script), options);
    EXPECT_EQ(run.transcript, Dir(transcript));
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(run.signal, 0) << run.errors;
    if (after) after();
  }
}

void EditorScriptTest::Write(const std::string& name, const CellFileImage& image) const {
  dir_.Write(name, image.bytes());
}

void EditorScriptTest::ExpectFile(const std::string& name, const CellFileImage& image) const {
  ExpectSameFile(name, dir_.Read(name), image.bytes());
}

}  // namespace editor_test
