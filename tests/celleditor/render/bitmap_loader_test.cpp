// The 256-colour bitmap loader: its pictures, and every debug line it writes, in order.
#include "celleditor/render/bitmap_loader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/program/program_main.h"
#include "platform/ui/transcript.h"
#include "tests/celleditor/render/bitmap_image.h"
#include "tests/support/file_images.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace celleditor {
namespace {

// 3 x 2 with a full palette (colours used 0): 0 black, 1 red, 2 green, 3 a blue that is
// nearly black, 4 grey, 255 given a colour that must not show.
BitmapImage ThreeByTwo() {
  BitmapImage image;
  image.width = 3;
  image.height = 2;
  image.palette.assign(256, 0x00102030);
  image.palette[0] = 0x000000;
  image.palette[1] = 0xFF0000;
  image.palette[2] = 0x00FF00;
  image.palette[3] = 0x000001;
  image.palette[4] = 0x808080;
  image.palette[255] = 0xFFFFFF;
  image.rows = {{1, 2, 255}, {3, 0, 4}};
  return image;
}

// The entries' arguments and outputs, as the renderer's own variables would be.
const char* bitmapName = nullptr;
const char* paletteName = nullptr;
std::vector<uint32_t> picture;
int32_t width = 0, height = 0;
Palette palette;
bool passPalette = true;

int LoadEntry() { return Load256Bitmapbits(&picture, &width, &height, bitmapName, paletteName); }
int PalletEntry() { return GetPallet(bitmapName, passPalette ? &palette : nullptr); }

std::string Debug(const std::string& text) { return "debug " + ui::Quote(text) + "\n"; }

const std::string kP = "CDirectDraw::GetPallet : ";
const std::string kL = "CDirectDraw::Load256Bitmapbits : ";
const std::string kNoPalette = "※CDirectDraw::Load256Bitmapbits パレット取得に失敗\n";

class BitmapLoaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    bitmapName = nullptr;
    paletteName = nullptr;
    picture = {0xDEADBEEF};
    width = height = -7;
    palette.fill(0xDEADBEEF);
    passPalette = true;
  }

  // Writes the files (nullopt: the file is not there), runs the loader and returns its
  // transcript with the folder written as $DIR.
  std::string Load(const std::optional<std::string>& bitmap,
                   const std::optional<std::string>& paletteFile = std::nullopt) {
    bitmapPath = dir.File("image1.bmp");
    palettePath = dir.File("palette.bmp");
    std::filesystem::remove(bitmapPath);
    std::filesystem::remove(palettePath);
    if (bitmap) dir.Write("image1.bmp", *bitmap);
    if (paletteFile) dir.Write("palette.bmp", *paletteFile);
    bitmapName = bitmapPath.c_str();
    paletteName = paletteFile ? palettePath.c_str() : nullptr;
    return Run(LoadEntry);
  }
  std::string Run(ui::ProgramEntry entry) {
    const ui::ScriptRun run = ui::RunScript("", entry);
    return ReplaceAll(run.transcript, dir.path().string(), "$DIR");
  }
  // Nothing is handed out by a failed load.
  void ExpectUntouched() {
    EXPECT_EQ(picture, std::vector<uint32_t>{0xDEADBEEF});
    EXPECT_EQ(width, -7);
    EXPECT_EQ(height, -7);
  }

  TempDir dir;
  std::string bitmapPath, palettePath;
};

// ---------------------------------------------------------------------------------------------
// Pictures

TEST_F(BitmapLoaderTest, ConvertsTopRowFirstWithoutPadding) {
  EXPECT_EQ(Load(ThreeByTwo().Bytes()), "exit 1\n");
  EXPECT_EQ(width, 3);
  EXPECT_EQ(height, 2);
  // Index 255 and the black entry are transparent black; nearly black is opaque.
  EXPECT_EQ(picture, (std::vector<uint32_t>{0xFFFF0000, 0xFF00FF00, 0x00000000,  //
                                            0xFF000001, 0x00000000, 0xFF808080}));
}

