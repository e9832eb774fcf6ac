// The renderer's bitmap tiles: the division into tiles, the copy into every texture format
// with its debug lines, loading and releasing records, and the editor's twelve slots.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "celldata/cell_file.h"
#include "celleditor/bitmaps.h"
#include "celleditor/preview_window.h"
#include "celleditor/render/bitmap_loader.h"
#include "celleditor/render/renderer.h"
#include "platform/program/program_main.h"
#include "platform/ui/transcript.h"
#include "tests/celleditor/render/bitmap_image.h"
#include "tests/celleditor/render/capped_renderer.h"
#include "tests/support/temp_dir.h"

namespace celleditor {
namespace {

std::string Debug(const std::string& text) { return "debug " + ui::Quote(text) + "\n"; }

// The entry's transcript under the script, without the closing exit line.
std::string Lines(const std::string& script, ui::ProgramEntry entry) {
  std::string t = ui::RunScript(script, entry).transcript;
  const std::string exit = "exit 0\n";
  if (t.ends_with(exit)) t.resize(t.size() - exit.size());
  return t;
}

// ---------------------------------------------------------------------------------------------
// Division

struct DivisionCase {
  uint32_t maximum;
  uint32_t extent;
  std::vector<uint32_t> sizes;  // empty: the division fails
};

const DivisionCase kDivisions[] = {
    {2048, 100, {64, 64}},
    {2048, 192, {128, 64}},
    {2048, 2048, {2048}},
    {2048, 3000, {2048, 512, 256, 128, 64}},
    {2048, 50, {64}},
    {2048, 64, {64}},
    {2048, 1, {64}},
    {2048, 16 * 2048, {}},
    {2048,
     15 * 2048 + 10,
     {2048, 2048, 2048, 2048, 2048, 2048, 2048, 2048, 2048, 2048, 2048, 2048, 2048, 2048, 2048,
      64}},
    {2048, 15 * 2048 + 1024, {}},
    {64, 15 * 64, {64, 64, 64, 64, 64, 64, 64, 64, 64, 64, 64, 64, 64, 64, 64}},
    {64, 15 * 64 + 1, {64, 64, 64, 64, 64, 64, 64, 64, 64, 64, 64, 64, 64, 64, 64, 64}},
    {64, 16 * 64, {}},
    // A maximum that is not a power of two divides by the largest power of two below it.
    {1000, 1000, {512, 256, 128, 64, 64}},
    {100, 200, {64, 64, 64, 64}},
    {3000, 4096, {2048, 2048}},
    // A device that cannot take a 64-texel tile gets no division at all.
    {32, 10, {}},
    {0, 10, {}},
    // An empty extent has no tile to hold it.
    {2048, 0, {}},
};

class DivisionTest : public testing::TestWithParam<DivisionCase> {};

// Each axis on its own: the width with the maximum width, the height with the maximum height.
TEST_P(DivisionTest, TilesCoverTheExtent) {
  const DivisionCase& c = GetParam();
  for (const bool alongWidth : {true, false}) {
    SCOPED_TRACE(alongWidth ? "width" : "height");
    const std::unique_ptr<CDirectDraw> dd =
        MakeCappedRenderer(1, 1, alongWidth ? c.maximum : 2048, alongWidth ? 2048 : c.maximum);
    ASSERT_NE(dd, nullptr);
    TextureDiv div;
    div.columns = div.rows = 99;  // shows whether a failed division wrote anything
    const int ok = alongWidth ? dd->AssignTextureDiv(&div, c.extent, 10)
                              : dd->AssignTextureDiv(&div, 10, c.extent);
    if (c.sizes.empty()) {
      EXPECT_EQ(ok, 0);
      EXPECT_EQ(div.columns, 99u);
      EXPECT_EQ(div.rows, 99u);
      continue;
    }
    ASSERT_EQ(ok, 1);
    const uint32_t count = alongWidth ? div.columns : div.rows;
    const uint32_t* sizes = alongWidth ? div.tileWidth : div.tileHeight;
    const uint32_t* offsets = alongWidth ? div.tileX : div.tileY;
    ASSERT_EQ(count, c.sizes.size());
    uint32_t offset = 0;
    for (uint32_t i = 0; i < count; ++i) {
      EXPECT_EQ(sizes[i], c.sizes[i]) << "tile " << i;
      EXPECT_EQ(offsets[i], offset) << "tile " << i;
      offset += c.sizes[i];
    }
    EXPECT_EQ(alongWidth ? div.rows : div.columns, 1u);  // the other axis: 10 -> one 64
  }
}

INSTANTIATE_TEST_SUITE_P(Extents, DivisionTest, testing::ValuesIn(kDivisions));

// ---------------------------------------------------------------------------------------------
// Copying into a tile

// Lets the entries below see the test's arguments.
CDirectDraw* testRenderer = nullptr;
std::vector<uint32_t> testPicture;  // the colours of testBitmap's pixels, top row first
IndexedBitmap testBitmap;
std::vector<uint8_t> copied;  // the texture's bytes after the copy, rows packed
int copyResult = -1;
gfx3d::Format copiedFormat = gfx3d::Format::Unknown;

constexpr uint8_t kUnwritten = 0xEE;

// Creates an 8 x 4 tile (the texture format may be forced by the script), fills it with
// kUnwritten, copies the picture's block at (x0, y0) with the overrides and keeps the texels.
int CopyInto(uint32_t x0, uint32_t y0, uint32_t widthOverride, uint32_t heightOverride) {
  std::unique_ptr<gfx3d::Texture> texture;
  if (!gfx3d::Succeeded(
          testRenderer->Device()->CreateTexture(8, 4, 1, gfx3d::Format::A1R5G5B5, &texture)))
    return 1;
  gfx3d::SurfaceDesc desc;
  texture->GetLevelDesc(0, &desc);
  copiedFormat = desc.format;
  const uint32_t bytes = gfx3d::TexelBytes(desc.format);
  std::unique_ptr<gfx3d::TextureSurface> surface;
  gfx3d::LockedRect locked;
  // The fill goes through the surface only when the test lets surfaces work.
  const bool fill = !gfx3d::Settings().Fails(gfx3d::FailurePoint::Surface) &&
                    !gfx3d::Settings().Fails(gfx3d::FailurePoint::Lock);
  if (fill) {
    texture->GetSurfaceLevel(0, &surface);
    surface->LockRect(&locked);
    for (int y = 0; y < 4; ++y)
      std::memset(static_cast<uint8_t*>(locked.bits) + y * locked.pitch, kUnwritten, 8 * bytes);
    surface->UnlockRect();
  }
  copyResult =
      CDirectDraw::CopyBB2TS(&testBitmap, x0, y0, texture.get(), widthOverride, heightOverride);
  copied.clear();
  if (fill) {
    surface->LockRect(&locked);
    for (int y = 0; y < 4; ++y) {
      const uint8_t* row = static_cast<const uint8_t*>(locked.bits) + y * locked.pitch;
      copied.insert(copied.end(), row, row + 8 * bytes);
    }
    surface->UnlockRect();
  }
  return 0;
}

int CopyWhole() { return CopyInto(0, 0, 0, 0); }

class CopyTest : public testing::Test {
 protected:
  void SetUp() override {
    renderer_ = MakeWindowlessRenderer(64, 64);
    ASSERT_NE(renderer_, nullptr);
    testRenderer = renderer_.get();
    // 10 x 6: pixel (x, y) is 0xC0 + y, 0x10 x x, 0x40, 0x80 + x, except three test colours
    // in the top row.
    testPicture.assign(60, 0);
    for (uint32_t y = 0; y < 6; ++y)
      for (uint32_t x = 0; x < 10; ++x)
        testPicture[y * 10 + x] = (0xC0 + y) << 24 | (0x10 * x) << 16 | 0x40 << 8 | (0x80 + x);
    testPicture[0] = 0x01FF8040;  // alpha 1: opaque
    testPicture[1] = 0x00123456;  // transparent
    testPicture[2] = 0xFFABCDEF;
    // As a file stores it, bottom row first with rows padded to 12 bytes: pixel (x, y) is
    // palette entry y * 10 + x, of the colour above.
    testBitmap.layout = {
        .width = 10, .rows = 6, .topRowFirst = false, .stride = 12, .bytes = 72, .pixels = 60};
    testBitmap.rows.reset(static_cast<uint8_t*>(std::malloc(72)));
    ASSERT_NE(testBitmap.rows, nullptr);
    std::memset(testBitmap.rows.get(), 0xEE, 72);
    for (uint32_t y = 0; y < 6; ++y)
      for (uint32_t x = 0; x < 10; ++x)
        testBitmap.rows[(5 - y) * 12 + x] = static_cast<uint8_t>(y * 10 + x);
    testBitmap.palette.fill(0);
    for (size_t i = 0; i < testPicture.size(); ++i) testBitmap.palette[i] = testPicture[i];
  }
  void TearDown() override { testRenderer = nullptr; }

