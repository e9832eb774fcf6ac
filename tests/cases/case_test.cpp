// The case folders: every tests/cases/PROGRAM/CASE holding a `script` is one test named CASE,
// run under each host in a fresh folder set up as its `files` says, with the transcript
// compared exactly and the folder's contents checked afterwards (README.md).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/cases/case_files.h"
#include "tests/support/script_test.h"

namespace {

namespace fs = std::filesystem;

struct Case {
  std::string program;
  std::string name;
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.program << "/" << c.name; }

const fs::path kCases = CELL_CASES;

std::string Executable(const std::string& program) {
  if (program == "celleditor") return CELL_EDITOR;
  if (program == "converter") return CELL_DATA_CONVERTER;
  if (program == "interpolator") return CELL_INTERPOLATOR;
  if (program == "nameimporter") return CELL_NAME_IMPORTER;
  if (program == "recteditor") return RECT_EDITOR;
  return {};
}

// The program's case folders in name order; its `inputs` folder holds no script.
std::vector<Case> CasesOf(const std::string& program) {
  std::vector<Case> cases;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(kCases / program, error)) {
    if (fs::exists(entry.path() / "script")) {
      cases.push_back({program, entry.path().filename().string()});
    }
  }
  std::sort(cases.begin(), cases.end(),
            [](const Case& a, const Case& b) { return a.name < b.name; });
  return cases;
}

std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The lines of a `files` list, split into words; blank lines and comments left out.
struct FileLine {
  int number;
  std::vector<std::string> words;
};

std::vector<FileLine> ReadFileList(const fs::path& path) {
  std::vector<FileLine> lines;
  std::istringstream in(ReadBytes(path));
  int number = 0;
  for (std::string line; std::getline(in, line);) {
    ++number;
    std::istringstream words(line);
    FileLine parsed{number, {}};
    for (std::string word; words >> word;) parsed.words.push_back(word);
    if (!parsed.words.empty() && !parsed.words[0].starts_with("#")) lines.push_back(parsed);
  }
  return lines;
}

// The folder's files and folders at any depth, as paths relative to it.
std::set<std::string> Tree(const fs::path& root) {
  std::set<std::string> names;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    names.insert(entry.path().lexically_relative(root).generic_string());
  }
  return names;
}

// A name with the folders it lies in.
void AddWithParents(std::set<std::string>& names, const std::string& name) {
  for (fs::path path = name; !path.empty(); path = path.parent_path()) {
    names.insert(path.generic_string());
  }
}

void ExpectBytes(const std::string& name, const std::string& actual, const std::string& expected) {
  if (expected.size() == CellFileImage::kSize) {
    ExpectSameFile(name, actual, expected);
  } else {
    EXPECT_EQ(actual, expected) << name;
  }
}

class CaseTest : public ScriptTest, public testing::WithParamInterface<Case> {
 protected:
  CaseTest() : ScriptTest({}) { executable_ = Executable(GetParam().program); }

  fs::path Folder() const { return kCases / GetParam().program / GetParam().name; }

  // Empties the test's folder and puts the case's input files into it. The names of what
  // was set up go to `inputs` with their bytes, the expected outputs to `outputs`.
  bool SetUpFolder(std::map<std::string, std::string>& inputs,
                   std::map<std::string, std::string>& outputs) const {
    for (const auto& entry : fs::directory_iterator(dir_.path())) fs::remove_all(entry.path());
    const fs::path list = Folder() / "files";
    if (!fs::exists(list)) return true;
    for (const FileLine& line : ReadFileList(list)) {
      const std::vector<std::string>& w = line.words;
      const auto made = [&](const std::string& name) -> std::optional<std::string> {
        std::optional<std::string> bytes = CaseFile(name);
        if (!bytes) ADD_FAILURE() << "files:" << line.number << ": no file named " << name;
        return bytes;
      };
      if (w[0] == "copy" && w.size() == 2) {
        const fs::path from = kCases / GetParam().program / "inputs" / w[1];
        if (!fs::is_regular_file(from)) {
          ADD_FAILURE() << "files:" << line.number << ": no input " << from;
          return false;
        }
        inputs[w[1]] = ReadBytes(from);
        Write(w[1], inputs[w[1]]);
      } else if (w[0] == "make" && w.size() == 3) {
        const std::optional<std::string> bytes = made(w[2]);
        if (!bytes) return false;
        inputs[w[1]] = *bytes;
        Write(w[1], *bytes);
      } else if (w[0] == "folder" && w.size() == 2) {
        fs::create_directories(dir_.path() / w[1]);
        inputs[w[1]];  // a folder: no bytes to compare
      } else if (w[0] == "output" && w.size() == 3) {
        const std::optional<std::string> bytes = made(w[2]);
        if (!bytes) return false;
        outputs[w[1]] = *bytes;
      } else {
        ADD_FAILURE() << "files:" << line.number << ": not understood";
        return false;
      }
    }
    return true;
  }

  // Afterwards the folder holds the inputs, unchanged, and the outputs, and nothing else.
  void ExpectFolder(const std::map<std::string, std::string>& inputs,
                    const std::map<std::string, std::string>& outputs) const {
    std::set<std::string> expected;
    for (const auto& [name, bytes] : inputs) AddWithParents(expected, name);
    for (const auto& [name, bytes] : outputs) AddWithParents(expected, name);
    EXPECT_EQ(Tree(dir_.path()), expected);
    for (const auto& [name, bytes] : inputs) {
      if (!outputs.contains(name) && fs::is_regular_file(dir_.path() / name)) {
        ExpectBytes(name, dir_.Read(name), bytes);
      }
    }
    for (const auto& [name, bytes] : outputs) {
      if (fs::is_regular_file(dir_.path() / name)) ExpectBytes(name, dir_.Read(name), bytes);
    }
  }
};

TEST_P(CaseTest, GivesItsTranscriptUnderEachHost) {
  SCOPED_TRACE(Folder().string());
  ASSERT_FALSE(executable_.empty()) << "no program " << GetParam().program;
  const std::string script = ReadBytes(Folder() / "script");
  ASSERT_TRUE(fs::exists(Folder() / "transcript"));
  const std::string transcript = ReadBytes(Folder() / "transcript");
  for (const std::string& host : TestHosts()) {
    SCOPED_TRACE(host);
    std::map<std::string, std::string> inputs, outputs;
    ASSERT_TRUE(SetUpFolder(inputs, outputs));
    RunOptions options;
    options.host = host;
    RunOn(options, script, transcript);
    ExpectFolder(inputs, outputs);
  }
}

std::string CaseName(const testing::TestParamInfo<Case>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(celleditor, CaseTest, testing::ValuesIn(CasesOf("celleditor")), CaseName);
INSTANTIATE_TEST_SUITE_P(converter, CaseTest, testing::ValuesIn(CasesOf("converter")), CaseName);
INSTANTIATE_TEST_SUITE_P(interpolator, CaseTest, testing::ValuesIn(CasesOf("interpolator")),
                         CaseName);
INSTANTIATE_TEST_SUITE_P(nameimporter, CaseTest, testing::ValuesIn(CasesOf("nameimporter")),
                         CaseName);
INSTANTIATE_TEST_SUITE_P(recteditor, CaseTest, testing::ValuesIn(CasesOf("recteditor")), CaseName);

}  // namespace
