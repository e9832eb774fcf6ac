/*
 * Runs a program from a filled-in script, compares its transcript with the expected one and, when
 * they differ, reports a line diff with context. RunEachHost calls RunOn for each host, which
 * clears old outputs, calls Run and checks the result through SameTranscript. Scripts and expected
 * transcripts both pass through Fill, so placeholders must be set before a run.
 */
#include "tests/support/script_test.h"

#include <algorithm>
#include <filesystem>
#include <sstream>

namespace {

// The lines of a transcript; a last line without its newline is marked as such.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  // Without the mark, texts that differ only in the final newline would give equal lists and an
  // empty diff. Non-empty text yields at least one line, so back() is valid here.
  if (!text.empty() && text.back() != '\n') lines.back() += "  (no newline at the end)";
  return lines;
}

// One line of a diff: ' ' in both, '-' expected only, '+' actual only.
struct DiffLine {
  char mark;
  // For '-' and '+', the number on the other side is that of the next line there not yet passed.
  // The text pointer refers into the lists given to Diff, which must outlive the result.
  size_t expectedLine, actualLine;  // 1-based numbers the line has on each side
  const std::string* text;
};

// The shortest edit between the two lines lists (longest common subsequence). The middle
// that differs is kept small by trimming the common start and end first; a middle too large
// for the table shows whole, removed and added.
std::vector<DiffLine> Diff(const std::vector<std::string>& e, const std::vector<std::string>& a) {
  size_t head = 0;
  while (head < e.size() && head < a.size() && e[head] == a[head]) ++head;
  size_t tail = 0;
  // Bounded by what the head left over, so no line counts twice: {x} against {x, x} gives head 1,
  // tail 0, n 0, m 1.
  while (tail < e.size() - head && tail < a.size() - head &&
         e[e.size() - 1 - tail] == a[a.size() - 1 - tail]) {
    ++tail;
  }
  const size_t n = e.size() - head - tail, m = a.size() - head - tail;
  std::vector<DiffLine> diff;
  for (size_t i = 0; i < head; ++i) diff.push_back({' ', i + 1, i + 1, &e[i]});
  constexpr size_t kMaxTable = 4'000'000;
  if (n * m <= kMaxTable) {
    // common[i][j]: the longest common run of e[head+i..] and a[head+j..].
    std::vector<std::vector<uint32_t>> common(n + 1, std::vector<uint32_t>(m + 1, 0));
    // Filled from the end, as each cell needs its neighbours at i + 1 and j + 1; the extra row and
    // column of zeros stand for a side that has run out.
    for (size_t i = n; i-- > 0;) {
      for (size_t j = m; j-- > 0;) {
        common[i][j] = e[head + i] == a[head + j] ? common[i + 1][j + 1] + 1
                                                  : std::max(common[i + 1][j], common[i][j + 1]);
      }
    }
    size_t i = 0, j = 0;
    // Walks the table forward. A tie goes to '-', so a replaced line shows as removed, then added.
    // Testing j == m first keeps the lookup at j + 1 inside the table.
    while (i < n || j < m) {
      if (i < n && j < m && e[head + i] == a[head + j]) {
        diff.push_back({' ', head + i + 1, head + j + 1, &e[head + i]});
        ++i, ++j;
      } else if (i < n && (j == m || common[i + 1][j] >= common[i][j + 1])) {
        diff.push_back({'-', head + i + 1, head + j + 1, &e[head + i]});
        ++i;
      } else {
        diff.push_back({'+', head + i + 1, head + j + 1, &a[head + j]});
        ++j;
      }
    }
  } else {
    for (size_t i = 0; i < n; ++i) diff.push_back({'-', head + i + 1, head + 1, &e[head + i]});
    for (size_t j = 0; j < m; ++j) diff.push_back({'+', head + n + 1, head + j + 1, &a[head + j]});
  }
  for (size_t k = 0; k < tail; ++k) {
    diff.push_back(
        {' ', e.size() - tail + k + 1, a.size() - tail + k + 1, &e[e.size() - tail + k]});
  }
  return diff;
}

}  // namespace

