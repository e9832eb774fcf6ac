// What the preview shows of a cell, drawn in-process as a paint does (camera for the zoom,
// identity world, the preview's contents) onto a device of the preview's size.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "celleditor/bitmaps.h"
#include "celleditor/editor_state.h"
#include "celleditor/preview_window.h"
#include "celleditor/render/renderer.h"
#include "platform/gfx3d/device_settings.h"
#include "tests/celleditor/render/bitmap_image.h"
#include "tests/celleditor/render/capped_renderer.h"
#include "tests/support/temp_dir.h"

namespace celleditor {
namespace {

constexpr uint32_t kBackground = 0x102030u;
// Colours whose channels are 0 or 255 survive the 5-bit texels and the vertex colours.
constexpr uint32_t kPalette[] = {0xFF0000u, 0x00FF00u, 0x0000FFu, 0xFFFFFFu, 0x000000u};
constexpr uint8_t kTransparent = 255;  // the background index, black whatever its entry

// A bitmap whose pixels tell their place: four colours in a pattern that repeats neither
// along a row nor a column within a tile, with the background index and a black entry
// (both transparent) among them.
uint8_t PatternIndex(int x, int y) {
  if ((x + 2 * y) % 13 == 0) return kTransparent;
  return static_cast<uint8_t>((x * 7 + y * 3 + x / 5) % 5);
}

BitmapImage Pattern(int w, int h) {
  BitmapImage image;
  image.width = w;
  image.height = h;
  image.palette.assign(256, 0x00FF00FFu);  // index 255 is drawn black whatever the file says
  for (size_t i = 0; i < std::size(kPalette); ++i) image.palette[i] = kPalette[i];
  image.rows.assign(static_cast<size_t>(h), std::vector<uint8_t>(static_cast<size_t>(w)));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) image.rows[size_t(y)][size_t(x)] = PatternIndex(x, y);
  return image;
}

// A bitmap of one opaque colour.
BitmapImage Solid(int w, int h, uint8_t index) {
  BitmapImage image = Pattern(w, h);
  for (auto& row : image.rows) row.assign(row.size(), index);
  return image;
}

class CellDrawingTest : public testing::Test {
 protected:
  void SetUp() override {
    // The device as it starts, whatever a script run before left in its settings (a maximum
    // texture size that textures are then created against).
    gfx3d::Settings() = gfx3d::DeviceSettings{};
    UseRenderer(2048);
    InitTables(cells, rects, hitSets, names);
    editorState = EditorState{};
    editorState.zoomIndex = 3;  // 100 %
  }
  void TearDown() override {
    renderer_.reset();  // and with it the slots that point into its records
    editorState = EditorState{};
    InitTables(cells, rects, hitSets, names);
  }

  // A renderer of the preview's size on a device whose textures are at most maxTexture on
  // each side, in place of the one before.
  void UseRenderer(uint32_t maxTexture) {
    renderer_ = MakeCappedRenderer(480, 360, maxTexture, maxTexture);
    ASSERT_NE(renderer_, nullptr);
    ASSERT_EQ(renderer_->MaxTextureWidth(), maxTexture);
    renderer_->SetClearColor(0xFF000000u | kBackground);
    renderer_->LendRecords(&bitmapTextures);
  }
  void Load(const BitmapImage& image, int slot = 0) {
    const std::string path = dir_.File("image" + std::to_string(slot + 1) + ".bmp");
    dir_.Write("image" + std::to_string(slot + 1) + ".bmp", image.Bytes());
    bitmapTextures[size_t(slot)] = renderer_->LoadTextureDiv(path.c_str(), nullptr);
    ASSERT_NE(bitmapTextures[size_t(slot)], nullptr);
  }
  // Layer `layer` of `cell` shows RECT# `rect` = (x1, y1)-(x2, y2) of bitmap 0 at (x, y).
  static void Layer(int cell, int layer, int rect, int x1, int y1, int x2, int y2, int x, int y,
                    int flags = 0) {
    rects[size_t(rect)] = {0, x1, y1, x2, y2, 0, 0};
    CellPart& part = cells[size_t(cell)].parts[layer];
    part.rect = rect;
    part.x = x;
    part.y = y;
    part.flags = flags;
  }
  // One frame as the preview paints it.
  void Paint() { DrawPreviewFrame(*renderer_); }
  uint32_t Pixel(int x, int y) const {
    return renderer_->Device()->BackBuffer().At(x, y) & 0xFFFFFFu;
  }
  // The frame against a picture of what each pixel should be; a few misses are named.
  void ExpectFrame(const std::function<uint32_t(int, int)>& want) const {
    int wrong = 0;
    for (int y = 0; y < 360; ++y)
      for (int x = 0; x < 480; ++x)
        if (Pixel(x, y) != want(x, y) && ++wrong <= 5)
          ADD_FAILURE() << "pixel " << x << "," << y << " is " << std::hex << Pixel(x, y) << " not "
                        << want(x, y);
    EXPECT_EQ(wrong, 0);
  }
  static uint32_t Empty(int x, int y) { return x == 240 || y == 240 ? 0 : kBackground; }