  std::string Run(const std::string& script, ui::ProgramEntry entry) {
    return Lines(script, entry);
  }
  uint32_t Texel(int x, int y) const {
    const uint32_t bytes = gfx3d::TexelBytes(copiedFormat);
    uint32_t value = 0;
    std::memcpy(&value, &copied[(static_cast<size_t>(y) * 8 + x) * bytes], bytes);
    return value;
  }

  std::unique_ptr<CDirectDraw> renderer_;
};

struct FormatCase {
  uint32_t format;
  uint32_t texels[3];  // of the three test colours
};

// Worked by hand from the conversion table.
const FormatCase kFormats[] = {
    {25, {0xFE08, 0x08CA, 0xD73D}}, {21, {0x01FF8040, 0x00123456, 0xFFABCDEF}},
    {23, {0xFC08, 0x11AA, 0xAE7D}}, {26, {0x0F84, 0x0135, 0xFACE}},
    {29, {0x01F1, 0x0005, 0xFFBB}},
};

TEST_F(CopyTest, ConvertsEveryPixelToTheTileFormat) {
  for (const FormatCase& f : kFormats) {
    SCOPED_TRACE(f.format);
    EXPECT_EQ(Run("gfx format " + std::to_string(f.format) + "\n", CopyWhole), "");
    ASSERT_EQ(static_cast<uint32_t>(copiedFormat), f.format);
    EXPECT_EQ(copyResult, 1);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Texel(i, 0), f.texels[i]) << "pixel " << i;
    if (f.format == 21) {
      EXPECT_EQ(Texel(7, 3), testPicture[3 * 10 + 7]);
    }
  }
}

TEST_F(CopyTest, RefusesEveryOtherFormatAtTheFirstTexel) {
  for (const uint32_t format : {22u, 24u, 27u, 28u, 30u}) {
    SCOPED_TRACE(format);
    EXPECT_EQ(Run("gfx format " + std::to_string(format) + "\n", CopyWhole),
              Debug("CopyBB2TS / このフォーマットはコピーできにゃい\n"));
    EXPECT_EQ(copyResult, 0);
    for (uint8_t byte : copied) ASSERT_EQ(byte, kUnwritten);
  }
}

// The overrides bound the block; 0 means the whole tile. Texels outside keep what they held.
TEST_F(CopyTest, CopiesTheBlockAtItsOffsetIntoTheTopLeftCorner) {
  struct Block {
    uint32_t x0, y0, widthOverride, heightOverride, width, height;
  };
  for (const Block b : {Block{2, 1, 3, 2, 3, 2}, Block{2, 1, 0, 0, 8, 4}, Block{2, 2, 0, 3, 8, 3},
                        Block{1, 0, 5, 0, 5, 4}}) {
    SCOPED_TRACE(testing::Message()
                 << b.x0 << "," << b.y0 << " " << b.widthOverride << "x" << b.heightOverride);
    EXPECT_EQ(Run("gfx format 21\n", [] { return 0; }), "");
    static Block block;
    block = b;
    EXPECT_EQ(
        Run("gfx format 21\n",
            [] { return CopyInto(block.x0, block.y0, block.widthOverride, block.heightOverride); }),
        "");
    EXPECT_EQ(copyResult, 1);
    for (uint32_t y = 0; y < 4; ++y) {
      for (uint32_t x = 0; x < 8; ++x) {
        const uint32_t want =
            x < b.width && y < b.height ? testPicture[(b.y0 + y) * 10 + b.x0 + x] : 0xEEEEEEEEu;
        EXPECT_EQ(Texel(static_cast<int>(x), static_cast<int>(y)), want) << x << "," << y;
      }
    }
  }
}

TEST_F(CopyTest, EachFailingStepWritesItsLine) {
  const struct {
    const char* gfx;
    const char* line;
  } steps[] = {
      {"gfx fail surface\n", "CopyBB2TS / GetSurfaceLevelに失敗\n"},
      {"gfx fail desc\n", "CopyBB2TS / GetDescに失敗\n"},
      {"gfx fail lock\n", "CopyBB2TS / LockRectに失敗\n"},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.gfx);
    copyResult = -1;
    EXPECT_EQ(Run(step.gfx, CopyWhole), Debug(step.line));
    EXPECT_EQ(copyResult, 0);
  }
}

