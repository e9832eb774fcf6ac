// The preview as the running editor paints it: a loaded cell's layer, pixel for pixel, over
// small tiles, with and without the left-right test mirror.
#include <string>
#include <vector>

#include "tests/celleditor/editor_script.h"
#include "tests/celleditor/render/bitmap_image.h"

namespace editor_test {
namespace {

// Writes a patterned bitmap and a cell file, has the editor load them and snap its preview plain
// and mirrored, then recomputes every pixel of both pictures from the same pattern function.
// Bitmap and expectation share Index and kColours, so a shifted, mirrored or badly joined tile
// shows up as wrong pixels.
constexpr uint32_t kColours[] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF, 0x000000};
constexpr uint32_t kBackgroundRgb = 0xF0F0F0;  // 白, the preview's start

// The x / 5 term moves the colours on every five columns; without it they would repeat every five,
// hiding a shift of that size.
uint8_t Index(int x, int y) {
  if ((x + 2 * y) % 13 == 0) return 255;  // the background index: transparent
  return static_cast<uint8_t>((x * 7 + y * 3 + x / 5) % 5);
}

using CellDrawingScriptTest = EditorScriptTest;

TEST_F(CellDrawingScriptTest, TheLoadedCellShowsItsBitmapPixelsAcrossSmallTiles) {
  BitmapImage bitmap;
  bitmap.width = 200;
  bitmap.height = 120;
  // Magenta fills the unused entries, 255 included, so a transparent pixel that got painted would
  // be counted as wrong.
  bitmap.palette.assign(256, 0xFF00FF);
  for (size_t i = 0; i < std::size(kColours); ++i) bitmap.palette[i] = kColours[i];
  bitmap.rows.assign(120, std::vector<uint8_t>(200));
  for (int y = 0; y < 120; ++y)
    for (int x = 0; x < 200; ++x) bitmap.rows[size_t(y)][size_t(x)] = Index(x, y);
  dir_.Write("image1.bmp", bitmap.Bytes());
  // 100 x 60 pixels from (30, 40), crossing 64-texel tiles both ways, cornered at (-60, -70).
  CellFileImage input = Fresh();
  input.Rect(1, 0, 30, 40, 130, 100, 0, 0).Layer(0, 0, {.rect = 1, .x = -60, .y = -70});
  Write("in.mxb", input);
  std::string missing;
  for (int i = 2; i <= 12; ++i) missing += MissingBitmap(i);
  const std::string opened = LoadedWithoutBitmaps("in.mxb", 1);
  // Only image1.bmp exists, so the lines for 2 to 12 go in before the closing RECT# line.
  const std::string loaded =
      opened.substr(0, opened.size() - RectNumber(1).size()) + missing + RectNumber(1);
  const std::string script = "gfx maxtexture 64 64\n" + LoadLines("in.mxb") + Click(kZoom100) +
                             "snap $DIR/out_plain.png\n" + Click(kTestFlipX) +
                             "snap $DIR/out_mirrored.png\n";
  RunBoth(script, loaded + RectNumber(1) + RectNumber(1), [&] {
    for (const bool mirrored : {false, true}) {
      SCOPED_TRACE(mirrored);
      const Png png = ReadPng(dir_.File(mirrored ? "out_mirrored.png" : "out_plain.png"));
      ASSERT_TRUE(png.ok);
      ASSERT_EQ(png.width, 480);
      ASSERT_EQ(png.height, 360);
      int wrong = 0;
      for (int y = 0; y < 360; ++y) {
        for (int x = 0; x < 480; ++x) {
          // Columns mirror as 239 - x while the axis stays at 240: the layer's left edge, cx =
          // -60, moves from column 180 to 299.
          const int cx = mirrored ? 239 - x : x - 240, cy = y - 240;
          const int i = cx + 60, j = cy + 70;
          uint32_t want = x == 240 || y == 240 ? 0x000000 : kBackgroundRgb;
          if (i >= 0 && i < 100 && j >= 0 && j < 60) {
            const uint8_t index = Index(30 + i, 40 + j);
            // Black counts as transparent too, leaving the background or axis line visible.
            if (index != 255 && kColours[index] != 0) want = kColours[index];
          }
          if (png.At(x, y) != want && ++wrong <= 5)
            ADD_FAILURE() << "pixel " << x << "," << y << " is " << std::hex << png.At(x, y);
        }
      }
      EXPECT_EQ(wrong, 0);
    }
  });
}

}  // namespace
}  // namespace editor_test
