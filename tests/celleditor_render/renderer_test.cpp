// The renderer's frame, camera, world matrix and lines, on a device drawing into a back
// buffer of the preview's size.
#include "celleditor/render/renderer.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

class RendererTest : public testing::Test {
 protected:
  void SetUp() override {
    previewWidth = 480;
    previewHeight = 360;
    ASSERT_TRUE(gfx3d::Succeeded(gfx3d::System::Create(&dd_.d3d)));
    gfx3d::PresentParameters params;
    params.backBufferWidth = 480;
    params.backBufferHeight = 360;
    params.backBufferFormat = gfx3d::Format::X8R8G8B8;
    params.enableAutoDepthStencil = true;
    params.autoDepthStencilFormat = gfx3d::Format::D16;
    ASSERT_TRUE(gfx3d::Succeeded(dd_.d3d->CreateDevice(nullptr, params, &dd_.device)));
    dd_.ready = 1;
  }

  // One frame at the zoom factor with the lines drawn through the current world.
  void Frame(float zoom, void (*draw)(CDirectDraw&)) {
    dd_.BeginFrame();
    dd_.SetEyeForZoom(zoom);
    dd_.SetupCamera();
    draw(dd_);
    dd_.EndFrame();
  }
  uint32_t Pixel(int x, int y) const { return dd_.device->BackBuffer().At(x, y) & 0xFFFFFFu; }

  CDirectDraw dd_;
};

constexpr float kZooms[] = {4.0f, 2.0f, 1.5f, 1.0f, 0.5f, 0.25f};

TEST_F(RendererTest, EyeFollowsTheZoom) {
  for (const float zoom : kZooms) {
    dd_.SetEyeForZoom(zoom);
    EXPECT_EQ(dd_.eye.x, 0.0f);
    EXPECT_EQ(dd_.eye.z, -zoom);
    EXPECT_EQ(dd_.eye.y, -zoom * 0.33333334f);
  }
}

// The axes through the cell origin fall on column and row 240 at every zoom, and the frame
// is the clear colour everywhere else.
TEST_F(RendererTest, AxesCrossAtTheOriginPixelAtEveryZoom) {
  dd_.clearColor = 0xFF0F0F0Fu;
  for (const float zoom : kZooms) {
    SCOPED_TRACE(zoom);
    Frame(zoom, [](CDirectDraw& dd) {
      dd.ResetWorld();
      dd.DrawLine(0, -999, 0, 999, 0xFFFF0000u);
      dd.DrawLine(-999, 0, 999, 0, 0xFF0000FFu);
    });
    int wrong = 0;
    for (int y = 0; y < 360; ++y) {
      for (int x = 0; x < 480; ++x) {
        const uint32_t p = Pixel(x, y);
        const bool axis = x == 240 || y == 240;
        if (axis != (p != 0x0F0F0Fu) && ++wrong < 5) ADD_FAILURE() << x << "," << y;
      }
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(Pixel(240, 0), 0xFF0000u);
    EXPECT_EQ(Pixel(240, 359), 0xFF0000u);
    EXPECT_EQ(Pixel(0, 240), 0x0000FFu);
    EXPECT_EQ(Pixel(479, 240), 0x0000FFu);
  }
}

// At 75 % a 300-pixel line covers 200 screen pixels; lines go through the world matrix.
TEST_F(RendererTest, LinesScaleWithTheZoomAndFollowTheWorld) {
  Frame(1.5f, [](CDirectDraw& dd) { dd.DrawLine(0, -30, 300, -30, 0xFFFFFFFFu); });
  int lit = 0, first = -1;
  for (int x = 0; x < 480; ++x) {
    if (Pixel(x, 220) == 0xFFFFFFu) {
      if (first < 0) first = x;
      ++lit;
    }
  }
  EXPECT_EQ(first, 240);
  EXPECT_EQ(lit, 200);
  Frame(1.0f, [](CDirectDraw& dd) {
    dd.ResetWorld();
    dd.MultiplyWorld(gfx3d::Translation(10 * (2.0f / 360.0f), 0, 0), false, false);
    dd.DrawLine(0, -50, 0, 50, 0xFFFFFFFFu);
  });
  EXPECT_EQ(Pixel(250, 240), 0xFFFFFFu);
  EXPECT_EQ(Pixel(240, 239), 0x000000u);  // the default clear colour is black
}

TEST_F(RendererTest, MultiplyWorldOrdersAndReturnsThePreviousWorld) {
  const gfx3d::Matrix t = gfx3d::Translation(1, 2, 0);
  const gfx3d::Matrix s = gfx3d::Scaling(3, 3, 1);
  dd_.world = t;
  EXPECT_EQ(dd_.MultiplyWorld(s, false, false), t);
  EXPECT_EQ(dd_.world, t * s);  // the matrix applies after the world
  dd_.world = t;
  dd_.MultiplyWorld(s, false, true);
  EXPECT_EQ(dd_.world, s * t);  // the matrix applies before it
  const gfx3d::Matrix before = dd_.world;
  EXPECT_EQ(dd_.MultiplyWorld(gfx3d::Matrix::Identity(), true, false), before);
  EXPECT_EQ(dd_.world, gfx3d::Matrix::Identity());
  dd_.MultiplyWorld(before, true, false);  // restoring a saved world
  EXPECT_EQ(dd_.world, before);
  EXPECT_EQ(dd_.ResetWorld(), before);
  EXPECT_EQ(dd_.world, gfx3d::Matrix::Identity());
}

TEST_F(RendererTest, ReleaseClearsTheInterfacesAndCanRunTwice) {
  dd_.ReleaseRenderer();
  EXPECT_EQ(dd_.device, nullptr);
  EXPECT_EQ(dd_.d3d, nullptr);
  dd_.ReleaseRenderer();
  dd_.BeginFrame();  // without a device a frame does nothing
  dd_.DrawLine(0, 0, 1, 1, 0xFFFFFFFFu);
  dd_.EndFrame();
}

}  // namespace
