// CellEditor's shell under both hosts: the start-up state, the edit-mode, layer and zoom
// radios, loading, saving, the header export and closing.
#include <string>
#include <vector>

#include "tests/celleditor/editor_script.h"

namespace editor_test {
namespace {

using ShellScriptTest = EditorScriptTest;

// Commands and expected lines are built side by side, one state line for each ShowId. Their order
// has to agree, because the output is compared as one text.
TEST_F(ShellScriptTest, StartsInMoveModeOnLayer1At100PercentOnWhiteShowingCell0) {
  std::string script, body;
  for (const int id : {kMove, kRectMode, kLayer1, kZoom100, kZoom75, kWhite, kBlack, kFlipX, kFlipY,
                       kTestFlipX, kTestFlipY, kLinkNext, kSkipLinked}) {
    script += ShowId(id);
    // Of these thirteen ids just the four compared here are expected checked; kZoom75, for one,
    // has to read unchecked.
    body += Check(id, id == kMove || id == kLayer1 || id == kZoom100 || id == kWhite);
  }
  script += ShowId(kCellNumber) + ShowId(kCellName);
  body += EditText(kCellNumber, "0") + EditText(kCellName, "");
  // The start mode is Move, so the judgement buttons are expected disabled.
  for (const int id : kHitButtons) {
    script += ShowId(id);
    body += HitButton(id, false);
  }
  RunBoth(script, body);
}

// The nine judgement buttons can be pressed in mode 矩形編集 only.
struct ModeCase {
  const char* label;
  std::vector<int> clicks;  // edit-mode radios, in order
  // Expected state of the buttons after the last click.
  bool enabled;
};

// Makes GoogleTest print the label instead of the raw bytes of the struct.
void PrintTo(const ModeCase& c, std::ostream* out) { *out << c.label; }

class ModeButtonsTest : public EditorScriptTest, public testing::WithParamInterface<ModeCase> {};

TEST_P(ModeButtonsTest, JudgementButtonsFollowTheEditMode) {
  std::string script, body;
  // Each click on a mode radio also puts a rect number line in the transcript, 0 here as no file
  // was loaded. RectThenMove therefore expects two such lines before the button states.
  for (const int id : GetParam().clicks) {
    script += Click(id);
    body += RectNumber(0);
  }
  for (const int id : kHitButtons) {
    script += ShowId(id);
    body += HitButton(id, GetParam().enabled);
  }
  RunBoth(script, body);
}

// The single clicks cover each mode, and the pairs show that the last click decides: Rect then
// Move ends disabled, Center then Rect ends enabled.
INSTANTIATE_TEST_SUITE_P(
    EditorModes, ModeButtonsTest,
    testing::Values(ModeCase{"Rect", {kRectMode}, true}, ModeCase{"Move", {kMove}, false},
                    ModeCase{"Center", {kCenter}, false}, ModeCase{"Rotate", {kRotate}, false},
                    ModeCase{"ScaleX", {kScaleX}, false}, ModeCase{"ScaleY", {kScaleY}, false},
                    ModeCase{"RectThenMove", {kRectMode, kMove}, false},
                    ModeCase{"RectThenScaleY", {kRectMode, kScaleY}, false},
                    ModeCase{"CenterThenRect", {kCenter, kRectMode}, true}),
    [](const testing::TestParamInfo<ModeCase>& info) { return std::string(info.param.label); });

TEST_F(ShellScriptTest, ALayerRadioShowsThatLayersRectNumberAndMirrorsAtOnce) {
  // Flag 1 is expected as the X mirror and flag 2 as the Y mirror. Three different rect numbers
  // tell the layers apart.
  Write("in.mxb", Fresh()
                      .Layer(0, 0, {.rect = 7})
                      .Layer(0, 1, {.rect = 12, .flags = 1})
                      .Layer(0, 7, {.rect = 3, .flags = 2}));
  // The rect number goes 7, 12, 3 and back to 7. Returning to the first layer must clear the X box
  // again, so its state cannot be left over from another layer.
  RunBoth(LoadLines("in.mxb") + ShowId(kFlipX) + ShowId(kFlipY) + Click(kLayer1 + 1) +
              ShowId(kFlipX) + ShowId(kFlipY) + Click(kLayer1 + 7) + ShowId(kFlipX) +
              ShowId(kFlipY) + Click(kLayer1) + ShowId(kFlipX),
          Loaded("in.mxb", 7) + Check(kFlipX, false) + Check(kFlipY, false) + RectNumber(12) +
              Check(kFlipX, true) + Check(kFlipY, false) + RectNumber(3) + Check(kFlipX, false) +
              Check(kFlipY, true) + RectNumber(7) + Check(kFlipX, false));
}

TEST_F(ShellScriptTest, LoadShowsTheCurrentCellOfTheNewFile) {
  Write("in.mxb", Fresh().Name(5, "walk").Layer(5, 0, {.rect = 9, .flags = 3}).Centre(5, 0, 0, 1));
  // Only cell 4 has a name here, while cell 5 stays current. The empty name, rect 0 and cleared
  // boxes after the second load thus prove that nothing of the first file remains on show.
  Write("in2.mxb", Fresh().Name(4, "other"));
  // The focus leaves the number edit before the file dialog opens.
  RunBoth(Type(kCellNumber, "5") + "focus 1000\n" + LoadLines("in.mxb") + ShowId(kCellNumber) +
              ShowId(kCellName) + ShowId(kFlipX) + ShowId(kFlipY) + ShowId(kLinkNext) +
              LoadLines("in2.mxb") + ShowId(kCellName) + ShowId(kFlipX) + ShowId(kLinkNext),
          RectNumber(0) + RectNumber(0) + Loaded("in.mxb", 9) + EditText(kCellNumber, "5") +
              EditText(kCellName, "walk") + Check(kFlipX, true) + Check(kFlipY, true) +
              Check(kLinkNext, true) + Loaded("in2.mxb", 0) + EditText(kCellName, "") +
              Check(kFlipX, false) + Check(kLinkNext, false));
}

// Every word of every table, names with them, goes out as it came in: the editor passes on
// what it does not edit, and showing a cell changes nothing.
TEST_F(ShellScriptTest, SavesALoadedFileUnchanged) {
  CellFileImage image;
  // The pattern goes in first and the chosen values are laid over it. Rect 44 gives the load a
  // known number to show, and the names sit at both ends of the table, 0 and 1023.
  image.Pattern(0x5EED).Layer(0, 0, {.rect = 44, .scaleX = 0.5f}).Name(0, "stand").Name(1023, "z");
  Write("in.mxb", image);
  RunBoth(LoadLines("in.mxb") + SaveLines("out.mxb"), Loaded("in.mxb", 44) + Saved("out.mxb"),
          [&] { ExpectFile("out.mxb", image); });
}

TEST_F(ShellScriptTest, SavesTheStartDocumentWhenNothingWasLoaded) {
  // The name is given without an extension, and the file is expected as out.mxb.
  RunBoth(SaveLines("out"), Saved("out"), [&] { ExpectFile("out.mxb", Fresh()); });
}

TEST_F(ShellScriptTest, AFailedOrCancelledLoadChangesNothing) {
  const CellFileImage good = Fresh().Name(0, "good").Layer(0, 0, {.rect = 2});
  Write("good.mxb", good);
  // Name and rect differ from those in the good file, so anything taken over from the rejected
  // file would show in the name edit or in the saved copy.
  Write("bad.mxb", Fresh().Version(701).Name(0, "bad").Layer(0, 0, {.rect = 9}));
  // The failure comes first, then the cancel, and only then the name check and the save, so one
  // comparison covers both ways of not loading.
  RunBoth(
      LoadLines("good.mxb") + "file $DIR/bad.mxb\nreply ok\n" + Click(kLoad) + "file cancel\n" +
          Click(kLoad) + ShowId(kCellName) + SaveLines("out.mxb"),
      Loaded("good.mxb", 2) +
          R"T(filedialog owner=101 title="開く" filter="データ(*.mxb)|*.mxb|すべて(*.*)|*.*" mustexist=1 -> "$DIR/bad.mxb"
msgbox owner=101 caption="" buttons=ok text="読込に失敗しました" -> ok
filedialog owner=101 title="開く" filter="データ(*.mxb)|*.mxb|すべて(*.*)|*.*" mustexist=1 -> cancel
)T" + EditText(kCellName, "good") +
          Saved("out.mxb"),
      [&] { ExpectFile("out.mxb", good); });
}

TEST_F(ShellScriptTest, SaveHeaderWritesOneDefinitionPerNamedCell) {
  Write("in.mxb", Fresh().Name(5, "a").Name(12, "b"));
  // The whole header is compared, so an unnamed cell must add no line, and the definitions must
  // come in cell order, 5 before 12. The typed name has no extension and the file gets .h.
  RunBoth(
      LoadLines("in.mxb") + "file $DIR/out_names\n" + Click(kSaveHeader),
      Loaded("in.mxb", 0) +
          R"T(filedialog owner=101 title="保存" filter="C/C++ヘッダファイル(*.h)|*.h|すべて(*.*)|*.*" mustexist=0 -> "$DIR/out_names"
)T",
      [&] { EXPECT_EQ(dir_.Read("out_names.h"), "#define CELL_a 5\n#define CELL_b 12\n"); });
}

// Command 2 ends the program at once; unsaved edits are dropped without a question.
class CloseTest : public EditorScriptTest, public testing::WithParamInterface<const char*> {};

TEST_P(CloseTest, EndsWithoutAQuestion) {
  // The one expected line comes from the mode click. A question box would add a line of its own to
  // the transcript and fail the test.
  RunBoth(Type(kCellName, "edited") + Click(kRectMode) + std::string(GetParam()) + "\n",
          RectNumber(0));
}

INSTANTIATE_TEST_SUITE_P(EditorCommand2, CloseTest, testing::Values("key esc", "close"),
                         [](const testing::TestParamInfo<const char*>& info) {
                           // Test names may hold only letters, digits and underscores, so "key
                           // esc" cannot serve as it is. The first letter picks the name; a
                           // further parameter needs a branch of its own, since names must be
                           // unique.
                           return std::string(info.param[0] == 'k' ? "Esc" : "CloseBox");
                         });

}  // namespace
}  // namespace editor_test