TEST_F(BitmapLoaderTest, TopDownBitmapComesOutRightSideUp) {
  BitmapImage image = ThreeByTwo();
  image.height = -2;
  EXPECT_EQ(Load(image.Bytes()), "exit 1\n");
  EXPECT_EQ(height, 2);
  EXPECT_EQ(picture, (std::vector<uint32_t>{0xFFFF0000, 0xFF00FF00, 0x00000000,  //
                                            0xFF000001, 0x00000000, 0xFF808080}));
}

TEST_F(BitmapLoaderTest, ShortPaletteLeavesLaterIndicesTransparent) {
  // Three entries: the rows follow them directly, indices 3 and up are transparent black.
  BitmapImage image;
  image.width = 5;
  image.height = 1;
  image.coloursUsed = 3;
  image.palette = {0x0000FF, 0x00FF00, 0xFF0000};
  image.rows = {{2, 1, 0, 3, 200}};
  EXPECT_EQ(Load(image.Bytes()), "exit 1\n");
  EXPECT_EQ(picture, (std::vector<uint32_t>{0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0, 0}));
}

TEST_F(BitmapLoaderTest, ColoursComeFromThePaletteFile) {
  BitmapImage other = ThreeByTwo();
  other.palette[1] = 0x0000FF;
  other.palette[4] = 0x000000;
  other.palette[255] = 0x00FF00;
  EXPECT_EQ(Load(ThreeByTwo().Bytes(), other.Bytes()), "exit 1\n");
  EXPECT_EQ(picture, (std::vector<uint32_t>{0xFF0000FF, 0xFF00FF00, 0x00000000,  //
                                            0xFF000001, 0x00000000, 0x00000000}));
}

TEST_F(BitmapLoaderTest, PalletConvertsEveryEntry) {
  dir.Write("image1.bmp", ThreeByTwo().Bytes());
  bitmapPath = dir.File("image1.bmp");
  bitmapName = bitmapPath.c_str();
  EXPECT_EQ(Run(PalletEntry), "exit 1\n");
  EXPECT_EQ(palette[0], 0x00000000u);
  EXPECT_EQ(palette[1], 0xFFFF0000u);
  EXPECT_EQ(palette[3], 0xFF000001u);
  EXPECT_EQ(palette[100], 0xFF102030u);
  EXPECT_EQ(palette[255], 0x00000000u);
}

// ---------------------------------------------------------------------------------------------
// Diagnostics

std::string Lines(const std::vector<std::string>& texts) {
  std::string lines;
  for (const std::string& text : texts) lines += Debug(text);
  return lines + "exit 0\n";
}

BitmapImage With(void (*change)(BitmapImage&)) {
  BitmapImage image = ThreeByTwo();
  change(image);
  return image;
}

std::string Cut(const std::string& bytes, size_t size) { return bytes.substr(0, size); }

struct Case {
  const char* name;
  std::optional<std::string> bitmap;
  std::vector<std::string> lines;
};