testing::AssertionResult SameTranscript(const std::string& actual, const std::string& expected,
                                        const std::string& folder) {
  if (actual == expected) return testing::AssertionSuccess();
  const std::vector<std::string> e = Lines(ReplaceAll(expected, folder, "$DIR"));
  const std::vector<std::string> a = Lines(ReplaceAll(actual, folder, "$DIR"));
  const std::vector<DiffLine> diff = Diff(e, a);
  constexpr size_t kContext = 3, kMaxShown = 120;
  std::vector<bool> shown(diff.size(), false);
  // A difference at index 10 shows 7 to 13; ranges that overlap or touch merge into one block.
  for (size_t k = 0; k < diff.size(); ++k) {
    if (diff[k].mark == ' ') continue;
    const size_t from = k > kContext ? k - kContext : 0;
    const size_t to = std::min(diff.size(), k + kContext + 1);
    for (size_t s = from; s < to; ++s) shown[s] = true;
  }
  std::ostringstream out;
  out << "the transcript (" << a.size() << " lines) differs from the expected one (" << e.size()
      << " lines); - expected, + actual:\n";
  size_t count = 0;
  for (size_t k = 0; k < diff.size(); ++k) {
    if (!shown[k]) continue;
    if (k == 0 || !shown[k - 1]) {
      out << "@@ expected line " << diff[k].expectedLine << ", actual line " << diff[k].actualLine
          << " @@\n";
    }
    // Counts diff lines only, not the @@ headers.
    if (++count > kMaxShown) {
      out << "... (more differences)\n";
      break;
    }
    out << diff[k].mark << ' ' << *diff[k].text << '\n';
  }
  return testing::AssertionFailure() << out.str();
}

// $DIR is replaced first, then the placeholders in the order of their names, each over the result
// so far.
std::string ScriptTest::Fill(const std::string& text) const {
  std::string filled = ReplaceAll(text, "$DIR", dir_.Folder());
  for (const auto& [name, value] : placeholders_) filled = ReplaceAll(filled, name, value);
  return filled;
}

void ScriptTest::SetPlaceholder(const std::string& name, const std::string& value) {
  placeholders_[name] = value;
}

ProgramRun ScriptTest::Run(const std::string& script, const RunOptions& options) const {
  return RunScripted(executable_, Fill(script), options);
}

// The fold is applied to the actual transcript only, so the expected one must be written already
// folded. Outputs are cleared before the run, not after it, which leaves the new files for the
// caller to inspect.
ProgramRun ScriptTest::RunOn(const RunOptions& options, const std::string& script,
                             const std::string& transcript, const Fold& fold) const {
  RemoveOutputs();
  ProgramRun run = Run(script, options);
  EXPECT_TRUE(SameTranscript(fold ? fold(run.transcript) : run.transcript, Fill(transcript),
                             dir_.Folder()));
  EXPECT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(run.signal, 0) << run.errors;
  return run;
}

void ScriptTest::RunEachHost(const std::string& script, const std::string& transcript,
                             const std::function<void()>& after, const Fold& fold) const {
  for (const std::string& host : TestHosts()) {
    SCOPED_TRACE(host);
    RunOptions options;
    options.host = host;
    RunOn(options, script, transcript, fold);
    // Has to come before the next host's run, which removes these outputs.
    if (after) after();
  }
}

void ScriptTest::Write(const std::string& name, std::string_view bytes) const {
  // TempDir::Write opens the file without making its parent folders.
  std::filesystem::create_directories(dir_.PathOf(name).parent_path());
  dir_.Write(name, bytes);
}

void ScriptTest::Write(const std::string& name, const CellFileImage& image) const {
  Write(name, image.bytes());
}

void ScriptTest::ExpectFile(const std::string& name, const CellFileImage& image) const {
  // A file that cannot be opened reads as empty.
  ExpectSameFile(name, dir_.Read(name), image.bytes());
}

std::vector<std::string> ScriptTest::Entries() const {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir_.path())) {
    const std::u8string name = entry.path().filename().u8string();
    names.emplace_back(name.begin(), name.end());
  }
  // directory_iterator gives the entries in no specified order.
  std::sort(names.begin(), names.end());
  return names;
}

// Looks at the top level only: out.mxb and a folder output go, sub/out.mxb stays. An input file
// whose name starts with "out" would be gone before RunOn starts the program.
void ScriptTest::RemoveOutputs() const {
  for (const auto& entry : std::filesystem::directory_iterator(dir_.path())) {
    if (entry.path().filename().u8string().starts_with(u8"out")) {
      std::filesystem::remove_all(entry.path());
    }
  }
}
