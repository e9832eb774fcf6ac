// The editing commands of dialog 101 under both hosts: copy, paste, clear, layer exchange,
// the check boxes, RECT# steps, names, judgement rectangles and dialog 102.
#include <cfloat>
#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include "tests/celleditor/editor_script.h"

namespace editor_test {
namespace {

using EditingScriptTest = EditorScriptTest;

const CellFileImage::Part kFull = {3, 4, -5, 1, 2.0f, 0.5f, 30};

// Cell 5 with something in every kind of field, cell 7 named and showing RECT# 1.
CellFileImage UsedCells() {
  CellFileImage image = Fresh();
  image.Name(5, "five").Layer(5, 0, kFull).Layer(5, 7, {.rect = 9}).Centre(5, 7, 8, 1);
  image.Hit(5, 0, 0, 1, 2, 3, 4).Hit(5, 2, 2, -5, -6, 7, 8);
  image.Name(7, "seven").Layer(7, 0, {.rect = 1});
  return image;
}

// What UsedCells' cell 5 holds, written to another cell.
void CopyOfFive(CellFileImage& image, int cell) {
  image.Layer(cell, 0, kFull).Layer(cell, 7, {.rect = 9}).Centre(cell, 7, 8, 1);
  for (int layer = 1; layer < 7; ++layer) image.Layer(cell, layer, {});
  image.Hit(cell, 0, 0, 1, 2, 3, 4).Hit(cell, 2, 2, -5, -6, 7, 8);
}

const char kPasteQuestion[] = "コピーしたデータを貼り付けます。\nイイデスカ？";

TEST_F(EditingScriptTest, PasteAfterCopyOverwritesCellAndHitsButNotTheName) {
  Write("in.mxb", UsedCells());
  CellFileImage expected = UsedCells();
  CopyOfFive(expected, 7);
  RunBoth(LoadLines("in.mxb") + Type(kCellNumber, "5") + Click(kCopy) + Type(kCellNumber, "7") +
              "focus 1026\nreply no\n" + Click(kPaste) + "reply yes\n" + Click(kPaste) +
              ShowId(kCellName) + ShowId(kLinkNext) + SaveLines("out.mxb"),
          Loaded("in.mxb", 0) + RectNumber(3) + RectNumber(3) + RectNumber(1) + RectNumber(1) +
              Question("paste", kPasteQuestion, false) + Question("paste", kPasteQuestion, true) +
              RectNumber(3) + EditText(kCellName, "seven") + Check(kLinkNext, true) +
              Saved("out.mxb"),
          [&] { ExpectFile("out.mxb", expected); });
}

// The buffer starts as zero bytes: scales 0.0, so the pasted cell is not blank.
TEST_F(EditingScriptTest, PasteBeforeAnyCopyStoresAnAllZeroCellThatIsNotBlank) {
  const CellFileImage input = Fresh().Name(4, "four").Layer(4, 0, {.rect = 2});
  Write("in.mxb", input);
  CellFileImage expected = input;
  for (int layer = 0; layer < 8; ++layer) {
    expected.Layer(4, layer, {.scaleX = 0.0f, .scaleY = 0.0f});
  }
  RunBoth(LoadLines("in.mxb") + Type(kCellNumber, "4") + "focus 1026\nreply yes\n" + Click(kPaste) +
              Type(kCellNumber, "6") + "focus 1019\n" + Click(kFindBack) + ShowId(kCellNumber) +
              ShowId(kCellName) + SaveLines("out.mxb"),
          Loaded("in.mxb", 0) + RectNumber(2) + RectNumber(2) +
              Question("paste", kPasteQuestion, true) + RectNumber(0) + RectNumber(0) +
              RectNumber(0) + RectNumber(0) + EditText(kCellNumber, "4") +
              EditText(kCellName, "four") + Saved("out.mxb"),
          [&] { ExpectFile("out.mxb", expected); });
}

TEST_F(EditingScriptTest, ClearAsksWithTheCellNumberAndKeepsTheName) {
  Write("in.mxb", UsedCells());
  CellFileImage expected = UsedCells();
  expected.Layer(5, 0, {}).Layer(5, 7, {}).Centre(5, 0, 0, 0);
  expected.Hit(5, 0, 0, 0, 0, 0, 0).Hit(5, 2, 2, 0, 0, 0, 0);
  const std::string question = "5番のデータを消去します。\nイイデスカ？";
  RunBoth(LoadLines("in.mxb") + Type(kCellNumber, "5") + "focus 1022\nreply no\n" + Click(kClear) +
              "reply yes\n" + Click(kClear) + ShowId(kCellName) + ShowId(kFlipX) +
              SaveLines("out.mxb"),
          Loaded("in.mxb", 0) + RectNumber(3) + RectNumber(3) +
              Question("データ消去", question, false) + Question("データ消去", question, true) +
              RectNumber(0) + EditText(kCellName, "five") + Check(kFlipX, false) + Saved("out.mxb"),
          [&] { ExpectFile("out.mxb", expected); });
}

TEST_F(EditingScriptTest, ResetOfTheJudgementRectanglesAsksAndClearsOnlyTheHitSet) {
  Write("in.mxb", UsedCells());
  CellFileImage expected = UsedCells();
  expected.Hit(5, 0, 0, 0, 0, 0, 0).Hit(5, 2, 2, 0, 0, 0, 0);
  const std::string question = "判定の矩形を全部クリアします。\nOK?";
  // Only the preview is repainted: no RECT# line follows the reset.
  RunBoth(LoadLines("in.mxb") + Type(kCellNumber, "5") + "focus 1064\nreply no\n" +
              Click(kResetHits) + "reply yes\n" + Click(kResetHits) + SaveLines("out.mxb"),
          Loaded("in.mxb", 0) + RectNumber(3) + RectNumber(3) + Question("確認", question, false) +
              Question("確認", question, true) + Saved("out.mxb"),
          [&] { ExpectFile("out.mxb", expected); });
}

// The current layer stays where it is and shows the layer that came in.
TEST_F(EditingScriptTest, ExchangeButtonsSwapNeighbouringLayers) {
  CellFileImage input = Fresh();
  std::vector<CellFileImage::Part> layers;
  for (int p = 0; p < 8; ++p) {
    layers.push_back({.rect = 10 + p, .x = p, .flags = p == 0 ? 1 : 0, .angle = -p});
    input.Layer(0, p, layers.back());
  }
  Write("in.mxb", input);
  // 1⇔2 .. 7⇔8 in turn carry layer 1 to the end; then 2⇔3 with layer 3 current.
  const std::vector<int> order = {1, 3, 2, 4, 5, 6, 7, 0};
  CellFileImage expected = Fresh();
  for (int p = 0; p < 8; ++p) expected.Layer(0, p, layers[order[p]]);
  std::string script = LoadLines("in.mxb") + ShowId(kFlipX);
  std::string body = Loaded("in.mxb", 10) + Check(kFlipX, true);
  for (int k = 0; k < 7; ++k) {
    script += Click(kSwap12 + k) + (k == 0 ? ShowId(kFlipX) : "");
    body += RectNumber(11) + (k == 0 ? Check(kFlipX, false) : "");
  }
  script += Click(kLayer1 + 2) + Click(kSwap12 + 1) + SaveLines("out.mxb");
  body += RectNumber(13) + RectNumber(12) + Saved("out.mxb");
  RunBoth(script, body, [&] { ExpectFile("out.mxb", expected); });
}

// Every notification of a check box reads all six into the data and the state.
TEST_F(EditingScriptTest, CheckBoxesSetMirrorsLinksAndTestMirrors) {
  CellFileImage input = Fresh();
  input.Layer(1, 0, {.flags = 4});  // a bit the editor never sets
  input.Centre(2, 0, 0, 3).Centre(4, 0, 0, 2);
  Write("in.mxb", input);
  CellFileImage expected = Fresh();
  expected.Layer(0, 0, {.flags = 2}).Layer(1, 0, {.flags = 5}).Centre(2, 0, 0, 0);
  expected.Centre(3, 0, 0, 1).Layer(4, 0, {.flags = 1}).Centre(4, 0, 0, 0);
  expected.Layer(6, 1, {.flags = 2});
  const std::string script = LoadLines("in.mxb") + Click(kFlipX) + Click(kFlipY) + Click(kFlipX) +
                             ShowId(kFlipY) + Type(kCellNumber, "1") + Click(kFlipX) +           //
                             Type(kCellNumber, "2") + ShowId(kLinkNext) + Click(kLinkNext) +     //
                             Type(kCellNumber, "3") + Click(kLinkNext) +                         //
                             Type(kCellNumber, "4") + ShowId(kLinkNext) + Click(kFlipX) +        //
                             Type(kCellNumber, "5") + Click(kTestFlipX) + Click(kTestFlipY) +    //
                             Type(kCellNumber, "6") + ShowId(kTestFlipX) + ShowId(kTestFlipY) +  //
                             Click(kLayer1 + 1) + Click(kFlipY) + Click(kTestFlipX) +
                             ShowId(kTestFlipX) +  //
                             ShowId(kTestFlipY) + SaveLines("out.mxb");
  std::string body = Loaded("in.mxb", 0);
  body += RectNumber(0) + RectNumber(0) + RectNumber(0) + Check(kFlipY, true);
  body += RectNumber(0) + RectNumber(0);
  body += RectNumber(0) + Check(kLinkNext, true) + RectNumber(0);
  body += RectNumber(0) + RectNumber(0);
  body += RectNumber(0) + Check(kLinkNext, false) + RectNumber(0);
  body += RectNumber(0) + RectNumber(0) + RectNumber(0);
  body += RectNumber(0) + Check(kTestFlipX, true) + Check(kTestFlipY, true);
  body += RectNumber(0) + RectNumber(0) + RectNumber(0) + Check(kTestFlipX, false) +
          Check(kTestFlipY, true) + Saved("out.mxb");
  RunBoth(script, body, [&] { ExpectFile("out.mxb", expected); });
}

// RECT# steps pass over empty entries; RECT# 0 ends every walk back.
struct RectStep {
  int32_t from;
  int button;
  int32_t to;
};

// Non-empty entries only at 3 and 9.
CellFileImage SparseRects() {
  CellFileImage image = Fresh();
  image.Rect(3, 0, 1, 1, 10, 10, 0, 0).Rect(9, 0, 0, 0, 0, 0, 0, 1);
  return image;
}

class RectStepTest : public EditorScriptTest {
 protected:
  // Each step on its own cell, whose layer 1 starts at `from`; the saved file shows where
  // every one ended.
  void Run(const CellFileImage& rects, const std::vector<RectStep>& steps) {
    CellFileImage input = rects, expected = rects;
    std::string script = LoadLines("in.mxb");
    std::string body = Loaded("in.mxb", steps.front().from);
    for (size_t i = 0; i < steps.size(); ++i) {
      const int cell = static_cast<int>(i);
      input.Layer(cell, 0, {.rect = steps[i].from});
      expected.Layer(cell, 0, {.rect = steps[i].to});
      // The focus leaves the number edit first, so that the click itself repaints only
      // when the RECT# changes.
      const std::string button = std::to_string(steps[i].button);
      script += Type(kCellNumber, std::to_string(cell)) + "focus " + button + "\n" +
                Click(steps[i].button);
      body += RectNumber(steps[i].from) + RectNumber(steps[i].from);
      // Only a change repaints the number.
      if (steps[i].to != steps[i].from) body += RectNumber(steps[i].to);
    }
    Write("in.mxb", input);
    RunBoth(script + SaveLines("out.mxb"), body + Saved("out.mxb"),
            [&] { ExpectFile("out.mxb", expected); });
  }
};

TEST_F(RectStepTest, WithEntriesAt3And9) {
  Run(SparseRects(), {
                         {5, kNextRect, 9},
                         {5, kNextRect10, 5},
                         {5, kPrevRect, 3},
                         {5, kPrevRect10, 0},
                         {1, kPrevRect, 0},
                         {1, kPrevRect10, 0},
                         {1023, kNextRect, 1023},
                         {1023, kNextRect10, 1023},
                         {9, kNextRect, 9},
                         {0, kPrevRect, 0},
                         {0, kNextRect, 3},
                         {-1, kNextRect, 0},
                         {-7, kNextRect, -7},
                         {5000, kPrevRect, 5000},
                         {1024, kPrevRect, 9},
                         {INT32_MAX, kNextRect, INT32_MAX},
                         {INT32_MIN, kPrevRect, INT32_MIN},
                     });
}

TEST_F(RectStepTest, TenAtATime) {
  CellFileImage rects = Fresh();
  for (int r = 100; r < 110; ++r) rects.Rect(r, 0, 0, 0, 0, r, 0, 0);
  Run(rects, {
                 {99, kNextRect10, 109},
                 {100, kNextRect10, 100},
                 {110, kPrevRect10, 100},
                 {109, kPrevRect10, 0},
                 {104, kPrevRect, 103},
                 {104, kNextRect, 105},
             });
}

// Showing a cell never rewrites its name, whatever the bytes hold.
TEST_F(EditingScriptTest, NamesThatAreOnlyShownStayByteForByte) {
  CellFileImage input = Fresh();
  input.Name(0, "\x80\xFF");                          // invalid code page 932
  input.Name(1, std::string("\x81\x20ok", 4));        // a lead byte without its trail
  input.Name(2, std::string("ok\0garbage\xFF", 12));  // bytes after the terminator
  input.Name(3, std::string(64, 'x'));                // no terminator at all
  input.Name(4, std::string(62, 'y') + "\x82");       // ends inside a character
  input.Name(5, "\x95\xE0\x82\xAB");                  // 歩き
  Write("in.mxb", input);
  std::string script = LoadLines("in.mxb"), body = Loaded("in.mxb", 0);
  for (int cell = 1; cell <= 5; ++cell) {
    script += Type(kCellNumber, std::to_string(cell)) + "focus 1027\nfocus 1015\n";
    body += RectNumber(0) + RectNumber(0) + RectNumber(0);
    if (cell == 2 || cell == 3 || cell == 5) {
      script += ShowId(kCellName);
      body += EditText(kCellName, cell == 2 ? "ok" : cell == 3 ? std::string(64, 'x') : "歩き");
    }
  }
  script += Type(kCellNumber, "0") + "focus 1027\n" + SaveLines("out.mxb");
  body += RectNumber(0) + RectNumber(0) + Saved("out.mxb");
  RunBoth(script, body, [&] { ExpectFile("out.mxb", input); });
}

// Typed names are stored in code page 932: cut at a character boundary to 63 bytes, '?' for
// what has no form there, then the terminator.
TEST_F(EditingScriptTest, TypedNamesAreEncodedAndCutAtACharacterBoundary) {
  std::string hiragana30, bytes30;  // あ x 30 as typed and in code page 932
  for (int i = 0; i < 30; ++i) {
    hiragana30 += "あ";
    bytes30 += "\x82\xA0";
  }
  struct Typed {
    std::vector<std::string> texts;  // typed in turn
    std::string stored;
  };
  const std::vector<Typed> table = {
      {{"walk"}, "walk"},
      {{"歩き"}, "\x95\xE0\x82\xAB"},
      {{std::string(70, 'a')}, std::string(63, 'a')},
      {{"a" + hiragana30 + "あ"}, "a" + bytes30 + "\x82\xA0"},  // 63 bytes: fits
      {{"x😀y"}, "x?y"},
      {{"ｱｲ"}, "\xB1\xB2"},
      {{""}, ""},
      {{"abcd", "abc"}, "abc"},
      {{"%d%s\\n"}, "%d%s\\n"},
      {{"ab" + hiragana30 + "あ"}, "ab" + bytes30},  // 64 bytes: the last character goes
  };
  CellFileImage input = Fresh();
  input.Name(6, "old").Name(7, std::string("abc\0tail", 8));
  input.Name(9, std::string("keep\0junk", 9));
  Write("in.mxb", input);
  CellFileImage expected = input;
  std::string script = LoadLines("in.mxb"), body = Loaded("in.mxb", 0);
  for (size_t i = 0; i < table.size(); ++i) {
    const int cell = i < 9 ? static_cast<int>(i) : 10;
    script += Type(kCellNumber, std::to_string(cell));
    body += RectNumber(0) + RectNumber(0);
    for (const std::string& text : table[i].texts) script += Type(kCellName, text);
    expected.Name(cell, table[i].stored);
  }
  // Behind the terminator cells 6 and 7 keep the bytes their names had in the file.
  expected.Name(6, std::string("\0ld", 3)).Name(7, std::string("abc\0\0ail", 8));
  // Typing the text that is shown stores nothing: the bytes after the terminator stay.
  script += Type(kCellNumber, "9") + Type(kCellName, "keep");
  body += RectNumber(0) + RectNumber(0);
  // Back on the cut names, the box shows what was stored.
  script += Type(kCellNumber, "10") + ShowId(kCellName) + Type(kCellNumber, "4") +
            ShowId(kCellName) + "focus 1001\n" + SaveLines("out.mxb");
  body += RectNumber(0) + EditText(kCellName, "ab" + hiragana30) + RectNumber(0) +
          EditText(kCellName, "x?y") + RectNumber(0) + Saved("out.mxb");
  RunBoth(script, body, [&] { ExpectFile("out.mxb", expected); });
}

// A typed name is its bytes and one terminator written over the front of the slot; what
// the file held behind them is saved byte for byte.
TEST_F(EditingScriptTest, TypedNameKeepsTheSlotBytesBehindItsTerminator) {
  std::string tail;  // 64 bytes that tell where each one lay, none of them zero
  for (int i = 0; i < 64; ++i) tail += static_cast<char>(0xC0 + i);
  const std::string stored = "longname" + std::string(1, '\0') + tail.substr(9);
  std::string hiragana31, bytes30;  // あ x 31 typed; 30 of them fit with "ab"
  for (int i = 0; i < 31; ++i) {
    hiragana31 += "あ";
    if (i < 30) bytes30 += "\x82\xA0";
  }
  struct Case {
    std::string before;  // the slot as the file has it, 64 bytes
    std::string typed;
    std::string after;  // the slot as saved, 64 bytes
  };
  const std::vector<Case> table = {
      {stored, "ab", std::string("ab\0", 3) + stored.substr(3)},
      {stored, "", std::string(1, '\0') + stored.substr(1)},
      {stored, "longername", std::string("longername\0", 11) + stored.substr(11)},
      {tail, "walk", std::string("walk\0", 5) + tail.substr(5)},  // no terminator before
      {tail, std::string(70, 'a'), std::string(63, 'a') + std::string(1, '\0')},
      // Cut to 62 bytes at a character boundary: the last byte stays.
      {tail, "ab" + hiragana31, "ab" + bytes30 + std::string(1, '\0') + tail.substr(63)},
  };
  CellFileImage input = Fresh();
  for (size_t i = 0; i < table.size(); ++i) input.Name(static_cast<int>(i) + 1, table[i].before);
  Write("in.mxb", input);
  CellFileImage expected = input;
  std::string script = LoadLines("in.mxb"), body = Loaded("in.mxb", 0);
  for (size_t i = 0; i < table.size(); ++i) {
    const int cell = static_cast<int>(i) + 1;
    script += Type(kCellNumber, std::to_string(cell)) + Type(kCellName, table[i].typed);
    body += RectNumber(0) + RectNumber(0);
    expected.Name(cell, table[i].after);
  }
  // Leaving the name box runs the command once more with the text stored.
  script += "focus 1001\n" + SaveLines("out.mxb");
  body += Saved("out.mxb");
  RunBoth(script, body, [&] { ExpectFile("out.mxb", expected); });
}

// The band, scaled by the zoom and truncated toward zero, into the button's slot.
TEST_F(EditingScriptTest, EachJudgementButtonStoresTheBandInItsSlot) {
  const int kinds[] = {1, 1, 1, 2, 2, 2, 0, 0, 0};  // overlap, hurt, attack rows
  CellFileImage expected = Fresh();
  std::string script = Click(kRectMode), body = RectNumber(0);
  for (int k = 0; k < 9; ++k) {
    // One band drawn from its bottom-right corner: the rectangle is the same.
    script += k == 4 ? Drag(270 + k, 260, 250 + k, 200) : Drag(250 + k, 200, 270 + k, 260);
    script += Click(kHitButtons[k]);
    body += RectNumber(0);
    expected.Hit(0, kinds[k], k % 3, 10 + k, -40, 30 + k, 20);
  }
  RunBoth(script + SaveLines("out.mxb"), body + Saved("out.mxb"),
          [&] { ExpectFile("out.mxb", expected); });
}

TEST_F(EditingScriptTest, JudgementRectanglesAreScaledByTheZoom) {
  struct Zoomed {
    int radio;
    int32_t left, top, right, bottom;
  };
  const std::vector<Zoomed> zooms = {
      {kZoom100, 10, -40, 30, 20}, {kZoom200, 5, -20, 15, 10},   {kZoom75, 15, -60, 45, 30},
      {kZoom400, 2, -10, 7, 5},    {kZoom25, 40, -160, 120, 80}, {kZoom50, 20, -80, 60, 40},
  };
  CellFileImage expected = Fresh();
  std::string script = Click(kRectMode), body = RectNumber(0);
  for (size_t i = 0; i < zooms.size(); ++i) {
    const Zoomed& z = zooms[i];
    script += Type(kCellNumber, std::to_string(i)) + Click(z.radio) + Drag(250, 200, 270, 260) +
              Click(kAttack0);
    body += RectNumber(0) + RectNumber(0) + RectNumber(0);
    expected.Hit(static_cast<int>(i), 0, 0, z.left, z.top, z.right, z.bottom);
  }
  RunBoth(script + SaveLines("out.mxb"), body + Saved("out.mxb"),
          [&] { ExpectFile("out.mxb", expected); });
}

// The band is the last gesture's points, also after a repaint took it off the screen and
// across a click in mode 重心指定; a release outside the preview is not seen.
TEST_F(EditingScriptTest, TheBandOutlivesItsOutline) {
  CellFileImage expected = Fresh();
  expected.Hit(0, 0, 0, 10, -40, 30, 20).Hit(0, 0, 1, 10, -40, 30, 20);
  expected.Hit(0, 0, 2, 10, -40, 30, 20).Centre(0, 60, 60, 0);
  expected.Hit(0, 1, 0, 10, -40, 40, 30);
  RunBoth(Click(kRectMode) + Drag(250, 200, 270, 260) + Click(kAttack0) + Click(kAttack1) +
              Click(kCenter) + "mouse down 300 300\nmouse up 300 300\n" + Click(kRectMode) +
              Click(kAttack2) +
              "mouse down 250 200\nmouse move 270 260\nmouse up 500 300\nmouse move 280 270\n"
              "mouse up 280 270\n" +
              Click(kOverlap0) + SaveLines("out.mxb"),
          RectNumber(0) + RectNumber(0) + RectNumber(0) + RectNumber(0) + RectNumber(0) +
              RectNumber(0) + RectNumber(0) + Saved("out.mxb"),
          [&] { ExpectFile("out.mxb", expected); });
}

TEST_F(EditingScriptTest, NumericDialogShowsWithPercentFAndStoresOnlyOnItsOkButton) {
  CellFileImage input = Fresh();
  input.Layer(0, 0, {.scaleX = 1.5f, .scaleY = 0.25f, .angle = -30});
  input.Layer(0, 1, {.scaleX = 1e20f, .scaleY = -0.0f, .angle = INT32_MIN});
  input.Layer(0, 2, {.scaleX = INFINITY, .scaleY = 1.0f / 3, .angle = 7});
  Write("in.mxb", input);
  CellFileImage expected = input;
  expected.Layer(0, 0, {.scaleX = 2.5f, .scaleY = 0.1f, .angle = 45});
  expected.Layer(0, 1, {.scaleX = 1.0f, .scaleY = 1.0f, .angle = 0});
  const std::string shows = ShowId(kNumScaleX) + ShowId(kNumScaleY) + ShowId(kNumAngle);
  const auto shown = [](const std::string& x, const std::string& y, const std::string& angle) {
    return EditText(kNumScaleX, x) + EditText(kNumScaleY, y) + EditText(kNumAngle, angle);
  };
  RunBoth(LoadLines("in.mxb") + Click(kNumeric) + shows + Type(kNumScaleX, "2.5") +
              Type(kNumScaleY, "0.1") + Type(kNumAngle, "45") + Click(1) +  //
              Click(kLayer1 + 1) + Click(kNumeric) + shows + Click(kNumReset) + shows + Click(2) +
              Click(kNumeric) + Click(kNumReset) + "key esc\n" +    //
              Click(kNumeric) + Click(kNumReset) + "close\n" +      //
              Click(kNumeric) + Click(kNumReset) + "key enter\n" +  //
              Click(kLayer1 + 2) + Click(kNumeric) + shows + Click(2) + SaveLines("out.mxb"),
          Loaded("in.mxb", 0) + "dialog 102 open\n" + shown("1.500000", "0.250000", "-30") +
              "dialog 102 end 1\n" + RectNumber(0) + "dialog 102 open\n" +
              shown("100000002004087734272.000000", "-0.000000", "-2147483648") +
              shown("1", "1", "0") + "dialog 102 end 2\n" + "dialog 102 open\ndialog 102 end 2\n" +
              "dialog 102 open\ndialog 102 end 2\n" + "dialog 102 open\ndialog 102 end 1\n" +
              RectNumber(0) + "dialog 102 open\n" + shown("inf", "0.333333", "7") +
              "dialog 102 end 2\n" + Saved("out.mxb"),
          [&] { ExpectFile("out.mxb", expected); });
}

// What "これでよし" stores: atof as a single-precision real and atoi, each from at most 255
// characters of the text.
TEST_F(EditingScriptTest, NumericDialogReadsItsTextsAsAtofAndAtoi) {
  struct Typed {
    std::string x, y, angle;
    float scaleX, scaleY;
    int32_t stored;
  };
  const std::string spaces255(255, ' ');
  const std::vector<Typed> rows = {
      {"abc", "", "xyz", 0.0f, 0.0f, 0},
      {"1e3", " 12.5xyz", "12abc", 1000.0f, 12.5f, 12},
      {"0x10", "-0", "  -7", 16.0f, -0.0f, -7},
      {"1e40", "-1e40", "99999999999", INFINITY, -INFINITY, INT32_MAX},
      {spaces255 + "5", "inf", std::string(254, ' ') + "42", 0.0f, INFINITY, 4},
      {"3.4028235e38", "1e-50", "-99999999999", FLT_MAX, 0.0f, INT32_MIN},
      {"0.1", "1.0000001", "+30", 0.1f, 1.0000001f, 30},
      {"\t-2.5e-1 7", "1,5", "0x1F", -0.25f, 1.0f, 0},
  };
  CellFileImage expected = Fresh();
  std::string script, body;
  for (size_t i = 0; i < rows.size(); ++i) {
    const Typed& row = rows[i];
    script += Click(kLayer1 + static_cast<int>(i)) + Click(kNumeric) + Type(kNumScaleX, row.x) +
              Type(kNumScaleY, row.y) + Type(kNumAngle, row.angle) + "key enter\n";
    body += RectNumber(0) + "dialog 102 open\ndialog 102 end 1\n";
    expected.Layer(0, static_cast<int>(i),
                   {.scaleX = row.scaleX, .scaleY = row.scaleY, .angle = row.stored});
  }
  RunBoth(script + SaveLines("out.mxb"), body + Saved("out.mxb"),
          [&] { ExpectFile("out.mxb", expected); });
}

}  // namespace
}  // namespace editor_test