TEST_F(CopyTest, NullPictureOrTextureFailWithoutALine) {
  EXPECT_EQ(Run("",
                [] {
                  std::unique_ptr<gfx3d::Texture> texture;
                  testRenderer->Device()->CreateTexture(8, 4, 1, gfx3d::Format::A1R5G5B5, &texture);
                  copyResult = CDirectDraw::CopyBB2TS(nullptr, 0, 0, texture.get(), 0, 0) +
                               CDirectDraw::CopyBB2TS(&testBitmap, 0, 0, nullptr, 0, 0);
                  return 0;
                }),
            "");
  EXPECT_EQ(copyResult, 0);
}

// ---------------------------------------------------------------------------------------------
// Loading bitmaps into records

// A w x h bitmap whose pixel (x, y) has palette index (x + y) % 200 + 1 (colours 0x10 x i)
// and index 255 at (0, 0).
BitmapImage Gradient(int32_t w, int32_t h) {
  BitmapImage image;
  image.width = w;
  image.height = h;
  image.palette.assign(256, 0);
  for (uint32_t i = 1; i < 255; ++i) image.palette[i] = (i << 16) | (i << 8) | 0x80;
  image.rows.assign(static_cast<size_t>(h), std::vector<uint8_t>(static_cast<size_t>(w)));
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x)
      image.rows[static_cast<size_t>(y)][static_cast<size_t>(x)] =
          static_cast<uint8_t>((x + y) % 200 + 1);
  image.rows[0][0] = 255;
  return image;
}

