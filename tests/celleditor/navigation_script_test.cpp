// Moving between cells under both hosts: single steps with and without skipping linked
// runs, steps of ten, typed numbers and the searches for blank and used cells.
#include <string>
#include <vector>

#include "tests/celleditor/editor_script.h"

namespace editor_test {
namespace {

using NavigationScriptTest = EditorScriptTest;

// Every cell n named "c<n>" and showing RECT# 100 + n on layer 1, so that the dialog tells
// which cell it shows; cells 0, 1, 2 and 10, 11 continue into the next cell.
CellFileImage NumberedCells() {
  CellFileImage image = Fresh();
  for (int n = 0; n < 1024; ++n) {
    image.Name(n, "c" + std::to_string(n)).Layer(n, 0, {.rect = 100 + n});
  }
  for (const int n : {0, 1, 2, 10, 11}) image.Centre(n, 0, 0, 1);
  return image;
}

bool Linked(int n) { return n == 0 || n == 1 || n == 2 || n == 10 || n == 11; }

struct Step {
  int from;
  int button;
  int to;
};

// The cell's number, name, RECT# and link box, as the dialog shows them.
std::string ShowsCell(int n) {
  return EditText(kCellNumber, std::to_string(n)) + EditText(kCellName, "c" + std::to_string(n)) +
         Check(kLinkNext, Linked(n));
}

TEST_F(NavigationScriptTest, StepsWithAndWithoutSkippingLinkedRuns) {
  Write("in.mxb", NumberedCells());
  const std::vector<Step> plain = {
      {1, kPrev, 0},         {0, kPrev, 0},         {2, kPrev, 1},       {10, kNext, 11},
      {13, kPrev, 12},       {1023, kNext, 1023},   {1022, kNext, 1023}, {1023, kNext10, 1023},
      {1020, kNext10, 1023}, {1013, kNext10, 1023}, {5, kPrev10, 0},     {15, kPrev10, 5},
      {5, kNext10, 15},
  };
  const std::vector<Step> skipping = {
      {10, kNext, 13}, {11, kNext, 13},     {12, kNext, 13},  {13, kPrev, 10},  {4, kPrev, 1},
      {3, kPrev, 1},   {2, kPrev, 0},       {1, kPrev, 0},    {0, kNext, 4},    {9, kNext, 10},
      {20, kPrev, 19}, {1023, kNext, 1023}, {13, kPrev10, 3}, {3, kNext10, 13}, {1022, kNext, 1023},
  };
  std::string script = LoadLines("in.mxb"), body = Loaded("in.mxb", 100);
  const auto add = [&](const std::vector<Step>& steps) {
    for (const Step& step : steps) {
      script += Type(kCellNumber, std::to_string(step.from)) + Click(step.button) +
                ShowId(kCellNumber) + ShowId(kCellName) + ShowId(kLinkNext);
      body += RectNumber(100 + step.from) + RectNumber(100 + step.to) + ShowsCell(step.to);
    }
  };
  add(plain);
  script += Click(kSkipLinked);
  body += RectNumber(100 + plain.back().to);
  add(skipping);
  RunBoth(script, body);
}

// Typing shows the cell at once and leaves the text as typed.
TEST_F(NavigationScriptTest, TypedNumbersAreReadAsAtoiAndClamped) {
  Write("in.mxb", NumberedCells());
  const std::vector<std::pair<std::string, int>> typed = {
      {"-5", 0},  {"5000", 1023}, {"abc", 0},     {"12abc", 12},         {"1", 1},
      {"12", 12}, {"123", 123},   {" \t+7x", 7},  {"99999999999", 1023}, {"-99999999999", 0},
      {"", 0},    {"１２", 0},    {"1023", 1023}, {"0x10", 0},           {"7 8", 7},
  };
  std::string script = LoadLines("in.mxb"), body = Loaded("in.mxb", 100);
  for (const auto& [text, cell] : typed) {
    script += Type(kCellNumber, text) + ShowId(kCellNumber) + ShowId(kCellName);
    body += RectNumber(100 + cell) + EditText(kCellNumber, text) +
            EditText(kCellName, "c" + std::to_string(cell));
  }
  RunBoth(script, body);
}

// A search ends showing the cell it found, or after "ありません" the cell it started from.
struct Search {
  int from;
  int button;
  int to;  // -1: nothing found
};

TEST_F(NavigationScriptTest, SearchesFindBlankAndUsedCellsWithoutWrapping) {
  CellFileImage image = Fresh();
  image.Name(3, "named");                      // blank all the same
  image.Layer(5, 0, {.rect = 1});              // used by a layer
  image.Hit(8, 2, 1, 0, 0, 0, 1);              // by one word of its hit set
  image.Centre(1020, 0, 0, 2);                 // by a link bit the editor never sets
  image.Layer(1022, 0, {.scaleX = 0.99999f});  // by a scale near 1.0
  Write("in.mxb", image);
  const std::vector<Search> searches = {
      {0, kBlankBack, -1},      {1023, kBlankAhead, -1}, {2, kBlankAhead, 3},
      {2, kFindAhead, 5},       {5, kFindAhead, 8},      {8, kFindAhead, 1020},
      {1020, kFindAhead, 1022}, {1022, kFindAhead, -1},  {1023, kFindBack, 1022},
      {5, kFindBack, -1},       {5, kBlankBack, 4},      {4, kBlankAhead, 6},
      {1021, kBlankBack, 1019}, {0, kFindAhead, 5},      {1023, kFindAhead, -1},
  };
  const auto rect = [](int cell) { return cell == 5 ? 1 : 0; };
  std::string script = LoadLines("in.mxb"), body = Loaded("in.mxb", 0);
  for (const Search& s : searches) {
    const int shown = s.to < 0 ? s.from : s.to;
    const std::string id = std::to_string(s.button);
    // The focus leaves the number edit before a message can come up.
    script += Type(kCellNumber, std::to_string(s.from)) + "focus " + id + "\n";
    body += RectNumber(rect(s.from)) + RectNumber(rect(s.from));
    if (s.to < 0) {
      script += "reply ok\n";
      const bool blank = s.button == kBlankBack || s.button == kBlankAhead;
      body += std::string("msgbox owner=101 caption=\"") + (blank ? "FindBlank()" : "FindFind()") +
              "\" buttons=ok text=\"ありません\" -> ok\n";
    }
    script += Click(s.button) + ShowId(kCellNumber);
    body += RectNumber(rect(shown)) + EditText(kCellNumber, std::to_string(shown));
  }
  RunBoth(script, body);
}

}  // namespace
}  // namespace editor_test
