// CellInterpolator's dialog under both hosts: the start-up load, the two cell lists, a start
// without a file, closing.
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>

#include "tests/interpolator/interpolator_script.h"

namespace interpolator_test {
namespace {

using DialogScriptTest = InterpolatorScriptTest;

const std::string kAruki = "\x95\xE0\x82\xAB";  // 歩き in code page 932

TEST_F(DialogScriptTest, ListsShowEveryCellWithItsNameFromCodePage932) {
  // Cell 7's explicit length of 5 keeps the bytes behind the embedded terminator, which the list
  // must not show. Cell 9's 63 bytes are the longest name that still leaves room for a terminator
  // in the 64.
  Write("in.mxb", Fresh()
                      .Name(0, "stand")
                      .Name(5, kAruki)
                      .Name(6, std::string(64, 'n'))  // no terminator: all 64 bytes show
                      .Name(7, std::string("ab\0cd", 5))
                      .Name(8, "a\xFF")
                      .Name(9, std::string(63, 'm'))
                      .Name(1023, "z"));
  // The expected texts are UTF-8. The byte 0xFF in cell 8 has no character in the code page and
  // shows as U+FFFD, the bytes EF BF BD.
  const std::map<int, std::string> named = {
      {0, "stand"}, {5, "歩き"},          {6, std::string(64, 'n')},
      {7, "ab"},    {8, "a\xEF\xBF\xBD"}, {9, std::string(63, 'm')},
      {1023, "z"}};
  RunWith("in.mxb", Show(kStartList) + Show(kEndList) + "list 1000\nlist 1001\n",
          ListState(kStartList, -1) + ListState(kEndList, -1) +
              "list 1000 (1024 lines)\nlist 1001 (1024 lines)\n",
          [&](const std::vector<Listing>& listings) {
            ASSERT_EQ(listings.size(), 2u);
            // Once the two lists are known to be equal, checking the first against the names
            // covers both.
            EXPECT_EQ(listings[1].lines, listings[0].lines);
            for (int k = 0; k < 1024; ++k) {
              const auto name = named.find(k);
              EXPECT_EQ(listings[0].lines[static_cast<size_t>(k)],
                        ListLine(k, name == named.end() ? "" : name->second));
            }
          });
}

// Without a file every word is 0, scales too: no cell is blank, so the run asks about the
// gap, and saving writes cells with scales of 0.
struct StartCase {
  // Becomes part of the test's name, so it must be unique and hold only letters, digits or
  // underscores.
  const char* label;
  std::string answer;      // script lines for the start-up load
  std::string transcript;  // what they show
};

// GoogleTest finds this by argument-dependent lookup and prints the label in place of the raw
// object.
void PrintTo(const StartCase& c, std::ostream* out) { *out << c.label; }

class StartWithoutAFileTest : public InterpolatorScriptTest,
                              public testing::WithParamInterface<StartCase> {};

TEST_P(StartWithoutAFileTest, EveryCellCountsAsNotEmpty) {
  // The file to be refused carries a name and a layer, so anything kept from a failed load would
  // show up in out0.mxb or in the list.
  Write("v701.mxb", Fresh().Version(701).Name(3, "bad").Layer(11, 0, {.rect = 2}));
  CellFileImage generated;
  // Steps between two all-zero cells are all zero too, so the names are the only difference from
  // an empty image.
  generated.Name(11, "ab1").Name(12, "ab2").Name(13, "ab3");
  // The order matters: out0.mxb and the list are taken before the run and show the start state,
  // while out1.mxb is saved after it. The first yes answers the question about the gap, the second
  // the summary.
  RunBoth(GetParam().answer + SaveAs("out0.mxb") + "list 1000\n" + Select(10, 14) + Type("ab") +
              Interpolate({"yes", "yes"}) + SaveAs("out1.mxb"),
          GetParam().transcript + "dialog 101 open\n" + Saved("out0.mxb") +
              "list 1000 (1024 lines)\n" + GapQuestion("yes") + Summary(10, 14, 1, "yes") +
              Saved("out1.mxb") + kClosed,
          [&](const std::vector<Listing>& listings) {
            ExpectFile("out0.mxb", CellFileImage());
            ExpectFile("out1.mxb", generated);
            ASSERT_EQ(listings.size(), 1u);
            ASSERT_EQ(listings[0].lines.size(), 1024u);
            for (int k = 0; k < 1024; ++k) {
              EXPECT_EQ(listings[0].lines[static_cast<size_t>(k)], ListLine(k, ""));
            }
          });
}

// Each raw string ends in a line break, because the line for the opened dialog is joined straight
// onto it. The failed load has a message box to answer before the dialog opens, so its script
// needs a further reply.
INSTANTIATE_TEST_SUITE_P(
    Interpolator, StartWithoutAFileTest,
    testing::Values(
        StartCase{
            "Cancelled", "file cancel\n",
            R"T(filedialog owner=none title="開く" filter="データ(*.mxb)|*.mxb|すべて(*.*)|*.*" mustexist=1 -> cancel
)T"},
        StartCase{
            "LoadFailed", "file $DIR/v701.mxb\nreply ok\n",
            R"T(filedialog owner=none title="開く" filter="データ(*.mxb)|*.mxb|すべて(*.*)|*.*" mustexist=1 -> "$DIR/v701.mxb"
msgbox owner=none caption="" buttons=ok text="読込に失敗しました" -> ok
)T"}),
    [](const testing::TestParamInfo<StartCase>& info) { return std::string(info.param.label); });

// Command 2 ends the program at once; what was generated is dropped without a question.
class CloseTest : public InterpolatorScriptTest, public testing::WithParamInterface<const char*> {};

// The run generates cells first, so there is unsaved work when the dialog is closed; the
// transcript then goes from the summary straight to the closing, with no prompt between.
TEST_P(CloseTest, EndsWithoutSavingOrAQuestion) {
  Write("in.mxb", Fresh());
  RunBoth("file $DIR/in.mxb\n" + Select(0, 4) + Interpolate({"yes"}) + GetParam() + "\n",
          Opened("in.mxb") + Summary(0, 4, 1, "yes") + kClosed);
  // The input is the one file in the folder, so nothing was written on closing.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_.path()), {}), 1);
}

INSTANTIATE_TEST_SUITE_P(Interpolator, CloseTest, testing::Values("key esc", "close"),
                         [](const testing::TestParamInfo<const char*>& info) {
                           // Parameter names may not hold spaces, so the first letter picks one:
                           // "key esc" gives Esc, "close" gives CloseBox.
                           return std::string(info.param[0] == 'k' ? "Esc" : "CloseBox");
                         });

}  // namespace
}  // namespace interpolator_test
