// CellNameImporter run as a program under the script host: every prompt, message and
// outcome, and the written file byte for byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "nameimporter/header_scan.h"
#include "nameimporter/importer.h"
#include "tests/support/file_images.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace nameimporter {
namespace {

// Code page 932 bytes of 歩き.
const std::string kAruki = "\x95\xE0\x82\xAB";

class ImporterScriptTest : public testing::Test {
 protected:
  void SetUp() override {
    // A data file with content everywhere and names of its own, which must not survive.
    input_.Pattern(91).Name(5, "oldfive").Name(6, "oldsix").Name(1023, "oldlast");
    std::string data = input_.bytes();
    PutWord(data, 0, 0x99);  // the first word is not looked at
    dir_.Write("in.mxb", data);
    dir_.Write("names.h", "#define CELL_Stand 0\n#define CELL_a 5\n#define CELL_" + kAruki +
                              " 12\n#define CELL_far 2000\n#define CELL_" + std::string(70, 'L') +
                              " 1023\n");
    inputs_ = Entries();
  }

  // Runs the program with $DIR in the script standing for the temporary folder.
  ProgramRun Run(const std::string& script, const RunOptions& options = {}) {
    return RunScripted(CELL_NAME_IMPORTER, Dir(script), options);
  }
  std::string Dir(const std::string& text) const {
    return ReplaceAll(text, "$DIR", dir_.path().string());
  }

  std::vector<std::string> Entries() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir_.path())) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }
  // Nothing was written: the folder holds the inputs and nothing else, not even a
  // temporary file.
  void ExpectNothingWritten() const { EXPECT_EQ(Entries(), inputs_); }

  // What the output must be: the data file's tables, the header's names only.
  std::string ExpectedOutput() const {
    CellFileImage expected;
    expected.Pattern(91)
        .Name(0, "Stand")
        .Name(5, "a")
        .Name(12, kAruki)
        .Name(1023, std::string(63, 'L'));
    return expected.bytes();
  }

  TempDir dir_;
  CellFileImage input_;
  std::vector<std::string> inputs_;
};

TEST_F(ImporterScriptTest, ImportsTheHeaderNamesIntoACopyOfTheDataFileUnderEitherHost) {
  for (const char* host : kHosts) {
    SCOPED_TRACE(host);
    std::filesystem::remove(dir_.path() / "out.mxb");
    RunOptions options;
    options.host = host;
    const ProgramRun run = Run(R"(file $DIR/names.h
reply ok
reply ok
file $DIR/in.mxb
reply ok
file $DIR/out
)",
                               options);
    EXPECT_EQ(
        run.transcript,
        Dir(R"(filedialog owner=none title="cell名が定義されているヘッダーファイルを選択" filter="ヘッダーファイル(*.h)|*.h|すべて(*.*)|*.*" mustexist=1 -> "$DIR/names.h"
msgbox owner=none caption="" buttons=okcancel text="4個の定義が見つかりました" -> ok
msgbox owner=none caption="" buttons=ok text="データが入っているMXBファイルを選択してください" -> ok
filedialog owner=none title="開く" filter="データ(*.mxb)|*.mxb|すべて(*.*)|*.*" mustexist=1 -> "$DIR/in.mxb"
msgbox owner=none caption="" buttons=ok text="保存先のMXBファイルを選択してください" -> ok
filedialog owner=none title="保存" filter="データ(*.mxb)|*.mxb|すべて(*.*)|*.*" mustexist=0 -> "$DIR/out"
exit 0
)"));
    EXPECT_EQ(run.status, 0);
    EXPECT_FALSE(dir_.Exists("out"));
    const std::string output = dir_.Read("out.mxb");
    ASSERT_EQ(output.size(), CellFileImage::kSize);
    EXPECT_TRUE(output == ExpectedOutput());
  }
}

