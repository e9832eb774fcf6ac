// The script language: words, quotes and escapes, comments, and what each command reads.
#include "platform/script/script_parser.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using script::CommandKind;
using script::ParsedLine;
using script::ParseLine;
using testing::HasSubstr;

// Parses a line that has to be a command. The line number 7 is arbitrary and is checked to come
// back in the command. A failure is recorded with EXPECT, so the caller still gets the parsed line
// and its own checks run too.
ParsedLine MustParse(const std::string& line) {
  ParsedLine parsed = ParseLine(line, 7);
  EXPECT_EQ(parsed.status, ParsedLine::Status::Command) << line << ": " << parsed.error;
  EXPECT_EQ(parsed.command.line, 7);
  return parsed;
}

TEST(ScriptWords, QuotesEscapesAndComments) {
  struct Case {
    std::string line;
    std::vector<std::string> words;
  };
  // A \x escape takes exactly two hex digits, so \x00z is a zero byte followed by z. The expected
  // string is built with its length, 1 + 3 + 1 + 1 = 6 bytes, or it would end at that zero byte.
  // Outside quotes a backslash is an ordinary character, which lets a Windows path stand unquoted,
  // and # starts a comment even right after a word.
  const Case cases[] = {
      {"click 12", {"click", "12"}},
      {"  click\t12  ", {"click", "12"}},
      {"type 5 \"a b\"", {"type", "5", "a b"}},
      {R"(type 5 "q\"b\\s\nt\tr\r")", {"type", "5", "q\"b\\s\nt\tr\r"}},
      {R"(type 5 "\x41\xe3\x81\x82\x00z")", {"type", "5", std::string("A\xe3\x81\x82\0z", 6)}},
      {"type 5 \"\"", {"type", "5", ""}},
      {"type 5 \"# not a comment\" # a comment", {"type", "5", "# not a comment"}},
      {"click 12# right after", {"click", "12"}},
      {"file C:\\data\\a.mxb", {"file", "C:\\data\\a.mxb"}},
      {"# only a comment", {}},
      {"", {}},
      {" \t\r", {}},
  };
  for (const Case& c : cases) {
    const script::SplitResult split = script::SplitWords(c.line);
    // An ASSERT, since the words of a failed split say nothing. It ends the test at the first such
    // case.
    ASSERT_TRUE(split.ok) << c.line << ": " << split.error;
    std::vector<std::string> words;
    for (const script::Word& word : split.words) words.push_back(word.text);
    EXPECT_EQ(words, c.words) << c.line;
  }
}

// A double quote may open only at the start of a word and close only at its end. Both ab"c" and
// "ab"c are refused, not joined into one word as a shell would do.
TEST(ScriptWords, BadQuotingIsAnError) {
  struct Case {
    std::string line;
    std::string error;
  };
  // The strings here are C++ literals, so "\\x4\"" is \x4 followed by the closing quote: one hex
  // digit where two are required. In the second case the line ends right after a backslash, and
  // the quote counts as not closed.
  const Case cases[] = {
      {"type 5 \"open", "not closed"},
      {"type 5 \"ends in a backslash\\", "not closed"},
      {"type 5 \"\\q\"", "unknown escape \\q"},
      {"type 5 \"\\x4\"", "two hex digits"},
      {"type 5 \"\\xg0\"", "two hex digits"},
      {"type 5 ab\"c\"", "double quote inside a word"},
      {"type 5 \"ab\"c", "right after a closing double quote"},
  };
  for (const Case& c : cases) {
    const script::SplitResult split = script::SplitWords(c.line);
    EXPECT_FALSE(split.ok) << c.line;
    EXPECT_THAT(split.error, HasSubstr(c.error)) << c.line;
    // ParseLine has to pass the failed split on as an error. It must not take the line for a blank
    // one or parse the words found so far.
    const ParsedLine parsed = ParseLine(c.line, 3);
    EXPECT_EQ(parsed.status, ParsedLine::Status::Error) << c.line;
    EXPECT_EQ(parsed.command.source, c.line) << "a bad line keeps its text for messages";
  }
}

