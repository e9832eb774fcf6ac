// celltool bitmap end to end on what paint programs write: PNGs from PIL and BMPs from
// ImageMagick (made by bitmap_inputs.py at test time), converted by the built celltool and
// read back byte by byte, then loaded by CellEditor and RectEditor from their scripts.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tests/support/file_images.h"
#include "tests/support/png_file.h"
#include "tests/support/run_program.h"
#include "tests/support/script_lines.h"
#include "tests/support/temp_dir.h"
#include "tests/tools/celltool/run_celltool.h"

namespace {

uint32_t U32(const std::string& bytes, size_t at) {
  uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<uint8_t>(bytes[at + i]);
  return value;
}
uint32_t U16(const std::string& bytes, size_t at) {
  return static_cast<uint8_t>(bytes[at]) |
         static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 1])) << 8;
}

// The folder of generated inputs, made once a test process and removed at its end.
const TempDir& Inputs() {
  static const TempDir dir;
  static const bool made = [] {
    const ToolRun run = RunWords({"/usr/bin/python3", BITMAP_INPUTS, dir.Folder()});
    if (run.status != 0)
      ADD_FAILURE() << "bitmap_inputs.py failed (it needs python3-pil and imagemagick, as "
                       "scripts/install-deps.sh installs them): "
                    << run.err;
    return true;
  }();
  (void)made;
  return dir;
}

// What a generated input shows (NAME.rgba): 0xAARRGGBB, rows top first.
struct Truth {
  int width = 0, height = 0;
  std::vector<uint32_t> argb;
  bool Visible(size_t p) const { return (argb[p] >> 24) >= 128; }
  uint32_t Rgb(size_t p) const { return argb[p] & 0xFFFFFF; }
  uint64_t BlackPixels() const {
    uint64_t count = 0;
    for (size_t p = 0; p < argb.size(); ++p) count += Visible(p) && Rgb(p) == 0;
    return count;
  }
};

Truth ReadTruth(const std::string& name) {
  const std::string bytes = Inputs().Read(name + ".rgba");
  Truth truth;
  if (bytes.size() < 8) return truth;
  truth.width = static_cast<int>(U32(bytes, 0));
  truth.height = static_cast<int>(U32(bytes, 4));
  for (size_t at = 8; at + 4 <= bytes.size(); at += 4) {
    const auto b = [&](size_t i) {
      return static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + i]));
    };
    truth.argb.push_back(b(3) << 24 | b(0) << 16 | b(1) << 8 | b(2));
  }
  return truth;
}

// An editors' bitmap read back by hand; empty when its header is not exactly the layout.
struct EditorBmp {
  bool ok = false;
  int width = 0, height = 0;
  std::vector<uint32_t> palette;  // 0xRRGGBB
  std::vector<uint8_t> indices;   // rows top first
  uint32_t Shown(size_t p) const { return palette[indices[p]]; }
  bool Transparent(size_t p) const { return indices[p] == 255 || Shown(p) == 0; }
};

// An uncompressed 8-bit BMP with a 40-byte header in either row order, as the editors read
// it: its colour table (short ones padded with black) and its indices, rows top first.
EditorBmp ReadEditorsOwnBmp(const std::string& bytes) {
  EditorBmp bmp;
  const int width = static_cast<int>(U32(bytes, 18));
  const int stored = static_cast<int>(U32(bytes, 22));
  const int height = stored < 0 ? -stored : stored;
  const uint32_t colours = U32(bytes, 46) == 0 ? 256 : U32(bytes, 46);
  const size_t stride = (static_cast<size_t>(width) + 3) & ~size_t{3};
  const size_t start = U32(bytes, 10);
  EXPECT_EQ(U32(bytes, 14), 40u);
  EXPECT_EQ(U16(bytes, 28), 8u);
  EXPECT_EQ(U32(bytes, 30), 0u);
  if (bytes.size() < start + stride * static_cast<size_t>(height) || colours > 256) return bmp;
  for (size_t i = 0; i < 256; ++i)
    bmp.palette.push_back(i < colours ? U32(bytes, 54 + 4 * i) & 0xFFFFFF : 0);
  for (int y = 0; y < height; ++y) {
    const size_t row = start + stride * static_cast<size_t>(stored < 0 ? y : height - 1 - y);
    bmp.indices.insert(bmp.indices.end(), bytes.begin() + static_cast<std::ptrdiff_t>(row),
                       bytes.begin() + static_cast<std::ptrdiff_t>(row) + width);
  }
  bmp.width = width;
  bmp.height = height;
  bmp.ok = true;
  return bmp;
}

