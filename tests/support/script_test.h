// The fixture of every script test: a built program run from a script under the script host
// or the Qt host (offscreen), in a fresh folder that holds its input files, its transcript
// compared exactly with the expected one, and the files it saved read back.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/file_images.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

// Equal transcripts, or a failure that shows where they part: the differing lines with a
// few lines around them, "-" for the expected and "+" for the actual ones, and `folder`
// (when given) shown as $DIR.
testing::AssertionResult SameTranscript(const std::string& actual, const std::string& expected,
                                        const std::string& folder = {});

class ScriptTest : public testing::Test {
 protected:
  // A rewrite of the transcript before it is compared (one line for a long listing, say).
  using Fold = std::function<std::string(const std::string&)>;

  explicit ScriptTest(std::string executable) : executable_(std::move(executable)) {}

  // The text with $DIR standing for the test's folder, and every placeholder set with
  // SetPlaceholder standing for its value.
  std::string Fill(const std::string& text) const;
  void SetPlaceholder(const std::string& name, const std::string& value);

  // The script (filled in) run once as it is, nothing checked.
  ProgramRun Run(const std::string& script, const RunOptions& options = {}) const;
  // One run under options.host after the files and folders named out* (what the last run
  // wrote) are removed: the transcript, folded when `fold` is given, is `transcript` filled
  // in, and the program exits with status 0.
  ProgramRun RunOn(const RunOptions& options, const std::string& script,
                   const std::string& transcript, const Fold& fold = {}) const;
  // RunOn under each host in turn, `after` looking at what each run left.
  void RunEachHost(const std::string& script, const std::string& transcript,
                   const std::function<void()>& after = {}, const Fold& fold = {}) const;

  // Files of the folder; names may hold subfolders, which are made.
  void Write(const std::string& name, std::string_view bytes) const;
  void Write(const std::string& name, const CellFileImage& image) const;
  // The file's bytes equal the image's, with the first difference named when they do not.
  void ExpectFile(const std::string& name, const CellFileImage& image) const;
  // The names in the folder (not in its subfolders), sorted.
  std::vector<std::string> Entries() const;
  void RemoveOutputs() const;

  std::string executable_;
  TempDir dir_;

 private:
  std::map<std::string, std::string> placeholders_;
};