// The A1R5G5B5 texel of Gradient's pixel.
uint16_t GradientTexel(uint32_t x, uint32_t y) {
  if (x == 0 && y == 0) return 0;
  const uint32_t i = (x + y) % 200 + 1;
  return static_cast<uint16_t>(0x8000 | (i >> 3) << 10 | (i >> 3) << 5 | (0x80 >> 3));
}

std::string loadPath;
TextureDiv* loaded = nullptr;

class LoadTest : public testing::Test {
 protected:
  void SetUp() override {
    owned_ = MakeWindowlessRenderer(64, 64);
    ASSERT_NE(owned_, nullptr);
    renderer_ = owned_.get();
    testRenderer = renderer_;
    loaded = nullptr;
  }
  void TearDown() override {
    testRenderer = nullptr;
    ReleasePreviewRenderer();
  }
  std::string Run(const std::string& script, ui::ProgramEntry entry) {
    const std::string t = Lines(script, entry);
    std::string out;
    for (size_t at = 0;;) {
      const size_t found = t.find(dir_.path().string(), at);
      out += t.substr(at, found - at);
      if (found == std::string::npos) return out;
      out += "$DIR";
      at = found + dir_.path().string().size();
    }
  }
  int UsedRecords() const {
    int used = 0;
    for (const TextureDiv& div : renderer_->Records()) used += div.used != 0;
    return used;
  }

  // A renderer whose device takes textures of at most maxWidth x maxHeight, in place of the
  // one SetUp made.
  void CapTextures(uint32_t maxWidth, uint32_t maxHeight) {
    owned_ = MakeCappedRenderer(64, 64, maxWidth, maxHeight);
    ASSERT_NE(owned_, nullptr);
    renderer_ = owned_.get();
    testRenderer = renderer_;
  }

  // The renderer made for the test until it is handed to the preview.
  std::unique_ptr<CDirectDraw> owned_;
  CDirectDraw* renderer_ = nullptr;
  TempDir dir_;
};

int LoadEntry() {
  loaded = testRenderer->LoadTextureDiv(loadPath.c_str(), nullptr);
  return 0;
}

// Loads the bitmap into every record.
int FillEntry() {
  for (int i = 0; i < kTextureDivCount; ++i)
    if (testRenderer->LoadTextureDiv(loadPath.c_str(), nullptr) == nullptr) return 1;
  return 0;
}