// celltool's output: the one layout, every header field checked, bottom row first.
EditorBmp ReadEditorBmp(const std::string& bytes) {
  EditorBmp bmp;
  if (bytes.size() < 1078) {
    ADD_FAILURE() << "only " << bytes.size() << " bytes";
    return bmp;
  }
  const int width = static_cast<int>(U32(bytes, 18)), height = static_cast<int>(U32(bytes, 22));
  const size_t stride = (static_cast<size_t>(width) + 3) & ~size_t{3};
  const size_t image = stride * static_cast<size_t>(height);
  EXPECT_EQ(bytes.substr(0, 2), "BM");
  EXPECT_EQ(U32(bytes, 2), bytes.size());
  EXPECT_EQ(U32(bytes, 6), 0u);
  EXPECT_EQ(U32(bytes, 10), 1078u);
  EXPECT_EQ(U32(bytes, 14), 40u);
  EXPECT_GT(width, 0);
  EXPECT_GT(height, 0);  // bottom row first
  EXPECT_EQ(U16(bytes, 26), 1u);
  EXPECT_EQ(U16(bytes, 28), 8u);
  EXPECT_EQ(U32(bytes, 30), 0u);
  EXPECT_EQ(U32(bytes, 34), image);
  EXPECT_EQ(U32(bytes, 46), 256u);
  if (bytes.substr(0, 2) != "BM" || U32(bytes, 10) != 1078 || U32(bytes, 14) != 40 || width <= 0 ||
      height <= 0 || U16(bytes, 28) != 8 || U32(bytes, 30) != 0 || bytes.size() != 1078 + image)
    return bmp;
  for (size_t i = 0; i < 256; ++i) EXPECT_EQ(bytes[54 + 4 * i + 3], '\0');
  return ReadEditorsOwnBmp(bytes);
}

// The visible colours the pixels use (celltool's count of colours).
int VisibleColours(const EditorBmp& bmp) {
  std::set<uint8_t> used;
  for (const uint8_t index : bmp.indices)
    if (index != 255) used.insert(index);
  return static_cast<int>(used.size());
}

// The generated inputs that convert. `moved` names the palette PNGs' indices that change
// (the others stay); the files without it are compared by colour only. A BMP the editors
// already read (`editorsOwn`) shows index 255 transparent there whatever colour it holds, so
// it keeps its palette and indices as they are.
struct Input {
  const char* name;
  bool indexed = false;
  std::map<int, int> moved;
  bool editorsOwn = false;
};

const std::vector<Input>& Convertible() {
  static const std::vector<Input> inputs = {
      {"p1.png", true, {}},
      {"p1_trns.png", true, {{0, 255}}},
      {"p2.png", true, {}},
      {"p2_trns.png", true, {{0, 255}}},
      {"p4.png", true, {}},
      {"p4_trns.png", true, {{0, 255}}},
      // The white at 255 is seen: it takes the lowest index no pixel uses, 2 (or 0, when
      // the transparent 0 has gone to 255).
      {"p8.png", true, {{255, 2}}},
      {"p8_trns.png", true, {{0, 255}, {255, 0}}},
      {"grey.png", false, {}},
      {"rgb.png", false, {}},
      {"rgba.png", false, {}},
      {"colours255.png", false, {}},
      {"bmp3_8.bmp", false, {}, true},
      {"bmp3_rle8.bmp", false, {}},
      {"bmp4_8.bmp", false, {}},
      {"bmp5_8.bmp", false, {}},
      {"topdown_8.bmp", false, {}, true},
      {"pil_8.bmp", false, {}, true},
      {"bmp3_4.bmp", false, {}},
      {"bmp3_1.bmp", false, {}},
      {"bmp3_24.bmp", false, {}},
      {"bmp5_32.bmp", false, {}},
  };
  return inputs;
}

