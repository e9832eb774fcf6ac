// CellInterpolator's words for its script tests: the control ids and messages of its dialog,
// the lines its scripts and transcripts are made of, and the fixture that runs it under both
// hosts with the long list transcripts taken out.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/support/file_images.h"
#include "tests/support/script_test.h"

namespace interpolator_test {

enum Id : int {
  kStartList = 1000,
  kEndList = 1001,
  kSave = 1003,
  kPrefix = 1004,
  kInterpolate = 1006,
};

// The texts of the command's messages.
inline constexpr char kNoStart[] = "開始位置が選択されていない";
inline constexpr char kNoEnd[] = "終了位置が選択されていない";
inline constexpr char kSameCell[] = "開始位置と終了位置がおんなじですが、\nどうしろと？";
inline constexpr char kMismatch[] = "補間不可能なパラメータの値が異なっています";
inline constexpr char kNoRoom[] = "十分な「間」がありません";
inline constexpr char kGapNotEmpty[] = "間が空じゃないけど、続行してもイイデスカ？";

// Script lines.
std::string Select(int start, int end);                            // both lists
std::string Type(const std::string& prefix);                       // edit 1004
std::string Interpolate(const std::vector<std::string>& replies);  // answers, then "補間"
std::string SaveAs(const std::string& name);                       // answer and "save"
std::string Show(int id);

// Transcript lines.
std::string Stopped(const std::string& text);  // a check's message, OK
std::string GapQuestion(const std::string& answer);
std::string Summary(int c, int d, int e, const std::string& answer);
std::string Saved(const std::string& name);
std::string ListState(int id, int selected);  // `show` of a list of 1024 lines
// The start of a run: the file dialog without an owner answered with $DIR/name, then the
// dialog opening.
std::string Opened(const std::string& name);
inline constexpr char kClosed[] = "dialog 101 end 0\nexit 0\n";

// The lines of one `list` command, the quoted text of line k at [k].
struct Listing {
  int id = 0;
  std::vector<std::string> lines;
};

// A quoted list line of cell k with the given shown name (UTF-8).
std::string ListLine(int k, const std::string& name);

class InterpolatorScriptTest : public ScriptTest {
 protected:
  using AfterRun = std::function<void(const std::vector<Listing>&)>;

  InterpolatorScriptTest() : ScriptTest(CELL_INTERPOLATOR) {}

  // Runs the script under each host and compares the whole transcript. $DIR stands for the
  // test's folder. The lines of each `list` command are taken out of the transcript and
  // stand there as one line "list ID (N lines)"; `after` gets them, after each run, and can
  // look at the files written. Files named out* are removed before each run.
  void RunBoth(const std::string& script, const std::string& transcript,
               const AfterRun& after = {});
  // The same, loading `input` at start-up and closing at the end: the transcript is
  // Opened(input) + body + kClosed.
  void RunWith(const std::string& input, const std::string& script, const std::string& body,
               const AfterRun& after = {});
};

}  // namespace interpolator_test