// 100 x 50 on a maximum of 2048: two 64 x 64 tiles, 64 x 50 and 36 x 50 of them written.
TEST_F(LoadTest, ABitmapFillsItsTilesFromItsPixels) {
  dir_.Write("image1.bmp", Gradient(100, 50).Bytes());
  loadPath = dir_.File("image1.bmp");
  EXPECT_EQ(Run("", LoadEntry), "");
  ASSERT_EQ(loaded, &renderer_->Records()[0]);
  EXPECT_EQ(loaded->used, 1u);
  ASSERT_EQ(loaded->columns, 2u);
  ASSERT_EQ(loaded->rows, 1u);
  ASSERT_EQ(loaded->tiles.size(), 2u);
  for (uint32_t c = 0; c < 2; ++c) {
    SCOPED_TRACE(c);
    std::unique_ptr<gfx3d::TextureSurface> surface;
    ASSERT_TRUE(gfx3d::Succeeded(loaded->tiles[c]->GetSurfaceLevel(0, &surface)));
    gfx3d::SurfaceDesc desc;
    surface->GetDesc(&desc);
    EXPECT_EQ(desc.format, gfx3d::Format::A1R5G5B5);
    EXPECT_EQ(desc.width, 64u);
    EXPECT_EQ(desc.height, 64u);
    gfx3d::LockedRect locked;
    ASSERT_TRUE(gfx3d::Succeeded(surface->LockRect(&locked)));
    const uint32_t written = c == 0 ? 64 : 36;
    int wrong = 0;
    for (uint32_t y = 0; y < 50; ++y) {
      for (uint32_t x = 0; x < written; ++x) {
        uint16_t texel;
        std::memcpy(&texel, static_cast<uint8_t*>(locked.bits) + y * locked.pitch + x * 2, 2);
        if (texel != GradientTexel(loaded->tileX[c] + x, y) && ++wrong < 5)
          ADD_FAILURE() << x << "," << y;
      }
    }
    surface->UnlockRect();
    EXPECT_EQ(wrong, 0);
  }
  CDirectDraw::ReleaseTextureDiv(loaded);
  EXPECT_EQ(loaded->used, 0u);
  EXPECT_TRUE(loaded->tiles.empty());
  CDirectDraw::ReleaseTextureDiv(loaded);  // a free record is left alone
  CDirectDraw::ReleaseTextureDiv(nullptr);
}

TEST_F(LoadTest, FailuresWriteTheirLinesAndLeaveTheRecordFree) {
  dir_.Write("image1.bmp", Gradient(16 * 64, 1).Bytes());
  loadPath = dir_.File("image1.bmp");
  // Too many tiles for a maximum of 64.
  ASSERT_NO_FATAL_FAILURE(CapTextures(64, 2048));
  EXPECT_EQ(Run("", LoadEntry), Debug("AssignTextureDivに失敗\n"));
  EXPECT_EQ(loaded, nullptr);
  EXPECT_EQ(UsedRecords(), 0);
  // A file that is not there: the loader's own lines come first.
  loadPath = dir_.File("missing.bmp");
  EXPECT_EQ(Run("", LoadEntry), Debug("CDirectDraw::GetPallet : ") + Debug("$DIR/missing.bmp") +
                                    Debug("が開けませんでした。\n") +
                                    Debug("※CDirectDraw::Load256Bitmapbits パレット取得に失敗\n") +
                                    Debug("Load256Bitmapbitsに失敗\n"));
  EXPECT_EQ(loaded, nullptr);
  // Every record in use.
  dir_.Write("tiny.bmp", Gradient(1, 1).Bytes());
  loadPath = dir_.File("tiny.bmp");
  EXPECT_EQ(Run("", FillEntry), "");
  EXPECT_EQ(UsedRecords(), kTextureDivCount);
  loadPath = dir_.File("image1.bmp");
  EXPECT_EQ(Run("", LoadEntry), Debug("warning:テクスチャ数がMAXを超えています\n"));
  EXPECT_EQ(loaded, nullptr);
}

// The tiles' bytes, rows packed.
std::vector<uint8_t> TileBytes(gfx3d::Texture* texture) {
  std::unique_ptr<gfx3d::TextureSurface> surface;
  gfx3d::SurfaceDesc desc;
  gfx3d::LockedRect locked;
  if (!gfx3d::Succeeded(texture->GetSurfaceLevel(0, &surface)) ||
      !gfx3d::Succeeded(surface->GetDesc(&desc)) || !gfx3d::Succeeded(surface->LockRect(&locked)))
    return {};
  std::vector<uint8_t> bytes;
  const size_t row = size_t{desc.width} * gfx3d::TexelBytes(desc.format);
  for (uint32_t y = 0; y < desc.height; ++y) {
    const uint8_t* start = static_cast<const uint8_t*>(locked.bits) + size_t{y} * locked.pitch;
    bytes.insert(bytes.end(), start, start + row);
  }
  surface->UnlockRect();
  return bytes;
}