class BitmapTest : public testing::Test {
 protected:
  std::string In(const std::string& name) const { return Inputs().File(name); }
  std::string F(const std::string& name) const { return dir_.File(name); }
  TempDir dir_;
};

TEST_F(BitmapTest, EveryInputBecomesTheEditorsLayoutShowingItsPicture) {
  for (const Input& input : Convertible()) {
    SCOPED_TRACE(input.name);
    const Truth truth = ReadTruth(input.name);
    ASSERT_GT(truth.width, 0);
    const uint64_t black = truth.BlackPixels();

    const ToolRun plain = RunTool({"bitmap", In(input.name), "-o", F("plain.bmp")});
    if (black == 0) {
      EXPECT_EQ(plain.status, 0);
      EXPECT_EQ(plain.err, "");
    } else {
      EXPECT_EQ(plain.status, 1);
      EXPECT_EQ(plain.err, "celltool: " + In(input.name) + ": " + std::to_string(black) +
                               " visible pixels are pure black and will show transparent\n");
    }
    EXPECT_EQ(plain.out, "");
    const ToolRun lifted =
        RunTool({"bitmap", In(input.name), "-o", F("lifted.bmp"), "--lift-black"});
    EXPECT_EQ(lifted.status, 0);
    EXPECT_EQ(lifted.err, "");
    const std::string plainBytes = dir_.Read("plain.bmp");
    const EditorBmp bmp = ReadEditorBmp(plainBytes);
    const EditorBmp up = ReadEditorBmp(dir_.Read("lifted.bmp"));
    ASSERT_TRUE(bmp.ok && up.ok);
    ASSERT_EQ(bmp.width, truth.width);
    ASSERT_EQ(bmp.height, truth.height);
    EXPECT_EQ(bmp.indices, up.indices);
    if (input.editorsOwn) {
      const EditorBmp own = ReadEditorsOwnBmp(Inputs().Read(input.name));
      ASSERT_TRUE(own.ok);
      EXPECT_EQ(bmp.indices, own.indices);
      EXPECT_EQ(bmp.palette, own.palette);
      EXPECT_EQ(RunTool({"bitmap", In(input.name), "-o", F("again.bmp")}).status, plain.status);
      EXPECT_EQ(dir_.Read("again.bmp"), plainBytes);
      continue;
    }
    EXPECT_EQ(bmp.palette[255], 0u);
    const std::string index =
        input.indexed ? Inputs().Read(std::string(input.name) + ".index") : "";
    int wrong = 0;
    for (size_t p = 0; p < truth.argb.size(); ++p) {
      bool ok;
      if (!truth.Visible(p)) {
        ok = bmp.indices[p] == 255;
      } else {
        const uint32_t rgb = truth.Rgb(p);
        ok = bmp.indices[p] != 255 && bmp.Shown(p) == rgb && up.Shown(p) == (rgb ? rgb : 1u);
      }
      if (input.indexed) {
        const int from = static_cast<uint8_t>(index[p]);
        const auto found = input.moved.find(from);
        ok &= bmp.indices[p] == (found == input.moved.end() ? from : found->second);
      }
      if (!ok && ++wrong <= 5)
        ADD_FAILURE() << "pixel " << p % truth.width << "," << p / truth.width << ": index "
                      << int(bmp.indices[p]) << " colour " << std::hex << bmp.Shown(p) << " for "
                      << truth.argb[p];
    }
    EXPECT_EQ(wrong, 0);
    // The same bytes again.
    EXPECT_EQ(RunTool({"bitmap", In(input.name), "-o", F("again.bmp")}).status, plain.status);
    EXPECT_EQ(dir_.Read("again.bmp"), plainBytes);
  }
}

TEST_F(BitmapTest, MoreThan255VisibleColoursWriteNothing) {
  const ToolRun run = RunTool({"bitmap", In("colours256.png"), "-o", F("out.bmp")});
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err, "celltool: " + In("colours256.png") +
                         ": 256 visible colours; an editor bitmap holds 255 and index 255 is "
                         "transparent\n");
  EXPECT_FALSE(dir_.Exists("out.bmp"));
}

