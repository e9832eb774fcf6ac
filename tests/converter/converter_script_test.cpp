// CellDataConverter run as a program: the runs whose scripts or expectations are computed (a
// write cut short at each block, hostile files made per run). The runs with a fixed script,
// transcript and files are case folders in tests/cases/converter.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "converter/old_layout.h"
#include "tests/cases/case_files.h"
#include "tests/support/file_images.h"
#include "tests/support/script_test.h"

namespace converter {
namespace {

const char kOpenLine[] =
    R"T(filedialog owner=none title="ファイルを開く" filter="データ(*.mxb)|*.mxb|旧データ(*.dat)|*.dat|すべて(*.*)|*.*" mustexist=1 -> )T";

class ConverterScriptTest : public ScriptTest {
 protected:
  // $OPEN stands for the open dialog's line up to its answer.
  ConverterScriptTest() : ScriptTest(CELL_DATA_CONVERTER) { SetPlaceholder("$OPEN ", kOpenLine); }
};

// A write that fails part way (the disk full after `limit` bytes).
struct WriteFailure {
  uint64_t limit;
  const char* message;
};

void PrintTo(const WriteFailure& c, std::ostream* out) { *out << c.message; }

class ConverterWriteFailureTest : public ConverterScriptTest,
                                  public testing::WithParamInterface<WriteFailure> {};

TEST_P(ConverterWriteFailureTest, ShowsTheMessageOfTheFailedBlock) {
  dir_.Write("old.dat", ConverterOld(false));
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
  const std::string good = ConverterOld(true);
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