int differentTiles = -1;
// Loads the bitmap, and writes Load256Bitmapbits's picture pixel by pixel, each encoded on
// its own, over the bytes of a fresh texture of each tile's size: the two must agree byte
// for byte.
int LoadAndCompareEntry() {
  differentTiles = -1;
  loaded = testRenderer->LoadTextureDiv(loadPath.c_str(), nullptr);
  std::vector<uint32_t> picture;
  int32_t width = 0, height = 0;
  if (loaded == nullptr || !Load256Bitmapbits(&picture, &width, &height, loadPath.c_str(), nullptr))
    return 1;
  differentTiles = 0;
  for (uint32_t r = 0; r < loaded->rows; ++r) {
    for (uint32_t c = 0; c < loaded->columns; ++c) {
      std::unique_ptr<gfx3d::Texture> reference;
      gfx3d::SurfaceDesc desc;
      testRenderer->Device()->CreateTexture(loaded->tileWidth[c], loaded->tileHeight[r], 1,
                                            testRenderer->TextureFormat(), &reference);
      std::vector<uint8_t> want = TileBytes(reference.get());
      const std::vector<uint8_t> tile = TileBytes(loaded->tiles[r * loaded->columns + c].get());
      if (want.empty() || tile.empty() || !gfx3d::Succeeded(reference->GetLevelDesc(0, &desc))) {
        ++differentTiles;
        continue;
      }
      const size_t bytes = gfx3d::TexelBytes(desc.format);
      const uint32_t x0 = loaded->tileX[c], y0 = loaded->tileY[r];
      for (uint32_t y = 0; y < desc.height && y0 + y < static_cast<uint32_t>(height); ++y) {
        for (uint32_t x = 0; x < desc.width && x0 + x < static_cast<uint32_t>(width); ++x) {
          gfx3d::EncodeTexel(desc.format, picture[size_t{y0 + y} * width + x0 + x],
                             &want[(size_t{y} * desc.width + x) * bytes]);
        }
      }
      differentTiles += tile != want;
    }
  }
  return 0;
}

// The load goes from the file's indices straight to the tiles' format; its texels are those
// of the picture copied pixel by pixel, in every format and either row order.
TEST_F(LoadTest, TilesHoldTheTexelsOfThePictureInEveryFormat) {
  ASSERT_NO_FATAL_FAILURE(CapTextures(64, 64));
  for (const int32_t height : {70, -70}) {
    BitmapImage image = Gradient(150, height < 0 ? -height : height);
    image.height = height;
    image.palette[7] = 0x00FF00FF;
    image.palette[9] = 0xFF000000;
    dir_.Write("image1.bmp", image.Bytes());
    loadPath = dir_.File("image1.bmp");
    for (const int format : {21, 23, 25, 26, 29}) {
      SCOPED_TRACE(testing::Message() << height << " format " << format);
      EXPECT_EQ(Run("gfx format " + std::to_string(format) + "\n", LoadAndCompareEntry), "");
      ASSERT_NE(loaded, nullptr);
      EXPECT_EQ(loaded->columns * loaded->rows, 6u);
      EXPECT_EQ(differentTiles, 0);
      CDirectDraw::ReleaseTextureDiv(loaded);
    }
  }
}

// Tiles that cannot be created stay null; a tile whose copy fails keeps the record in use.
TEST_F(LoadTest, TileFailuresKeepTheRecord) {
  dir_.Write("image1.bmp", Gradient(100, 50).Bytes());
  loadPath = dir_.File("image1.bmp");
  EXPECT_EQ(Run("gfx fail texture\n", LoadEntry), "");
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->used, 1u);
  ASSERT_EQ(loaded->tiles.size(), 2u);
  EXPECT_EQ(loaded->tiles[0], nullptr);
  EXPECT_EQ(loaded->tiles[1], nullptr);
  CDirectDraw::ReleaseTextureDiv(loaded);
  EXPECT_EQ(Run("gfx fail lock\n", LoadEntry),
            Debug("CopyBB2TS / LockRectに失敗\n") + Debug("CopyBB2TS / LockRectに失敗\n"));
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->used, 1u);
}