// Editor bitmaps with pure black in use (as converted) and without (lifted), and the demo's,
// go to a palette PNG and back to the same bytes.
TEST_F(BitmapTest, TheEditorsBitmapsGoToPngAndBackUnchanged) {
  for (const Input& input : Convertible()) {
    for (const bool lift : {false, true}) {
      SCOPED_TRACE(std::string(input.name) + (lift ? " lifted" : ""));
      std::vector<std::string> args = {"bitmap", In(input.name), "-o", F("a.bmp")};
      if (lift) args.push_back("--lift-black");
      // Pure black in use warns again on the way to the PNG.
      const int warned = RunTool(args).status;
      ASSERT_TRUE(dir_.Exists("a.bmp"));
      EXPECT_EQ(RunTool({"bitmap", F("a.bmp"), "-o", F("a.png")}).status, warned);
      // The PNG's pure black is transparent of its own: no warning.
      EXPECT_EQ(RunTool({"bitmap", F("a.png"), "-o", F("b.bmp")}).status, 0);
      EXPECT_EQ(dir_.Read("b.bmp"), dir_.Read("a.bmp"));
      // The PNG shows what the editors show: transparent (black, as read here) or the colour.
      const PngPicture png = ReadPng(F("a.png"));
      const EditorBmp bmp = ReadEditorBmp(dir_.Read("a.bmp"));
      ASSERT_TRUE(png.ok && bmp.ok);
      for (size_t p = 0; p < bmp.indices.size(); ++p)
        ASSERT_EQ(png.At(static_cast<int>(p) % bmp.width, static_cast<int>(p) / bmp.width),
                  bmp.Transparent(p) ? 0u : bmp.Shown(p))
            << p;
    }
  }
}

// The demo's bitmaps are in the editors' layout already: each converts to itself, and
// through a PNG back to itself.
TEST_F(BitmapTest, TheDemoBitmapsConvertToThemselves) {
  for (const char* name : {"image1.bmp", "image2.bmp"}) {
    SCOPED_TRACE(name);
    const std::string demo = std::string(CELL_DEMO_DIR) + "/" + name;
    std::ifstream file(demo, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(file), {}};
    EXPECT_EQ(RunTool({"bitmap", demo, "-o", F("same.bmp")}).status, 0);
    EXPECT_TRUE(dir_.Read("same.bmp") == bytes) << "the demo's bitmap changed";
    EXPECT_EQ(RunTool({"bitmap", demo, "-o", F("demo.png")}).status, 0);
    EXPECT_EQ(RunTool({"bitmap", F("demo.png"), "-o", F("back.bmp")}).status, 0);
    EXPECT_TRUE(dir_.Read("back.bmp") == bytes) << "the demo's bitmap changed through a PNG";
  }
}

// Every file of a folder with its bytes.
std::map<std::string, std::string> Contents(const TempDir& dir, const std::string& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(dir.PathOf(folder))) {
    const std::string name = entry.path().filename().string();
    files[name] = dir.Read(folder + "/" + name);
  }
  return files;
}

class BitmapSetTest : public BitmapTest {
 protected:
  void Copy(const std::string& input, const std::string& name) const {
    dir_.Write(name, Inputs().Read(input));
  }
  // The bitmap celltool makes of one input alone.
  std::string Alone(const std::string& input) const {
    RunTool({"bitmap", In(input), "-o", F("alone.bmp"), "--lift-black"});
    return dir_.Read("alone.bmp");
  }
};

