// celltool's own commands: check and diff on small fixtures with each problem, info, the
// game view and the sheet, and every command on inputs that cannot be read.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tests/celleditor/render/bitmap_image.h"
#include "tests/support/file_images.h"
#include "tests/support/png_file.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"
#include "tests/tools/celltool/not_a_file.h"
#include "tests/tools/celltool/run_celltool.h"

namespace {

// A 16 x 8 bitmap: colour 1 (red) everywhere but the background index 255 at the left
// column.
std::string SmallBitmap() {
  BitmapImage bitmap;
  bitmap.width = 16;
  bitmap.height = 8;
  bitmap.palette.assign(256, 0);
  // The palette entries not set here stay 0, so red is the one colour a render can be told by, and
  // pixels that are not red stand out in the checks on decoded pictures.
  bitmap.palette[1] = 0xFF0000;
  bitmap.rows.assign(8, std::vector<uint8_t>(16, 1));
  // Because column 0 is never drawn, a render at (-8, -8) covers x -7 to 7 and y -8 to -1. That is
  // where the 15 x 8 frames and the origin (7, 8) in the tests below come from.
  for (auto& row : bitmap.rows) row[0] = 255;
  return bitmap.Bytes();
}

// A 4 x 4 bitmap of 24 bits a pixel, which the editors' loader refuses.
std::string DeepBitmap() {
  BitmapImage deep;
  deep.width = deep.height = 4;
  deep.bitsPerPixel = 24;
  // Four pixels of 3 bytes fill 12 bytes, already a multiple of the 4 bytes a BMP row is padded
  // to.
  deep.rows.assign(4, std::vector<uint8_t>(12));
  return deep.Bytes();
}

// One sound cell: layer 1 shows rect 1, all of image1.bmp, at (-8, -8).
CellFileImage Sound() {
  CellFileImage image;
  // Rect takes the rect number, the bitmap number and two corners, the second one exclusive: (0,
  // 0)-(16, 8) is the whole bitmap. Bitmap 0 is image1.bmp, so file names run one ahead of bitmap
  // numbers. Layer also counts its slots from 0, while the tool's messages count them from 1.
  image.BlankScales().Rect(1, 0, 0, 0, 16, 8, 0, 0).Layer(0, 0, {.rect = 1, .x = -8, .y = -8});
  // Hit takes the cell, the kind (0 attack, 1 overlap, 2 hurt), the slot and two corners. This
  // hurt rectangle (-8, -8)-(8, 0) comes back in the sheet's JSON as x -8, y -8, w 16, h 8.
  image.Name(0, "stand").Hit(0, 2, 0, -8, -8, 8, 0);
  return image;
}

// Gives each test a folder of its own with image1.bmp already in it. Data files go into the same
// folder because the tool finds the bitmaps beside them unless --images names another place.
// GoogleTest builds a new fixture object for each test, so files written by one are not seen by
// the next.
class CelltoolTest : public testing::Test {
 protected:
  void SetUp() override { dir_.Write("image1.bmp", SmallBitmap()); }
  // Expected messages are compared as whole strings that begin with the path, so the path in the
  // arguments and the one in the expectation must both come from here.
  std::string F(const std::string& name) const { return dir_.File(name); }
  TempDir dir_;
};

TEST_F(CelltoolTest, CheckNamesEachProblem) {
  // Stays unusable in the folder for all the cases, yet just UnusableBitmap reports it: check
  // looks at the bitmaps that rects use, not at whatever lies in the folder.
  dir_.Write("image3.bmp", DeepBitmap());
  struct Case {
    const char* name;
    // Applied to a fresh Sound(), so the expected line is the one problem this change brings.
    std::function<void(CellFileImage&)> change;
    std::string line;  // after "PATH: "
    std::string code;  // check --json's code for it
  };
  // Layers are given from 0 and reported from 1: Layer(3, 7) becomes "layer 8". Bitmap 1 is
  // likewise reported as image2.bmp. Cells, rects and hit slots are reported as given. In
  // RunOffTable both of the last cells carry the link flag, so 1022 continues into 1023, which
  // would continue into a cell 1024 that the table does not have; the message names the last cell
  // and the cell the run started from.
  const std::vector<Case> cases = {
      {"RectOutOfTable", [](CellFileImage& i) { i.Layer(3, 1, {.rect = 1024}); },
       "cell 3 layer 2: RECT# 1024 is outside 0..1023", "rect-out-of-table"},
      {"NegativeRect", [](CellFileImage& i) { i.Layer(3, 7, {.rect = -1}); },
       "cell 3 layer 8: RECT# -1 is outside 0..1023", "rect-out-of-table"},
      {"EmptyRect", [](CellFileImage& i) { i.Layer(4, 0, {.rect = 7}); },
       "cell 4 layer 1: RECT# 7 is an empty entry", "rect-empty"},
      {"BitmapNumber", [](CellFileImage& i) { i.Rect(2, 12, 0, 0, 1, 1, 0, 0); },
       "rect 2: bitmap 12 is outside 0..11", "bitmap-out-of-range"},
      {"MissingBitmap", [](CellFileImage& i) { i.Rect(2, 1, 0, 0, 1, 1, 0, 0); },
       "image2.bmp: missing; used by rect 2", "bitmap-missing"},
      {"UnusableBitmap", [](CellFileImage& i) { i.Rect(2, 2, 0, 0, 1, 1, 0, 0); },
       "image3.bmp: unreadable: 24 bits a pixel; the editors need 8: celltool bitmap "
       "$DIR/image3.bmp -o $DIR/image3.bmp; used by rect 2",
       "bitmap-unreadable"},
      {"OutsideBitmap", [](CellFileImage& i) { i.Rect(2, 0, 4, 0, 17, 8, 0, 0); },
       "rect 2: (4, 0)-(17, 8) lies outside image1.bmp (16 x 8)", "rect-outside-bitmap"},
      {"RunOffTable", [](CellFileImage& i) { i.Centre(1022, 0, 0, 1).Centre(1023, 0, 0, 1); },
       "cell 1023: the linked run from cell 1022 runs off the table", "run-off-table"},
      {"NameWithBlank", [](CellFileImage& i) { i.Name(6, "a b"); },
       "cell 6: name \"a b\" is not a C identifier after CELL_", "name-not-identifier"},
      {"NameNotAscii", [](CellFileImage& i) { i.Name(6, "\x95\xE0"); },
       "cell 6: name \"歩\" is not a C identifier after CELL_", "name-not-identifier"},
      {"NameRepeated", [](CellFileImage& i) { i.Name(9, "stand"); },
       "cell 9: name \"stand\" repeats the name of cell 0", "name-repeated"},
      {"ReversedHit", [](CellFileImage& i) { i.Hit(5, 1, 2, 10, 0, 5, 4); },
       "cell 5: overlap rectangle 2 has reversed corners (10, 0)-(5, 4)", "hit-reversed"},
  };
  // The unchanged fixture must pass without a word first; otherwise output in the cases below
  // could come from the fixture and not from the change.
  dir_.Write("in.mxb", Sound().bytes());
  const ToolRun sound = RunTool({"check", F("in.mxb")});
  EXPECT_EQ(sound.status, 0);
  EXPECT_EQ(sound.out, "");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CellFileImage image = Sound();
    c.change(image);
    dir_.Write("in.mxb", image.bytes());
    const ToolRun run = RunTool({"check", F("in.mxb")});
    // Status 1 means the file was read and has problems. Input that cannot be read gives 2, as
    // UnreadableInputsWriteNothing expects.
    EXPECT_EQ(run.status, 1);
    // $DIR/ is the test's folder, in the commands that fix a bitmap.
    const std::string line = ReplaceAll(c.line, "$DIR/", F(""));
    // Comparing the whole output also proves that one change brings no second message.
    EXPECT_EQ(run.out, F("in.mxb") + ": " + line + "\n");
    const ToolRun json = RunTool({"check", F("in.mxb"), "--json"});
    EXPECT_NE(json.out.find("\"code\": \"" + c.code + "\", \"problem\": "), std::string::npos)
        << json.out;
  }
  // The same as a list of objects.
  CellFileImage two = Sound();
  // Two problems at once show the list's separator and order: the cell's problem comes before the
  // rect's, although the rect is changed last here. Each object carries the keys that apply to it,
  // so the second has no cell or layer.
  two.Layer(4, 0, {.rect = 7}).Rect(2, 12, 0, 0, 1, 1, 0, 0);
  dir_.Write("in.mxb", two.bytes());
  const ToolRun json = RunTool({"check", F("in.mxb"), "--json"});
  EXPECT_EQ(json.status, 1);
  EXPECT_EQ(json.out,
            "[\n  {\"file\": \"" + F("in.mxb") +
                "\", \"cell\": 4, \"layer\": 1, \"rect\": 7, \"code\": \"rect-empty\", "
                "\"problem\": \"RECT# 7 is an empty entry\"},\n  {\"file\": \"" +
                F("in.mxb") +
                "\", \"rect\": 2, \"code\": \"bitmap-out-of-range\", \"problem\": \"bitmap 12 is "
                "outside 0..11\"}\n]\n");
}

