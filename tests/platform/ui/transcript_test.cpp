// Transcript lines of prompts and debug output, and the quoting they use.
#include "platform/ui/transcript.h"

#include <gtest/gtest.h>

#include "platform/ui/ui.h"
#include "tests/platform/ui/fake_host.h"

namespace {

// The table runs from text that needs no escape to bytes that cannot be printed. Valid UTF-8 such
// as the Japanese word stays readable, while control characters, DEL and bytes that form no
// complete UTF-8 sequence come out one by one as \xNN.
TEST(Quote, EscapesWhatWouldBreakALine) {
  const struct {
    std::string in, out;
  } cases[] = {
      {"plain", "\"plain\""},
      {"a \"b\" \\ c", R"("a \"b\" \\ c")"},
      {"two\nlines\r\t", R"("two\nlines\r\t")"},
      {"ありません", "\"ありません\""},
      {std::string("\x01\x7F", 2), R"("\x01\x7F")"},
      {"\x82\xA0", R"("\x82\xA0")"},  // code page 932 bytes are not UTF-8
      {"\xE3\x81", R"("\xE3\x81")"},  // a cut UTF-8 sequence
  };
  for (const auto& c : cases) EXPECT_EQ(ui::Quote(c.in), c.out) << c.in;
}

TEST(Prompts, MessageBoxesAndFileDialogsAreTranscribedWithTheirAnswers) {
  FakeHost host;
  // One answer serves two boxes. The first takes Yes; the second finds the list empty, gets Ok and
  // is marked "(unanswered)" in the transcript.
  host.answers = {ui::Answer::Yes};
  // Two entries serve three dialogs: a path, a deliberate cancel, then nothing. The last two calls
  // both return nullopt, so just the transcript tells a chosen cancel from a missing answer.
  host.files = {std::string("/tmp/a b.mxb"), std::nullopt};
  EXPECT_EQ(ui::MessageBox(nullptr, "消去します。\nイイデスカ？", "データ消去", ui::Buttons::YesNo),
            ui::Answer::Yes);
  EXPECT_EQ(ui::MessageBox(nullptr, "Direct3DCreate8に失敗", "", ui::Buttons::Ok, ui::Icon::Error),
            ui::Answer::Ok);
  ui::FileDialogRequest request{
      nullptr, "開く", {{"データ(*.mxb)", "*.mxb"}, {"すべて(*.*)", "*.*"}}, true};
  EXPECT_EQ(ui::ChooseFile(request), "/tmp/a b.mxb");
  request.mustExist = false;
  EXPECT_EQ(ui::ChooseFile(request), std::nullopt);
  EXPECT_EQ(ui::ChooseFile(request), std::nullopt);
  ui::DebugOutput("CopyBB2TS / LockRectに失敗\n");
  const std::vector<std::string> expected = {
      R"(msgbox owner=none caption="データ消去" buttons=yesno text="消去します。\nイイデスカ？" -> yes)",
      R"(msgbox owner=none caption="" buttons=ok icon=error text="Direct3DCreate8に失敗" -> ok (unanswered))",
      R"(filedialog owner=none title="開く" filter="データ(*.mxb)|*.mxb|すべて(*.*)|*.*" mustexist=1 -> "/tmp/a b.mxb")",
      R"(filedialog owner=none title="開く" filter="データ(*.mxb)|*.mxb|すべて(*.*)|*.*" mustexist=0 -> cancel)",
      R"(filedialog owner=none title="開く" filter="データ(*.mxb)|*.mxb|すべて(*.*)|*.*" mustexist=0 -> cancel (unanswered))",
      R"(debug "CopyBB2TS / LockRectに失敗\n")",
  };
  // Comparing the whole list also fixes the order and catches extra lines.
  EXPECT_EQ(host.transcript, expected);
}

}  // namespace