  std::unique_ptr<CDirectDraw> renderer_;
  TempDir dir_;
};

// The axes through the cell origin alone when every layer shows the blank RECT# 0, or a
// rectangle that is skipped or names no bitmap.
TEST_F(CellDrawingTest, BlankAndSkippedLayersShowOnlyTheAxes) {
  Load(Solid(64, 64, 0));
  Layer(0, 1, 5, 0, 0, 40, 40, 0, 0);
  rects[5].bitmap = 12;
  Layer(0, 2, 6, 0, 0, 40, 40, 0, 0);
  rects[6].bitmap = 3;  // an empty slot
  Layer(0, 3, 7, 0, 0, 40, 40, 0, 0);
  cells[0].parts[3].rect = -1;
  for (int zoom = 0; zoom < 6; ++zoom) {
    SCOPED_TRACE(zoom);
    editorState.zoomIndex = zoom;
    Paint();
    ExpectFrame(Empty);
  }
}

// Placement of one layer at 100 %, pixel for pixel: every cell pixel inside the rectangle
// shows its bitmap pixel or, where that is transparent, what lies under it.
struct PlacementCase {
  const char* name;
  uint32_t maxTexture;
  int x1, y1, x2, y2;  // the rectangle in the 200 x 120 pattern
  int x, y;            // where the layer puts its corner
  int flags;           // FlipX, FlipY
  int testFlipX, testFlipY;
  int centerY;  // the cell's centre of gravity, about which the up-down mirror acts
};

const PlacementCase kPlacements[] = {
    {"Plain", 2048, 10, 5, 74, 45, -20, -30, 0, 0, 0, 0},
    {"AcrossSmallTiles", 64, 30, 40, 130, 100, -60, -70, 0, 0, 0, 0},
    {"FlipX", 2048, 10, 5, 74, 45, -20, -30, kFlipX, 0, 0, 0},
    {"FlipY", 2048, 10, 5, 74, 45, -20, -30, kFlipY, 0, 0, 0},
    {"FlipXYAcrossTiles", 64, 30, 40, 130, 100, -60, -70, kFlipX | kFlipY, 0, 0, 0},
    {"TestFlipXAboutTheOrigin", 2048, 10, 5, 110, 45, 50, -30, 0, 1, 0, 0},
    {"TestFlipYAboutTheCentre", 2048, 10, 5, 74, 45, -20, -30, 0, 0, 1, 12},
    {"BothMirrorsAndFlips", 64, 30, 40, 130, 100, 20, -70, kFlipX, 1, 1, -7},
};

void PrintTo(const PlacementCase& c, std::ostream* os) { *os << c.name; }

class PlacementTest : public CellDrawingTest, public testing::WithParamInterface<PlacementCase> {};

TEST_P(PlacementTest, EachCellPixelShowsItsBitmapPixel) {
  const PlacementCase& c = GetParam();
  ASSERT_NO_FATAL_FAILURE(UseRenderer(c.maxTexture));
  Load(Pattern(200, 120));
  Layer(0, 0, 1, c.x1, c.y1, c.x2, c.y2, c.x, c.y, c.flags);
  cells[0].centerY = c.centerY;
  editorState.testFlipX = c.testFlipX;
  editorState.testFlipY = c.testFlipY;
  Paint();
  const int w = c.x2 - c.x1, h = c.y2 - c.y1;
  ExpectFrame([&](int px, int py) {
    int cx = px - 240, cy = py - 240;
    if (c.testFlipX) cx = -cx - 1;
    if (c.testFlipY) cy = 2 * c.centerY - cy - 1;
    int i = cx - c.x, j = cy - c.y;
    if (i < 0 || i >= w || j < 0 || j >= h) return Empty(px, py);
    if (c.flags & kFlipX) i = w - 1 - i;
    if (c.flags & kFlipY) j = h - 1 - j;
    const uint8_t index = PatternIndex(c.x1 + i, c.y1 + j);
    if (index == kTransparent || kPalette[index] == 0) return Empty(px, py);
    return kPalette[index];
  });
}

INSTANTIATE_TEST_SUITE_P(Layers, PlacementTest, testing::ValuesIn(kPlacements),
                         [](const auto& info) { return std::string(info.param.name); });

// A layer scales and turns about its rectangle's pivot, clockwise for a positive angle, and
// the cell scales and turns about its centre of gravity; what is drawn is the box the
// turned 20 x 10 rectangle covers, and the world matrix is left as it was.
TEST_F(CellDrawingTest, LayersAndCellsScaleAndTurnAboutTheirCentres) {
  struct Case {
    int pivotX, pivotY, x, y, angle;
    float scaleX, scaleY;
    int cellCenterX, cellAngle;
    float cellScale;
    int left, top, right, bottom;  // in cell pixels, right and bottom exclusive
  };
  const Case cases[] = {
      {5, 0, 0, 0, 0, 2.0f, 1.0f, 0, 0, 1.0f, -5, 0, 35, 10},
      {0, 5, 0, 0, 0, 1.0f, 3.0f, 0, 0, 1.0f, 0, -10, 20, 20},
      {0, 0, 0, 0, 90, 1.0f, 1.0f, 0, 0, 1.0f, -10, 0, 0, 20},
      {10, 5, 0, 0, 90, 1.0f, 1.0f, 0, 0, 1.0f, 5, -5, 15, 15},
      {0, 0, 30, -40, 180, 1.0f, 1.0f, 0, 0, 1.0f, 10, -50, 30, -40},
      {0, 0, 0, 0, 0, 1.0f, 1.0f, 0, 90, 1.0f, -10, 0, 0, 20},
      {0, 0, 0, 0, 0, 1.0f, 1.0f, 10, 0, 2.0f, -10, 0, 30, 20},
      {0, 0, 0, 0, -90, 1.0f, 1.0f, 0, 90, 1.0f, 0, 0, 20, 10},
  };
  Load(Solid(64, 64, 0));
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.angle << " " << c.cellAngle << " " << c.scaleX);
    Layer(0, 0, 1, 0, 0, 20, 10, c.x, c.y);
    rects[1].centerX = c.pivotX;
    rects[1].centerY = c.pivotY;
    CellPart& part = cells[0].parts[0];
    part.angle = c.angle;
    part.scaleX = c.scaleX;
    part.scaleY = c.scaleY;
    cells[0].centerX = c.cellCenterX;
    renderer_->BeginFrame();
    renderer_->SetEyeForZoom(1.0f);
    renderer_->SetupCamera();
    renderer_->ResetWorld();
    CellPlacement placement;
    placement.angle = c.cellAngle;
    placement.scaleX = placement.scaleY = c.cellScale;
    placement.highlightLayer = 0;
    renderer_->DrawCell(&bitmapTextures, &cells, &rects, 0, placement);
    for (int i = 0; i < 16; ++i)
      EXPECT_EQ(renderer_->World().m[i / 4][i % 4], i % 5 == 0 ? 1.0f : 0.0f);
    renderer_->EndFrame();
    ExpectFrame([&](int x, int y) {
      const int cx = x - 240, cy = y - 240;
      const bool inside = cx >= c.left && cx < c.right && cy >= c.top && cy < c.bottom;
      return inside ? kPalette[0] : kBackground;
    });
  }
}

