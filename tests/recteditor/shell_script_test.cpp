// RectEditor's shell under both hosts: the start-up state, the RECT# buttons and box, the
// searches, commit and delete, the text band, loading, saving and closing.
#include <string>
#include <vector>

#include "tests/recteditor/rect_script.h"

namespace rect_test {
namespace {

using RectShellScriptTest = RectScriptTest;

// At start RECT# 1 is current while its box is empty; a load keeps the number, the bitmap
// and the mode, and shows the loaded entry.
TEST_F(RectShellScriptTest, StartsOnRect1WithAnEmptyBoxAndLoadingKeepsTheChoices) {
  Write("in.mxb", Fresh().Rect(0, 2, 1, 2, 3, 4, 5, 6).Rect(1, 3, 10, 20, 30, 45, 1, 2));
  std::string script, body;
  for (const int id : std::vector<int>{kBitmap1, kBitmap1 + 1, kModeRect, kModeCenter, kNumber}) {
    script += ShowId(id);
  }
  body += Control(kBitmap1, "radio", "bitmap1", true) +
          Control(kBitmap1 + 1, "radio", "bitmap2", false) +
          Control(kModeRect, "radio", "矩形編集", true) +
          Control(kModeCenter, "radio", "重心編集", false) + Control(kNumber, "edit", "", false);
  script += Click(kBitmap1 + 2) + Click(kModeCenter) + LoadLines("in.mxb") + ShowId(kBitmap1 + 2) +
            ShowId(kModeCenter) + ShowId(kNumber) + Focus(kNumber);
  body += Paint(Undefined()) + Paint(Undefined()) + Opened("in.mxb") +
          Paint(Defined(3, 10, 20, 30, 45, 1, 2), kOpenFailed) +
          Control(kBitmap1 + 2, "radio", "bitmap3", true) +
          Control(kModeCenter, "radio", "重心編集", true) + Control(kNumber, "edit", "", false) +
          // The empty box reads as 0.
          Paint(Defined(2, 1, 2, 3, 4, 5, 6), kOpenFailed);
  RunBoth(script, body);
}

TEST_F(RectShellScriptTest, StepButtonsClampTo0And1023) {
  struct Step {
    std::string typed;  // typed into the box first, when not empty
    int button;
    const char* shown;
  };
  const std::vector<Step> steps = {
      {"", kPrev, "0"},          {"", kPrev, "0"},        {"", kNext, "1"},
      {"", kNext10, "11"},       {"", kPrev10, "1"},      {"", kPrev10, "0"},
      {"5", kPrev10, "0"},       {"1023", kNext, "1023"}, {"1020", kNext10, "1023"},
      {"1013", kNext10, "1023"}, {"1022", kNext, "1023"}, {"8", kPrev, "7"},
  };
  std::string script, body;
  for (const Step& step : steps) {
    if (!step.typed.empty()) {
      script += Type(kNumber, step.typed);
      body += Paint(Undefined());
    }
    script += Click(step.button) + ShowId(kNumber);
    body += Paint(Undefined()) + Control(kNumber, "edit", step.shown, false);
  }
  RunBoth(script, body);
}

// The box is read as atoi reads it and clamped; it keeps what was typed.
TEST_F(RectShellScriptTest, TypedNumbersAreReadAsAtoiAndClamped) {
  Write("in.mxb", Fresh()
                      .Rect(0, 1, 0, 0, 1, 1, 0, 0)
                      .Rect(7, 7, 0, 0, 7, 7, 0, 0)
                      .Rect(42, 4, 2, 2, 42, 42, 0, 0)
                      .Rect(1023, 10, 0, 0, 1023, 1023, 0, 0));
  struct Typed {
    const char* text;
    int entry;
  };
  const std::vector<Typed> typed = {
      {"5000", 1023},      {"-3", 0}, {"abc", 0},     {"  42xyz", 42},
      {"+7", 7},           {"", 0},   {"1023", 1023}, {"99999999999", 1023},
      {"-99999999999", 0}, {"7.9", 7}};
  const std::vector<std::string> bands = {
      Defined(1, 0, 0, 1, 1, 0, 0), Defined(7, 0, 0, 7, 7, 0, 0), Defined(4, 2, 2, 42, 42, 0, 0),
      Defined(10, 0, 0, 1023, 1023, 0, 0)};
  const auto band = [&](int entry) {
    return entry == 0 ? bands[0] : entry == 7 ? bands[1] : entry == 42 ? bands[2] : bands[3];
  };
  std::string script = LoadLines("in.mxb"),
              body = Opened("in.mxb") + Paint(Undefined(), kOpenFailed);
  for (const Typed& t : typed) {
    script += Type(kNumber, t.text);
    body += Paint(band(t.entry), kOpenFailed);
  }
  script += Type(kNumber, "5000") + ShowId(kNumber);
  body += Paint(band(1023), kOpenFailed) + Control(kNumber, "edit", "5000", false);
  RunBoth(script, body);
}

// Searches go by bitmap and rectangle alone and never reach entry 0.
TEST_F(RectShellScriptTest, SearchesFindBlankAndUsedEntriesOrSayThereAreNone) {
  const CellFileImage input = Fresh()
                                  .Rect(0, 1, 0, 0, 9, 9, 0, 0)  // used, never found
                                  .Rect(1, 0, 0, 0, 0, 0, 4, 4)  // a centre only: blank
                                  .Rect(2, 0, 3, 3, 3, 3, 0, 0)  // zero size, not blank
                                  .Rect(4, 0, 1, 2, 3, 4, 0, 0)
                                  .Rect(5, 6, 0, 0, 0, 0, 0, 0)
                                  .Rect(1021, 0, 0, 0, 0, 5, 0, 0)
                                  .Rect(1023, 0, 0, 1, 0, 0, 0, 0);
  Write("in.mxb", input);
  const std::string undefined = Paint(Undefined(), kOpenFailed);
  const std::string at1023 = Paint(Defined(0, 0, 1, 0, 0, 0, 0), kOpenFailed);
  const auto shown = [](const char* number) { return Control(kNumber, "edit", number, false); };
  struct Search {
    std::string before;  // script lines before the click
    int button;
    std::string painted;  // what the click shows, the band last
    const char* number;   // the box afterwards
  };
  const std::vector<Search> searches = {
      // The zero-size entry 2 counts as used, though the band calls it undefined.
      {"", kFindAhead, undefined, "2"},
      {"", kFindAhead, Paint(Defined(0, 1, 2, 3, 4, 0, 0), kOpenFailed), "4"},
      // Entry 5 is used by its bitmap alone.
      {"", kBlankAhead, undefined, "6"},
      {"", kBlankBack, undefined, "3"},
      {"", kFindBack, undefined, "2"},
      // A centre alone leaves an entry blank.
      {"", kBlankBack, undefined, "1"},
      {"reply ok\n", kBlankBack, NoneFound("FindBlank()") + undefined, "1"},
      {"reply ok\n", kFindBack, NoneFound("FindFind()") + undefined, "1"},
      {Type(kNumber, "1023") + "reply ok\n", kBlankAhead, NoneFound("FindBlank()") + at1023,
       "1023"},
      {"reply ok\n", kFindAhead, NoneFound("FindFind()") + at1023, "1023"},
      {"", kBlankBack, undefined, "1022"},
      {"", kFindBack, Paint(Defined(0, 0, 0, 0, 5, 0, 0), kOpenFailed), "1021"},
  };
  std::string script = LoadLines("in.mxb");
  std::string body = Opened("in.mxb") + undefined;
  for (const Search& search : searches) {
    script += search.before + Click(search.button) + ShowId(kNumber);
    // Typing paints, and so does the box losing the focus before the message box opens.
    if (search.before.starts_with("type")) body += at1023 + at1023;
    body += search.painted + shown(search.number);
  }
  RunBoth(script, body);
}

TEST_F(RectShellScriptTest, SearchesOfAnEmptyTableFindNothingButBlanks) {
  RunBoth("reply ok\n" + Click(kFindAhead) + "reply ok\n" + Click(kFindBack) + Click(kBlankAhead) +
              ShowId(kNumber),
          NoneFound("FindFind()") + Paint(Undefined()) + NoneFound("FindFind()") +
              Paint(Undefined()) + Paint(Undefined()) + Control(kNumber, "edit", "2", false));
}

// The band's two forms: "定義済み" with every field, differences as 32-bit words give them,
// and "未定義" for a zero-size rectangle on bitmap 0 whatever its centre.
TEST_F(RectShellScriptTest, TheBandDescribesDefinedAndUndefinedEntries) {
  Write("in.mxb", Fresh()
                      .Rect(1, 0, 5, 6, 5, 6, 7, 8)
                      .Rect(2, 11, 3, 4, 3, 4, 0, 0)
                      .Rect(3, 0, -20, 30, 10, -5, -1, 2)
                      .Rect(4, 0, INT32_MIN, 0, INT32_MAX, 0, 0, 0));
  RunBoth(LoadLines("in.mxb") + Click(kNext) + Click(kNext) + Click(kNext),
          Opened("in.mxb") + Paint(Undefined(), kOpenFailed) +
              Paint(Defined(11, 3, 4, 3, 4, 0, 0), kOpenFailed) +
              Paint(Defined(0, -20, 30, 10, -5, -1, 2), kOpenFailed) +
              Paint(Band("定義済み\nbmp=0 , x=-2147483648～2147483647 (-1) , y=0～0 (0)\n"
                         "center : 0/0"),
                    kOpenFailed));
}

// "決定" stores the last drag, normalised, on the bitmap checked at the time, and keeps
// the centre; with no drag yet the rectangle is 0,0,0,0. Everything else of the file,
// names, cells and hit sets included, goes out as it came in.
TEST_F(RectShellScriptTest, CommitStoresTheLastDragOnTheCheckedBitmapKeepingTheCentre) {
  CellFileImage input;
  input.Pattern(0x1234).Name(0, "stand").Name(1023, "\x83\x41\x83\x43");
  input.Rect(1, 5, 1, 2, 3, 4, 7, 8).Rect(2, 9, 9, 9, 90, 90, 3, 4).Rect(3, 1, 1, 1, 1, 1, 1, 1);
  Write("in.mxb", input);
  CellFileImage expected = input;
  expected.Rect(1, 0, 0, 0, 0, 0, 7, 8).Rect(2, 4, 10, 20, 110, 70, 3, 4);
  expected.Rect(3, 7, 10, 20, 110, 70, 1, 1);
  RunBoth(LoadLines("in.mxb") + Click(kCommit) + Click(BitmapRadio(2)) + Drag(110, 70, 10, 20) +
              Click(BitmapRadio(4)) + Click(kNext) + Click(kCommit) + Click(BitmapRadio(7)) +
              Click(kNext) + Drag(10, 20, 110, 70) + Click(kCommit) + SaveLines("out.mxb"),
          Opened("in.mxb") + Paint(Defined(5, 1, 2, 3, 4, 7, 8), kOpenFailed) +
              Paint(Undefined(), kOpenFailed) + Paint(Undefined(), kOpenFailed) +
              Paint(Undefined(), kOpenFailed) + Paint(Defined(9, 9, 9, 90, 90, 3, 4), kOpenFailed) +
              Paint(Defined(4, 10, 20, 110, 70, 3, 4), kOpenFailed) +
              Paint(Defined(4, 10, 20, 110, 70, 3, 4), kOpenFailed) +
              Paint(Defined(1, 1, 1, 1, 1, 1, 1), kOpenFailed) +
              Paint(Defined(7, 10, 20, 110, 70, 1, 1), kOpenFailed) + Saved("out.mxb"),
          [&] { ExpectFile("out.mxb", expected); });
}

TEST_F(RectShellScriptTest, DeleteClearsAllSevenWordsOnYesOnly) {
  const CellFileImage input = Fresh().Rect(3, 2, 5, 6, 7, 8, 9, 10).Rect(4, 1, 1, 1, 2, 2, 3, 3);
  Write("in.mxb", input);
  CellFileImage expected = input;
  expected.Rect(3, 0, 0, 0, 0, 0, 0, 0);
  RunBoth(LoadLines("in.mxb") + Type(kNumber, "3") + "reply no\n" + Click(kDelete) + "reply yes\n" +
              Click(kDelete) + SaveLines("out.mxb"),
          Opened("in.mxb") + Paint(Undefined(), kOpenFailed) +
              Paint(Defined(2, 5, 6, 7, 8, 9, 10), kOpenFailed) +
              // The box loses the focus to the button: read once more, painted before asking.
              Paint(Defined(2, 5, 6, 7, 8, 9, 10), kOpenFailed) + Question(3, false) +
              Question(3, true) + Paint(Undefined(), kOpenFailed) + Saved("out.mxb"),
          [&] { ExpectFile("out.mxb", expected); });
}

TEST_F(RectShellScriptTest, SavesTheStartDocumentWhenNothingWasLoaded) {
  RunBoth(SaveLines("out"), Saved("out"), [&] { ExpectFile("out.mxb", Fresh()); });
}

// Enter does nothing (there is no default button); Esc and the close box end the dialog
// without a question.
TEST_F(RectShellScriptTest, EscAndTheCloseBoxEndTheDialogEnterDoesNothing) {
  RunBoth("key enter\n" + ShowId(kNumber) + "key esc\n", Control(kNumber, "edit", "", false));
  RunBoth(Click(kNext) + "close\n", Paint(Undefined()));
}

}  // namespace
}  // namespace rect_test
