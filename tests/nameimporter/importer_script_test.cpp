// CellNameImporter run as a program under the script host: the messages of a failed write,
// answers left over and hostile headers. Its other runs, every prompt, message and outcome
// under both hosts, are case folders in tests/cases/nameimporter.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "nameimporter/header_scan.h"
#include "nameimporter/importer.h"
#include "tests/cases/case_files.h"
#include "tests/support/file_images.h"
#include "tests/support/script_test.h"
#include "tests/support/temp_dir.h"

namespace nameimporter {
namespace {

class ImporterScriptTest : public ScriptTest {
 protected:
  ImporterScriptTest() : ScriptTest(CELL_NAME_IMPORTER) {}

  void SetUp() override {
    // The case folders' data file and header.
    dir_.Write("in.mxb", ImporterData());
    std::filesystem::copy_file(std::filesystem::path(CELL_CASES) / "nameimporter/inputs/names.h",
                               dir_.File("names.h"));
    inputs_ = Entries();
  }

  // Nothing was written: the folder holds the inputs and nothing else, not even a
  // temporary file.
  void ExpectNothingWritten() const { EXPECT_EQ(Entries(), inputs_); }

  std::vector<std::string> inputs_;
};

// A write that fails part way (the disk full after `limit` bytes) shows the failing
// block's message and leaves no file behind.
struct WriteFailure {
  uint64_t limit;
  const char* message;
};

void PrintTo(const WriteFailure& c, std::ostream* out) { *out << c.message; }

class ImporterWriteFailureTest : public ImporterScriptTest,
                                 public testing::WithParamInterface<WriteFailure> {};

TEST_P(ImporterWriteFailureTest, ShowsTheMessageOfTheFailedBlock) {
  if (!CanLimitFileSize()) GTEST_SKIP() << "this system cannot limit a program's file sizes";
  RunOptions options;
  options.fileSizeLimit = GetParam().limit;
  RunOn(
      options, R"(file $DIR/names.h
reply ok
reply ok
file $DIR/in.mxb
reply ok
file $DIR/out.mxb
reply ok
)",
      R"(filedialog owner=none title="cell名が定義されているヘッダーファイルを選択" filter="ヘッダーファイル(*.h)|*.h|すべて(*.*)|*.*" mustexist=1 -> "$DIR/names.h"
msgbox owner=none caption="" buttons=okcancel text="4個の定義が見つかりました" -> ok
msgbox owner=none caption="" buttons=ok text="データが入っているMXBファイルを選択してください" -> ok
filedialog owner=none title="開く" filter="データ(*.mxb)|*.mxb|すべて(*.*)|*.*" mustexist=1 -> "$DIR/in.mxb"
msgbox owner=none caption="" buttons=ok text="保存先のMXBファイルを選択してください" -> ok
filedialog owner=none title="保存" filter="データ(*.mxb)|*.mxb|すべて(*.*)|*.*" mustexist=0 -> "$DIR/out.mxb"
msgbox owner=none caption="保存に失敗" buttons=ok text=")" +
          std::string(GetParam().message) + R"(" -> ok
exit 0
)");
  ExpectNothingWritten();
}

INSTANTIATE_TEST_SUITE_P(Blocks, ImporterWriteFailureTest,
                         testing::Values(WriteFailure{4, "書き込み失敗(2)"},
                                         WriteFailure{0x8 + 100, "書き込み失敗(3)"},
                                         WriteFailure{0x10008 + 100, "書き込み失敗(4)"},
                                         WriteFailure{0x17008 + 100, "書き込み失敗(5)"},
                                         WriteFailure{0x52008 + 100, "書き込み失敗(6)"}));

TEST_F(ImporterScriptTest, AnswersLeftOverMakeTheRunFail) {
  const ProgramRun run = Run("file cancel\nreply ok\n");
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.transcript.find("\nerror "), std::string::npos) << run.transcript;
  ExpectNothingWritten();
}

// Hostile headers through the real program: cut, oversized and random ones. Each run
// ends normally with the count the scanner gives for that file, and the output carries
// the data file's tables unchanged beside well-formed names.
TEST_F(ImporterScriptTest, HostileHeadersEndNormally) {
  std::vector<std::string> headers;
  const std::string good = dir_.Read("names.h");
  for (int i = 0; i < 10; ++i) headers.push_back(good.substr(0, good.size() * i / 10 + i));
  headers.push_back("#define CELL_" + std::string(1 << 20, 'x') + " 3\n");
  headers.push_back(std::string(1 << 20, ' '));
  std::string many;
  for (int i = 0; i < 50000; ++i)
    many += "#define CELL_c" + std::to_string(i) + " " + std::to_string(i % 1500) + "\n";
  headers.push_back(many);
  std::mt19937 random(777);
  for (int i = 0; i < 17; ++i) {
    std::string text = i % 2 ? "#define CELL_" : "";
    for (size_t n = random() % 5000; n > 0; --n) {
      text += random() % 3 ? "#define CELL_ 0123456789-+\n\x95\xE0"[random() % 26]
                           : static_cast<char>(random());
    }
    headers.push_back(text);
  }

  for (size_t i = 0; i < headers.size(); ++i) {
    SCOPED_TRACE(i);
    dir_.Write("hostile.h", headers[i]);
    std::filesystem::remove(dir_.File("out.mxb"));
    HeaderFile file = OpenHeaderFile(dir_.File("hostile.h"));
    ASSERT_TRUE(file);
    CellNameTable names{};
    const int count = ScanDefinitions(file.get(), names);

    const ProgramRun run = Run(R"(file $DIR/hostile.h
reply ok
reply ok
file $DIR/in.mxb
reply ok
file $DIR/out.mxb
)");
    ASSERT_EQ(run.status, 0) << run.transcript << run.errors;
    EXPECT_NE(run.transcript.find("text=\"" + std::to_string(count) +
                                  "個の定義が見つかりました\" -> ok\n"),
              std::string::npos)
        << run.transcript;
    EXPECT_TRUE(run.transcript.ends_with(Fill(R"(mustexist=0 -> "$DIR/out.mxb"
exit 0
)")));
    const std::string output = dir_.Read("out.mxb");
    ASSERT_EQ(output.size(), CellFileImage::kSize);
    EXPECT_TRUE(output.compare(CellFileImage::kRects, std::string::npos, ImporterData(),
                               CellFileImage::kRects) == 0);
    EXPECT_TRUE(output.compare(CellFileImage::kNames, 0x10000,
                               std::string(reinterpret_cast<const char*>(names.data()), 0x10000)) ==
                0);
  }
}

}  // namespace
}  // namespace nameimporter
