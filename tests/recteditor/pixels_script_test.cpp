// The view's pixels under both hosts, taken with `snap`: the bitmap 1:1 at several scroll
// positions with index 255 black, the red rectangle and the blue centre mark where the
// entry puts them, and the inverted rubber band coming and going.
#include <cmath>
#include <functional>
#include <string>

#include "tests/recteditor/rect_script.h"

namespace rect_test {
namespace {

constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kRed = 0xFF0000;
constexpr uint32_t kBlue = 0x0000FF;

// What a palette index looks like in the view: its colour, 255 always black.
uint32_t Shown(int index) { return index == 255 ? 0 : TestColour(index); }

const uint32_t kGround = Shown(1);  // the colour of the plain test bitmaps

struct Box {
  int left, top, right, bottom;
};

BmpImage Plain() {
  return Picture(800, 600, [](int, int) { return uint8_t{1}; });
}

class RectPixelsScriptTest : public RectScriptTest {
 protected:
  // The snap has the host's client size and every pixel is what `expected` says.
  void ExpectImage(const HostCase& host, const std::string& name,
                   const std::function<uint32_t(int, int)>& expected) const {
    SCOPED_TRACE(name);
    const Png png = ReadPng(dir_.File(name));
    ASSERT_TRUE(png.ok);
    ASSERT_EQ(png.width, host.ViewWidth());
    ASSERT_EQ(png.height, host.ViewHeight());
    int wrong = 0;
    for (int y = 0; y < png.height; ++y) {
      for (int x = 0; x < png.width; ++x) {
        if (png.At(x, y) != expected(x, y) && ++wrong <= 5) {
          ADD_FAILURE() << "pixel " << x << "," << y << ": " << std::hex << png.At(x, y)
                        << " instead of " << expected(x, y);
        }
      }
    }
    EXPECT_EQ(wrong, 0);
  }