// A blank line in the middle stays as an empty string, so a line's position still gives its
// number. A final line feed ends the last line and does not start another, and an empty script has
// no lines at all.
TEST(ScriptLines, SplitAtLineFeedsDroppingCarriageReturns) {
  EXPECT_EQ(script::SplitLines("a\r\nb\n\nc"), (std::vector<std::string>{"a", "b", "", "c"}));
  EXPECT_EQ(script::SplitLines("a\n"), (std::vector<std::string>{"a"}));
  EXPECT_TRUE(script::SplitLines("").empty());
}

// Blank is a status of its own, apart from Error, so such lines can be passed over without a
// message.
TEST(ScriptParser, BlankAndCommentLinesAreNoCommands) {
  for (const char* line : {"", "   ", "# click 1", "\t# x"}) {
    EXPECT_EQ(ParseLine(line, 1).status, ParsedLine::Status::Blank) << line;
  }
}

// The source is cut from the line, not put together again from the words, so quotes stay as
// written. The # inside the quotes in the second line does not end it, but the one right after the
// closing quote does.
TEST(ScriptParser, SourceIsTheLineWithoutCommentAndOuterBlanks) {
  EXPECT_EQ(MustParse("  reply ok   # for the save question").command.source, "reply ok");
  EXPECT_EQ(MustParse("type 5 \"a # b\"#c").command.source, "type 5 \"a # b\"");
}

TEST(ScriptParser, ControlCommands) {
  struct Case {
    std::string line;
    CommandKind kind;
    int id;
  };
  // 0 and 65535 are the two ends of the accepted control ids. BadLinesSayWhatIsWrong checks that
  // -1 and 65536 are refused.
  const Case cases[] = {
      {"click 1015", CommandKind::Click, 1015}, {"focus 0", CommandKind::Focus, 0},
      {"show 65535", CommandKind::Show, 65535}, {"list 1000", CommandKind::List, 1000},
      {"type 3 x", CommandKind::Type, 3},       {"select 4 2", CommandKind::Select, 4},
  };
  for (const Case& c : cases) {
    const ParsedLine parsed = MustParse(c.line);
    EXPECT_EQ(parsed.command.kind, c.kind) << c.line;
    EXPECT_EQ(parsed.command.id, c.id) << c.line;
  }
  // The quotes group the words and are not part of the text.
  EXPECT_EQ(MustParse("type 3 \"two words\"").command.text, "two words");
  // -1 is the lowest index accepted; -2 is an error in BadLinesSayWhatIsWrong.
  EXPECT_EQ(MustParse("select 4 -1").command.index, -1);
  EXPECT_EQ(MustParse("select 4 12").command.index, 12);
}

