// What the device draws, pixel by pixel, on small targets.
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <utility>
#include <vector>

#include "tests/platform/gfx3d/device_fixture.h"

namespace {

using gfx3d::Format;
using Pixels = std::vector<std::pair<int, int>>;

// An A8R8G8B8 texture whose every texel differs: red = 8 x, green = 8 y, blue = 1.
std::vector<uint32_t> Numbered(uint32_t w, uint32_t h) {
  std::vector<uint32_t> texels;
  for (uint32_t y = 0; y < h; ++y) {
    for (uint32_t x = 0; x < w; ++x) texels.push_back(0xFF000001u | (8 * x) << 16 | (8 * y) << 8);
  }
  return texels;
}

TEST_F(DeviceTest, TwoQuadsAtOneToOneShowEachTexelOnceWithoutSeamOrOverlap) {
  MakeDevice(24, 12);
  // Adding on black: a pixel drawn twice would show the sum.
  device->Clear(gfx3d::kClearTarget, 0xFF000000, 1.0f, 0);
  device->SetRenderState(gfx3d::RenderState::SrcBlend, static_cast<uint32_t>(gfx3d::Blend::One));
  device->SetRenderState(gfx3d::RenderState::DestBlend, static_cast<uint32_t>(gfx3d::Blend::One));
  const auto texels = Numbered(8, 8);
  auto texture = MakeTexture(8, 8, Format::A8R8G8B8, texels);
  Quad(2, 1, 10, 9, 0, 0xFFFFFFFF, texture.get());
  Quad(10, 1, 18, 9, 0, 0xFFFFFFFF, texture.get());
  for (int y = 0; y < 12; ++y) {
    for (int x = 0; x < 24; ++x) {
      const bool inside = y >= 1 && y < 9 && x >= 2 && x < 18;
      const uint32_t expected = inside ? texels[(y - 1) * 8 + (x - 2) % 8] : 0xFF000000u;
      ASSERT_EQ(Pixel(x, y), expected) << x << "," << y;
    }
  }
}

TEST_F(DeviceTest, PreviewCameraAtOneToOnePutsTexelZeroOnTheCellOrigin) {
  MakeDevice(480, 360);
  UsePreviewCamera(-1.0f);
  const float k = 2.0f / 360.0f;
  // An A1R5G5B5 tile of 64 x 64 texels at cell (0, 0), as a layer is drawn.
  std::vector<uint32_t> raw;
  for (uint32_t y = 0; y < 64; ++y) {
    for (uint32_t x = 0; x < 64; ++x) raw.push_back(0x8000u | (x % 32) << 10 | (y % 32) << 5 | 7);
  }
  auto texture = MakeTexture(64, 64, Format::A1R5G5B5, raw);
  Quad(0, 0, 64 * k, 64 * k, 0, 0xFFFFFFFF, texture.get());
  EXPECT_EQ(LitPixels().size(), 64u * 64u) << "exactly the tile's pixels";
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x < 64; ++x) {
      ASSERT_EQ(
          Pixel(240 + x, 240 + y),
          gfx3d::DecodeTexel(Format::A1R5G5B5, reinterpret_cast<const uint8_t*>(&raw[y * 64 + x])))
          << x << "," << y;
    }
  }
}

TEST_F(DeviceTest, MirroredQuadAtOneToOneShowsEachTexelOnceReversed) {
  MakeDevice(480, 360);
  UsePreviewCamera(-1.0f);
  const float k = 2.0f / 360.0f;
  const auto texels = Numbered(16, 4);
  auto texture = MakeTexture(16, 4, Format::A8R8G8B8, texels);
  // Reflected in the plane (-1, 0, 0, d) with d half the width: mirrored in place.
  device->SetTransform(gfx3d::TransformState::World, gfx3d::Reflection({-1, 0, 0, 16 * k * 0.5f}));
  Quad(0, 0, 16 * k, 4 * k, 0, 0xFFFFFFFF, texture.get());
  EXPECT_EQ(LitPixels().size(), 16u * 4u);
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 16; ++x) {
      EXPECT_EQ(Pixel(240 + x, 240 + y), texels[y * 16 + 15 - x]) << x << "," << y;
    }
  }
}

TEST_F(DeviceTest, QuarterTurnedQuadAtOneToOneShowsEachTexelOnce) {
  MakeDevice(480, 360);
  UsePreviewCamera(-1.0f);
  const float k = 2.0f / 360.0f;
  const auto texels = Numbered(4, 4);
  auto texture = MakeTexture(4, 4, Format::A8R8G8B8, texels);
  // A quarter turn clockwise on the screen maps (x, y) to (-y, x): texel (c, r) lands on
  // pixel (239 - r, 240 + c).
  device->SetTransform(gfx3d::TransformState::World, gfx3d::RotationZ(1.5707963f));
  Quad(0, 0, 4 * k, 4 * k, 0, 0xFFFFFFFF, texture.get());
  EXPECT_EQ(LitPixels().size(), 16u);
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) EXPECT_EQ(Pixel(239 - r, 240 + c), texels[r * 4 + c]) << c << r;
  }
}

