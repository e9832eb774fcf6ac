// The same inputs through a program's script and through celltool give the same files and
// the same pictures.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/file_images.h"
#include "tests/support/png_file.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"
#include "tests/tools/celltool/run_celltool.h"

namespace {

// Code page 932 bytes of 歩き.
const std::string kAruki = "\x95\xE0\x82\xAB";

// Each test has its own folder, so the programs' files (prog.*) and celltool's (tool.*) lie side
// by side without meeting those of another test.
class ProgramsAgreeTest : public testing::Test {
 protected:
  // A script cannot know the temporary folder in advance, so it writes $DIR where the path
  // belongs.
  ProgramRun Script(const char* program, const std::string& script) {
    return RunScripted(program, ReplaceAll(script, "$DIR", dir_.path().string()));
  }
  std::string F(const std::string& name) const { return dir_.File(name); }

  // A document with names of every kind the header carries, and content in every table.
  CellFileImage Document() const {
    // The image is returned by value, so a test can change its own copy, as the names test does
    // with entry 7. The layer refers to rect 1, which has to stay defined.
    CellFileImage image;
    image.BlankScales()
        .Name(0, "Stand")
        .Name(5, kAruki)
        .Name(6, "has space")
        .Name(1023, std::string(63, 'z'))
        .Rect(1, 0, 0, 0, 32, 48, 16, 48)
        .Layer(2, 0, {.rect = 1, .x = -16, .y = -48})
        .Centre(2, 3, 4, 1)
        .Hit(2, 1, 0, -10, -40, 10, 0);
    return image;
  }