// Faults in the bitmap that its own palette read finds first.
TEST_F(BitmapLoaderTest, PaletteReadLinesInOrder) {
  const std::string good = ThreeByTwo().Bytes();
  const Case cases[] = {
      {"missing", std::nullopt, {kP, "$DIR/image1.bmp", "が開けませんでした。\n", kNoPalette}},
      {"empty",
       "",
       {kP + "ファイルの読み込みに失敗(1)\n", kP + "つーかこのファイルはビットマップではない\n",
        kNoPalette}},
      {"short file header", Cut(good, 7), {kP + "ファイルの読み込みに失敗(1)\n", kNoPalette}},
      {"not a bitmap",
       "PK" + good.substr(2),
       {kP + "つーかこのファイルはビットマップではない\n", kNoPalette}},
      {"file header only",
       Cut(good, 14),
       {kP + "ファイルの読み込みに失敗(2)\n", kP + "BITMAPINFOHEADERのサイズが合わない\n",
        kP + "つーかこのファイルは256ではない\n", kNoPalette}},
      {"extended info header",
       With([](BitmapImage& b) { b.infoSize = 108; }).Bytes(),
       {kP + "BITMAPINFOHEADERのサイズが合わない\n", kNoPalette}},
      {"24 bits",
       With([](BitmapImage& b) { b.bitsPerPixel = 24; }).Bytes(),
       {kP + "つーかこのファイルは256ではない\n", kNoPalette}},
      {"4 bits",
       With([](BitmapImage& b) { b.bitsPerPixel = 4; }).Bytes(),
       {kP + "つーかこのファイルは256ではない\n", kNoPalette}},
      {"RLE8",
       With([](BitmapImage& b) { b.compression = 1; }).Bytes(),
       {kP + "圧縮がかかっているらしい\n", kNoPalette}},
      {"every header fault",
       With([](BitmapImage& b) {
         b.infoSize = 12;
         b.bitsPerPixel = 24;
         b.compression = 3;
       }).Bytes(),
       {kP + "BITMAPINFOHEADERのサイズが合わない\n", kP + "つーかこのファイルは256ではない\n",
        kP + "圧縮がかかっているらしい\n", kNoPalette}},
      {"short palette", Cut(good, 54 + 1023), {kP + "ファイルの読み込みに失敗(3)\n", kNoPalette}},
      {"257 colours",
       With([](BitmapImage& b) { b.coloursUsed = 257; }).Bytes(),
       {kP + "色数が256を超えている\n", kNoPalette}},
      {"short rows", Cut(good, 54 + 1024 + 7), {kL + "ファイルの読み込みに失敗(3)\n"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    EXPECT_EQ(Load(c.bitmap), Lines(c.lines));
    ExpectUntouched();
  }
}

// Faults in the bitmap when the colours come from another file, and sizes that are refused
// or that the file is too short for (found before the rows are allocated).
TEST_F(BitmapLoaderTest, PictureReadLinesInOrder) {
  const std::string good = ThreeByTwo().Bytes();
  const auto sized = [](int32_t w, int32_t h) {
    BitmapImage image = ThreeByTwo();
    image.width = w;
    image.height = h;
    return image.Bytes();
  };
  const Case cases[] = {
      {"missing", std::nullopt, {kL, "$DIR/image1.bmp", "が開けませんでした。\n"}},
      {"empty",
       "",
       {kL + "ファイルの読み込みに失敗(1)\n", kL + "つーかこのファイルはビットマップではない\n"}},
      {"short file header", Cut(good, 13), {kL + "ファイルの読み込みに失敗(1)\n"}},
      {"not a bitmap", "BA" + good.substr(2), {kL + "つーかこのファイルはビットマップではない\n"}},
      {"short info header",
       Cut(good, 27),
       {kL + "ファイルの読み込みに失敗(2)\n", kL + "つーかこのファイルは256ではない\n"}},
      {"extended info header",
       With([](BitmapImage& b) { b.infoSize = 124; }).Bytes(),
       {kL + "BITMAPINFOHEADERのサイズが合わない\n"}},
      {"24 bits",
       With([](BitmapImage& b) { b.bitsPerPixel = 24; }).Bytes(),
       {kL + "つーかこのファイルは256ではない\n"}},
      {"every header fault",
       With([](BitmapImage& b) {
         b.infoSize = 12;
         b.bitsPerPixel = 24;
         b.compression = 2;
       }).Bytes(),
       {kL + "BITMAPINFOHEADERのサイズが合わない\n", kL + "つーかこのファイルは256ではない\n",
        kL + "圧縮がかかっているらしい\n"}},
      {"300 colours",
       With([](BitmapImage& b) { b.coloursUsed = 300; }).Bytes(),
       {kL + "色数が256を超えている\n"}},
      {"short palette", Cut(good, 54 + 1000), {kL + "ファイルの読み込みに失敗(3)\n"}},
      {"short rows", Cut(good, 54 + 1024 + 4), {kL + "ファイルの読み込みに失敗(3)\n"}},
      {"width 0", sized(0, 2), {kL + "幅が0以下\n"}},
      {"width -3", sized(-3, 2), {kL + "幅が0以下\n"}},
      {"height 0", sized(3, 0), {kL + "高さが0\n"}},
      {"past the limit", sized(16384, 4097), {kL + "ファイルの読み込みに失敗(3)\n"}},
      {"past the limit top down", sized(16384, -4097), {kL + "ファイルの読み込みに失敗(3)\n"}},
      {"lowest height", sized(1, INT32_MIN), {kL + "画像が大きすぎる\n"}},
      {"widest", sized(INT32_MAX, 1), {kL + "ファイルの読み込みに失敗(3)\n"}},
      // The padding counts: 5 x 8388609 is a 160 MiB picture but rows of 8 bytes.
      {"padded past the limit", sized(5, 8388609), {kL + "ファイルの読み込みに失敗(3)\n"}},
      // 2^62 bytes of rows: an allocation would fail, or abort under the sanitizers.
      {"widest and highest", sized(INT32_MAX, -INT32_MAX), {kL + "ファイルの読み込みに失敗(3)\n"}},
      // At the limit the size is fine; only the rows are missing.
      {"at the limit", sized(16384, 4096), {kL + "ファイルの読み込みに失敗(3)\n"}},
      {"padded at the limit", sized(5, -8388608), {kL + "ファイルの読み込みに失敗(3)\n"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    EXPECT_EQ(Load(c.bitmap, good), Lines(c.lines));
    ExpectUntouched();
  }
}

TEST_F(BitmapLoaderTest, NullNames) {
  // No name at all: the palette read is the one that says so.
  EXPECT_EQ(Run(LoadEntry), Lines({kP + "ファイル名がNULLとはどういうことだ？\n", kNoPalette}));
  ExpectUntouched();

  // A palette file but no bitmap name: the load fails at the open.
  dir.Write("palette.bmp", ThreeByTwo().Bytes());
  palettePath = dir.File("palette.bmp");
  paletteName = palettePath.c_str();
  EXPECT_EQ(Run(LoadEntry), Lines({kL + "ファイル名がNULLとはどういうことだ？\n", kL, "",
                                   "が開けませんでした。\n"}));
  ExpectUntouched();

  bitmapName = palettePath.c_str();
  passPalette = false;
  EXPECT_EQ(Run(PalletEntry), Lines({kP + "パレットがNULLとはどういうことだ？\n"}));
}

// ---------------------------------------------------------------------------------------------
// Hostile files

// Every cut of a good file fails with a read line and hands nothing out, whether the
// colours come from the bitmap itself or from another file.
TEST_F(BitmapLoaderTest, EveryTruncationIsAReadFailure) {
  BitmapImage image = ThreeByTwo();
  image.coloursUsed = 5;
  image.palette.resize(5);
  const std::string good = image.Bytes();
  for (const bool ownPalette : {true, false}) {
    for (size_t size = 0; size < good.size(); ++size) {
      SCOPED_TRACE(std::to_string(size) + (ownPalette ? " own palette" : " palette file"));
      SetUp();
      const std::string transcript =
          Load(Cut(good, size), ownPalette ? std::nullopt : std::optional(good));
      EXPECT_NE(transcript.find("ファイルの読み込みに失敗("), std::string::npos) << transcript;
      EXPECT_TRUE(transcript.ends_with("exit 0\n"));
      ExpectUntouched();
    }
  }
}

// Bytes changed at random never crash the loader (run under the sanitizers too), and a
// load that succeeds hands out exactly width x height values.
TEST_F(BitmapLoaderTest, RandomDamageNeverCrashes) {
  BitmapImage image = ThreeByTwo();
  image.coloursUsed = 4;
  image.palette.resize(4);
  const std::string good = image.Bytes();
  std::mt19937 random(20261220);
  int loaded = 0;
  for (int round = 0; round < 600; ++round) {
    std::string bytes = good;
    const int changes = 1 + static_cast<int>(random() % 4);
    for (int i = 0; i < changes; ++i) bytes[random() % bytes.size()] = static_cast<char>(random());
    if (random() % 4 == 0) bytes.resize(random() % bytes.size());
    SetUp();
    const std::string transcript = Load(bytes);
    if (transcript.ends_with("exit 1\n")) {
      ++loaded;
      ASSERT_GT(width, 0);
      ASSERT_GT(height, 0);
      EXPECT_EQ(picture.size(), static_cast<size_t>(width) * static_cast<size_t>(height));
    } else {
      ExpectUntouched();
    }
  }
  EXPECT_GT(loaded, 0);  // some damage (a pixel, a colour) still loads
}

}  // namespace
}  // namespace celleditor
