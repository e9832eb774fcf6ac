// CellDataConverter run as a program under the script host: every prompt, message and
// outcome, and the written file byte for byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <filesystem>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "converter/old_layout.h"
#include "tests/support/file_images.h"
#include "tests/support/script_test.h"

namespace converter {
namespace {

const char kOpenLine[] =
    R"T(filedialog owner=none title="ファイルを開く" filter="データ(*.mxb)|*.mxb|旧データ(*.dat)|*.dat|すべて(*.*)|*.*" mustexist=1 -> )T";

// Code page 932 bytes of 歩き.
const std::string kAruki = "\x95\xE0\x82\xAB";

// 2 rects and 3 cells with values in every kind of field; with names when asked.
OldFileImage SmallOldFile(bool names) {
  OldFileImage image;
  image.Header(static_cast<int32_t>(0xDEADBEEF), 2, 3, names ? 0x80000001u : 0x80000000u);
  if (names) image.Names({{0, "Stand"}, {2, kAruki}, {1023, std::string(63, 'z')}});
  image.Rect(0, 1, 2, 30, 40).Rect(11, -5, -6, 700, 800);
  OldFileImage::Cell first;
  first.hits[0][0] = 1;
  first.hits[0][3] = 4;
  first.hits[1][1] = -20;
  first.hits[2][2] = 300;
  first.parts[0] = {1, -10, 20, 1, 2.5, 0.0, ~uint64_t{0}};
  first.parts[7] = {
      0, 0, 0, static_cast<int32_t>(0xFFFFFFFF), -0.0, std::numeric_limits<double>::quiet_NaN(), 0};
  OldFileImage::Cell second;
  second.parts[3] = {1, 5, 6, 2, 1e300, 0.1, 12345};
  image.AddCell(first).AddCell(second).AddCell(OldFileImage::Cell{});
  return image;
}

// What SmallOldFile becomes, assembled field by field.
CellFileImage SmallExpected(bool names) {
  CellFileImage expected;
  expected.BlankScales();
  if (names) expected.Name(0, "Stand").Name(2, kAruki).Name(1023, std::string(63, 'z'));
  expected.Rect(0, 0, 1, 2, 30, 40, 0, 0).Rect(1, 11, -5, -6, 700, 800, 0, 0);
  expected.Layer(0, 0, {1, -10, 20, 1, 2.5f, 1.0f, 0});
  expected.Layer(0, 7, {0, 0, 0, -1, 1.0f, 1.0f, 0});
  expected.Hit(0, 0, 0, 1, 0, 0, 4).Hit(0, 1, 0, 0, -20, 0, 0).Hit(0, 2, 0, 0, 0, 300, 0);
  expected.Layer(1, 3, {1, 5, 6, 2, INFINITY, 0.1f, 0});
  return expected;
}

class ConverterScriptTest : public ScriptTest {
 protected:
  // $OPEN stands for the open dialog's line up to its answer.
  ConverterScriptTest() : ScriptTest(CELL_DATA_CONVERTER) { SetPlaceholder("$OPEN ", kOpenLine); }
};

struct Conversion {
  const char* label;
  std::string old;       // the older file
  std::string report;    // the report's text as transcribed
  std::string expected;  // the written file
};

void PrintTo(const Conversion& c, std::ostream* out) { *out << c.label; }

class ConverterConversionTest : public ConverterScriptTest,
                                public testing::WithParamInterface<Conversion> {};

TEST_P(ConverterConversionTest, ReportsAndWritesTheConvertedFileUnderEitherHost) {
  dir_.Write("old.dat", GetParam().old);
  for (const std::string& host : TestHosts()) {
    SCOPED_TRACE(host);
    RunOptions options;
    options.host = host;
    RunOn(options, "file $DIR/old.dat\nreply ok\nfile $DIR/out\n",
          R"T($OPEN "$DIR/old.dat"
msgbox owner=none caption="LoadFile()" buttons=ok text=")T" +
              GetParam().report + R"T(" -> ok
filedialog owner=none title="保存" filter="データ(*.mxb)|*.mxb|すべて(*.*)|*.*" mustexist=0 -> "$DIR/out"
exit 0
)T");
    EXPECT_EQ(Entries(), (std::vector<std::string>{"old.dat", "out.mxb"}));
    const std::string output = dir_.Read("out.mxb");
    ASSERT_EQ(output.size(), CellFileImage::kSize);
    EXPECT_TRUE(output == GetParam().expected);
  }
}

std::string FullTables() {
  OldFileImage image;
  image.Header(0, 1024, 1024, 0);
  for (int k = 0; k < 1024; ++k) image.Rect(k % 12, k, 0, 0, k == 1023 ? 99 : 0);
  OldFileImage::Cell cell;
  for (int k = 0; k < 1024; ++k) {
    cell.parts[0].rect = k;
    cell.hits[2][0] = k == 1023 ? 7 : 0;
    image.AddCell(cell);
  }
  return image.bytes();
}

std::string FullTablesExpected() {
  CellFileImage expected;
  expected.BlankScales();
  for (int k = 0; k < 1024; ++k) {
    expected.Rect(k, k % 12, k, 0, 0, k == 1023 ? 99 : 0, 0, 0);
    expected.Layer(k, 0, {k, 0, 0, 0, 1.0f, 1.0f, 0});
  }
  expected.Hit(1023, 2, 0, 7, 0, 0, 0);
  return expected.bytes();
}

INSTANTIATE_TEST_SUITE_P(
    Files, ConverterConversionTest,
    testing::Values(
        Conversion{"NoNames", SmallOldFile(false).Raw("bytes after the last cell").bytes(),
                   R"T(読み込みが正常に終了\nrect:2 cell:3\ntotal 1160 bytes\n)T",
                   SmallExpected(false).bytes()},
        Conversion{"WithNames", SmallOldFile(true).bytes(),
                   R"T(読み込みが正常に終了（ヘッダ有り）\nrect:2 cell:3\ntotal 66696 bytes\n)T",
                   SmallExpected(true).bytes()},
        Conversion{"CountsZero", OldFileImage().Header(7, 0, 0, 0).bytes(),
                   R"T(読み込みが正常に終了\nrect:0 cell:0\ntotal 16 bytes\n)T",
                   CellFileImage().BlankScales().bytes()},
        Conversion{"CountsZeroWithNames", OldFileImage().Header(7, 0, 0, 1).Names({}).bytes(),
                   R"T(読み込みが正常に終了（ヘッダ有り）\nrect:0 cell:0\ntotal 65552 bytes\n)T",
                   CellFileImage().BlankScales().bytes()},
        Conversion{"FullTables", FullTables(),
                   R"T(読み込みが正常に終了\nrect:1024 cell:1024\ntotal 397328 bytes\n)T",
                   FullTablesExpected()}),
    [](const testing::TestParamInfo<Conversion>& info) { return std::string(info.param.label); });

// Every way of ending without a file.
struct NoOutput {
  const char* label;
  std::string old;  // written as old.dat unless empty
  const char* script;
  const char* transcript;
};

void PrintTo(const NoOutput& c, std::ostream* out) { *out << c.label; }

class ConverterNoOutputTest : public ConverterScriptTest,
                              public testing::WithParamInterface<NoOutput> {};

TEST_P(ConverterNoOutputTest, WritesNothingUnderEitherHost) {
  if (!GetParam().old.empty()) dir_.Write("old.dat", GetParam().old);
  std::filesystem::create_directory(dir_.path() / "folder.dat");
  const std::vector<std::string> before = Entries();
  for (const std::string& host : TestHosts()) {
    SCOPED_TRACE(host);
    RunOptions options;
    options.host = host;
    RunOn(options, GetParam().script, GetParam().transcript);
    EXPECT_EQ(Entries(), before);
  }
}

const std::string kNamed = SmallOldFile(true).bytes();

INSTANTIATE_TEST_SUITE_P(
    Paths, ConverterNoOutputTest,
    testing::Values(
        NoOutput{"OpenCancelled", "", "file cancel\n", R"T($OPEN cancel
exit 0
)T"},
        NoOutput{"OpenUnanswered", "", "", R"T($OPEN cancel (unanswered)
exit 0
)T"},
        NoOutput{"FileMissing", "", "file $DIR/missing.dat\nreply ok\n",
                 R"T($OPEN "$DIR/missing.dat"
msgbox owner=none caption="LoadFile()" buttons=ok text="ﾌｧｲﾙが開けなかった" -> ok
exit 0
)T"},
        NoOutput{"FileIsAFolder", "", "file $DIR/folder.dat\nreply ok\n",
                 R"T($OPEN "$DIR/folder.dat"
msgbox owner=none caption="LoadFile()" buttons=ok text="ﾌｧｲﾙが開けなかった" -> ok
exit 0
)T"},
        NoOutput{"HeaderShort", kNamed.substr(0, 15), "file $DIR/old.dat\nreply ok\n",
                 R"T($OPEN "$DIR/old.dat"
msgbox owner=none caption="LoadFile()" buttons=ok text="読み込みに失敗した(1)" -> ok
exit 0
)T"},
        NoOutput{"NamesShort", kNamed.substr(0, 16 + 65535), "file $DIR/old.dat\nreply ok\n",
                 R"T($OPEN "$DIR/old.dat"
msgbox owner=none caption="LoadFile()" buttons=ok text="読み込みに失敗した(2)" -> ok
exit 0
)T"},
        NoOutput{"RectsShort", kNamed.substr(0, 16 + 65536 + 39), "file $DIR/old.dat\nreply ok\n",
                 R"T($OPEN "$DIR/old.dat"
msgbox owner=none caption="LoadFile()" buttons=ok text="読み込みに失敗した(3)" -> ok
exit 0
)T"},
        NoOutput{"FileEndsInsideTheCells", kNamed.substr(0, kNamed.size() - 1),
                 "file $DIR/old.dat\nreply ok\n",
                 R"T($OPEN "$DIR/old.dat"
msgbox owner=none caption="LoadFile()" buttons=ok text="読み込みに失敗した(4)" -> ok
exit 0
)T"},
        NoOutput{"RectCountNegative",
                 OldFileImage().Header(0, -1, 3, 1).bytes() + kNamed.substr(16),
                 "file $DIR/old.dat\nreply ok\n",
                 R"T($OPEN "$DIR/old.dat"
msgbox owner=none caption="LoadFile()" buttons=ok text="rect数またはcell数が異常です(rect:-1 cell:3)" -> ok
exit 0
)T"},
        NoOutput{"CellCountTooLarge",
                 OldFileImage().Header(0, 2, 1025, 0).bytes() + std::string(400000, '\0'),
                 "file $DIR/old.dat\nreply ok\n",
                 R"T($OPEN "$DIR/old.dat"
msgbox owner=none caption="LoadFile()" buttons=ok text="rect数またはcell数が異常です(rect:2 cell:1025)" -> ok
exit 0
)T"},
        NoOutput{"FailureUnanswered", kNamed.substr(0, 15), "file $DIR/old.dat\n",
                 R"T($OPEN "$DIR/old.dat"
msgbox owner=none caption="LoadFile()" buttons=ok text="読み込みに失敗した(1)" -> ok (unanswered)
exit 0
)T"},
        NoOutput{"SaveCancelled", kNamed, "file $DIR/old.dat\nreply ok\nfile cancel\n",
                 R"T($OPEN "$DIR/old.dat"
msgbox owner=none caption="LoadFile()" buttons=ok text="読み込みが正常に終了（ヘッダ有り）\nrect:2 cell:3\ntotal 66696 bytes\n" -> ok
filedialog owner=none title="保存" filter="データ(*.mxb)|*.mxb|すべて(*.*)|*.*" mustexist=0 -> cancel
exit 0
)T"},
        NoOutput{"ReportAndSaveUnanswered", kNamed, "file $DIR/old.dat\n",
                 R"T($OPEN "$DIR/old.dat"
msgbox owner=none caption="LoadFile()" buttons=ok text="読み込みが正常に終了（ヘッダ有り）\nrect:2 cell:3\ntotal 66696 bytes\n" -> ok (unanswered)
filedialog owner=none title="保存" filter="データ(*.mxb)|*.mxb|すべて(*.*)|*.*" mustexist=0 -> cancel (unanswered)
exit 0
)T"},
        NoOutput{"SaveIntoAMissingFolder", kNamed,
                 "file $DIR/old.dat\nreply ok\nfile $DIR/nowhere/out.mxb\nreply ok\n",
                 R"T($OPEN "$DIR/old.dat"
msgbox owner=none caption="LoadFile()" buttons=ok text="読み込みが正常に終了（ヘッダ有り）\nrect:2 cell:3\ntotal 66696 bytes\n" -> ok
filedialog owner=none title="保存" filter="データ(*.mxb)|*.mxb|すべて(*.*)|*.*" mustexist=0 -> "$DIR/nowhere/out.mxb"
msgbox owner=none caption="保存に失敗" buttons=ok text="ファイルオープンに失敗" -> ok
exit 0
)T"}),
    [](const testing::TestParamInfo<NoOutput>& info) { return std::string(info.param.label); });

// A write that fails part way (the disk full after `limit` bytes).
struct WriteFailure {
  uint64_t limit;
  const char* message;
};

void PrintTo(const WriteFailure& c, std::ostream* out) { *out << c.message; }

class ConverterWriteFailureTest : public ConverterScriptTest,
                                  public testing::WithParamInterface<WriteFailure> {};

TEST_P(ConverterWriteFailureTest, ShowsTheMessageOfTheFailedBlock) {
  dir_.Write("old.dat", SmallOldFile(false).bytes());
  if (!CanLimitFileSize()) GTEST_SKIP() << "this system cannot limit a program's file sizes";
  RunOptions options;
  options.fileSizeLimit = GetParam().limit;
  RunOn(options, "file $DIR/old.dat\nreply ok\nfile $DIR/out.mxb\nreply ok\n",
        R"T($OPEN "$DIR/old.dat"
msgbox owner=none caption="LoadFile()" buttons=ok text="読み込みが正常に終了\nrect:2 cell:3\ntotal 1160 bytes\n" -> ok
filedialog owner=none title="保存" filter="データ(*.mxb)|*.mxb|すべて(*.*)|*.*" mustexist=0 -> "$DIR/out.mxb"
msgbox owner=none caption="保存に失敗" buttons=ok text=")T" +
            std::string(GetParam().message) + R"T(" -> ok
exit 0
)T");
  EXPECT_EQ(Entries(), std::vector<std::string>{"old.dat"});
}

INSTANTIATE_TEST_SUITE_P(Blocks, ConverterWriteFailureTest,
                         testing::Values(WriteFailure{4, "書き込み失敗(2)"},
                                         WriteFailure{0x8 + 100, "書き込み失敗(3)"},
                                         WriteFailure{0x10008 + 100, "書き込み失敗(4)"},
                                         WriteFailure{0x17008 + 100, "書き込み失敗(5)"},
                                         WriteFailure{0x52008 + 100, "書き込み失敗(6)"}));

// Hostile older files through the real program: each run ends normally with the message
// the reader's outcome calls for, and a file is written only after a complete read.
TEST_F(ConverterScriptTest, HostileFilesEndNormally) {
  std::vector<std::string> files;
  const std::string good = SmallOldFile(true).bytes();
  std::mt19937 random(99);
  for (int i = 0; i < 10; ++i) files.push_back(good.substr(0, random() % (good.size() + 1)));
  files.push_back(good + std::string(2 << 20, '\x7F'));
  files.push_back(OldFileImage().Header(0, 1024, 1024, 1).bytes() + std::string(3 << 20, 'x'));
  for (int i = 0; i < 18; ++i) {
    const int32_t counts[] = {0, 1, 1024, 1025, -1, INT32_MIN, INT32_MAX, 40};
    std::string bytes = OldFileImage()
                            .Header(static_cast<int32_t>(random()), counts[random() % 8],
                                    counts[random() % 8], static_cast<uint32_t>(random()))
                            .bytes();
    bytes.resize(random() % 2 ? random() % 3000 : random() % 500000);
    for (size_t n = 16; n < bytes.size(); ++n) bytes[n] = static_cast<char>(random());
    files.push_back(bytes);
  }

  const auto message = [](const OldReadResult& r) -> std::string {
    switch (r.code) {
      case OldReadCode::Loaded:
        return "読み込みが正常に終了";
      case OldReadCode::CannotOpen:
        return "ﾌｧｲﾙが開けなかった";
      case OldReadCode::HeaderShort:
        return "読み込みに失敗した(1)";
      case OldReadCode::BadCounts:
        return "rect数またはcell数が異常です";
      case OldReadCode::NamesShort:
        return "読み込みに失敗した(2)";
      case OldReadCode::RectsShort:
        return "読み込みに失敗した(3)";
      case OldReadCode::CellsShort:
        return "読み込みに失敗した(4)";
    }
    return "?";
  };
  auto data = std::make_unique<OldData>();
  for (size_t i = 0; i < files.size(); ++i) {
    SCOPED_TRACE(i);
    dir_.Write("old.dat", files[i]);
    std::filesystem::remove(dir_.File("out.mxb"));
    const OldReadResult read = ReadOldFile(dir_.File("old.dat"), *data);
    const ProgramRun run = Run("file $DIR/old.dat\nreply ok\nfile $DIR/out.mxb\n");
    const bool loaded = read.code == OldReadCode::Loaded;
    EXPECT_EQ(run.status, loaded ? 0 : 2) << run.transcript << run.errors;  // 2: answer left
    EXPECT_NE(run.transcript.find("caption=\"LoadFile()\" buttons=ok text=\"" + message(read)),
              std::string::npos)
        << run.transcript;
    EXPECT_EQ(dir_.Exists("out.mxb"), loaded);
    if (loaded) {
      EXPECT_EQ(dir_.Read("out.mxb").size(), CellFileImage::kSize);
    }
  }
}

}  // namespace
}  // namespace converter