TEST_F(DeviceTest, VertexColourMultipliesTheTexture) {
  MakeDevice(4, 4);
  auto texture = MakeTexture(1, 1, Format::A8R8G8B8, {0xFFFF8040});
  Quad(0, 0, 2, 2, 0, 0xFFAAAAAA, texture.get());
  EXPECT_EQ(Pixel(0, 0), 0xFFAA552B);        // 255, 128, 64 times 170 / 255, rounded
  Quad(2, 2, 4, 4, 0, 0x80FF0000, nullptr);  // without a texture: the diffuse colour and alpha
  EXPECT_EQ(Pixel(3, 3), 0xFF881018);        // half red over the background 0x102030
}

TEST_F(DeviceTest, VertexColoursInterpolateAcrossTheQuad) {
  MakeDevice(4, 1);
  const gfx3d::Vertex strip[4] = {{0, 0, 0, 0xFF000000, 0, 0},
                                  {0, 1, 0, 0xFF000000, 0, 0},
                                  {4, 0, 0, 0xFFFF0000, 0, 0},
                                  {4, 1, 0, 0xFFFF0000, 0, 0}};
  device->SetTexture(0, nullptr);
  ASSERT_EQ(device->DrawPrimitiveUP(gfx3d::PrimitiveType::TriangleStrip, 2, strip, 24),
            gfx3d::Result::Ok);
  // Red 255 i / 4, rounded: 0, 63.75, 127.5, 191.25.
  EXPECT_EQ(Pixel(0, 0), 0xFF000000u);
  EXPECT_EQ(Pixel(1, 0), 0xFF400000u);
  EXPECT_EQ(Pixel(2, 0), 0xFF800000u);
  EXPECT_EQ(Pixel(3, 0), 0xFFBF0000u);
}

TEST_F(DeviceTest, QuadMinifiedTwoToOneIsBilinear) {
  MakeDevice(8, 8);
  auto texture = MakeTexture(8, 8, Format::A8R8G8B8, Numbered(8, 8));
  Quad(2, 2, 6, 6, 0, 0xFFFFFFFF, texture.get());
  // Pixel centre i samples texel coordinate 2 i: half of texel 2 i - 1 and half of 2 i,
  // wrapping at the left and top edges. Red and green: (8 (2i - 1) + 8 (2i)) / 2.
  const uint32_t channel[4] = {28, 12, 28, 44};
  for (int j = 0; j < 4; ++j) {
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(Pixel(2 + i, 2 + j), 0xFF000001u | channel[i] << 16 | channel[j] << 8)
          << i << "," << j;
    }
  }
  EXPECT_EQ(LitPixels().size(), 16u);
}

TEST_F(DeviceTest, MagnificationIsPointSampled) {
  MakeDevice(8, 8);
  auto texture = MakeTexture(2, 2, Format::A8R8G8B8, Numbered(2, 2));
  Quad(0, 0, 8, 8, 0, 0xFFFFFFFF, texture.get());  // 4 pixels a texel
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      EXPECT_EQ(Pixel(x, y), 0xFF000001u | (8u * (x / 4)) << 16 | (8u * (y / 4)) << 8);
    }
  }
}

TEST_F(DeviceTest, TransparentTexelsLeaveTheBackground) {
  MakeDevice(4, 2);
  // A1R5G5B5: opaque white, transparent white, opaque blue, alpha bit clear on black.
  auto texture = MakeTexture(4, 1, Format::A1R5G5B5, {0xFFFF, 0x7FFF, 0x801F, 0x0000});
  Quad(0, 0, 4, 2, 0, 0xFFFFFFFF, texture.get());
  EXPECT_EQ(Pixel(0, 1), 0xFFFFFFFF);
  EXPECT_EQ(Pixel(1, 1), kBackground);
  EXPECT_EQ(Pixel(2, 0), 0xFF0000FF);
  EXPECT_EQ(Pixel(3, 0), kBackground);
}

