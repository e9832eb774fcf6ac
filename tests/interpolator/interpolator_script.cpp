/*
 * Builds the script commands and the expected transcript lines for the dialog's tests, and runs
 * them under the hosts. The string helpers keep no state; a test joins their results in the order
 * of events. RunWith puts the opening and closing lines around a body and goes through RunBoth,
 * which gives RunEachHost a fold that shrinks listings and a look that passes them to the test.
 * Both work on one vector, so a run's fold has to come before its look.
 */
#include "tests/interpolator/interpolator_script.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

#include "platform/ui/transcript.h"
#include "tests/support/script_lines.h"

namespace interpolator_test {
namespace {

// A transcript line of a `list` command: "list ID INDEX TEXT".
bool ParseListLine(const std::string& line, int& id, size_t& index, std::string& text) {
  // Stays 0 unless the scan gets as far as %n. For `list 1000 12 "x"` it becomes 13, the offset of
  // the opening quote.
  int consumed = 0;
  if (std::sscanf(line.c_str(), "list %d %zu %n", &id, &index, &consumed) != 2 || consumed == 0) {
    return false;
  }
  text = line.substr(static_cast<size_t>(consumed));
  return true;
}

// Takes the lines of every `list` command out of a transcript, leaving one line in place of
// each run of them.
std::string FoldListings(const std::string& transcript, std::vector<Listing>& listings) {
  std::istringstream in(transcript);
  std::string folded, line, text;
  // True only while the last entry of listings is still taking lines, so listings.back() is never
  // read on an empty vector.
  bool open = false;
  const auto close = [&] {
    if (!open) return;
    folded += "list " + std::to_string(listings.back().id) + " (" +
              std::to_string(listings.back().lines.size()) + " lines)\n";
    open = false;
  };
  while (std::getline(in, line)) {
    int id = 0;
    size_t index = 0;
    if (!ParseListLine(line, id, index, text)) {
      close();
      folded += line + "\n";
      continue;
    }
    // Index 0 begins a new listing even under the same id, so two listings in a row fold to two
    // lines. A later index must equal the number of lines held: after 0 and 1 only 2 fits, and
    // anything else fails the test and is dropped.
    if (index == 0) {
      close();
      listings.push_back({id, {}});
      open = true;
    } else if (!open || listings.back().id != id || listings.back().lines.size() != index) {
      ADD_FAILURE() << "list line out of order: " << line;
      continue;
    }
    listings.back().lines.push_back(text);
  }
  // The transcript may end inside a listing, with no other line to close it.
  close();
  return folded;
}

}  // namespace

std::string Select(int start, int end) {
  return "select " + std::to_string(kStartList) + " " + std::to_string(start) + "\nselect " +
         std::to_string(kEndList) + " " + std::to_string(end) + "\n";
}
std::string Type(const std::string& prefix) {
  return "type " + std::to_string(kPrefix) + " " + ui::Quote(prefix) + "\n";
}
std::string Interpolate(const std::vector<std::string>& replies) {
  std::string lines;
  // The answers stand before the click, so they are in place when it raises its message boxes.
  for (const std::string& reply : replies) lines += "reply " + reply + "\n";
  return lines + script_lines::Click(kInterpolate);
}
std::string SaveAs(const std::string& name) { return script_lines::FileThenClick(name, kSave); }
std::string Show(int id) { return script_lines::ShowId(id); }

std::string Stopped(const std::string& text) {
  return "msgbox owner=101 caption=\"補間処理中止\" buttons=ok text=" + ui::Quote(text) +
         " -> ok\n";
}
std::string GapQuestion(const std::string& answer) {
  return "msgbox owner=101 caption=\"確認\" buttons=yesno text=" + ui::Quote(kGapNotEmpty) +
         " -> " + answer + "\n";
}
std::string Summary(int c, int d, int e, const std::string& answer) {
  return "msgbox owner=101 caption=\"情報\" buttons=yesno text=" +
         ui::Quote(std::to_string(c) + "～" + std::to_string(d) + "(リンク数" + std::to_string(e) +
                   ")\n") +
         " -> " + answer + "\n";
}
std::string Saved(const std::string& name) { return script_lines::SavedData("101", name); }
std::string ListState(int id, int selected) {
  return "control " + std::to_string(id) +
         " kind=list text=\"\" checked=0 enabled=1 selected=" + std::to_string(selected) +
         " count=1024\n";
}
std::string Opened(const std::string& name) {
  return script_lines::OpenedData("none", name) + "dialog 101 open\n";
}

std::string ListLine(int k, const std::string& name) {
  return ui::Quote(std::to_string(k) + " - " + name);
}

void InterpolatorScriptTest::RunBoth(const std::string& script, const std::string& transcript,
                                     const AfterRun& after) {
  std::vector<Listing> listings;
  const Fold fold = [&](const std::string& text) {
    // Without this, the listings of one run would still be there for the next.
    listings.clear();
    return FoldListings(text, listings);
  };
  const std::function<void()> look = [&] {
    if (after) after(listings);
  };
  RunEachHost(script, transcript, look, fold);
}

void InterpolatorScriptTest::RunWith(const std::string& input, const std::string& script,
                                     const std::string& body, const AfterRun& after) {
  RunBoth("file $DIR/" + input + "\n" + script, Opened(input) + body + kClosed, after);
}

}  // namespace interpolator_test