// The cell origin stays on preview pixel (240, 240) and a rectangle shrinks or grows by the
// zoom: 300 cell pixels are 200 preview pixels at 75 %.
TEST_F(CellDrawingTest, TheOriginStaysOnPixel240AndTheZoomScalesTheRectangle) {
  struct Case {
    int zoom, width, shown;
  };
  const Case cases[] = {{0, 400, 100}, {1, 200, 100}, {2, 300, 200},
                        {3, 120, 120}, {4, 60, 120},  {5, 32, 128}};
  Load(Solid(512, 512, 0));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.zoom);
    Layer(0, 0, 1, 0, 0, c.width, c.width / 4, 0, 0);
    editorState.zoomIndex = c.zoom;
    Paint();
    ExpectFrame([&](int x, int y) {
      const bool inside = x >= 240 && x < 240 + c.shown && y >= 240 && y < 240 + c.shown / 4;
      return inside ? kPalette[0] : Empty(x, y);
    });
  }
}

// Cells 3 and 4 continue into the next one, 2 and 5 do not; each cell n shows a white 10 x
// 10 square at x = 12 n. The current cell's highlighted layer is full bright, its others at
// two thirds, linked cells at one third, and every layer full bright in modes 1 and 2.
TEST_F(CellDrawingTest, LinkedRunsAreDrawnAroundTheCurrentCellInTheirColours) {
  struct Case {
    int current;
    int layer;  // the highlighted layer; each cell shows layer 1
    CellEditMode mode;
    uint32_t shown[7];  // of cells 0 to 6, 0 for not drawn
  };
  constexpr uint32_t W = 0xFFFFFF, M = 0xAAAAAA, L = 0x555555;
  const Case cases[] = {
      {5, 0, CellEditMode::Move, {0, 0, 0, L, L, M, 0}},
      {5, 1, CellEditMode::Move, {0, 0, 0, L, L, W, 0}},
      {3, 0, CellEditMode::Move, {0, 0, 0, M, L, L, 0}},
      {4, 0, CellEditMode::Rotate, {0, 0, 0, L, M, L, 0}},
      {5, 0, CellEditMode::Rect, {0, 0, 0, W, W, W, 0}},
      {3, 0, CellEditMode::Center, {0, 0, 0, W, W, W, 0}},
      {1, 0, CellEditMode::Move, {0, M, 0, 0, 0, 0, 0}},  // cell 0 is never a predecessor
      {0, 0, CellEditMode::Move, {M, L, 0, 0, 0, 0, 0}},
  };
  Load(Solid(64, 64, 3));
  for (int n = 0; n < 7; ++n) Layer(n, 1, 1, 0, 0, 10, 10, 12 * n, -40);
  cells[0].linkFlags = cells[3].linkFlags = cells[4].linkFlags = kLinkNext;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.current);
    editorState.currentCell = c.current;
    editorState.currentLayer = c.layer;
    editorState.editMode = c.mode;
    Paint();
    ExpectFrame([&](int x, int y) {
      const int n = (x - 240) / 12;
      const bool inSquare = x >= 240 && (x - 240) % 12 < 10 && y >= 200 && y < 210 && n < 7;
      if (inSquare && c.shown[n] != 0) return c.shown[n];
      if (c.mode == CellEditMode::Center && x >= 220 && x <= 260 && y >= 220 && y <= 260)
        return Pixel(x, y);  // the centre mark, checked on its own
      return Empty(x, y);
    });
  }
}