TEST_F(DeviceTest, DepthLessOrEqualLetsTheLaterDrawAtTheSameDepthCover) {
  // Plain and textured quads take different paths through the rasterizer.
  for (bool textured : {false, true}) {
    SCOPED_TRACE(textured ? "textured" : "plain");
    MakeDevice(4, 4);
    std::unique_ptr<gfx3d::Texture> white;
    if (textured) white = MakeTexture(4, 4, Format::A8R8G8B8, std::vector<uint32_t>(16, ~0u));
    gfx3d::Texture* texture = white.get();
    Quad(0, 0, 4, 4, 0.5f, 0xFFFF0000, texture);
    Quad(0, 0, 2, 4, 0.5f, 0xFF00FF00, texture);  // same depth: covers
    Quad(0, 0, 4, 2, 0.6f, 0xFF0000FF, texture);  // behind: hidden
    Quad(3, 3, 4, 4, 0.4f, 0xFFFFFFFF, texture);  // in front: covers
    Quad(2, 2, 4, 4, 0.5f, 0xFF000000, texture);  // behind the last where they overlap
    EXPECT_EQ(Pixel(0, 0), 0xFF00FF00);
    EXPECT_EQ(Pixel(3, 0), 0xFFFF0000);
    EXPECT_EQ(Pixel(1, 3), 0xFF00FF00);
    EXPECT_EQ(Pixel(2, 2), 0xFF000000);
    EXPECT_EQ(Pixel(3, 3), 0xFFFFFFFF);
    device->Clear(gfx3d::kClearZBuffer, 0, 1.0f, 0);
    Quad(0, 0, 4, 2, 0.6f, 0xFF0000FF, texture);  // the cleared depth lets it through
    EXPECT_EQ(Pixel(3, 0), 0xFF0000FF);
  }
}

class NearPlane : public DeviceTest {
 protected:
  // Eye at the origin looking along -z, near plane 1, square 20 x 20 view.
  void SetUp() override {
    DeviceTest::SetUp();
    MakeDevice(20, 20);
    device->SetTransform(gfx3d::TransformState::Projection,
                         gfx3d::PerspectiveFovRH(1.5707963f, 1.0f, 1.0f, 100.0f));
  }
};

TEST_F(NearPlane, FloorReachingBehindTheEyeIsCutAtTheNearPlane) {
  // The floor y = -1 from behind the eye to z = -50 shows below the horizon only:
  // a point at distance d falls on row 10 + 10 / d, so rows 11 to 19.
  const gfx3d::Vertex floor[4] = {{-100, -1, 5, 0xFFFFFFFF, 0, 0},
                                  {100, -1, 5, 0xFFFFFFFF, 0, 0},
                                  {-100, -1, -50, 0xFFFFFFFF, 0, 0},
                                  {100, -1, -50, 0xFFFFFFFF, 0, 0}};
  device->SetTexture(0, nullptr);
  ASSERT_EQ(device->DrawPrimitiveUP(gfx3d::PrimitiveType::TriangleStrip, 2, floor, 24),
            gfx3d::Result::Ok);
  for (int y = 0; y < 20; ++y) {
    for (int x = 0; x < 20; ++x) {
      ASSERT_EQ(Pixel(x, y), y >= 11 && y <= 19 ? 0xFFFFFFFFu : kBackground) << x << "," << y;
    }
  }
}

TEST_F(NearPlane, WhatLiesBetweenTheEyeAndTheNearPlaneIsCut) {
  // A wall at distance 0.5 would fill the view; a slope y = 1.5 - d from distance 0.5
  // to 3 keeps only what lies beyond distance 1.
  Quad(-1, -1, 1, 1, -0.5f, 0xFFFFFFFF, nullptr);
  EXPECT_TRUE(LitPixels().empty());
  const gfx3d::Vertex slope[4] = {{-9, 1, -0.5f, 0xFFFFFFFF, 0, 0},
                                  {9, 1, -0.5f, 0xFFFFFFFF, 0, 0},
                                  {-9, -1.5f, -3, 0xFFFFFFFF, 0, 0},
                                  {9, -1.5f, -3, 0xFFFFFFFF, 0, 0}};
  device->SetTexture(0, nullptr);
  ASSERT_EQ(device->DrawPrimitiveUP(gfx3d::PrimitiveType::TriangleStrip, 2, slope, 24),
            gfx3d::Result::Ok);
  // Cut at distance 1 (y = 0.5, row 10 - 5 = 5) and ending at distance 3 (y = -1.5,
  // row 10 + 5 = 15): rows 5 to 14.
  for (int y = 0; y < 20; ++y) {
    EXPECT_EQ(Pixel(10, y), y >= 5 && y <= 14 ? 0xFFFFFFFFu : kBackground) << y;
  }
}