TEST(ScriptParser, AnswersKeysMouseAndScroll) {
  // The path has a blank in it, so it needs quotes to count as one word.
  const ParsedLine file = MustParse("file \"/home/ann/my chara/a.mxb\"");
  EXPECT_EQ(file.command.kind, CommandKind::File);
  EXPECT_FALSE(file.command.cancel);
  EXPECT_EQ(file.command.path, "/home/ann/my chara/a.mxb");
  EXPECT_TRUE(MustParse("file cancel").command.cancel);
  // Once the quotes are removed, both words read cancel, so the parser must also take into account
  // whether the word was quoted. Without that, a file named cancel could not be chosen.
  const ParsedLine quotedCancel = MustParse("file \"cancel\"");
  EXPECT_FALSE(quotedCancel.command.cancel) << "a quoted cancel is a file of that name";
  EXPECT_EQ(quotedCancel.command.path, "cancel");

  struct ReplyCase {
    const char* line;
    ui::Answer answer;
  };
  for (const ReplyCase& c :
       {ReplyCase{"reply ok", ui::Answer::Ok}, ReplyCase{"reply cancel", ui::Answer::Cancel},
        ReplyCase{"reply yes", ui::Answer::Yes}, ReplyCase{"reply no", ui::Answer::No}}) {
    EXPECT_EQ(MustParse(c.line).command.answer, c.answer) << c.line;
  }

  EXPECT_EQ(MustParse("key enter").command.key, script::Key::Enter);
  EXPECT_EQ(MustParse("key esc").command.key, script::Key::Escape);
  EXPECT_EQ(MustParse("close").command.kind, CommandKind::Close);

  // Mouse coordinates may be negative, unlike control ids.
  const ParsedLine mouse = MustParse("mouse up -3 480");
  EXPECT_EQ(mouse.command.mouse, ui::input::MouseAction::Up);
  EXPECT_EQ(mouse.command.x, -3);
  EXPECT_EQ(mouse.command.y, 480);
  EXPECT_EQ(MustParse("mouse down 0 0").command.mouse, ui::input::MouseAction::Down);
  EXPECT_EQ(MustParse("mouse move 1 1").command.mouse, ui::input::MouseAction::Move);

  struct ScrollCase {
    const char* line;
    ui::ScrollBar bar;
    ui::ScrollRequest request;
    // The thumb position, given as a fourth word for track and position only. For the other
    // requests it has to be 0.
    int thumb;
  };
  const ScrollCase scrolls[] = {
      {"scroll h lineup", ui::ScrollBar::Horizontal, ui::ScrollRequest::LineUp, 0},
      {"scroll v linedown", ui::ScrollBar::Vertical, ui::ScrollRequest::LineDown, 0},
      {"scroll v pageup", ui::ScrollBar::Vertical, ui::ScrollRequest::PageUp, 0},
      {"scroll h pagedown", ui::ScrollBar::Horizontal, ui::ScrollRequest::PageDown, 0},
      {"scroll v track 40", ui::ScrollBar::Vertical, ui::ScrollRequest::ThumbTrack, 40},
      {"scroll h position 7", ui::ScrollBar::Horizontal, ui::ScrollRequest::ThumbPosition, 7},
  };
  // The bar and the request are separate words, so the table mixes h and v among the requests and
  // does not try every pair.
  for (const ScrollCase& c : scrolls) {
    const ParsedLine parsed = MustParse(c.line);
    EXPECT_EQ(parsed.command.kind, CommandKind::Scroll) << c.line;
    EXPECT_EQ(parsed.command.bar, c.bar) << c.line;
    EXPECT_EQ(parsed.command.request, c.request) << c.line;
    EXPECT_EQ(parsed.command.thumb, c.thumb) << c.line;
  }

  // snap and snapwindow differ in kind; the path may be quoted or bare, as for file.
  EXPECT_EQ(MustParse("snap \"/tmp/a b.png\"").command.path, "/tmp/a b.png");
  EXPECT_EQ(MustParse("snapwindow w.png").command.kind, CommandKind::SnapWindow);
}

TEST(ScriptParser, GfxSettings) {
  struct FailCase {
    const char* word;
    gfx3d::FailurePoint point;
  };
  // The script's words are mostly the enumerator names in lower case, but Describe is written
  // desc. A new failure point needs a row here to be covered.
  const FailCase fails[] = {
      {"create", gfx3d::FailurePoint::Create},   {"displaymode", gfx3d::FailurePoint::DisplayMode},
      {"device", gfx3d::FailurePoint::Device},   {"caps", gfx3d::FailurePoint::Caps},
      {"texture", gfx3d::FailurePoint::Texture}, {"surface", gfx3d::FailurePoint::Surface},
      {"desc", gfx3d::FailurePoint::Describe},   {"lock", gfx3d::FailurePoint::Lock},
  };
  for (const FailCase& c : fails) {
    const ParsedLine parsed = MustParse(std::string("gfx fail ") + c.word);
    EXPECT_EQ(parsed.command.kind, CommandKind::GfxFail) << c.word;
    EXPECT_EQ(parsed.command.failure, c.point) << c.word;
  }
  // A size need not be a power of two: 100 is taken as it is. Zero and negative sizes are refused
  // in BadLinesSayWhatIsWrong.
  const ParsedLine max = MustParse("gfx maxtexture 256 100");
  EXPECT_EQ(max.command.kind, CommandKind::GfxMaxTexture);
  EXPECT_EQ(max.command.width, 256u);
  EXPECT_EQ(max.command.height, 100u);
  const ParsedLine format = MustParse("gfx format 23");
  EXPECT_EQ(format.command.kind, CommandKind::GfxFormat);
  EXPECT_EQ(format.command.format, 23u);
}