TEST_F(CelltoolTest, DiffNamesEachDifferenceByEntry) {
  dir_.Write("a.mxb", Sound().bytes());
  CellFileImage changed = Sound();
  // Each call changes fields that must turn up as separate lines. Values set to what they already
  // were stay out: of rect 1 just x2 is listed, for layer 2 there is scaleX but no scaleY, and the
  // centre's first number is still 0.
  changed.Rect(1, 0, 0, 0, 12, 8, 0, 0)
      .Name(0, "stand2")
      .Layer(0, 1, {.rect = 1, .scaleX = 1.5f})
      .Centre(0, 0, 3, 1)
      .Hit(0, 0, 2, 1, 2, 3, 4);
  std::string bytes = changed.bytes();
  // Overwrites the first word of the finished bytes, after the tables have been built; the fixture
  // has 8 there.
  PutWord(bytes, 0, 9);
  // Bytes after the tables do not make the file unreadable. diff compares them as a tail and
  // reports its length, here 0 against 4.
  dir_.Write("b.mxb", bytes + "tail");
  const ToolRun run = RunTool({"diff", F("a.mxb"), F("b.mxb")});
  // As with the diff program, 1 says the files differ and 0 that they are the same; 2 is left for
  // files that cannot be read.
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out,
            "header word: 8 -> 9\n"
            "rect 1 x2: 16 -> 12\n"
            "cell 0 name: \"stand\" -> \"stand2\"\n"
            "cell 0 layer 2 rect: 0 -> 1\n"
            "cell 0 layer 2 scaleX: 1 -> 1.5\n"
            "cell 0 centerY: 0 -> 3\n"
            "cell 0 linkFlags: 0 -> 1\n"
            "cell 0 attack 2: 0, 0, 0, 0 -> 1, 2, 3, 4\n"
            "tail: 0 bytes -> 4 bytes\n");
  const ToolRun same = RunTool({"diff", F("a.mxb"), F("a.mxb")});
  EXPECT_EQ(same.status, 0);
  EXPECT_EQ(same.out, "");
}

TEST_F(CelltoolTest, InfoCountsTheTablesAndLooksAtEachBitmap) {
  CellFileImage image = Sound();
  // The link flag on cell 1 joins it to cell 2. With cell 0 from the fixture that makes 3 cells, 1
  // linked run and 2 names; cell 1 is counted although no layer was set for it.
  image.Centre(1, 0, 0, 1).Layer(2, 0, {.rect = 1}).Name(1, "run");
  dir_.Write("in.mxb", image.bytes());
  // The right signature and nothing more: the file is told apart from a missing one and from one
  // that is no bitmap.
  dir_.Write("image2.bmp", "BM");
  const ToolRun run = RunTool({"info", F("in.mxb")});
  // Missing and unusable bitmaps are part of what info reports, so they leave the status at 0,
  // where check would give 1 for those in use.
  EXPECT_EQ(run.status, 0);
  std::string expected = F("in.mxb") +
                         "\nrects: 1\ncells: 3\nlinked runs: 1\nnames: 2\njudgement rectangles: 1\n"
                         "bitmap 0 (image1.bmp): 16 x 8\n"
                         "bitmap 1 (image2.bmp): unusable: the file ends inside its headers\n";
  // Bitmaps 2 to 11 have no file, and the number in the file name is one higher: bitmap 2 is
  // image3.bmp, bitmap 11 is image12.bmp.
  for (int i = 2; i < 12; ++i) {
    expected +=
        "bitmap " + std::to_string(i) + " (image" + std::to_string(i + 1) + ".bmp): missing\n";
  }
  EXPECT_EQ(run.out, expected);
  // Another folder of bitmaps: none there.
  std::filesystem::create_directory(F("other"));
  // image1.bmp still lies beside the data file, so its status "missing" below proves that --images
  // replaces that folder and does not add to it.
  const ToolRun json = RunTool({"info", F("in.mxb"), "--json", "--images", F("other")});
  EXPECT_EQ(json.status, 0);
  EXPECT_NE(json.out.find("\"linkedRuns\": 1"), std::string::npos);
  EXPECT_NE(json.out.find("{\"bitmap\": 0, \"file\": \"image1.bmp\", \"status\": \"missing\"}"),
            std::string::npos)
      << json.out;
  EXPECT_NE(json.out.find("{\"bitmap\": 11, \"file\": \"image12.bmp\", \"status\": \"missing\"}"),
            std::string::npos)
      << json.out;
}