  TempDir dir_;
};

TEST_F(ProgramsAgreeTest, HeaderIsWhatSaveHeaderWrites) {
  dir_.Write("in.mxb", Document().bytes());
  // A `file` line stands before the click that uses it: in.mxb serves click 1000 and prog.h serves
  // click 1028.
  const ProgramRun run =
      Script(CELL_EDITOR, "file $DIR/in.mxb\nclick 1000\nfile $DIR/prog.h\nclick 1028\n");
  ASSERT_EQ(run.status, 0) << run.transcript;
  const std::string expected = dir_.Read("prog.h");
  // Two empty headers would compare equal and prove nothing.
  ASSERT_FALSE(expected.empty());
  EXPECT_EQ(RunTool({"header", F("in.mxb"), "-o", F("tool.h")}).status, 0);
  EXPECT_EQ(dir_.Read("tool.h"), expected);
  // Without -o the header goes to standard output, with the same bytes as in the file.
  const ToolRun toStdout = RunTool({"header", F("in.mxb")});
  EXPECT_EQ(toStdout.status, 0);
  EXPECT_EQ(toStdout.out, expected);
}

TEST_F(ProgramsAgreeTest, NamesIsWhatTheImporterWrites) {
  // Entry 7 has a name in the input and no definition in names.h, so the comparison also covers
  // what happens to a name that is not imported.
  dir_.Write("in.mxb", Document().Name(7, "dropped").bytes());
  // Definitions taken, one repeated later, one out of range, and a stop before the last.
  dir_.Write("names.h",
             "#define CELL_Walk1 12\n#define CELL_W 13\n#define CELL_X 12\n"
             "#define CELL_far 5000\n#define CELL_" +
                 kAruki +
                 " 3\n\n#define CELL_again 3\n"
                 "#define CELL_never 4\n");
  // Both targets exist with more bytes than an image: the writer keeps them.
  const std::string old(500000, '\x5A');
  dir_.Write("prog.mxb", old);
  dir_.Write("tool.mxb", old);
  // The lines answer the importer in the order it asks: the names, two messages, the cell file,
  // another message and the target.
  const ProgramRun run = Script(CELL_NAME_IMPORTER,
                                "file $DIR/names.h\nreply ok\nreply ok\nfile $DIR/in.mxb\n"
                                "reply ok\nfile $DIR/prog.mxb\n");
  ASSERT_EQ(run.status, 0) << run.transcript;
  const ToolRun tool = RunTool({"names", F("in.mxb"), F("names.h"), "-o", F("tool.mxb")});
  EXPECT_EQ(tool.status, 0) << tool.err;
  ExpectSameFile("tool.mxb", dir_.Read("tool.mxb"), dir_.Read("prog.mxb"));
  // Onto standard output: the bytes the program writes to a new file.
  const ProgramRun fresh = Script(CELL_NAME_IMPORTER,
                                  "file $DIR/names.h\nreply ok\nreply ok\nfile $DIR/in.mxb\n"
                                  "reply ok\nfile $DIR/new.mxb\n");
  // A new target is needed for this comparison: prog.mxb still carries the tail of its old 500000
  // bytes, which standard output cannot have.
  ASSERT_EQ(fresh.status, 0);
  // Here standard output has to be named by "-", unlike the header command, which uses it when -o
  // is left out.
  const ToolRun piped = RunTool({"names", F("in.mxb"), F("names.h"), "-o", "-"});
  EXPECT_EQ(piped.status, 0);
  ExpectSameFile("standard output", piped.out, dir_.Read("new.mxb"));
}

TEST_F(ProgramsAgreeTest, ConvertIsWhatTheConverterWrites) {
  OldFileImage old;
  // The second and third numbers are the counts of rects and cells, as the message about
  // absurd.dat below shows. They match the two Rect and two AddCell calls.
  old.Header(7, 2, 2, 1).Names({{0, "Stand"}, {1, kAruki}});
  old.Rect(0, 1, 2, 30, 40).Rect(11, -5, -6, 700, 800);
  OldFileImage::Cell cell;
  cell.hits[0][0] = 1;
  cell.hits[2][3] = 9;
  cell.parts[0] = {1, -10, 20, 3, 2.5, 0.0, 0};
  // -0.0 differs from 0.0 only in its sign bit, and 1e300 fits neither a float nor an integer
  // type, so both programs must treat such doubles alike down to the byte.
  cell.parts[7] = {0, 0, 0, 0, -0.0, 1e300, 0};
  old.AddCell(cell).AddCell(OldFileImage::Cell{});
  dir_.Write("old.dat", old.bytes());
  const ProgramRun run =
      Script(CELL_DATA_CONVERTER, "file $DIR/old.dat\nreply ok\nfile $DIR/prog.mxb\n");
  ASSERT_EQ(run.status, 0) << run.transcript;
  EXPECT_EQ(RunTool({"convert", F("old.dat"), "-o", F("tool.mxb")}).status, 0);
  ExpectSameFile("tool.mxb", dir_.Read("tool.mxb"), dir_.Read("prog.mxb"));
}

// The programs' failures in celltool's own words; the programs keep their texts.
TEST_F(ProgramsAgreeTest, FailuresAreToldInCelltoolsWords) {
  dir_.Write("in.mxb", Document().bytes());
  // Ten bytes are less than the 16-byte header. The 16 zero bytes of empty.dat are a whole header
  // and valid input, so its conversion gets as far as opening the target.
  dir_.Write("old.dat", std::string(10, '\0'));
  dir_.Write("empty.dat", std::string(16, '\0'));  // no names, no records
  OldFileImage absurd;
  absurd.Header(0, 91807221, 615893002, 0);
  dir_.Write("absurd.dat", absurd.bytes());
  // A folder cannot be opened as a file for writing, whatever rights the user running the tests
  // has.
  std::filesystem::create_directory(F("folder"));
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  const std::vector<Case> cases = {
      {{"names", F("in.mxb"), F("missing.h"), "-o", F("out.mxb")},
       F("missing.h") + ": no such file"},
      {{"convert", F("old.dat"), "-o", F("out.mxb")},
       F("old.dat") + ": not an older-layout file: it ends inside the 16-byte header"},
      {{"convert", F("absurd.dat"), "-o", F("out.mxb")},
       F("absurd.dat") +
           ": not an older-layout file: it claims 91807221 rects and 615893002 cells"},
      {{"convert", F("empty.dat"), "-o", F("folder")},
       F("folder") + ": cannot be opened for writing"},
      {{"header", F("in.mxb"), "-o", F("folder")}, F("folder") + ": cannot be opened for writing"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0]);
    const ToolRun run = RunTool(c.args);
    EXPECT_EQ(run.status, 2);
    // The whole of standard error is compared, so an extra line fails as well.
    EXPECT_EQ(run.err, "celltool: " + c.message + "\n");
    // The input is checked before the target is opened, so a refused input leaves no output file
    // behind.
    EXPECT_FALSE(dir_.Exists("out.mxb"));
  }
}