  // The plain bitmap with a red outline through (left, top) and (right, bottom) and the
  // centre mark at (cx, cy): a cross from -5 to +4 and an unfilled circle in the square
  // -5 .. +5. Inside that square a pixel off the cross is blue or what lies beneath.
  void ExpectMarks(const HostCase& host, const std::string& name, Box outline, int cx, int cy,
                   int circlePixels) const {
    SCOPED_TRACE(name);
    const Png png = ReadPng(dir_.File(name));
    ASSERT_TRUE(png.ok);
    ASSERT_EQ(png.width, host.ViewWidth());
    ASSERT_EQ(png.height, host.ViewHeight());
    const auto beneath = [&](int x, int y) {
      const bool inside =
          x >= outline.left && x <= outline.right && y >= outline.top && y <= outline.bottom;
      const bool edge =
          x == outline.left || x == outline.right || y == outline.top || y == outline.bottom;
      return inside && edge ? kRed : kGround;
    };
    int wrong = 0, circle = 0;
    for (int y = 0; y < png.height; ++y) {
      for (int x = 0; x < png.width; ++x) {
        const uint32_t pixel = png.At(x, y);
        const bool cross =
            (y == cy && x >= cx - 5 && x <= cx + 4) || (x == cx && y >= cy - 5 && y <= cy + 4);
        const bool square = x >= cx - 5 && x <= cx + 5 && y >= cy - 5 && y <= cy + 5;
        bool ok;
        if (cross) {
          ok = pixel == kBlue;
        } else if (square && pixel == kBlue) {
          // On the circle: about 4.5 pixels from the middle of the square's pixels.
          const double d = std::hypot(x - (cx - 0.5), y - (cy - 0.5));
          ok = d > 3.0 && d < 6.0;
          ++circle;
        } else {
          ok = pixel == beneath(x, y);
        }
        if (!ok && ++wrong <= 5) {
          ADD_FAILURE() << "pixel " << x << "," << y << ": " << std::hex << pixel;
        }
      }
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_GE(circle, circlePixels);
  }
};

TEST_F(RectPixelsScriptTest, TheBitmapIsShownOneToOneWhereverTheViewIsScrolled) {
  WriteBitmap("image1.bmp", Picture(800, 600, PatternIndex));
  WriteBitmap("image2.bmp", Picture(100, 50, PatternIndex));
  Write("m.mxb", Fresh().Rect(1, 5, 0, 0, 10, 10, 0, 0));  // on a bitmap not shown
  const std::string band = Defined(5, 0, 0, 10, 10, 0, 0);
  for (const HostCase& host : HostCases()) {
    RunOn(host,
          LoadLines("m.mxb") + "snap $DIR/out_0.png\n" + Scroll("h", "position 100") +
              Scroll("v", "position 50") + "snap $DIR/out_1.png\n" + Scroll("h", "pagedown") +
              Scroll("v", "pagedown") + "snap $DIR/out_2.png\n" + Click(BitmapRadio(1)) +
              "snap $DIR/out_3.png\n",
          Opened("m.mxb") + band + band, [&] {
            const auto at = [](int h, int v) {
              return [=](int x, int y) { return Shown(PatternIndex(x + h, y + v)); };
            };
            ExpectImage(host, "out_0.png", at(0, 0));
            ExpectImage(host, "out_1.png", at(100, 50));
            // The last page ends with the bitmap's last column and row.
            ExpectImage(host, "out_2.png", at(800 - host.ViewWidth(), 600 - host.ViewHeight()));
            // A smaller bitmap sits at the top left; the rest of the view stays white.
            ExpectImage(host, "out_3.png", [](int x, int y) {
              return x < 100 && y < 50 ? Shown(PatternIndex(x, y)) : kWhite;
            });
          });
  }
}

// The marks of the current entry follow the scroll positions, and are drawn only over the
// entry's own bitmap; an all-zero entry has its centre mark at the top-left corner.
TEST_F(RectPixelsScriptTest, TheRectangleAndCentreMarkLieWhereTheEntryPutsThem) {
  WriteBitmap("image1.bmp", Plain());
  WriteBitmap("image2.bmp", Plain());
  Write("m.mxb", Fresh().Rect(1, 0, 20, 30, 120, 80, 40, 25).Rect(2, 1, 10, 10, 50, 50, 5, 5));
  const std::string script =
      LoadLines("m.mxb") + "snap $DIR/out_0.png\n" + Scroll("h", "linedown") +
      Scroll("h", "linedown") + Scroll("h", "linedown") + Scroll("v", "position 20") +
      "snap $DIR/out_1.png\n" + Click(kNext) + "snap $DIR/out_2.png\n" + Click(BitmapRadio(1)) +
      "snap $DIR/out_3.png\n" + Click(kNext) + Click(kBitmap1) + "snap $DIR/out_4.png\n";
  const std::string first = Defined(0, 20, 30, 120, 80, 40, 25);
  const std::string second = Defined(1, 10, 10, 50, 50, 5, 5);
  for (const HostCase& host : HostCases()) {
    RunOn(host, script, Opened("m.mxb") + first + second + second + Undefined() + Undefined(), [&] {
      ExpectMarks(host, "out_0.png", {20, 30, 120, 80}, 60, 55, 16);
      ExpectMarks(host, "out_1.png", {11, 10, 111, 60}, 51, 35, 16);
      ExpectImage(host, "out_2.png", [](int, int) { return kGround; });
      ExpectMarks(host, "out_3.png", {10, 10, 50, 50}, 15, 15, 16);
      ExpectMarks(host, "out_4.png", {-100, -100, -100, -100}, 0, 0, 3);
    });
  }
}

std::function<uint32_t(int, int)> Band(int x0, int y0, int x1, int y1) {
  return [=](int x, int y) {
    const bool inside = x >= x0 && x <= x1 && y >= y0 && y <= y1;
    const bool edge = x == x0 || x == x1 || y == y0 || y == y1;
    return inside && edge ? ~kGround & 0xFFFFFFu : kGround;
  };
}

uint32_t Ground(int, int) { return kGround; }

TEST_F(RectPixelsScriptTest, TheRubberBandInvertsThePixelsAndGoesAgain) {
  WriteBitmap("image1.bmp", Plain());
  Write("m.mxb", Fresh().Rect(1, 11, 0, 0, 4, 4, 0, 0).Rect(2, 11, 1, 1, 9, 9, 0, 0));
  const std::string script =
      LoadLines("m.mxb") + Mouse("down", 200, 150) + Mouse("move", 260, 190) +
      "snap $DIR/out_1.png\n" + Mouse("move", 240, 170) + "snap $DIR/out_2.png\n" +
      Mouse("up", 240, 170) + "snap $DIR/out_3.png\n" + Mouse("down", 100, 100) +
      "snap $DIR/out_4.png\n" + Mouse("up", 100, 100) + Drag(30, 40, 10, 20) +
      "snap $DIR/out_5.png\n" +
      // A repaint takes the band off the screen: the next press has nothing to remove.
      Click(kNext) + "snap $DIR/out_6.png\n" + Mouse("down", 50, 50) + "snap $DIR/out_7.png\n" +
      Mouse("move", 70, 80) + "snap $DIR/out_8.png\n" + Mouse("up", 70, 80) +
      // In mode 重心編集 a press and a move draw nothing.
      Click(kModeCenter) + Mouse("down", 300, 300) + Mouse("move", 350, 350) +
      "snap $DIR/out_9.png\n" + Mouse("up", 350, 350);
  const std::string second = Defined(11, 1, 1, 9, 9, 0, 0);
  for (const HostCase& host : HostCases()) {
    RunOn(host, script,
          Opened("m.mxb") + Defined(11, 0, 0, 4, 4, 0, 0) + second + second +
              Defined(11, 1, 1, 9, 9, 299, 299),
          [&] {
            ExpectImage(host, "out_1.png", Band(200, 150, 260, 190));
            ExpectImage(host, "out_2.png", Band(200, 150, 240, 170));
            ExpectImage(host, "out_3.png", Band(200, 150, 240, 170));
            ExpectImage(host, "out_4.png", Ground);
            ExpectImage(host, "out_5.png", Band(10, 20, 30, 40));
            ExpectImage(host, "out_6.png", Ground);
            ExpectImage(host, "out_7.png", Ground);
            ExpectImage(host, "out_8.png", Band(50, 50, 70, 80));
            ExpectImage(host, "out_9.png", Ground);
          });
  }
}

}  // namespace
}  // namespace rect_test