TEST_F(CelltoolTest, RenderShowsTheRunCutToItsPixelsWithTheOrigin) {
  // Cell 4 continues into cell 5, which shows the bitmap again 20 pixels to the right.
  CellFileImage image = Sound();
  image.Layer(4, 0, {.rect = 1, .x = -8, .y = -8}).Centre(4, 0, 0, 1);
  // Flag 1 mirrors the layer. It covers x 12 to 27, and the background column, now on the right at
  // x 27, is cut off, which leaves 12 to 26.
  image.Layer(5, 0, {.rect = 1, .x = 12, .y = -8, .flags = 1});
  dir_.Write("in.mxb", image.bytes());
  // Asking for the second cell of the run must give the same picture as asking for its first, so
  // the run has to be found from its middle too.
  for (const char* cell : {"4", "5"}) {
    SCOPED_TRACE(cell);
    const ToolRun run = RunTool({"render", F("in.mxb"), cell, "-o", F("out.png")});
    ASSERT_EQ(run.status, 0) << run.err;
    // Drawn: x -7..7 of cell 4 (column 0 is the background), 12..26 of cell 5 (mirrored).
    EXPECT_EQ(run.out, "7 8\n");
    const PngPicture png = ReadPng(F("out.png"));
    ASSERT_TRUE(png.ok);
    // From x -7 to x 26 there are 26 + 7 + 1 = 34 columns, including the transparent gap between
    // the two layers; rows -8 to -1 make 8.
    EXPECT_EQ(png.width, 34);
    EXPECT_EQ(png.height, 8);
    // Opposite corners belong to different cells: (0, 0) is drawn by cell 4, and (33, 7), which is
    // x 26 from the origin, by cell 5.
    EXPECT_EQ(png.At(0, 0), 0xFF0000u);
    EXPECT_EQ(png.At(33, 7), 0xFF0000u);
  }
  // The game view is the renderer's own picture: the preview in a mode that shows every
  // layer bright, where the axes leave it alone.
  const ToolRun preview =
      RunTool({"render", F("in.mxb"), "4", "--preview", "--mode", "rect", "-o", F("p.png")});
  ASSERT_EQ(preview.status, 0);
  const PngPicture screen = ReadPng(F("p.png"));
  const PngPicture game = ReadPng(F("out.png"));
  ASSERT_TRUE(screen.ok && game.ok);
  for (int y = 0; y < game.height; ++y) {
    for (int x = 0; x < game.width; ++x) {
      // The preview has its origin at (240, 240) and the game picture at (7, 8), so picture pixel
      // (0, 0) lies at (233, 232) on the preview.
      const int sx = 240 - 7 + x, sy = 240 - 8 + y;
      // The preview's axes run through this column and this row and cover the picture there, so
      // these pixels cannot be compared.
      if (sx == 240 || sy == 240) continue;
      if (game.At(x, y) == 0) continue;  // transparent pixels read as black
      EXPECT_EQ(screen.At(sx, sy), game.At(x, y)) << x << "," << y;
    }
  }
  // Wider and taller than one frame of the renderer: the frames meet without a seam.
  CellFileImage wide = Sound();
  // Each texel becomes 40 x 60 pixels, so the layer is 640 x 480 and starts at x -300. Its first
  // 40 columns are background, which moves the left edge to -260 and leaves 15 * 40 = 600 columns.
  // A seam between frames would show as a line of pixels that are not red.
  wide.Layer(0, 0, {.rect = 1, .x = -300, .y = -8, .scaleX = 40.0f, .scaleY = 60.0f});
  dir_.Write("wide.mxb", wide.bytes());
  const ToolRun wideRun = RunTool({"render", F("wide.mxb"), "0", "-o", F("wide.png")});
  ASSERT_EQ(wideRun.status, 0);
  EXPECT_EQ(wideRun.out, "260 8\n");  // the first 40 columns show the background index
  const PngPicture big = ReadPng(F("wide.png"));
  ASSERT_TRUE(big.ok);
  ASSERT_EQ(big.width, 600);
  ASSERT_EQ(big.height, 480);
  // Counts first and checks once: a check for each of the 288,000 pixels could bury the result in
  // failure messages.
  int notRed = 0;
  for (int y = 0; y < big.height; ++y) {
    for (int x = 0; x < big.width; ++x) notRed += big.At(x, y) != 0xFF0000u;
  }
  EXPECT_EQ(notRed, 0);
  // A layer drawn smaller than its texels blends at its edges: two passes give the alpha.
  CellFileImage small = Sound();
  small.Layer(0, 0, {.rect = 1, .x = -8, .y = -8, .scaleX = 0.5f, .scaleY = 0.5f});
  dir_.Write("small.mxb", small.bytes());
  ASSERT_EQ(RunTool({"render", F("small.mxb"), "0", "-o", F("small.png")}).status, 0);
  const PngPicture half = ReadPng(F("small.png"));
  ASSERT_TRUE(half.ok);
  // Half of the 15 drawn columns is 7.5 and half of the 8 rows is 4. The bounds leave room for
  // blended edge pixels, which may or may not be kept.
  EXPECT_GE(half.width, 7);
  EXPECT_LE(half.width, 9);
  EXPECT_GE(half.height, 3);
  EXPECT_LE(half.height, 5);
  // The loop above last wrote this file for cell 5. Cell 4 is drawn again here, and the file is
  // read as raw bytes because the search below is for a chunk and not for pixels.
  const ToolRun run = RunTool({"render", F("in.mxb"), "4", "-o", F("out.png")});
  const std::string png = dir_.Read("out.png");
  // The offset chunk: the picture's corner at (-7, -8) from the origin, in pixels.
  const std::string offs = std::string("oFFs") + WordBytes(0xF9FFFFFFu) + WordBytes(0xF8FFFFFFu);
  // PNG stores numbers with the highest byte first, while WordBytes puts the lowest first, hence
  // the turned-round constants: 0xF9FFFFFF is written as FF FF FF F9, which is -7. The zero byte
  // after the two offsets is the chunk's unit, pixels; it is added as a char because a zero inside
  // a string literal would end it.
  EXPECT_NE(png.find(offs + '\0'), std::string::npos);
}

