// A bitmap of more than 64 MiB of rows (8256 x 8200) under both hosts: it loads, and the
// view scrolled to its last page shows the bitmap's last columns and rows 1:1.
#include <string>

#include "tests/recteditor/rect_script.h"

namespace rect_test {
namespace {

using RectBigBitmapScriptTest = RectScriptTest;

TEST_F(RectBigBitmapScriptTest, ABitmapOfMoreThan64MiBShowsItsLastPage) {
  constexpr int kWidth = 8256, kHeight = 8200;
  WriteBitmap("image1.bmp", Picture(kWidth, kHeight, PatternIndex));
  Write("m.mxb", Fresh());
  for (const HostCase& host : HostCases()) {
    const int h = kWidth - host.ViewWidth(), v = kHeight - host.ViewHeight();
    RunOn(host,
          LoadLines("m.mxb") + Scroll("h", "position 9000") + Scroll("v", "position 9000") +
              "snap $DIR/out_0.png\n",
          Opened("m.mxb") + Undefined(), [&] {
            const Png png = ReadPng(dir_.File("out_0.png"));
            ASSERT_TRUE(png.ok);
            ASSERT_EQ(png.width, host.ViewWidth());
            ASSERT_EQ(png.height, host.ViewHeight());
            int wrong = 0;
            for (int y = 0; y < png.height; ++y) {
              for (int x = 0; x < png.width; ++x) {
                const uint8_t index = PatternIndex(x + h, y + v);
                const uint32_t shown = index == 255 ? 0 : TestColour(index);
                if (png.At(x, y) != shown && ++wrong <= 5) {
                  ADD_FAILURE() << "pixel " << x << "," << y << ": " << std::hex << png.At(x, y);
                }
              }
            }
            EXPECT_EQ(wrong, 0);
          });
  }
}

}  // namespace
}  // namespace rect_test
