// celltool with "-" for its inputs and outputs: files given on standard input (redirected and
// through a pipe), written to standard output, refused where two inputs would share it, and
// inputs that are no cell data file told by their size and version without reading them whole.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/file_images.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"
#include "tests/tools/celltool/run_celltool.h"

namespace {

const std::string kDemo = CELL_DEMO_DIR "/demo.mxb";
const std::string kImages = CELL_DEMO_DIR;

class StdinTest : public testing::Test {
 protected:
  // Runs a shell command line in which $T is celltool.
  ToolRun Run(const std::string& command) {
    return RunWords({"/bin/sh", "-c", "T='" CELLTOOL "'; " + command});
  }
  std::string F(const std::string& name) const { return dir_.File(name); }
  TempDir dir_;
};

// Each command gives the same output from standard input as from the file, whether standard
// input is the file redirected or a pipe.
TEST_F(StdinTest, EachInputReadsFromStandardInput) {
  const std::string demoJson = F("demo.json");
  ASSERT_EQ(Run("$T to-json '" + kDemo + "' -o '" + demoJson + "'").status, 0);
  // Differs from the demo in its tail only, so that diff has a line to write.
  {
    std::ifstream demo(kDemo, std::ios::binary);
    dir_.Write("other.mxb", std::string(std::istreambuf_iterator<char>(demo), {}) + "tail");
  }
  struct Case {
    const char* name;
    std::string command;  // {} stands for the input
    std::string input;
    bool outputToStdout;  // else the output is the file F("out")
  };
  const std::string images = " --images '" + kImages + "'";
  const std::string out = " -o '" + F("out") + "'";
  const std::vector<Case> cases = {
      {"Info", "$T info {}" + images, kDemo, true},
      {"InfoJson", "$T info {} --json" + images, kDemo, true},
      {"CheckJson", "$T check {} --json" + images, kDemo, true},
      {"Header", "$T header {}", kDemo, true},
      {"ToJson", "$T to-json {}", kDemo, true},
      {"ToJsonFile", "$T to-json {}" + out, kDemo, false},
      {"FromJson", "$T from-json {} -o -", demoJson, true},
      {"FromJsonFile", "$T from-json {}" + out, demoJson, false},
      {"DiffFirst", "$T diff {} '" + F("other.mxb") + "'", kDemo, true},
      {"DiffSecond", "$T diff '" + F("other.mxb") + "' {}", kDemo, true},
      {"Render", "$T render {} 0 -o -" + images, kDemo, true},
      {"Sheet", "$T sheet {} -o -" + images, kDemo, true},
      {"SheetJson", "$T sheet {}" + out + " --json -" + images, kDemo, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto line = [&](const std::string& what) {
      std::string text = c.command;
      text.replace(text.find("{}"), 2, what);
      return text;
    };
    std::filesystem::remove(F("out"));
    const ToolRun fromFile = Run(line("'" + c.input + "'"));
    const std::string fileOut = c.outputToStdout ? fromFile.out : dir_.Read("out");
    EXPECT_LT(fromFile.status, 2) << fromFile.err;
    EXPECT_FALSE(fileOut.empty());
    // info and check name their input: the file, or "-".
    const std::string named = ReplaceAll(fileOut, c.input, "-");
    for (const bool pipe : {false, true}) {
      SCOPED_TRACE(pipe ? "pipe" : "redirected");
      std::filesystem::remove(F("out"));
      const ToolRun fromStdin =
          Run(pipe ? "cat '" + c.input + "' | " + line("-") : line("-") + " < '" + c.input + "'");
      const std::string stdinOut = c.outputToStdout ? fromStdin.out : dir_.Read("out");
      EXPECT_EQ(fromStdin.status, fromFile.status) << fromStdin.err;
      EXPECT_TRUE(stdinOut == named) << stdinOut.substr(0, 200);
    }
  }
}

// to-json onto a pipe and back from it gives the file byte for byte, tail and all.
TEST_F(StdinTest, ToJsonAndBackThroughAPipe) {
  CellFileImage image;
  image.Pattern(3).Name(2, "run");
  std::string tail(3 << 20, '\0');
  for (size_t i = 0; i < tail.size(); ++i) tail[i] = static_cast<char>(i * 7 + (i >> 12));
  dir_.Write("in.mxb", image.bytes() + tail);
  const ToolRun run =
      Run("$T to-json '" + F("in.mxb") + "' | $T from-json - -o '" + F("back.mxb") + "'");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(dir_.Read("back.mxb") == image.bytes() + tail);
  // And with standard output as the output of from-json.
  const ToolRun out = Run("$T to-json '" + F("in.mxb") + "' | $T from-json - -o -");
  EXPECT_EQ(out.status, 0) << out.err;
  EXPECT_TRUE(out.out == image.bytes() + tail);
}

// Two inputs cannot both be standard input; names and diff say so and read nothing else.
TEST_F(StdinTest, StandardInputIsReadOnce) {
  const ToolRun run = Run("$T diff - - < '" + kDemo + "'");
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "celltool: -: standard input is read once: only one input can be -\n");
}

// A data file on standard input has no folder to find the bitmaps in: the commands that draw
// or check them need --images.
TEST_F(StdinTest, BitmapsNeedImagesWhenTheDataFileIsStandardInput) {
  for (const char* command : {"$T render - 0 -o -", "$T sheet - -o -", "$T check -"}) {
    SCOPED_TRACE(command);
    const ToolRun run = Run(std::string(command) + " < '" + kDemo + "'");
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err,
              "celltool: -: the bitmaps are found with --images DIR when the data file is "
              "standard input\n");
  }
}