TEST_F(CelltoolTest, SheetPacksEveryRunAndDescribesIt) {
  CellFileImage image = Sound();
  image.Layer(4, 0, {.rect = 1, .x = -8, .y = -8}).Centre(4, 0, 0, 1);
  // The attack rectangle sits on cell 5, the second cell of the run, to show that a frame collects
  // the rectangles of each cell it is made of.
  image.Layer(5, 0, {.rect = 1, .x = 12, .y = -8}).Name(4, "run").Hit(5, 0, 0, 0, -4, 10, 0);
  dir_.Write("in.mxb", image.bytes());
  const ToolRun run =
      RunTool({"sheet", F("in.mxb"), "-o", F("s.png"), "--json", F("s.json"), "--padding", "2"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");  // no progress bar: standard error is no terminal
  const PngPicture png = ReadPng(F("s.png"));
  ASSERT_TRUE(png.ok);
  const std::string json = dir_.Read("s.json");
  EXPECT_NE(json.find("\"stand\": {\"frame\": {\"x\": "), std::string::npos) << json;
  // The drawn picture is 15 x 8 with its origin at (7, 8), so the pivot is 7 / 15 =
  // 0.4666666666666667 and 8 / 8 = 1. The rectangles come twice: the outer lists count from the
  // picture's corner, so the hurt rectangle's x is -8 + 7 = -1 and its y is -8 + 8 = 0, while
  // those under "hitboxes" count from the origin and keep -8, -8.
  EXPECT_NE(
      json.find("\"sourceSize\": {\"w\": 15, \"h\": 8}, \"pivot\": {\"x\": 0.4666666666666667, "
                "\"y\": 1}, \"anchor\": {\"x\": 0.4666666666666667, \"y\": 1}, \"origin\": "
                "{\"x\": 7, \"y\": 8}, \"cell\": 0, \"cells\": [0], \"name\": \"stand\", "
                "\"attack\": [], \"overlap\": [], \"hurt\": [{\"x\": -1, \"y\": 0, \"w\": 16, "
                "\"h\": 8}], \"hitboxes\": {\"attack\": [], \"overlap\": [], \"hurt\": [{\"x\": "
                "-8, \"y\": -8, \"w\": 16, \"h\": 8}]}}"),
      std::string::npos)
      << json;
  EXPECT_NE(json.find("\"run\": {\"frame\": "), std::string::npos);
  // The rectangle (0, -4)-(10, 0) of cell 5 moves by the origin (7, 8) of the whole run's picture
  // to x 7, y 4, with w 10 and h 4.
  EXPECT_NE(json.find("\"cell\": 4, \"cells\": [4, 5], \"name\": \"run\", \"attack\": [{\"x\": 7, "
                      "\"y\": 4, \"w\": 10, \"h\": 4}]"),
            std::string::npos)
      << json;
  // The size the JSON claims is compared with the PNG as written, so the two files cannot drift
  // apart.
  EXPECT_NE(json.find("\"size\": {\"w\": " + std::to_string(png.width) +
                      ", \"h\": " + std::to_string(png.height) + "}"),
            std::string::npos);
  // Only the range's runs.
  const ToolRun some =
      RunTool({"sheet", F("in.mxb"), "-o", F("s.png"), "--json", "-", "--cells", "5-9"});
  // The range starts at cell 5, in the middle of the run 4-5, and the run is still expected under
  // its name. With "-" the JSON goes to standard output.
  ASSERT_EQ(some.status, 0);
  EXPECT_EQ(some.out.find("\"stand\""), std::string::npos);
  EXPECT_NE(some.out.find("\"run\""), std::string::npos);
}

// Bitmaps a drawn cell needs and cannot have are named with the cells that need them; the
// picture is drawn without them (exit 1, or 0 with --allow-missing), or nothing is written
// when no pixel is left.
TEST_F(CelltoolTest, MissingBitmapsAreNamedAndChangeTheExitStatus) {
  dir_.Write("image3.bmp", DeepBitmap());
  CellFileImage image = Sound();
  // Rect 2 needs image2.bmp, which does not exist, and rect 3 needs image3.bmp, which exists but
  // is refused for its 24 bits.
  image.Rect(2, 1, 0, 0, 8, 8, 0, 0).Rect(3, 2, 0, 0, 4, 4, 0, 0);
  image.Layer(4, 0, {.rect = 2}).Centre(4, 0, 0, 1).Layer(5, 0, {.rect = 2});  // image2 only
  image.Layer(6, 0, {.rect = 1}).Layer(6, 1, {.rect = 3});                     // and image3
  dir_.Write("in.mxb", image.bytes());
  // Cells 4 and 5 form one run and share the missing bitmap, so they are named together as a
  // range. The same line is expected when just cell 5 is rendered.
  const std::string missing2 = "celltool: image2.bmp: missing, needed by cells 4-5\n";
  struct Case {
    const char* name;
    std::vector<std::string> args;  // after the data file
    int status;
    std::string err;  // the start of standard error
    bool written;
  };
  // The status follows from what could be drawn: 0 when nothing was missing or it was allowed, 1
  // when a picture was written without some layers, 2 when no pixel was left. Cell 6 has a usable
  // layer beside the unreadable one, so it is still written; cells 4-5 have nothing else and are
  // not.
  const std::vector<Case> cases = {
      {"SheetWithNoneMissing", {"sheet", "--cells", "0"}, 0, "", true},
      {"SheetWithSomeMissing", {"sheet", "--cells", "0-5"}, 1, missing2, true},
      {"SheetAllowed", {"sheet", "--cells", "0-5", "--allow-missing"}, 0, missing2, true},
      {"SheetWithNoPixelLeft",
       {"sheet", "--cells", "4-5"},
       2,
       missing2 + "celltool: no frame draws a pixel without the missing bitmaps; nothing written",
       false},
      {"RenderWithNoneNeeded", {"render", "0"}, 0, "", true},
      {"RenderWithNoPixelLeft", {"render", "5"}, 2, missing2, false},
      {"RenderOfUnreadable", {"render", "6"}, 1, "celltool: image3.bmp: unreadable (", true},
      {"PreviewAllowed",
       {"render", "6", "--preview", "--allow-missing"},
       0,
       "celltool: image3",
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // One output name for each case, so that a picture left by an earlier case cannot pass for
    // this one's.
    const std::string out = F(std::string(c.name) + ".png");
    // The data file goes between the command and its other words, which is why the table leaves it
    // out and the rest is added from the second word on.
    std::vector<std::string> args = {c.args[0], F("in.mxb")};
    args.insert(args.end(), c.args.begin() + 1, c.args.end());
    args.insert(args.end(), {"-o", out});
    const ToolRun run = RunTool(args);
    EXPECT_EQ(run.status, c.status) << run.err;
    EXPECT_EQ(run.err.substr(0, c.err.size()), c.err);
    // An empty start matches whatever was printed, so the cases that expect silence need this
    // check as well.
    if (c.err.empty()) {
      EXPECT_EQ(run.err, "");
    }
    EXPECT_EQ(std::filesystem::exists(out), c.written);
  }
}

// The forms for other readers, and a frame that no page can hold.
TEST_F(CelltoolTest, SheetFormatsAndPagesForEachReader) {
  CellFileImage image = Sound();
  // The two names differ just in their number, from which the sheet forms one animation called
  // "stand". The second layer lies 4 pixels further right, so the frames have different origins.
  image.Name(0, "stand_0").Layer(1, 0, {.rect = 1, .x = -4, .y = -8}).Name(1, "stand_1");
  image.Rect(2, 0, 0, 0, 16, 8, 0, 0).Layer(2, 0, {.rect = 2, .scaleX = 8, .scaleY = 2});
  dir_.Write("in.mxb", image.bytes());
  const ToolRun aseprite = RunTool({"sheet", F("in.mxb"), "-o", F("a.png"), "--json", "-",
                                    "--cells", "0-1", "--format", "aseprite"});
  ASSERT_EQ(aseprite.status, 0) << aseprite.err;
  // This form keys its frames "0" and "1", unlike the default form, which uses the cell names. The
  // animation lists the same keys, and the frame tag names the first and the last of them.
  EXPECT_NE(aseprite.out.find("\"0\": {\"frame\""), std::string::npos) << aseprite.out;
  EXPECT_NE(aseprite.out.find("\"1\": {\"frame\""), std::string::npos);
  EXPECT_NE(aseprite.out.find("\"animations\": {\n  \"stand\": [\"0\", \"1\"]\n}"),
            std::string::npos);
  EXPECT_NE(aseprite.out.find("\"frameTags\": [{\"name\": \"stand\", \"from\": 0, \"to\": 1, "
                              "\"direction\": \"forward\"}]"),
            std::string::npos);
  const ToolRun atlas = RunTool({"sheet", F("in.mxb"), "-o", F("m.png"), "--json", "-", "--cells",
                                 "0-1", "--format", "multiatlas", "--animations", "none"});
  ASSERT_EQ(atlas.status, 0) << atlas.err;
  // Position 0 means the output begins with this text: with "--json -" nothing else may be printed
  // before the JSON. The page is given by its bare file name, not by the path handed to -o.
  EXPECT_EQ(atlas.out.find("{\"textures\": [\n{\"image\": \"m.png\""), 0u) << atlas.out;
  EXPECT_NE(atlas.out.find("{\"filename\": \"stand_0\", \"frame\""), std::string::npos);
  EXPECT_EQ(atlas.out.find("animations"), std::string::npos);
  // Cell 2's layer is 128 x 16: too wide for a page of 64 with its border.
  const ToolRun large =
      RunTool({"sheet", F("in.mxb"), "-o", F("l.png"), "--json", F("l.json"), "--max-size", "64"});
  EXPECT_EQ(large.status, 2);
  EXPECT_EQ(large.err.find("celltool: cell 2: its frame of "), 0u) << large.err;
  // The frame that does not fit is found before either file is written, so a refused sheet leaves
  // neither a picture nor a description behind.
  EXPECT_FALSE(dir_.Exists("l.png"));
  EXPECT_FALSE(dir_.Exists("l.json"));
  // Two frames 15 pixels wide with 60 between them need at least 90 pixels, and stacked they need
  // 8 + 60 + 8 = 76, so a page of 64 holds just one. More than one page puts the page number
  // before the extension, in both the pictures and the JSON files.
  const ToolRun paged = RunTool({"sheet", F("in.mxb"), "-o", F("p.png"), "--json", F("p.json"),
                                 "--cells", "0-1", "--max-size", "64", "--padding", "60"});
  ASSERT_EQ(paged.status, 0) << paged.err;
  for (const char* name : {"p-0.png", "p-1.png", "p-0.json", "p-1.json"})
    EXPECT_TRUE(dir_.Exists(name)) << name;
  EXPECT_NE(dir_.Read("p-0.json").find("\"related_multi_packs\": [\"p-1.json\"]"),
            std::string::npos);
  // The first value spells out its type so that the loop can deduce the list's type; the plain
  // braces after it could not give one.
  for (const std::vector<std::string>& bad : {std::vector<std::string>{"--max-size", "1000"},
                                              {"--extrude", "65"},
                                              {"--format", "xml"},
                                              {"--animations", "all"}}) {
    std::vector<std::string> args = {"sheet", F("in.mxb"), "-o", F("b.png")};
    args.insert(args.end(), bad.begin(), bad.end());
    EXPECT_EQ(RunTool(args).status, 2) << bad[0];
  }
}

TEST_F(CelltoolTest, UnreadableInputsWriteNothing) {
  dir_.Write("good.mxb", Sound().bytes());
  dir_.Write("good.h", "#define CELL_a 1\n");
  // One byte less than a full data file, the smallest cut there is.
  dir_.Write("short.mxb", Sound().bytes().substr(0, CellFileImage::kSize - 1));
  OldFileImage shortOld;
  shortOld.Header(0, 2, 0, 0).Raw(std::string(39, '\0'));
  dir_.Write("short.dat", shortOld.bytes());
  // Ends inside the open "rects" array, so it fails as JSON before the tables are complete.
  dir_.Write("short.json", "{\"format\": \"celltool cell data\", \"version\": 700, \"rects\": [");
  std::filesystem::create_directory(F("folder.mxb"));
  const std::string notAFile = MakeNotAFile(dir_);
  struct Input {
    const char* name;
    // The same fault in each format: mxb for most commands, dat for convert and json for
    // from-json.
    std::string mxb, dat, json, reason;
  };
  // The reason for Truncated is empty because each format words it differently; the file's name
  // and the single line are still checked.
  const std::vector<Input> inputs = {
      {"Missing", F("none.mxb"), F("none.dat"), F("none.json"), "no such file"},
      {"Truncated", F("short.mxb"), F("short.dat"), F("short.json"), ""},
      {"Folder", F("folder.mxb"), F("folder.mxb"), F("folder.mxb"), "not a regular file"},
      {"NotAFile", notAFile, notAFile, notAFile, "not a regular file"},
  };
  // Shared by all the runs, as not one of them may create it.
  const std::string out = F("out.file");
  for (const Input& in : inputs) {
    // diff is listed twice, as either of its two files can be the unreadable one and the message
    // must name the right one.
    const std::vector<std::vector<std::string>> commands = {
        {"info", in.mxb},
        {"check", in.mxb},
        {"header", in.mxb, "-o", out},
        {"names", in.mxb, F("good.h"), "-o", out},
        {"convert", in.dat, "-o", out},
        {"to-json", in.mxb, "-o", out},
        {"from-json", in.json, "-o", out},
        {"diff", in.mxb, F("good.mxb")},
        {"diff", F("good.mxb"), in.mxb},
        {"render", in.mxb, "0", "-o", out},
        {"render", in.mxb, "0", "--preview", "-o", out},
        {"sheet", in.mxb, "-o", out, "--json", out + ".json"},
    };
    for (const auto& command : commands) {
      SCOPED_TRACE(std::string(in.name) + " " + command[0] + " " + command[1]);
      const ToolRun run = RunTool(command);
      EXPECT_EQ(run.status, 2);
      EXPECT_EQ(run.out, "");
      // The path the message must begin with. For diff it is the second file unless that is the
      // good one: with good.mxb first and none.mxb second this picks none.mxb, and with the order
      // turned round it falls back to the first. The other commands have their input right after
      // the command.
      const std::string& named =
          command[0] == "diff" && command[2] != F("good.mxb") ? command[2] : command[1];
      EXPECT_EQ(run.err.rfind("celltool: " + named + ": ", 0), 0u) << run.err;
      // One line and no more: a second message would mean the command went on after the input had
      // failed.
      EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
      if (!in.reason.empty()) {
        EXPECT_NE(run.err.find(in.reason), std::string::npos) << run.err;
      }
      EXPECT_FALSE(std::filesystem::exists(out));
      EXPECT_FALSE(std::filesystem::exists(out + ".json"));
    }
  }
  // Bad usage.
  for (const std::vector<std::string>& usage : std::vector<std::vector<std::string>>{
           {},
           {"frobnicate"},
           {"info"},
           {"info", F("good.mxb"), "--bogus"},
           {"names", F("good.mxb"), F("good.h")},
           {"render", F("good.mxb"), "1024", "-o", out},
           {"render", F("good.mxb"), "0", "--zoom", "30", "--preview", "-o", out},
           {"sheet", F("good.mxb"), "-o", out, "--cells", "9-2"}}) {
    SCOPED_TRACE(usage.empty() ? "" : usage[0]);
    const ToolRun run = RunTool(usage);
    // Bad usage shares status 2 with unreadable input. Cell 1024 is one past the last, 9-2 runs
    // backwards, and names is refused here because it has neither -o nor --utf8.
    EXPECT_EQ(run.status, 2);
    EXPECT_FALSE(std::filesystem::exists(out));
  }
  const ToolRun help = RunTool({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("celltool sheet FILE.mxb"), std::string::npos);
}

// check tells each bitmap the editors cannot use once, with the rects on it, and why in its
// own words: the file is looked at for the first thing the editors' loader refuses.
TEST_F(CelltoolTest, CheckTellsEachUnusableBitmapOnceWithWhy) {
  const std::string good = SmallBitmap();
  // Builds a sound 4 x 2 bitmap, lets the change alter it and returns the bytes. The change comes
  // last so that it can override whatever was set before. The header is written as claimed and not
  // matched to the data: a height of 3 still comes with two rows.
  const auto variant = [](const std::function<void(BitmapImage&)>& change) {
    BitmapImage bitmap;
    bitmap.width = 4;
    bitmap.height = 2;
    bitmap.palette.assign(256, 0);
    bitmap.rows.assign(2, std::vector<uint8_t>(4, 1));
    change(bitmap);
    return bitmap.Bytes();
  };
  struct Case {
    const char* name;
    std::string bytes;  // image3.bmp
    std::string reason;
    bool fixable = false;  // celltool bitmap reads it: the command that fixes it follows
  };
  // Each file has one fault, so that the reason cannot depend on which of several is met first.
  // ShortPalette keeps 16 colours, and the 8 pixel bytes after them are too few to stand in for
  // the rest. ShortRows lacks just its last byte.
  const std::vector<Case> cases = {
      {"TwoBytes", "BM", "the file ends inside its headers"},
      {"NotABitmap", "PK" + good.substr(2), "not a BMP file"},
      {"CoreHeader", variant([](BitmapImage& b) { b.infoSize = 12; }),
       "its info header is 12 bytes; the editors need 40"},
      {"FourBits", variant([](BitmapImage& b) { b.bitsPerPixel = 4; }),
       "4 bits a pixel; the editors need 8", true},
      {"Rle", variant([](BitmapImage& b) { b.compression = 1; }),
       "RLE-compressed; the editors need it uncompressed"},
      {"OtherCompression", variant([](BitmapImage& b) { b.compression = 3; }),
       "compressed (method 3); the editors need it uncompressed"},
      {"TooManyColours", variant([](BitmapImage& b) { b.coloursUsed = 300; }),
       "its palette claims 300 colours; 8 bits a pixel address 256 at most"},
      {"NoWidth", variant([](BitmapImage& b) { b.width = -4; }),
       "its width is -4; it needs at least 1 pixel"},
      {"NoHeight", variant([](BitmapImage& b) { b.height = 0; }), "its height is 0"},
      {"ShortPalette", variant([](BitmapImage& b) { b.palette.assign(16, 0); }),
       "the file ends inside the palette"},
      {"ShortRows", good.substr(0, good.size() - 1), "the file ends inside the pixel rows"},
      {"TallerThanTheFile", variant([](BitmapImage& b) { b.height = 3; }),
       "the file ends inside the pixel rows"},
  };
  CellFileImage image = Sound();
  image.Rect(2, 1, 0, 0, 1, 1, 0, 0).Rect(4, 2, 0, 0, 1, 1, 0, 0);
  // Rects 7 to 12 follow one another and are folded into "7-12" in the message, while rect 4
  // stands alone. That gives "rects 4, 7-12", where a single user is written "rect 2".
  for (int r = 7; r <= 12; ++r) image.Rect(r, 2, 0, 0, 1, 1, 0, 0);
  dir_.Write("in.mxb", image.bytes());
  // The same in each case and ahead of image3.bmp, as the bitmaps are reported in the order of
  // their numbers.
  const std::string missing = F("in.mxb") + ": image2.bmp: missing; used by rect 2\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dir_.Write("image3.bmp", c.bytes);
    const ToolRun run = RunTool({"check", F("in.mxb")});
    EXPECT_EQ(run.status, 1);
    // The suggested command writes over the file it reads, and it comes between the reason and the
    // list of rects.
    const std::string fix =
        c.fixable ? ": celltool bitmap " + F("image3.bmp") + " -o " + F("image3.bmp") : "";
    EXPECT_EQ(run.out, missing + F("in.mxb") + ": image3.bmp: unreadable: " + c.reason + fix +
                           "; used by rects 4, 7-12\n");
  }
  // A folder where the bitmap should be.
  std::filesystem::remove(F("image3.bmp"));
  // The bitmap written by the last case is removed first, since a folder cannot be created where a
  // file has the same name.
  std::filesystem::create_directory(F("image3.bmp"));
  EXPECT_EQ(RunTool({"check", F("in.mxb")}).out,
            missing + F("in.mxb") +
                ": image3.bmp: unreadable: not a regular file (a folder); used by rects 4, 7-12\n");
  const ToolRun json = RunTool({"check", F("in.mxb"), "--json"});
  // "rects" lists each number for programs, while "problem" keeps the folded text for people.
  // "bitmap" counts from 0, so bitmap 1 goes with image2.bmp.
  EXPECT_EQ(json.out,
            "[\n  {\"file\": \"" + F("in.mxb") +
                "\", \"bitmap\": 1, \"bitmapFile\": \"image2.bmp\", \"rects\": [2], "
                "\"code\": \"bitmap-missing\", \"problem\": \"missing; used by rect "
                "2\"},\n  {\"file\": \"" +
                F("in.mxb") +
                "\", \"bitmap\": 2, \"bitmapFile\": \"image3.bmp\", \"rects\": [4, 7, "
                "8, 9, 10, 11, 12], \"code\": \"bitmap-unreadable\", \"problem\": "
                "\"unreadable: not a regular file (a folder); used by rects 4, 7-12\"}\n]\n");
}

// The importer asks before a header without definitions clears every name; names cannot ask,
// so it refuses and writes nothing.
TEST_F(CelltoolTest, NamesRefusesAHeaderWithoutDefinitions) {
  dir_.Write("in.mxb", Sound().bytes());
  dir_.Write("empty.h", "// no names here\n");
  const ToolRun run = RunTool({"names", F("in.mxb"), F("empty.h"), "-o", F("out.mxb")});
  // Status 1 and not 2: both files could be read, and it is the result that is refused.
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "celltool: " + F("empty.h") +
                         ": no CELL_ definitions; nothing written (--allow-empty clears every "
                         "name)\n");
  EXPECT_FALSE(std::filesystem::exists(F("out.mxb")));
}

// Each command's help, from celltool help COMMAND and from COMMAND --help without its words.
TEST_F(CelltoolTest, HelpForEachCommand) {
  // The first word is the command, the others are options its help must explain.
  const std::vector<std::vector<std::string>> commands = {
      {"info", "--json", "--images"},
      {"check", "--json"},
      {"header", "-o"},
      {"names", "-o"},
      {"convert", "-o"},
      {"to-json", "-o"},
      {"from-json", "-o"},
      {"diff"},
      {"render", "--preview", "--zoom", "--no-offset", "--allow-missing"},
      {"sheet", "--cells", "--format", "--max-size", "--allow-missing"}};
  for (const std::vector<std::string>& command : commands) {
    SCOPED_TRACE(command[0]);
    const ToolRun help = RunTool({"help", command[0]});
    EXPECT_EQ(help.status, 0) << help.err;
    EXPECT_EQ(help.err, "");
    EXPECT_EQ(help.out.rfind("usage: celltool " + command[0] + " ", 0), 0u) << help.out;
    // The line break and two blanks before the option and the blank after it make this match an
    // entry of the option list, not a mention in running text or the start of a longer option.
    for (size_t i = 1; i < command.size(); ++i)
      EXPECT_NE(help.out.find("\n  " + command[i] + " "), std::string::npos) << command[i];
    EXPECT_NE(help.out.find("\nexamples:\n  celltool " + command[0] + " "), std::string::npos);
    const ToolRun asked = RunTool({command[0], "--help"});
    EXPECT_EQ(asked.status, 0);
    EXPECT_EQ(asked.out, help.out);
  }
  // --help among the other words, but not as another option's value.
  EXPECT_EQ(RunTool({"render", F("none.mxb"), "--help", "-o"}).status, 0);
  // Here --help is the value of -o, so the command runs as usual and fails on the missing input.
  // Taking it for a request would print the help and end with 0, as in the line above.
  const ToolRun value = RunTool({"sheet", F("none.mxb"), "-o", "--help"});
  EXPECT_EQ(value.status, 2);
  EXPECT_EQ(value.out, "");
  const ToolRun general = RunTool({"help"});
  EXPECT_EQ(general.status, 0);
  EXPECT_NE(general.out.find("celltool sheet FILE.mxb"), std::string::npos);
  const ToolRun unknown = RunTool({"help", "nosuch"});
  EXPECT_EQ(unknown.status, 2);
  EXPECT_EQ(unknown.out, "");
  // A mistyped command is answered on standard error with the full list, so a new command has to
  // be added here as well.
  EXPECT_EQ(unknown.err,
            "celltool: no command nosuch; commands: info, check, header, names, convert, to-json, "
            "from-json, diff, render, sheet, bitmap\n");
}

// render's CELL and sheet's --cells by name, with or without CELL_, and the reasons a name
// picks no cell.
TEST_F(CelltoolTest, CellsPickedByName) {
  CellFileImage image = Sound();
  image.Layer(4, 0, {.rect = 1, .x = -8, .y = -8}).Name(4, "walk_1");
  image.Layer(5, 0, {.rect = 1, .x = -8, .y = -8}).Name(5, "walk_2");
  // The cells that share a name are not neighbours, so the message lists them as "6, 9" and not as
  // a range.
  image.Name(6, "twin").Name(9, "twin");
  dir_.Write("in.mxb", image.bytes());
  const std::string in = F("in.mxb");
  struct Case {
    std::vector<std::string> args;  // after the data file
    int status;
    std::string err;
  };
  // Messages about --cells repeat the option and its value before the reason, while render's cell
  // goes without. For walk_9 just walk_1 and walk_2 are near enough to be offered; stand and twin
  // are not.
  const std::vector<Case> cases = {
      {{"render", "walk_2"}, 0, ""},
      {{"render", "CELL_walk_2"}, 0, ""},
      {{"render", "walk_9"}, 2, in + ": no cell named walk_9; nearest: walk_1, walk_2"},
      {{"render", "twin"}, 2, in + ": twin names cells 6, 9; use a number"},
      {{"render", "1024"}, 2, in + ": cell 1024 is outside 0..1023"},
      {{"sheet", "--cells", "walk_1-walk_2"}, 0, ""},
      {{"sheet", "--cells", "0-CELL_walk_1"}, 0, ""},
      {{"sheet", "--cells", "walk_1-walk_9"},
       2,
       in + ": --cells walk_1-walk_9: no cell named walk_9; nearest: walk_1, walk_2"},
      {{"sheet", "--cells", "walk_2-walk_1"},
       2,
       in + ": --cells walk_2-walk_1: the range walk_2-walk_1 runs backwards: cell 5 comes "
            "after cell 4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + c.args.back());
    std::vector<std::string> args = {c.args[0], in};
    args.insert(args.end(), c.args.begin() + 1, c.args.end());
    args.insert(args.end(), {"-o", F("out.png")});
    if (c.args[0] == "sheet") args.insert(args.end(), {"--json", F("out.json")});
    // The cases share one output name, so without this the picture of an earlier success would
    // make a refused case look as if it had written one.
    std::filesystem::remove(F("out.png"));
    const ToolRun run = RunTool(args);
    EXPECT_EQ(run.status, c.status) << run.err;
    // A success must leave standard error empty, and a failure must print its one line and nothing
    // after it.
    EXPECT_EQ(run.err, c.err.empty() ? "" : "celltool: " + c.err + "\n");
    EXPECT_EQ(std::filesystem::exists(F("out.png")), c.status == 0);
  }
  // Only the named range's frames.
  ASSERT_EQ(RunTool({"sheet", in, "-o", F("s.png"), "--json", F("s.json"), "--cells",
                     "walk_1-walk_2", "--animations", "none"})
                .status,
            0);
  const std::string json = dir_.Read("s.json");
  // The range's names stand for cells 4 and 5, so both frames are expected and cell 0, "stand", is
  // not.
  EXPECT_NE(json.find("\"walk_1\": {\"frame\""), std::string::npos) << json;
  EXPECT_NE(json.find("\"walk_2\": {\"frame\""), std::string::npos);
  EXPECT_EQ(json.find("\"stand\""), std::string::npos);
}

// The oFFs chunk, there by default and left out with --no-offset; the picture is the same.
TEST_F(CelltoolTest, RenderWithoutTheOffsetChunk) {
  dir_.Write("in.mxb", Sound().bytes());
  const ToolRun with = RunTool({"render", F("in.mxb"), "0", "-o", F("with.png")});
  const ToolRun without =
      RunTool({"render", F("in.mxb"), "0", "--no-offset", "-o", F("without.png")});
  ASSERT_EQ(with.status, 0) << with.err;
  ASSERT_EQ(without.status, 0) << without.err;
  EXPECT_EQ(without.out, with.out);  // the origin is still printed
  // The offsets -7 and -8 from the origin to the picture's corner, with their bytes turned round
  // as in the render test above.
  const std::string offs = std::string("oFFs") + WordBytes(0xF9FFFFFFu) + WordBytes(0xF8FFFFFFu);
  EXPECT_NE(dir_.Read("with.png").find(offs + '\0'), std::string::npos);
  // Looks for the chunk's type alone, so that a chunk with other offsets would be found too.
  EXPECT_EQ(dir_.Read("without.png").find("oFFs"), std::string::npos);
  const PngPicture a = ReadPng(F("with.png")), b = ReadPng(F("without.png"));
  ASSERT_TRUE(a.ok && b.ok);
  EXPECT_EQ(a.width, b.width);
  EXPECT_EQ(a.height, b.height);
  // The two files differ in their bytes because of the chunk, so the decoded pixels are compared.
  EXPECT_EQ(a.rgb, b.rgb);
}

// --utf8 shows the names decoded for reading; a file keeps code page 932, so not with -o.
// --allow-empty writes a header without definitions, every name cleared.
TEST_F(CelltoolTest, NamesShownAsUtf8AndEmptyHeadersAllowed) {
  CellFileImage image = Sound();
  // Two bytes of code page 932 that make the one character 歩; the expected UTF-8 output has three
  // bytes for it.
  image.Name(3, "\x95\xE0");
  dir_.Write("in.mxb", image.bytes());
  // A hex escape in a literal takes in as many hex digits as follow it, so the blank before the 5
  // is also what ends \xE0.
  dir_.Write("names.h", "#define CELL_\x95\xE0 5\n#define CELL_run 7\n");
  dir_.Write("empty.h", "\n");
  const std::string refused =
      "celltool: --utf8 shows names for reading; the file needs code page 932, so it goes "
      "without -o\n";
  struct Case {
    const char* name;
    std::vector<std::string> args;
    int status;
    std::string out, err;
  };
  // The names command shows what the header gives and not what the data file holds: stand and the
  // name of cell 3 do not appear. An empty header is accepted here with status 0, since --utf8
  // writes no file and no name can be lost.
  const std::vector<Case> cases = {
      {"Header",
       {"header", F("in.mxb"), "--utf8"},
       0,
       "#define CELL_stand 0\n#define CELL_歩 3\n",
       ""},
      {"Names", {"names", F("in.mxb"), F("names.h"), "--utf8"}, 0, "cell 5: 歩\ncell 7: run\n", ""},
      {"NamesOfAnEmptyHeader", {"names", F("in.mxb"), F("empty.h"), "--utf8"}, 0, "", ""},
      {"HeaderToAFile", {"header", F("in.mxb"), "--utf8", "-o", F("out.file")}, 2, "", refused},
      {"NamesToAFile",
       {"names", F("in.mxb"), F("names.h"), "--utf8", "-o", F("out.file")},
       2,
       "",
       refused},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ToolRun run = RunTool(c.args);
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.err, c.err);
    EXPECT_FALSE(std::filesystem::exists(F("out.file")));
  }
  // The file without --utf8 keeps the bytes.
  ASSERT_EQ(RunTool({"header", F("in.mxb"), "-o", F("out.h")}).status, 0);
  // Without --utf8 the name's two bytes pass through as they are stored, even though they are not
  // valid UTF-8.
  EXPECT_EQ(dir_.Read("out.h"), "#define CELL_stand 0\n#define CELL_\x95\xE0 3\n");
  const ToolRun allowed =
      RunTool({"names", F("in.mxb"), F("empty.h"), "--allow-empty", "-o", F("out.mxb")});
  EXPECT_EQ(allowed.status, 0) << allowed.err;
  // Reading the written file back proves the clearing: in.mxb named cells 0 and 3, and now there
  // is no definition left to print.
  const ToolRun header = RunTool({"header", F("out.mxb")});
  EXPECT_EQ(header.status, 0);
  EXPECT_EQ(header.out, "");
}

}  // namespace