// The driver tests build on this sorting: answers are queued, settings apply before the entry
// runs, and an action stops the reading ahead. A command put in the wrong group would change when
// it is read.
TEST(ScriptParser, KindsSortIntoAnswersSettingsAndActions) {
  EXPECT_TRUE(script::IsAnswer(MustParse("file cancel").command.kind));
  EXPECT_TRUE(script::IsAnswer(MustParse("reply no").command.kind));
  EXPECT_TRUE(script::IsSetting(MustParse("gfx format 21").command.kind));
  for (const char* line :
       {"click 1", "type 1 a", "focus 1", "key esc", "close", "select 1 0", "mouse move 1 2",
        "scroll v lineup", "show 1", "list 1", "snap a.png", "snapwindow a.png"}) {
    const CommandKind kind = MustParse(line).command.kind;
    EXPECT_TRUE(script::IsAction(kind)) << line;
    // The groups must not overlap. An action that also counted as an answer or a setting could be
    // taken before its turn.
    EXPECT_FALSE(script::IsAnswer(kind) || script::IsSetting(kind)) << line;
  }
}

// Each expected text is a part of the message, so some cases check only how it begins and others
// only the usage text after "expected:".
TEST(ScriptParser, BadLinesSayWhatIsWrong) {
  struct Case {
    std::string line;
    std::string error;
  };
  // Commands are case-sensitive, and extra words are errors, not ignored. A number has to fill its
  // whole word, which rules out 1x, +1 and 1.5. For scroll, the request decides how many words are
  // right: track without a position is one too few, and lineup with a 3 is one too many. "scroll v
  // up" has a fitting count, so there the word itself is reported.
  const Case cases[] = {
      {"frob 1", "unknown command \"frob\""},
      {"Click 1", "unknown command \"Click\""},
      {"click", "wrong number of words, expected: click ID"},
      {"click 1 2", "wrong number of words, expected: click ID"},
      {"close now", "wrong number of words, expected: close"},
      {"type 1", "expected: type ID TEXT"},
      {"type 1 two words", "expected: type ID TEXT"},
      {"file", "expected: file PATH | file cancel"},
      {"file a b", "expected: file PATH"},
      {"file \"\"", "empty path"},
      {"snap", "expected: snap PATH"},
      {"click abc", "bad control id \"abc\""},
      {"click -1", "bad control id \"-1\""},
      {"click 65536", "bad control id \"65536\""},
      {"click 1x", "bad control id \"1x\""},
      {"click +1", "bad control id \"+1\""},
      {"select 1 -2", "bad number \"-2\""},
      {"select 1 two", "bad number \"two\""},
      {"select x 1", "bad control id \"x\""},
      {"mouse down 10 70000", "bad number \"70000\""},
      {"mouse drag 1 1", "bad word \"drag\", expected: mouse down|move|up X Y"},
      {"mouse down 1", "wrong number of words"},
      {"scroll v track", "wrong number of words"},
      {"scroll v lineup 3", "wrong number of words"},
      {"scroll d lineup", "bad word \"d\""},
      {"scroll v up", "bad word \"up\""},
      {"scroll h position 1.5", "bad number \"1.5\""},
      {"reply maybe", "bad word \"maybe\", expected: reply ok|cancel|yes|no"},
      {"reply", "wrong number of words"},
      {"key tab", "bad word \"tab\", expected: key enter|esc"},
      {"gfx", "wrong number of words"},
      {"gfx fail everything", "bad word \"everything\""},
      {"gfx fail", "wrong number of words"},
      {"gfx maxtexture 0 256", "bad number \"0\""},
      {"gfx maxtexture 256", "wrong number of words"},
      {"gfx maxtexture -4 4", "bad number \"-4\""},
      {"gfx format twentyone", "bad number \"twentyone\""},
      {"gfx colour 3", "bad word \"colour\""},
  };
  // Every bad line must be refused with an Error status and must name its cause, not just fail.
  for (const Case& c : cases) {
    const ParsedLine parsed = ParseLine(c.line, 1);
    EXPECT_EQ(parsed.status, ParsedLine::Status::Error) << c.line;
    EXPECT_THAT(parsed.error, HasSubstr(c.error)) << c.line;
  }
}

}  // namespace