// `script` and `options` describe the same view twice, once as clicks in the editor and once as
// arguments. A change to one needs the matching change to the other.
struct PreviewCase {
  const char* name;
  std::string script;  // clicks after the load
  std::vector<std::string> options;
};

TEST_F(ProgramsAgreeTest, PreviewIsTheEditorsSnap) {
  // copy_file throws when the source is missing, which ends the test here rather than at a
  // confusing picture later.
  for (const char* file : {"demo.mxb", "image1.bmp", "image2.bmp"})
    std::filesystem::copy_file(std::string(CELL_DEMO_DIR) + "/" + file, F(file));
  // The number typed into 1015 is the first option, for instance "type 1015 10" and "10". AtStart
  // clicks nothing, so it compares the editor's state after loading with celltool's defaults.
  // ScaleModes likewise leaves the background to the defaults.
  const std::vector<PreviewCase> cases = {
      {"AtStart", "", {"0"}},
      {"LinkedRunZoomed",
       "type 1015 10\nclick 1060\nclick 1066\nclick 1006\nclick 1031\nclick 1047\n",
       {"10", "--zoom", "200", "--background", "black", "--mode", "rect", "--layer", "3",
        "--mirror-x"}},
      {"SmallCentre",
       "type 1015 7\nclick 1051\nclick 1067\nclick 1020\nclick 1062\n",
       {"7", "--zoom", "25", "--background", "purple", "--mode", "center", "--mirror-y"}},
      {"LargeBothMirrors",
       "type 1015 12\nclick 1061\nclick 1068\nclick 1044\nclick 1036\nclick 1047\nclick 1062\n",
       {"12", "--zoom", "400", "--background", "cyan", "--mode", "rotate", "--layer", "8",
        "--mirror-x", "--mirror-y"}},
      {"ScaleModes",
       "type 1015 3\nclick 1058\nclick 1063\n",
       {"3", "--zoom", "75", "--mode", "scaley"}},
  };
  for (const PreviewCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The snap comes last because it has to show the state after all the clicks.
    const ProgramRun run =
        Script(CELL_EDITOR, "file $DIR/demo.mxb\nclick 1000\n" + c.script + "snap $DIR/prog.png\n");
    ASSERT_EQ(run.status, 0) << run.transcript;
    std::vector<std::string> args = {"render", F("demo.mxb")};
    args.insert(args.end(), c.options.begin(), c.options.end());
    for (const char* more : {"--preview", "-o"}) args.push_back(more);
    args.push_back(F("tool.png"));
    const ToolRun tool = RunTool(args);
    ASSERT_EQ(tool.status, 0) << tool.err;
    // The decoded pixels are compared, not the files, since two PNG files can hold the same
    // picture in different bytes.
    const PngPicture want = ReadPng(F("prog.png")), got = ReadPng(F("tool.png"));
    ASSERT_TRUE(want.ok && got.ok);
    ASSERT_EQ(got.width, 480);
    ASSERT_EQ(got.height, 360);
    EXPECT_EQ(got.rgb, want.rgb);
  }
}

}  // namespace
