// The preview's renderer as the user meets it: the boxes of a 3D device that cannot be set
// up, an editor that still loads, edits and saves without it, and the cleared preview.
#include <ostream>
#include <string>

#include "tests/celleditor/editor_script.h"
#include "tests/celleditor/render/bitmap_image.h"

namespace editor_test {
namespace {

struct InitFailure {
  const char* name;
  const char* gfxLine;
  const char* boxes;  // what the preview's creation shows, in order
  int boxCount;
};

const InitFailure kInitFailures[] = {
    {"Create", "gfx fail create",
     "msgbox owner=child caption=\"\" buttons=ok icon=error text=\"Direct3DCreate8に失敗\" -> ok\n"
     "msgbox owner=child caption=\"\" buttons=ok text=\"描画系の初期化に失敗\" -> ok\n",
     2},
    {"DisplayMode", "gfx fail displaymode",
     "msgbox owner=child caption=\"\" buttons=ok icon=error "
     "text=\"GetAdapterDisplayModeに失敗\" -> ok\n"
     "msgbox owner=child caption=\"\" buttons=ok text=\"描画系の初期化に失敗\" -> ok\n",
     2},
    {"Device", "gfx fail device",
     "msgbox owner=child caption=\"\" buttons=ok text=\"描画系の初期化に失敗\" -> ok\n", 1},
    {"Caps", "gfx fail caps",
     "msgbox owner=child caption=\"\" buttons=ok text=\"GetDeviceCapsに失敗\" -> ok\n", 1},
};

void PrintTo(const InitFailure& f, std::ostream* os) { *os << f.name; }

class RendererInitFailureTest : public EditorScriptTest,
                                public testing::WithParamInterface<InitFailure> {};

// The boxes come while the dialog is being set up; afterwards a load, a move of a layer and a
// save work as ever, no bitmap is looked for, and the preview keeps its white background.
TEST_P(RendererInitFailureTest, ShowsItsBoxesAndLeavesAnEditorThatStillWorks) {
  const InitFailure& f = GetParam();
  CellFileImage input = Fresh();
  input.Layer(0, 0, {.rect = 3, .x = 5, .y = 6}).Name(0, "a");
  Write("in.mxb", input);
  CellFileImage expected = Fresh();
  expected.Layer(0, 0, {.rect = 3, .x = 5 + 30, .y = 6 - 20}).Name(0, "a");
  std::string replies;
  for (int i = 0; i < f.boxCount; ++i) replies += "reply ok\n";
  const std::string script = std::string(f.gfxLine) + "\n" + replies + LoadLines("in.mxb") +
                             Drag(100, 100, 130, 80) + "snap $DIR/out.png\n" + SaveLines("out.mxb");
  const std::string transcript = "dialog 101 open\n" + std::string(f.boxes) + RectNumber(0) +
                                 LoadedWithoutBitmaps("in.mxb", 3) + Saved("out.mxb") +
                                 "dialog 101 end 0\nexit 0\n";
  RunBothExact(script, transcript, [&] {
    ExpectFile("out.mxb", expected);
    const Png png = ReadPng(dir_.File("out.png"));
    ASSERT_TRUE(png.ok);
    int wrong = 0;
    for (int y = 0; y < png.height; ++y)
      for (int x = 0; x < png.width; ++x) wrong += png.At(x, y) != 0xFFFFFFu;
    EXPECT_EQ(wrong, 0);
  });
}

INSTANTIATE_TEST_SUITE_P(Steps, RendererInitFailureTest, testing::ValuesIn(kInitFailures),
                         [](const auto& info) { return std::string(info.param.name); });

using RendererScriptTest = EditorScriptTest;

// Every load of a data file reads image1.bmp to image12.bmp from the file's folder; only the
// missing one is reported, each time.
TEST_F(RendererScriptTest, EachLoadReadsTheTwelveBitmapsOfTheFilesFolder) {
  BitmapImage bitmap;
  bitmap.width = 2;
  bitmap.height = 2;
  bitmap.palette.assign(256, 0x336699);
  bitmap.rows = {{1, 2}, {3, 4}};
  for (int i = 1; i <= 12; ++i) {
    if (i != 5) dir_.Write("image" + std::to_string(i) + ".bmp", bitmap.Bytes());
  }
  Write("in.mxb", Fresh());
  const std::string load = std::string("filedialog owner=101 title=\"開く\" ") +
                           "filter=\"データ(*.mxb)|*.mxb|すべて(*.*)|*.*\" mustexist=1 -> " +
                           "\"$DIR/in.mxb\"\n" + MissingBitmap(5) + RectNumber(0);
  RunBoth(LoadLines("in.mxb") + LoadLines("in.mxb"), load + load);
}

}  // namespace
}  // namespace editor_test