int reloadResult = -1;
int Reload() {
  reloadResult = ReloadBitmaps();
  return 0;
}

// The twelve slots come from the folder of the data file; a missing bitmap leaves its slot
// null, and loading again reuses the records.
TEST_F(LoadTest, ReloadFillsTheTwelveSlotsAndReusesTheirRecords) {
  for (int i = 1; i <= 12; ++i) {
    if (i != 5) dir_.Write("image" + std::to_string(i) + ".bmp", Gradient(i, 3).Bytes());
  }
  dataFolder = dir_.path().string() + "/";
  EXPECT_EQ(Run("", Reload), "");  // no renderer: nothing loaded
  EXPECT_EQ(reloadResult, 0);
  EXPECT_EQ(UsedRecords(), 0);
  SetPreviewRenderer(std::move(owned_));
  const std::string lines = Debug("CDirectDraw::GetPallet : ") + Debug("$DIR/image5.bmp") +
                            Debug("が開けませんでした。\n") +
                            Debug("※CDirectDraw::Load256Bitmapbits パレット取得に失敗\n") +
                            Debug("Load256Bitmapbitsに失敗\n");
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    EXPECT_EQ(Run("", Reload), lines);
    EXPECT_EQ(reloadResult, 1);
    EXPECT_EQ(UsedRecords(), 11);
    for (int i = 0; i < 12; ++i) {
      if (i == 4) {
        EXPECT_EQ(bitmapTextures[4], nullptr);
        continue;
      }
      ASSERT_NE(bitmapTextures[static_cast<size_t>(i)], nullptr) << i;
      EXPECT_EQ(bitmapTextures[static_cast<size_t>(i)]->columns, 1u);
    }
    // Records of lowest index, in slot order.
    EXPECT_EQ(bitmapTextures[0], &renderer_->Records()[0]);
    EXPECT_EQ(bitmapTextures[11], &renderer_->Records()[10]);
  }
  // A renderer that is not ready loads nothing and keeps the slots: one never set up takes
  // the loaded one's place for the reload.
  std::unique_ptr<CDirectDraw> loadedInto =
      SetPreviewRenderer(std::unique_ptr<CDirectDraw>(new CDirectDraw));
  ASSERT_FALSE(PreviewRenderer()->Ready());
  EXPECT_EQ(Run("", Reload), "");
  EXPECT_EQ(reloadResult, 0);
  for (const TextureDiv& div : PreviewRenderer()->Records()) EXPECT_EQ(div.used, 0u);
  EXPECT_EQ(UsedRecords(), 11);
  EXPECT_EQ(bitmapTextures[0], &renderer_->Records()[0]);
  EXPECT_EQ(bitmapTextures[4], nullptr);
  EXPECT_EQ(bitmapTextures[11], &renderer_->Records()[10]);
  SetPreviewRenderer(std::move(loadedInto));
}

// The slots point into the renderer's records: releasing it, or putting another in its
// place, empties them, so none is left pointing into a renderer that has gone.
TEST_F(LoadTest, ReleasingTheRendererEmptiesTheSlots) {
  for (int i = 1; i <= 12; ++i)
    dir_.Write("image" + std::to_string(i) + ".bmp", Gradient(i, 3).Bytes());
  dataFolder = dir_.path().string() + "/";
  SetPreviewRenderer(std::move(owned_));
  for (const bool replace : {false, true}) {
    SCOPED_TRACE(replace ? "replaced" : "released");
    EXPECT_EQ(Run("", Reload), "");
    ASSERT_EQ(reloadResult, 1);
    for (const TextureDiv* slot : bitmapTextures) ASSERT_NE(slot, nullptr);
    if (replace) {
      SetPreviewRenderer(MakeWindowlessRenderer(64, 64));
    } else {
      PreviewRenderer()->ReleaseRenderer();  // the object stays, its records are freed
      for (const TextureDiv* slot : bitmapTextures) EXPECT_EQ(slot, nullptr);
      SetPreviewRenderer(MakeWindowlessRenderer(64, 64));
    }
    for (const TextureDiv* slot : bitmapTextures) EXPECT_EQ(slot, nullptr);
  }
  ReleasePreviewRenderer();
  EXPECT_EQ(PreviewRenderer(), nullptr);
  EXPECT_FALSE(RendererReady());
}

}  // namespace
}  // namespace celleditor