// Inputs that are no cell data file, from a file and from standard input, each with its size
// and version.
TEST_F(StdinTest, NotACellDataFileIsToldBySizeAndVersion) {
  const std::string image = CellFileImage().bytes();
  const std::string expected = "; a cell data file is 483336 bytes, version 700)\n";
  struct Case {
    const char* name;
    std::string bytes;
    std::string told;  // after "not a cell data file ("
  };
  const std::vector<Case> cases = {
      {"Empty", "", "0 bytes"},
      {"HeaderShort", image.substr(0, 7), "7 bytes"},
      {"HeaderOnly", image.substr(0, 8), "8 bytes, version 700"},
      {"Truncated", image.substr(0, 483335), "483335 bytes, version 700"},
      {"Version", CellFileImage().Version(701).bytes() + "tail", "483340 bytes, version 701"},
      {"Text", "hello, world", "12 bytes, version 1998597231"},
  };
  for (const Case& c : cases) {
    dir_.Write("in.mxb", c.bytes);
    const std::string reason = "not a cell data file (" + c.told + expected;
    for (const std::string command : {"info", "check", "to-json", "diff"}) {
      SCOPED_TRACE(std::string(c.name) + " " + command);
      // check of standard input finds the bitmaps only through --images.
      const std::string second = command == "diff"    ? " '" + kDemo + "'"
                                 : command == "check" ? " --images '" + kImages + "'"
                                                      : "";
      const ToolRun file = Run("$T " + command + " '" + F("in.mxb") + "'" + second);
      EXPECT_EQ(file.status, 2);
      EXPECT_EQ(file.out, "");
      EXPECT_EQ(file.err, "celltool: " + F("in.mxb") + ": " + reason);
      for (const bool pipe : {false, true}) {
        SCOPED_TRACE(pipe ? "pipe" : "redirected");
        const ToolRun in = Run(pipe ? "cat '" + F("in.mxb") + "' | $T " + command + " -" + second
                                    : "$T " + command + " -" + second + " < '" + F("in.mxb") + "'");
        EXPECT_EQ(in.status, 2);
        EXPECT_EQ(in.out, "");
        EXPECT_EQ(in.err, "celltool: -: " + reason);
      }
    }
  }
}

// A 2 GB file with a wrong version is told from its header and its size, not read whole: its
// bytes are a hole in the file system, and the answer comes with the reader's memory small.
TEST_F(StdinTest, AHugeFileWithAWrongVersionIsToldFromItsHeader) {
  constexpr uintmax_t kSize = uintmax_t{2} << 30;
  dir_.Write("big.mxb", CellFileImage().Version(1).bytes().substr(0, 8));
  std::filesystem::resize_file(F("big.mxb"), kSize);
  const std::string reason =
      "not a cell data file (2147483648 bytes, version 1; a cell data "
      "file is 483336 bytes, version 700)\n";
  for (const std::string command : {"info", "to-json", "diff"}) {
    SCOPED_TRACE(command);
    const std::string second = command == "diff" ? " '" + kDemo + "'" : "";
    const ToolRun file = Run("$T " + command + " '" + F("big.mxb") + "'" + second);
    EXPECT_EQ(file.status, 2);
    EXPECT_EQ(file.err, "celltool: " + F("big.mxb") + ": " + reason);
    const ToolRun in = Run("$T " + command + " -" + second + " < '" + F("big.mxb") + "'");
    EXPECT_EQ(in.status, 2);
    EXPECT_EQ(in.err, "celltool: -: " + reason);
  }
}

}  // namespace