// The last cell links to nothing after it.
TEST_F(CellDrawingTest, TheLastCellHasNoSuccessor) {
  Load(Solid(64, 64, 3));
  Layer(1023, 0, 1, 0, 0, 10, 10, 0, -40);
  Layer(0, 0, 1, 0, 0, 10, 10, 20, -40);
  cells[1023].linkFlags = kLinkNext;
  editorState.currentCell = 1023;
  Paint();
  ExpectFrame([&](int x, int y) {
    return x >= 240 && x < 250 && y >= 200 && y < 210 ? 0xFFFFFFu : Empty(x, y);
  });
}

// In mode 1 the nine judgement rectangles are outlined in their colours over the cell, an
// attack rectangle on top of the overlap one it lies on; other modes show none.
TEST_F(CellDrawingTest, JudgementRectanglesAreOutlinedInTheirColoursAttackOnTop) {
  Load(Solid(64, 64, 3));
  Layer(0, 1, 1, 0, 0, 64, 64, -32, -32);  // not the highlighted layer
  HitRectSet& set = hitSets[0];
  set.overlap[0] = set.attack[0] = {-50, -60, 40, 30};
  set.hurt[1] = {-100, -100, -70, -80};
  set.overlap[2] = {60, 10, 90, 50};
  set.attack[1] = {10, -20, 20, -10};
  struct Edge {
    int x, y;
    uint32_t colour;
  };
  const Edge edges[] = {
      {240 - 50, 240 - 10, 0x0000FF},  {240 + 40, 240 + 10, 0x0000FF},
      {240 - 10, 240 - 60, 0x0000FF},  {240, 240 + 30, 0x0000FF},
      {240 - 100, 240 - 90, 0xFFFF00}, {240 - 85, 240 - 80, 0xFFFF00},
      {240 + 60, 240 + 30, 0xFF0000},  {240 + 75, 240 + 10, 0xFF0000},
      {240 + 10, 240 - 15, 0x0000FF},  {240 + 15, 240 - 10, 0x0000FF},
  };
  editorState.editMode = CellEditMode::Rect;
  Paint();
  for (const Edge& e : edges) EXPECT_EQ(Pixel(e.x, e.y), e.colour) << e.x << "," << e.y;
  EXPECT_EQ(Pixel(240 + 5, 240 + 5), 0xFFFFFFu);  // the cell inside, at full brightness
  EXPECT_EQ(Pixel(240 + 75, 240 + 30), kBackground);
  editorState.editMode = CellEditMode::Move;
  Paint();
  for (const Edge& e : edges) {
    const bool inCell = e.x >= 208 && e.x < 272 && e.y >= 208 && e.y < 272;
    EXPECT_EQ(Pixel(e.x, e.y), inCell ? 0xAAAAAAu : Empty(e.x, e.y)) << e.x << "," << e.y;
  }
}

