// Mouse editing in the preview under both hosts: every gesture of every edit mode, the
// zooms, and the inverted rubber band on the preview's pixels.
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "tests/celleditor/editor_script.h"

namespace editor_test {
namespace {

using PreviewScriptTest = EditorScriptTest;

// Pixel and degree differences go in as they are, whatever the zoom.
TEST_F(PreviewScriptTest, MoveDragsAddThePointerTravelToTheCurrentLayer) {
  CellFileImage input = Fresh();
  input.Layer(0, 0, {.rect = 1, .x = 5, .y = 6}).Layer(0, 2, {.x = -1, .y = -2});
  input.Layer(1, 0, {.x = INT32_MAX, .y = INT32_MIN});
  Write("in.mxb", input);
  CellFileImage expected = Fresh();
  expected.Layer(0, 0, {.rect = 1, .x = 5 + 30 - 10 + 30, .y = 6 - 20 + 20 + 40});
  expected.Layer(0, 2, {.x = -1 + 7, .y = -2 - 3});
  expected.Layer(1, 0, {.x = INT32_MIN, .y = INT32_MAX});  // a stored word wraps
  RunBoth(LoadLines("in.mxb") + Mouse("down", 100, 100) + Mouse("move", 110, 95) +
              Mouse("move", 130, 80) + Mouse("up", 130, 80) +
              // A click without movement changes nothing.
              Mouse("down", 200, 200) + Mouse("up", 200, 200) +
              // At 200 % the layer moves as far as the pointer did, in cell pixels.
              Click(kZoom200) + Drag(100, 100, 90, 120) +
              // The release point counts, not the last move.
              Mouse("down", 10, 10) + Mouse("move", 20, 20) + Mouse("up", 40, 50) +
              Click(kLayer1 + 2) + Drag(300, 300, 307, 297) +
              // Moves and releases without a press in the preview do nothing.
              Mouse("move", 400, 300) + Mouse("up", 410, 310) + Click(kLayer1) +
              Type(kCellNumber, "1") + Mouse("down", 0, 359) + Mouse("up", 1, 358) +
              "focus 1001\n" + SaveLines("out.mxb"),
          Loaded("in.mxb", 1) + RectNumber(1) + RectNumber(0) + RectNumber(1) + RectNumber(0) +
              RectNumber(0) + Saved("out.mxb"),
          [&] { ExpectFile("out.mxb", expected); });
}

TEST_F(PreviewScriptTest, RotateDragsTurnTheLayerByOneDegreeAPixel) {
  CellFileImage expected = Fresh();
  expected.Layer(0, 0, {.angle = 90 - 30 + 90});
  RunBoth(Click(kRotate) + Click(kZoom200) + Drag(100, 100, 190, 100) + Click(kZoom25) +
              Drag(200, 50, 170, 300) +
              // Only the horizontal travel counts.
              Click(kZoom100) + Mouse("down", 10, 10) + Mouse("move", 50, 200) +
              Mouse("up", 100, 300) + SaveLines("out.mxb"),
          RectNumber(0) + RectNumber(0) + RectNumber(0) + RectNumber(0) + Saved("out.mxb"),
          [&] { ExpectFile("out.mxb", expected); });
}

TEST_F(PreviewScriptTest, ScaleDragsMultiplyInSinglePrecisionOncePerPixel) {
  const float x10 = DragScale(1.0f, 10);
  const float back = DragScale(x10, -10);
  const float y5 = DragScale(1.0f, 5);
  const float y2 = DragScale(y5, -3);
  // The expected values come from the same single-precision steps; they must also be what
  // the powers say.
  EXPECT_NEAR(x10, std::pow(1.001, 10), 1e-6);
  EXPECT_NEAR(back, 1.0, 1e-6);
  EXPECT_NEAR(y2, std::pow(1.001, 2), 1e-6);
  CellFileImage expected = Fresh();
  expected.Layer(0, 0, {.scaleX = x10}).Layer(1, 0, {.scaleX = back});
  expected.Layer(2, 0, {.scaleY = y5}).Layer(3, 0, {.scaleY = y2});
  expected.Layer(4, 3, {.scaleX = DragScale(1.0f, -479)});
  RunBoth(Click(kScaleX) + Drag(100, 100, 110, 300) +                                        //
              Type(kCellNumber, "1") + Drag(100, 100, 110, 100) + Drag(110, 10, 100, 200) +  //
              Click(kScaleY) + Type(kCellNumber, "2") +
              // A downward drag enlarges; only the vertical travel counts.
              Drag(100, 100, 300, 105) +                                               //
              Type(kCellNumber, "3") + Drag(100, 100, 0, 105) + Drag(0, 50, 50, 47) +  //
              Click(kScaleX) + Type(kCellNumber, "4") + Click(kLayer1 + 3) + Drag(479, 0, 0, 0) +
              SaveLines("out.mxb"),
          RectNumber(0) + RectNumber(0) + RectNumber(0) + RectNumber(0) + RectNumber(0) +
              RectNumber(0) + RectNumber(0) + RectNumber(0) + Saved("out.mxb"),
          [&] { ExpectFile("out.mxb", expected); });
}

// A press in mode 重心指定 places the centre of gravity at f x (p - 240), computed in single
// precision and truncated toward zero; moving and releasing add nothing.
TEST_F(PreviewScriptTest, CentreClicksAreScaledByTheZoom) {
  struct Click_ {
    int zoom, px, py;
    int32_t cx, cy;
  };
  const std::vector<Click_> clicks = {
      {kZoom100, 340, 190, 100, -50}, {kZoom200, 340, 190, 50, -25},
      {kZoom75, 340, 190, 150, -75},  {kZoom400, 239, 241, 0, 0},
      {kZoom400, 245, 235, 1, -1},    {kZoom75, 241, 239, 1, -1},
      {kZoom25, 240, 240, 0, 0},      {kZoom25, 340, 190, 400, -200},
      {kZoom50, 341, 189, 202, -102}, {kZoom100, 0, 359, -240, 119},
      {kZoom25, 479, 0, 956, -960},
  };
  CellFileImage expected = Fresh();
  std::string script = Click(kCenter), body = RectNumber(0);
  for (size_t i = 0; i < clicks.size(); ++i) {
    const Click_& c = clicks[i];
    script += Type(kCellNumber, std::to_string(i)) + Click(c.zoom) + Mouse("down", c.px, c.py) +
              Mouse("move", 10, 10) + Mouse("up", 20, 20);
    body += RectNumber(0) + RectNumber(0);
    expected.Centre(static_cast<int>(i), c.cx, c.cy, 0);
  }
  RunBoth(script + SaveLines("out.mxb"), body + Saved("out.mxb"),
          [&] { ExpectFile("out.mxb", expected); });
}

// The preview's pixels while a band is up: the renderer's clear colour with the black axes
// on row and column 240, the outline showing whatever lies under it inverted.
class BandPixelsTest : public EditorScriptTest {
 protected:
  void ExpectPixels(const std::string& name, uint32_t background,
                    const std::function<bool(int, int)>& band) const {
    SCOPED_TRACE(name);
    const Png png = ReadPng(dir_.File(name));
    ASSERT_TRUE(png.ok);
    ASSERT_EQ(png.width, 480);
    ASSERT_EQ(png.height, 360);
    int wrong = 0;
    for (int y = 0; y < png.height; ++y) {
      for (int x = 0; x < png.width; ++x) {
        const uint32_t under = x == 240 || y == 240 ? 0x000000u : background;
        const uint32_t want = band(x, y) ? ~under & 0xFFFFFFu : under;
        if (png.At(x, y) != want && ++wrong <= 5)
          ADD_FAILURE() << "pixel " << x << "," << y << " is " << std::hex << png.At(x, y);
      }
    }
    EXPECT_EQ(wrong, 0);
  }
};

// The clear colours of the background radios, as the preview shows them.
constexpr uint32_t kWhiteRgb = 0xF0F0F0, kBlackRgb = 0x0F0F0F, kPurpleRgb = 0xF000F0,
                   kCyanRgb = 0x00F0F0;

std::function<bool(int, int)> Outline(int x0, int y0, int x1, int y1) {
  return [=](int x, int y) {
    const bool inside = x >= x0 && x <= x1 && y >= y0 && y <= y1;
    return inside && (x == x0 || x == x1 || y == y0 || y == y1);
  };
}

bool Nothing(int, int) { return false; }

TEST_F(BandPixelsTest, RectModeDrawsAnInvertedOutlineThatTheNextPressRemoves) {
  const std::string script =
      Click(kRectMode) + Mouse("down", 250, 200) + Mouse("move", 270, 260) +
      "snap $DIR/out_1.png\n" + Mouse("move", 280, 250) + "snap $DIR/out_2.png\n" +
      Mouse("up", 280, 250) + "snap $DIR/out_3.png\n" + Mouse("down", 100, 100) +
      "snap $DIR/out_4.png\n" + Mouse("up", 100, 100) +
      // A repaint takes the band off the screen: the next press has nothing to remove.
      Drag(10, 20, 30, 40) + Click(kBlack) + "snap $DIR/out_5.png\n" + Mouse("down", 100, 100) +
      "snap $DIR/out_6.png\n" + Mouse("up", 100, 100) +
      // Mode 移動 draws a line from the press to the pointer and removes it on release.
      Click(kMove) + Mouse("down", 100, 100) + Mouse("move", 150, 100) + "snap $DIR/out_7.png\n" +
      Mouse("up", 150, 100) + "snap $DIR/out_8.png\n" +
      // Mode 拡大縮小(Y) draws a vertical line whatever the pointer's x.
      Click(kScaleY) + Mouse("down", 200, 100) + Mouse("move", 260, 150) + "snap $DIR/out_9.png\n" +
      Mouse("up", 260, 150);
  RunBoth(script, RectNumber(0) + RectNumber(0) + RectNumber(0), [&] {
    ExpectPixels("out_1.png", kWhiteRgb, Outline(250, 200, 270, 260));
    ExpectPixels("out_2.png", kWhiteRgb, Outline(250, 200, 280, 250));
    ExpectPixels("out_3.png", kWhiteRgb, Outline(250, 200, 280, 250));
    ExpectPixels("out_4.png", kWhiteRgb, Nothing);
    ExpectPixels("out_5.png", kBlackRgb, Nothing);
    ExpectPixels("out_6.png", kBlackRgb, Nothing);
    // The line leaves out its end point.
    ExpectPixels("out_7.png", kBlackRgb,
                 [](int x, int y) { return y == 100 && x >= 100 && x < 150; });
    ExpectPixels("out_8.png", kBlackRgb, Nothing);
    ExpectPixels("out_9.png", kBlackRgb,
                 [](int x, int y) { return x == 200 && y >= 100 && y < 150; });
  });
}

// The background colour goes to the renderer, which clears the whole preview to it; choosing
// one repaints the preview, which takes the band with it. The preview starts at 白.
TEST_F(BandPixelsTest, BackgroundRadiosRepaintThePreview) {
  struct Choice {
    int radio;
    uint32_t rgb;
  };
  const Choice choices[] = {
      {kBlack, kBlackRgb}, {kPurple, kPurpleRgb}, {kCyan, kCyanRgb}, {kWhite, kWhiteRgb}};
  std::string script = Click(kRectMode) + "snap $DIR/out_start.png\n", body = RectNumber(0);
  for (const Choice& c : choices) {
    const std::string id = std::to_string(c.radio);
    script += Drag(20, 20, 60, 70) + "snap $DIR/out_band" + id + ".png\n" + Click(c.radio) +
              ShowId(c.radio) + ShowId(kWhite) + "snap $DIR/out_" + id + ".png\n";
    body += Check(c.radio, true) + Check(kWhite, c.radio == kWhite);
  }
  RunBoth(script, body, [&] {
    ExpectPixels("out_start.png", kWhiteRgb, Nothing);
    uint32_t before = kWhiteRgb;
    for (const Choice& c : choices) {
      const std::string id = std::to_string(c.radio);
      ExpectPixels("out_band" + id + ".png", before, Outline(20, 20, 60, 70));
      ExpectPixels("out_" + id + ".png", c.rgb, Nothing);
      before = c.rgb;
    }
  });
}

}  // namespace
}  // namespace editor_test