TEST_F(NearPlane, TextureCoordinatesArePerspectiveCorrect) {
  // A floor from distance 1 (v = 1, green) to 3 (v = 0, red): v = 1/2 lies at distance
  // 2, row 15; an affine interpolation would move it to row 16.67.
  auto texture = MakeTexture(1, 2, Format::A8R8G8B8, {0xFFFF0000, 0xFF00FF00});
  const gfx3d::Vertex floor[4] = {{-5, -1, -3, 0xFFFFFFFF, 0, 0},
                                  {5, -1, -3, 0xFFFFFFFF, 0, 0},
                                  {-5, -1, -1, 0xFFFFFFFF, 0, 1},
                                  {5, -1, -1, 0xFFFFFFFF, 0, 1}};
  device->SetTexture(0, texture.get());
  ASSERT_EQ(device->DrawPrimitiveUP(gfx3d::PrimitiveType::TriangleStrip, 2, floor, 24),
            gfx3d::Result::Ok);
  EXPECT_EQ(Pixel(10, 14), 0xFFFF0000);
  EXPECT_EQ(Pixel(10, 16), 0xFF00FF00);
  EXPECT_EQ(Pixel(10, 13), kBackground) << "distance 3 is row 13.33";
}

TEST_F(DeviceTest, LineLightsOnePixelPerColumnAndLeavesOutItsEnd) {
  MakeDevice(12, 6);
  Line(2, 1, 9, 4, 0xFFFFFFFF);
  EXPECT_EQ(LitPixels(), (Pixels{{2, 1}, {3, 1}, {4, 2}, {5, 2}, {6, 3}, {7, 3}, {8, 4}}));
}

TEST_F(DeviceTest, SteepLineLightsOnePixelPerRow) {
  MakeDevice(6, 8);
  Line(4, 7, 1, 1, 0xFFFFFFFF);  // upwards: rows 7 down to 2
  EXPECT_EQ(LitPixels(), (Pixels{{2, 2}, {2, 3}, {3, 4}, {3, 5}, {4, 6}, {4, 7}}));
}

TEST_F(DeviceTest, AxesFallOnColumnAndRow240AtEveryZoom) {
  MakeDevice(480, 360);
  const float k = 2.0f / 360.0f;
  for (float eyeZ : {-4.0f, -2.0f, -1.5f, -1.0f, -0.5f, -0.25f}) {
    SCOPED_TRACE(eyeZ);
    device->Clear(gfx3d::kClearTarget, kBackground, 1.0f, 0);
    UsePreviewCamera(eyeZ);
    Line(0, -999 * k, 0, 999 * k, 0xFF000000);
    Pixels lit = LitPixels();
    ASSERT_EQ(lit.size(), 360u);
    for (const auto& [x, y] : lit) EXPECT_EQ(x, 240);
    device->Clear(gfx3d::kClearTarget, kBackground, 1.0f, 0);
    Line(-999 * k, 0, 999 * k, 0, 0xFF000000);
    lit = LitPixels();
    ASSERT_EQ(lit.size(), 480u);
    for (const auto& [x, y] : lit) EXPECT_EQ(y, 240);
  }
}

TEST_F(DeviceTest, ThreeQuarterZoomShowsThreeHundredPixelsAsTwoHundred) {
  MakeDevice(480, 360);
  UsePreviewCamera(-1.5f);
  const float k = 2.0f / 360.0f;
  Quad(-150 * k, 0, 150 * k, 30 * k, 0, 0xFFFFFFFF, nullptr);
  const Pixels lit = LitPixels();
  ASSERT_FALSE(lit.empty());
  int left = 480, right = -1;
  for (const auto& [x, y] : lit) {
    left = std::min(left, x);
    right = std::max(right, x);
  }
  EXPECT_EQ(left, 140);
  EXPECT_EQ(right, 339);
}

TEST_F(DeviceTest, VerticesThatCannotBeProjectedDrawNothing) {
  MakeDevice(4, 4);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  Quad(0, 0, nan, 4, 0, 0xFFFFFFFF, nullptr);
  Quad(0, 0, inf, 4, 0, 0xFFFFFFFF, nullptr);
  Line(0, 1, inf, 1, 0xFFFFFFFF);
  Quad(0, 0, 4, 4, 0, 0xFFFFFFFF, nullptr, 0, 0, nan, 1);
  device->SetTransform(gfx3d::TransformState::Projection, gfx3d::Matrix{});  // w = 0
  Quad(0, 0, 4, 4, 0, 0xFFFFFFFF, nullptr);
  EXPECT_TRUE(LitPixels().empty());
}

TEST_F(DeviceTest, CullingDropsTheConfiguredWinding) {
  MakeDevice(4, 4);
  device->SetRenderState(gfx3d::RenderState::CullMode,
                         static_cast<uint32_t>(gfx3d::Cull::CounterClockwise));
  Quad(0, 0, 4, 4, 0, 0xFFFFFFFF, nullptr);  // wound counter-clockwise on the screen
  EXPECT_TRUE(LitPixels().empty());
  device->SetRenderState(gfx3d::RenderState::CullMode,
                         static_cast<uint32_t>(gfx3d::Cull::Clockwise));
  Quad(0, 0, 4, 4, 0, 0xFFFFFFFF, nullptr);
  EXPECT_EQ(LitPixels().size(), 16u);
}

}  // namespace