// In mode 2 the green mark sits on the stored centre, also with the test mirrors (the
// left-right one turns the mark about its own centre, so only the corner the lines leave
// out moves).
TEST_F(CellDrawingTest, TheCentreMarkSitsOnTheStoredCentre) {
  cells[0].centerX = 30;
  cells[0].centerY = -50;
  editorState.editMode = CellEditMode::Center;
  for (const int mirror : {0, 1}) {
    SCOPED_TRACE(mirror);
    editorState.testFlipX = mirror;
    editorState.testFlipY = mirror;
    Paint();
    const int cx = 270, cy = 190;
    ExpectFrame([&](int x, int y) {
      const int dx = x - cx, dy = y - cy;
      const bool box = dx >= -20 && dx <= 20 && dy >= -20 && dy <= 20;
      const bool mark = box && !(dx == (mirror ? -20 : 20) && dy == 20) &&
                        (dx == 0 || dy == 0 || dx == -20 || dx == 20 || dy == -20 || dy == 20);
      return mark ? 0x00FF00u : Empty(x, y);
    });
  }
}

// A bitmap of 8256 x 8200 (66 MiB of rows, 5 x 5 tiles of up to 2048) loads, and its far
// corner and a rectangle across four tiles show their own pixels.
TEST_F(CellDrawingTest, ABitmapOfMoreThan64MiBLoadsAndDraws) {
  Load(Pattern(8256, 8200));
  const TextureDiv& div = *bitmapTextures[0];
  EXPECT_EQ(div.columns, 5u);
  EXPECT_EQ(div.rows, 5u);
  const struct {
    int x1, y1, x2, y2, x, y;
  } cases[] = {{8100, 8050, 8256, 8200, -200, -100}, {1990, 4050, 2150, 4150, -75, -50}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.x1);
    Layer(0, 0, 1, c.x1, c.y1, c.x2, c.y2, c.x, c.y);
    Paint();
    ExpectFrame([&](int px, int py) {
      const int i = px - 240 - c.x, j = py - 240 - c.y;
      if (i < 0 || i >= c.x2 - c.x1 || j < 0 || j >= c.y2 - c.y1) return Empty(px, py);
      const uint8_t index = PatternIndex(c.x1 + i, c.y1 + j);
      if (index == kTransparent || kPalette[index] == 0) return Empty(px, py);
      return kPalette[index];
    });
  }
}

}  // namespace
}  // namespace celleditor