TEST_F(BitmapSetTest, EverySlotIsWrittenWithOneLineEach) {
  std::filesystem::create_directory(dir_.PathOf("in"));
  Copy("p4_trns.png", "in/image1.png");
  Copy("bmp3_1.bmp", "in/image1.bmp");  // the PNG beside it is preferred
  Copy("rgba.png", "in/IMAGE2.PNG");
  Copy("bmp3_rle8.bmp", "in/image12.Bmp");
  const ToolRun run = RunTool({"bitmap", "--set", F("in"), "-o", F("out"), "--lift-black"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  const std::map<std::string, std::string> written = Contents(dir_, "out");
  const std::vector<std::pair<std::string, std::string>> slots = {
      {"image1.png", "p4_trns.png"}, {"IMAGE2.PNG", "rgba.png"}, {"image12.Bmp", "bmp3_rle8.bmp"}};
  std::string lines;
  std::map<std::string, std::string> wanted;
  for (const auto& [file, input] : slots) {
    const std::string slot = file.substr(0, file.find('.'));
    const std::string out = "image" + slot.substr(5) + ".bmp";
    wanted[out] = Alone(input);
    const EditorBmp bmp = ReadEditorBmp(wanted[out]);
    lines += F("in/" + file) + " -> " + F("out/" + out) + ": 24 x 16, " +
             std::to_string(VisibleColours(bmp)) + " colours\n";
  }
  EXPECT_EQ(run.out, lines);
  EXPECT_TRUE(written == wanted);
}

// One input that does not convert: nothing in the output folder changes, into another
// folder or over the inputs themselves; with --keep-going the others are written.
TEST_F(BitmapSetTest, OneBadInputChangesNothingUnlessKeepGoing) {
  for (const bool over : {false, true}) {
    SCOPED_TRACE(over ? "over the inputs" : "into another folder");
    std::filesystem::remove_all(dir_.PathOf("in"));
    std::filesystem::remove_all(dir_.PathOf("out"));
    std::filesystem::create_directory(dir_.PathOf("in"));
    std::filesystem::create_directory(dir_.PathOf("out"));
    Copy("bmp3_rle8.bmp", "in/image1.bmp");
    Copy("bmp3_24.bmp", "in/image2.bmp");
    Copy("colours256.png", "in/image3.png");
    Copy("pil_8.bmp", "out/image1.bmp");
    const std::string outFolder = over ? "in" : "out";
    const auto before = Contents(dir_, outFolder);
    const ToolRun run = RunTool({"bitmap", "--set", F("in"), "-o", F(outFolder)});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("celltool: " + F("in/image3.png") + ": 256 visible colours"),
              std::string::npos)
        << run.err;
    EXPECT_NE(
        run.err.find("celltool: " + F("in") + ": 1 of 3 bitmaps do not convert; nothing written"),
        std::string::npos)
        << run.err;
    EXPECT_TRUE(Contents(dir_, outFolder) == before);

    const std::string one = Alone("bmp3_rle8.bmp"), two = Alone("bmp3_24.bmp");
    const ToolRun going =
        RunTool({"bitmap", "--set", F("in"), "-o", F(outFolder), "--keep-going", "--lift-black"});
    EXPECT_EQ(going.status, 2);
    EXPECT_NE(going.err.find("256 visible colours"), std::string::npos) << going.err;
    auto after = before;
    after["image1.bmp"] = one;
    after["image2.bmp"] = two;
    EXPECT_TRUE(Contents(dir_, outFolder) == after);
    EXPECT_FALSE(dir_.Exists(outFolder + "/image3.bmp"));
  }
}

// check and info name an RLE8 bitmap and a missing one with a PNG beside it, with the
// command that makes each usable; after it the file is sound.
TEST_F(BitmapTest, CheckAndInfoGiveTheCommandThatFixesTheBitmap) {
  RunTool({"bitmap", In("pil_8.bmp"), "-o", F("image1.bmp")});
  dir_.Write("image2.bmp", Inputs().Read("bmp3_rle8.bmp"));
  dir_.Write("image3.png", Inputs().Read("p4_trns.png"));
  CellFileImage data = Fresh();
  data.Rect(1, 0, 0, 0, 24, 16, 0, 0).Rect(2, 1, 0, 0, 24, 16, 0, 0).Rect(3, 2, 0, 0, 24, 16, 0, 0);
  dir_.Write("m.mxb", data.bytes());
  const std::string rle = "celltool bitmap " + F("image2.bmp") + " -o " + F("image2.bmp");
  const std::string png = "celltool bitmap " + F("image3.png") + " -o " + F("image3.bmp");
  const ToolRun check = RunTool({"check", F("m.mxb")});
  EXPECT_EQ(check.status, 1);
  EXPECT_EQ(check.out,
            F("m.mxb") +
                ": image2.bmp: unreadable: RLE-compressed; the editors need it uncompressed: " +
                rle + "; used by rect 2\n" + F("m.mxb") +
                ": image3.bmp: missing; image3.png is there: " + png + "; used by rect 3\n");
  const ToolRun info = RunTool({"info", F("m.mxb")});
  EXPECT_NE(
      info.out.find(
          "bitmap 1 (image2.bmp): unusable: RLE-compressed; the editors need it uncompressed: " +
          rle + "\n"),
      std::string::npos)
      << info.out;
  EXPECT_NE(info.out.find("bitmap 2 (image3.bmp): missing; image3.png is there: " + png + "\n"),
            std::string::npos)
      << info.out;
  EXPECT_EQ(RunTool({"bitmap", F("image2.bmp"), "-o", F("image2.bmp"), "--lift-black"}).status, 0);
  EXPECT_EQ(RunTool({"bitmap", F("image3.png"), "-o", F("image3.bmp"), "--lift-black"}).status, 0);
  const ToolRun fixed = RunTool({"check", F("m.mxb")});
  EXPECT_EQ(fixed.status, 0) << fixed.out;
}

// Colours within the preview's texture depth (5 or 6 bits a channel) of each other.
bool Near(uint32_t a, uint32_t b) {
  for (int shift = 0; shift < 24; shift += 8) {
    const int d = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
    if (d > 8 || d < -8) return false;
  }
  return true;
}

// The converted bitmap as the editors show it: CellEditor's preview of a cell drawn from it
// (pure black and index 255 show the white background) and RectEditor's view (index 255
// black, every entry its colour).
TEST_F(BitmapTest, TheEditorsShowTheConvertedPicture) {
  constexpr uint32_t kBackground = 0xF0F0F0;
  dir_.Write(
      "m.mxb",
      Fresh().Rect(1, 0, 0, 0, 24, 16, 0, 0).Layer(0, 0, {.rect = 1, .x = -30, .y = -30}).bytes());
  for (const char* name : {"p8_trns.png", "rgba.png", "bmp3_rle8.bmp", "bmp3_24.bmp"}) {
    SCOPED_TRACE(name);
    const Truth truth = ReadTruth(name);
    RunTool({"bitmap", In(name), "-o", F("image1.bmp")});
    const ProgramRun cell =
        RunScripted(CELL_EDITOR, ReplaceAll(script_lines::FileThenClick("m.mxb", 1000) +
                                                script_lines::Click(1059) + "snap $DIR/cell.png\n",
                                            "$DIR", dir_.Folder()));
    EXPECT_EQ(cell.status, 0) << cell.errors;
    const ProgramRun rect = RunScripted(
        RECT_EDITOR, ReplaceAll(script_lines::FileThenClick("m.mxb", 1000) + "snap $DIR/rect.png\n",
                                "$DIR", dir_.Folder()));
    EXPECT_EQ(rect.status, 0) << rect.errors;
    const PngPicture cellPng = ReadPng(F("cell.png")), rectPng = ReadPng(F("rect.png"));
    ASSERT_TRUE(cellPng.ok && rectPng.ok);
    int wrong = 0;
    // The bitmap and a frame of two pixels around it.
    for (int y = -2; y < truth.height + 2; ++y) {
      for (int x = -2; x < truth.width + 2; ++x) {
        const bool inside = x >= 0 && y >= 0 && x < truth.width && y < truth.height;
        const size_t p = inside ? static_cast<size_t>(y * truth.width + x) : 0;
        const bool seen = inside && truth.Visible(p);
        const uint32_t cellWant = seen && truth.Rgb(p) != 0 ? truth.Rgb(p) : kBackground;
        const uint32_t rectWant = seen ? truth.Rgb(p) : 0;
        const uint32_t cellGot = cellPng.At(210 + x, 210 + y);
        if (!Near(cellGot, cellWant) && ++wrong <= 5)
          ADD_FAILURE() << "CellEditor pixel " << x << "," << y << ": " << std::hex << cellGot
                        << " instead of " << cellWant;
        // RectEditor's current entry, rect 1, has its red outline on row 0 and column 0 and
        // its centre mark at the top-left corner.
        if (!inside || x == 0 || y == 0 || (x <= 5 && y <= 5)) continue;
        const uint32_t rectGot = rectPng.At(x, y);
        if (rectGot != rectWant && ++wrong <= 5)
          ADD_FAILURE() << "RectEditor pixel " << x << "," << y << ": " << std::hex << rectGot
                        << " instead of " << rectWant;
      }
    }
    EXPECT_EQ(wrong, 0);
  }
}

}  // namespace