TEST_F(ImporterScriptTest, HeaderWithoutDefinitionsGivesAnEmptyNamesBlock) {
  dir_.Write("guard.h", "#ifndef CELLS_H\n#define CELL_a 5\n");
  inputs_ = Entries();
  const ProgramRun run = Run(R"(file $DIR/guard.h
reply ok
reply ok
file $DIR/in.mxb
reply ok
file $DIR/out.MXB
)");
  EXPECT_EQ(
      run.transcript,
      Dir(R"(filedialog owner=none title="cell名が定義されているヘッダーファイルを選択" filter="ヘッダーファイル(*.h)|*.h|すべて(*.*)|*.*" mustexist=1 -> "$DIR/guard.h"
msgbox owner=none caption="" buttons=okcancel text="0個の定義が見つかりました" -> ok
msgbox owner=none caption="" buttons=ok text="データが入っているMXBファイルを選択してください" -> ok
filedialog owner=none title="開く" filter="データ(*.mxb)|*.mxb|すべて(*.*)|*.*" mustexist=1 -> "$DIR/in.mxb"
msgbox owner=none caption="" buttons=ok text="保存先のMXBファイルを選択してください" -> ok
filedialog owner=none title="保存" filter="データ(*.mxb)|*.mxb|すべて(*.*)|*.*" mustexist=0 -> "$DIR/out.MXB"
exit 0
)"));
  EXPECT_EQ(run.status, 0);
  EXPECT_TRUE(dir_.Read("out.MXB") == CellFileImage().Pattern(91).bytes());
}

// Every way of ending before the save: nothing is written.
struct EarlyEnd {
  const char* label;
  const char* script;
  const char* transcript;
};

void PrintTo(const EarlyEnd& c, std::ostream* out) { *out << c.label; }

class ImporterEarlyEndTest : public ImporterScriptTest,
                             public testing::WithParamInterface<EarlyEnd> {
 protected:
  void SetUp() override {
    ImporterScriptTest::SetUp();
    std::string shortFile = input_.bytes();
    shortFile.pop_back();
    dir_.Write("short.mxb", shortFile);
    CellFileImage newer = input_;
    dir_.Write("v701.mxb", newer.Version(701).bytes());
    std::filesystem::create_directory(dir_.path() / "folder.h");
    inputs_ = Entries();
  }
};

TEST_P(ImporterEarlyEndTest, WritesNothingUnderEitherHost) {
  for (const char* host : kHosts) {
    SCOPED_TRACE(host);
    RunOptions options;
    options.host = host;
    const ProgramRun run = Run(GetParam().script, options);
    EXPECT_EQ(run.transcript, Dir(GetParam().transcript));
    EXPECT_EQ(run.status, 0);
    ExpectNothingWritten();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Paths, ImporterEarlyEndTest,
    testing::Values(
        EarlyEnd{
            "HeaderDialogCancelled", "file cancel\n",
            R"(filedialog owner=none title="cell名が定義されているヘッダーファイルを選択" filter="ヘッダーファイル(*.h)|*.h|すべて(*.*)|*.*" mustexist=1 -> cancel
exit 0
)"},
        EarlyEnd{
            "HeaderDialogUnanswered", "",
            R"(filedialog owner=none title="cell名が定義されているヘッダーファイルを選択" filter="ヘッダーファイル(*.h)|*.h|すべて(*.*)|*.*" mustexist=1 -> cancel (unanswered)
exit 0
)"},
        EarlyEnd{
            "HeaderMissing", "file $DIR/missing.h\nreply ok\n",
            R"(filedialog owner=none title="cell名が定義されているヘッダーファイルを選択" filter="ヘッダーファイル(*.h)|*.h|すべて(*.*)|*.*" mustexist=1 -> "$DIR/missing.h"
msgbox owner=none caption="エラー" buttons=ok text="ファイルが開けなかった" -> ok
exit 0
)"},
        EarlyEnd{
            "HeaderIsAFolder", "file $DIR/folder.h\nreply ok\n",
            R"(filedialog owner=none title="cell名が定義されているヘッダーファイルを選択" filter="ヘッダーファイル(*.h)|*.h|すべて(*.*)|*.*" mustexist=1 -> "$DIR/folder.h"
msgbox owner=none caption="エラー" buttons=ok text="ファイルが開けなかった" -> ok
exit 0
)"},
        EarlyEnd{
            "CountCancelled", "file $DIR/names.h\nreply cancel\n",
            R"(filedialog owner=none title="cell名が定義されているヘッダーファイルを選択" filter="ヘッダーファイル(*.h)|*.h|すべて(*.*)|*.*" mustexist=1 -> "$DIR/names.h"
msgbox owner=none caption="" buttons=okcancel text="4個の定義が見つかりました" -> cancel
exit 0
)"},
        EarlyEnd{
            "CountUnanswered", "file $DIR/names.h\n",
            R"(filedialog owner=none title="cell名が定義されているヘッダーファイルを選択" filter="ヘッダーファイル(*.h)|*.h|すべて(*.*)|*.*" mustexist=1 -> "$DIR/names.h"
msgbox owner=none caption="" buttons=okcancel text="4個の定義が見つかりました" -> cancel (unanswered)
exit 0
)"},
        EarlyEnd{
            "DataMessageAndDialogUnanswered", "file $DIR/names.h\nreply ok\n",
            R"(filedialog owner=none title="cell名が定義されているヘッダーファイルを選択" filter="ヘッダーファイル(*.h)|*.h|すべて(*.*)|*.*" mustexist=1 -> "$DIR/names.h"
msgbox owner=none caption="" buttons=okcancel text="4個の定義が見つかりました" -> ok
msgbox owner=none caption="" buttons=ok text="データが入っているMXBファイルを選択してください" -> ok (unanswered)
filedialog owner=none title="開く" filter="データ(*.mxb)|*.mxb|すべて(*.*)|*.*" mustexist=1 -> cancel (unanswered)
exit 0
)"},
        EarlyEnd{
            "DataDialogCancelled", "file $DIR/names.h\nreply ok\nreply ok\nfile cancel\n",
            R"(filedialog owner=none title="cell名が定義されているヘッダーファイルを選択" filter="ヘッダーファイル(*.h)|*.h|すべて(*.*)|*.*" mustexist=1 -> "$DIR/names.h"
msgbox owner=none caption="" buttons=okcancel text="4個の定義が見つかりました" -> ok
msgbox owner=none caption="" buttons=ok text="データが入っているMXBファイルを選択してください" -> ok
filedialog owner=none title="開く" filter="データ(*.mxb)|*.mxb|すべて(*.*)|*.*" mustexist=1 -> cancel
exit 0
)"},
        EarlyEnd{
            "DataFileShort",
            "file $DIR/names.h\nreply ok\nreply ok\nfile $DIR/short.mxb\nreply ok\n",
            R"(filedialog owner=none title="cell名が定義されているヘッダーファイルを選択" filter="ヘッダーファイル(*.h)|*.h|すべて(*.*)|*.*" mustexist=1 -> "$DIR/names.h"
msgbox owner=none caption="" buttons=okcancel text="4個の定義が見つかりました" -> ok
msgbox owner=none caption="" buttons=ok text="データが入っているMXBファイルを選択してください" -> ok
filedialog owner=none title="開く" filter="データ(*.mxb)|*.mxb|すべて(*.*)|*.*" mustexist=1 -> "$DIR/short.mxb"
msgbox owner=none caption="" buttons=ok text="読込に失敗しました" -> ok
exit 0
)"},
        EarlyEnd{
            "DataFileVersion701",
            "file $DIR/names.h\nreply ok\nreply ok\nfile $DIR/v701.mxb\nreply ok\n",
            R"(filedialog owner=none title="cell名が定義されているヘッダーファイルを選択" filter="ヘッダーファイル(*.h)|*.h|すべて(*.*)|*.*" mustexist=1 -> "$DIR/names.h"
msgbox owner=none caption="" buttons=okcancel text="4個の定義が見つかりました" -> ok
msgbox owner=none caption="" buttons=ok text="データが入っているMXBファイルを選択してください" -> ok
filedialog owner=none title="開く" filter="データ(*.mxb)|*.mxb|すべて(*.*)|*.*" mustexist=1 -> "$DIR/v701.mxb"
msgbox owner=none caption="" buttons=ok text="読込に失敗しました" -> ok
exit 0
)"},
        EarlyEnd{
            "SaveCancelled",
            "file $DIR/names.h\nreply ok\nreply ok\nfile $DIR/in.mxb\nreply ok\nfile cancel\n",
            R"(filedialog owner=none title="cell名が定義されているヘッダーファイルを選択" filter="ヘッダーファイル(*.h)|*.h|すべて(*.*)|*.*" mustexist=1 -> "$DIR/names.h"
msgbox owner=none caption="" buttons=okcancel text="4個の定義が見つかりました" -> ok
msgbox owner=none caption="" buttons=ok text="データが入っているMXBファイルを選択してください" -> ok
filedialog owner=none title="開く" filter="データ(*.mxb)|*.mxb|すべて(*.*)|*.*" mustexist=1 -> "$DIR/in.mxb"
msgbox owner=none caption="" buttons=ok text="保存先のMXBファイルを選択してください" -> ok
filedialog owner=none title="保存" filter="データ(*.mxb)|*.mxb|すべて(*.*)|*.*" mustexist=0 -> cancel
exit 0
)"},
        EarlyEnd{
            "SaveIntoAMissingFolder",
            "file $DIR/names.h\nreply ok\nreply ok\nfile $DIR/in.mxb\nreply ok\n"
            "file $DIR/nowhere/out.mxb\nreply ok\n",
            R"(filedialog owner=none title="cell名が定義されているヘッダーファイルを選択" filter="ヘッダーファイル(*.h)|*.h|すべて(*.*)|*.*" mustexist=1 -> "$DIR/names.h"
msgbox owner=none caption="" buttons=okcancel text="4個の定義が見つかりました" -> ok
msgbox owner=none caption="" buttons=ok text="データが入っているMXBファイルを選択してください" -> ok
filedialog owner=none title="開く" filter="データ(*.mxb)|*.mxb|すべて(*.*)|*.*" mustexist=1 -> "$DIR/in.mxb"
msgbox owner=none caption="" buttons=ok text="保存先のMXBファイルを選択してください" -> ok
filedialog owner=none title="保存" filter="データ(*.mxb)|*.mxb|すべて(*.*)|*.*" mustexist=0 -> "$DIR/nowhere/out.mxb"
msgbox owner=none caption="保存に失敗" buttons=ok text="ファイルオープンに失敗" -> ok
exit 0
)"}),
    [](const testing::TestParamInfo<EarlyEnd>& info) { return std::string(info.param.label); });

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
  RunOptions options;
  options.fileSizeLimit = GetParam().limit;
  const ProgramRun run = Run(R"(file $DIR/names.h
reply ok
reply ok
file $DIR/in.mxb
reply ok
file $DIR/out.mxb
reply ok
)",
                             options);
  EXPECT_EQ(
      run.transcript,
      Dir(R"(filedialog owner=none title="cell名が定義されているヘッダーファイルを選択" filter="ヘッダーファイル(*.h)|*.h|すべて(*.*)|*.*" mustexist=1 -> "$DIR/names.h"
msgbox owner=none caption="" buttons=okcancel text="4個の定義が見つかりました" -> ok
msgbox owner=none caption="" buttons=ok text="データが入っているMXBファイルを選択してください" -> ok
filedialog owner=none title="開く" filter="データ(*.mxb)|*.mxb|すべて(*.*)|*.*" mustexist=1 -> "$DIR/in.mxb"
msgbox owner=none caption="" buttons=ok text="保存先のMXBファイルを選択してください" -> ok
filedialog owner=none title="保存" filter="データ(*.mxb)|*.mxb|すべて(*.*)|*.*" mustexist=0 -> "$DIR/out.mxb"
msgbox owner=none caption="保存に失敗" buttons=ok text=")" +
          std::string(GetParam().message) + R"(" -> ok
exit 0
)"));
  EXPECT_EQ(run.status, 0);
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
    EXPECT_TRUE(run.transcript.ends_with(Dir(R"(mustexist=0 -> "$DIR/out.mxb"
exit 0
)")));
    const std::string output = dir_.Read("out.mxb");
    ASSERT_EQ(output.size(), CellFileImage::kSize);
    EXPECT_TRUE(output.compare(CellFileImage::kRects, std::string::npos, input_.bytes(),
                               CellFileImage::kRects) == 0);
    EXPECT_TRUE(output.compare(CellFileImage::kNames, 0x10000,
                               std::string(reinterpret_cast<const char*>(names.data()), 0x10000)) ==
                0);
  }
}

}  // namespace
}  // namespace nameimporter
