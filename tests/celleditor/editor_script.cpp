/*
 * Builds, as plain strings, the input lines of a CellEditor script test and the transcript lines
 * expected back. A test grows the two side by side and hands them to RunBoth, which adds the
 * opening and closing lines before RunBothExact passes the whole to RunEachHost. The builders keep
 * no state, and the larger ones are joined from the smaller, so a changed wording in one reaches
 * each transcript built on it.
 */
#include "tests/celleditor/editor_script.h"

#include <algorithm>
#include <bit>

#include "platform/ui/transcript.h"

namespace editor_test {

std::string LoadLines(const std::string& name) { return script_lines::FileThenClick(name, kLoad); }
std::string SaveLines(const std::string& name) { return script_lines::FileThenClick(name, kSave); }

std::string RectNumber(int rect) {
  return "drawtext window=101 rect=190,380,240,430 \"" + std::to_string(rect) + "\"\n";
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
  // The eight layer radios have consecutive ids and labels counted from 1: kLayer1 + 2 gives "3".
  // The range must stop at 1036, because 1037 is kSwap12.
  if (id >= kLayer1 && id < kLayer1 + 8) {
    return Control(id, "radio", std::to_string(id - kLayer1 + 1), checked, true);
  }
  for (const Box& box : kBoxes) {
    if (box.id == id) return Control(id, box.kind, box.text, checked, true);
  }
  // The failure is non-fatal, as gtest's fatal macros need a function returning void; the caller
  // goes on with an empty line.
  ADD_FAILURE() << "no check box or radio " << id;
  return {};
}

std::string HitButton(int id, bool enabled) {
  const auto at = std::find(kHitButtons.begin(), kHitButtons.end(), id);
  if (at == kHitButtons.end()) {
    ADD_FAILURE() << "no judgement button " << id;
    return {};
  }
  // The label is the position modulo 3, so it depends on the order of kHitButtons: kHurt1 at index
  // 4 gives "1".
  return Button(id, std::to_string((at - kHitButtons.begin()) % 3), enabled);
}

std::string Button(int id, const std::string& text, bool enabled) {
  return Control(id, "button", text, false, enabled);
}
std::string EditText(int id, const std::string& text) {
  return Control(id, "edit", text, false, true);
}
std::string MissingBitmap(int number) {
  // The doubled backslash expects the two characters \n inside the quotes; a real newline would
  // end the transcript line.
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
  return script_lines::OpenedData("101", name) + MissingBitmaps() + RectNumber(rect);
}
std::string LoadedWithoutBitmaps(const std::string& name, int rect) {
  return script_lines::OpenedData("101", name) + RectNumber(rect);
}
std::string Saved(const std::string& name) { return script_lines::SavedData("101", name); }
std::string Question(const std::string& caption, const std::string& text, bool yes) {
  // The flag only picks the expected answer; the script must supply the matching reply itself.
  return "msgbox owner=101 caption=" + ui::Quote(caption) +
         " buttons=yesno text=" + ui::Quote(text) + " -> " + (yes ? "yes" : "no") + "\n";
}

float DragScale(float scale, int pixels) {
  const float up = std::bit_cast<float>(0x3F8020C5u);
  const float down = std::bit_cast<float>(0x3F7FBE87u);
  // At most one loop runs: -3 pixels skips this one and multiplies by the reciprocal three times,
  // and 0 returns the scale unchanged. Storing each product rounds it to float, so one
  // multiplication by a power could differ in the last bits.
  for (int i = 0; i < pixels; ++i) scale = scale * up;
  for (int i = 0; i < -pixels; ++i) scale = scale * down;
  return scale;
}

void EditorScriptTest::RunBoth(const std::string& script, const std::string& body,
                               const std::function<void()>& after) {
  RunBothExact(script, "dialog 101 open\n" + RectNumber(0) + body + "dialog 101 end 0\nexit 0\n",
               after);
}

void EditorScriptTest::RunBothExact(const std::string& script, const std::string& transcript,
                                    const std::function<void()>& after) {
  RunEachHost(script, transcript, after);
}

}  // namespace editor_test
