// Geometry far beyond any sensible range, as a hostile cell file can ask for it: huge and
// tiny scales, wild angles and positions, NaN and infinities. The device must draw what
// can be drawn, cull the rest, and never reach undefined arithmetic (the sanitizer build
// checks that), and it must draw normally afterwards.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "tests/platform/gfx3d/device_fixture.h"

namespace {

using gfx3d::Format;
using gfx3d::Matrix;

constexpr float kDegree = 3.14159265f / 180.0f;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
// The largest finite float, about 3.4e38; the distance from -kMax to kMax no longer fits and is
// infinite.
constexpr float kMax = std::numeric_limits<float>::max();

// A layer's placement as the preview builds it: about a pivot, scaled, turned, moved.
Matrix Placement(float scaleX, float scaleY, float degrees, float x, float y) {
  // Vertices are row vectors, so the leftmost factor acts first: the pivot at x = 100 goes to the
  // origin, the layer is scaled and turned there, then moved back with x and y added. At scale 2
  // without a turn, x = 150 becomes 50, 100, then 200. The pivot offset is multiplied by the
  // scale, so 1e38 overflows inside the matrix (1e40) before a vertex is touched.
  return gfx3d::Translation(-100, 0, 0) * gfx3d::Scaling(scaleX, scaleY, 1) *
         gfx3d::RotationZ(degrees * kDegree) * gfx3d::Translation(100 + x, y, 0);
}

// One row of the table. Its name also becomes part of a test name, so two rows must still differ
// once their punctuation has turned into underscores.
struct Extreme {
  const char* name;
  float scaleX, scaleY, degrees, x, y;
};

// The sizes lie on both sides of overflow: a corner at 256 scaled by 1e36 gives 2.56e38, which a
// float still holds, while 1e38 gives infinity. Infinity times zero is NaN, so even finite rows
// can lead to NaN.
const Extreme kExtremes[] = {
    {"scale x 1e35 turned -30 degrees", 1e35f, 1, -30, 0, 0},
    {"scale 1e30", 1e30f, 1e30f, 0, 0, 0},
    {"scale 1e32 turned 45", 1e32f, 1e32f, 45, 0, 0},
    {"scale 1e34 turned 10", 1e34f, 1e34f, 10, 0, 0},
    {"scale 1e36 turned -170", 1e36f, 1e36f, -170, 0, 0},
    {"scale y 1e36 turned 90", 1, 1e36f, 90, 0, 0},
    {"scale -1e35 mirrored", -1e35f, 1e35f, 30, 0, 0},
    {"scale at the float limit", kMax, kMax, 60, 0, 0},
    {"scale 1e-30", 1e-30f, 1e-30f, 0, 0, 0},
    {"scale 0", 0, 0, 0, 0, 0},
    {"angle 1e30 degrees", 1, 1, 1e30f, 0, 0},
    {"angle 3e38 degrees with scale 1e20", 1e20f, 1e20f, 3e38f, 0, 0},
    {"position 1e30", 1, 1, 0, 1e30f, -1e30f},
    {"position -3e38 scaled 1e38", 1e38f, 1e38f, 20, -3e38f, 3e38f},
    {"position 1e9", 1, 1, 0, 1e9f, 0},
    {"scale 1e7 position -1e7", 1e7f, 1e7f, 33, -1e7f, 0},
    {"infinite scale", kInf, 1, 0, 0, 0},
    {"NaN angle", 1, 1, kNaN, 0, 0},
    {"NaN position", 1, 1, 0, kNaN, 0},
};

// A full rectangle, its texture and a judgement rectangle's outline, through the preview
// camera and through a camera straight onto the pixels, with each filter and colouring.
class ExtremeGeometry : public DeviceTest, public ::testing::WithParamInterface<Extreme> {
 protected:
  // Needs a device from MakeDevice. It looks at no pixels, and the filters it leaves behind are
  // for ExpectNormalDrawing to deal with.
  void DrawEverything(const Matrix& world) {
    const auto texels = std::vector<uint32_t>(64 * 64, 0x80FF8040u);
    auto texture = MakeTexture(64, 64, Format::A8R8G8B8, texels);
    // Neither side is a power of two. 0xFC1F is opaque magenta: alpha 1, red 31, green 0, blue 31.
    auto odd = MakeTexture(5, 3, Format::A1R5G5B5, std::vector<uint32_t>(15, 0xFC1Fu));
    for (gfx3d::Filter filter : {gfx3d::Filter::Point, gfx3d::Filter::Linear}) {
      device->SetTextureStageState(0, gfx3d::TextureStageState::MinFilter,
                                   static_cast<uint32_t>(filter));
      device->SetTextureStageState(0, gfx3d::TextureStageState::MagFilter,
                                   static_cast<uint32_t>(filter));
      device->SetTransform(gfx3d::TransformState::World, world);
      Quad(0, 0, 255, 0, 0, 0xFFFFFFFF, texture.get());  // the reported rectangle: one row
      Quad(0, 0, 256, 256, 0, 0xFFFFFFFF, texture.get());
      // Texture coordinates from -3 to 7 leave 0..1 on both sides, so texture addressing is
      // strained along with the matrix.
      Quad(0, 0, 256, 256, 0.5f, 0xC0808080, odd.get(), -3, -3, 7, 7);
      const gfx3d::Vertex coloured[4] = {{0, 0, 0, 0xFF0000FF, 0, 0},
                                         {0, 256, 0, 0x8000FF00, 0, 1},
                                         {256, 0, 0, 0x40FF0000, 1, 0},
                                         {256, 256, 0, 0xFFFFFFFF, 1, 1}};
      // Ok is expected for NaN rows too: geometry that cannot be shown is culled, not refused.
      EXPECT_EQ(device->DrawPrimitiveUP(gfx3d::PrimitiveType::TriangleStrip, 2, coloured,
                                        sizeof(gfx3d::Vertex)),
                gfx3d::Result::Ok);
      device->SetTexture(0, texture.get());
      // A line list takes its vertices in pairs and shares none, so each corner stands twice: four
      // lines, eight vertices.
      const gfx3d::Vertex outline[8] = {
          {0, 0, 0, 0xFFFF0000, 0, 0},     {256, 0, 0, 0xFF00FF00, 1, 0},
          {256, 0, 0, 0xFF00FF00, 1, 0},   {256, 256, 0, 0xFF0000FF, 1, 1},
          {256, 256, 0, 0xFF0000FF, 1, 1}, {0, 256, 0, 0x80FFFFFF, 0, 1},
          {0, 256, 0, 0x80FFFFFF, 0, 1},   {0, 0, 0, 0xFFFF0000, 0, 0}};
      EXPECT_EQ(device->DrawPrimitiveUP(gfx3d::PrimitiveType::LineList, 4, outline,
                                        sizeof(gfx3d::Vertex)),
                gfx3d::Result::Ok);
    }
    device->SetTransform(gfx3d::TransformState::World, Matrix::Identity());
  }

  // After anything: a plain quad still shows exactly its texels.
  void ExpectNormalDrawing() {
    // Depths or blending left from the extreme draws could hide or tint the quad, so both are off,
    // and the point filter replaces the linear one of the last pass.
    device->SetRenderState(gfx3d::RenderState::ZEnable, 0);
    device->SetRenderState(gfx3d::RenderState::AlphaBlendEnable, 0);
    device->SetTextureStageState(0, gfx3d::TextureStageState::MagFilter,
                                 static_cast<uint32_t>(gfx3d::Filter::Point));
    device->SetTransform(gfx3d::TransformState::World, Matrix::Identity());
    device->SetTransform(gfx3d::TransformState::View, Matrix::Identity());
    // Fits the 480 by 360 target both tests make: x = 0..480 becomes -1..1 and y = 0..360 becomes
    // 1..-1. Another target size needs other divisors.
    device->SetTransform(gfx3d::TransformState::Projection,
                         gfx3d::Scaling(2.0f / 480, -2.0f / 360, 1) * gfx3d::Translation(-1, 1, 0));
    std::vector<uint32_t> texels;
    // All sixteen texels differ, so a shifted one shows. The largest product, 15 * 0x0F0301 =
    // 0xE12D0F, stays below the alpha byte.
    for (uint32_t i = 0; i < 16; ++i) texels.push_back(0xFF000000u | i * 0x0F0301u);
    auto texture = MakeTexture(4, 4, Format::A8R8G8B8, texels);
    // Four texels on four pixels each way, so pixel (11, 22) must show texel 2 * 4 + 1 = 9.
    Quad(10, 20, 14, 24, 0, 0xFFFFFFFF, texture.get());
    for (int y = 0; y < 4; ++y) {
      for (int x = 0; x < 4; ++x) ASSERT_EQ(Pixel(10 + x, 20 + y), texels[y * 4 + x]);
    }
  }
};

TEST_P(ExtremeGeometry, DrawsWithoutFaultThroughThePreviewCamera) {
  MakeDevice(480, 360);
  UsePreviewCamera(-1.0f);
  const Extreme& e = GetParam();
  const float k = 2.0f / 360.0f;  // a cell unit at 100 %
  // The scaling stands leftmost and shrinks the vertices first: a corner at 256 reaches Placement
  // as about 1.42.
  DrawEverything(gfx3d::Scaling(k, k, 1) * Placement(e.scaleX, e.scaleY, e.degrees, e.x, e.y));
  ExpectNormalDrawing();
}

TEST_P(ExtremeGeometry, DrawsWithoutFaultStraightOntoThePixels) {
  MakeDevice(480, 360);
  const Extreme& e = GetParam();
  // Applied last, this puts the origin in the middle of the target. With scale 0 every vertex
  // falls on the pivot, at (100 + 240, 180).
  DrawEverything(Placement(e.scaleX, e.scaleY, e.degrees, e.x, e.y) *
                 gfx3d::Translation(240, 180, 0));
  ExpectNormalDrawing();
}

INSTANTIATE_TEST_SUITE_P(Table, ExtremeGeometry, ::testing::ValuesIn(kExtremes),
                         [](const ::testing::TestParamInfo<Extreme>& info) {
                           std::string name;
                           // GoogleTest takes only letters, digits and underscores in these names,
                           // so "scale 1e-30" becomes scale_1e_30.
                           for (const char* c = info.param.name; *c != '\0'; ++c) {
                             name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                           }
                           return name;
                         });

// A rectangle far larger than the screen still covers it: the clipping cuts it down to the
// guard band without losing what is visible.
TEST_F(DeviceTest, HugeRectanglesCoverTheWholeTarget) {
  // Even 1e38 turned by 30 degrees stays finite: a corner reaches 1e38 * (0.866 + 0.5), about
  // 1.37e38.
  for (float scale : {1e6f, 1e20f, 1e30f, 1e35f, 1e38f}) {
    for (float degrees : {0.0f, 30.0f, -135.0f}) {
      SCOPED_TRACE(testing::Message() << scale << " " << degrees);
      // A new device each round, so pixels lit by an earlier round cannot make this one pass.
      MakeDevice(48, 36);
      device->SetTransform(gfx3d::TransformState::World,
                           gfx3d::RotationZ(degrees * kDegree) * gfx3d::Translation(24, 18, 0));
      Quad(-scale, -scale, scale, scale, 0, 0xFF0000FF, nullptr);
      EXPECT_EQ(LitPixels().size(), 48u * 36u);
      EXPECT_EQ(Pixel(0, 0), 0xFF0000FFu);
    }
  }
}

// A strip one pixel wide and immeasurably long shows as the row (or column) it crosses.
TEST_F(DeviceTest, ImmenseStripsShowAsTheRowOrColumnTheyCross) {
  for (float far : {1e6f, 1e20f, 1e35f, kMax}) {
    SCOPED_TRACE(far);
    MakeDevice(48, 36);
    // Pixel centres lie on whole numbers, so 9.5..10.5 holds only row 10, and 6.5..7.5 only column
    // 7.
    Quad(-far, 9.5f, far, 10.5f, 0, 0xFF00FF00, nullptr);
    Quad(6.5f, -far, 7.5f, far, 0, 0xFF00FF00, nullptr);
    for (const auto& [x, y] : LitPixels()) ASSERT_TRUE(x == 7 || y == 10) << x << "," << y;
    // The crossing at (7, 10) belongs to both strips and counts once: 83 pixels.
    EXPECT_EQ(LitPixels().size(), 48u + 36u - 1u);
  }
}

TEST_F(DeviceTest, LinesOfAnyLengthLightOnlyTheirOwnPixels) {
  MakeDevice(48, 36);
  for (float far : {1e6f, 1e20f, 1e35f, kMax}) {
    Line(-far, 10, far, 10, 0xFFFFFFFF);  // across the whole target on row 10
    Line(7, -far, 7, far, 0xFFFFFFFF);    // down column 7
  }
  // Nothing is cleared between the lengths, so a stray pixel from any of them is still there to be
  // found.
  for (const auto& [x, y] : LitPixels()) ASSERT_TRUE(x == 7 || y == 10) << x << "," << y;
  EXPECT_EQ(LitPixels().size(), 48u + 36u - 1u);
}

// The device straight from random vertices and matrices, many of them absurd.
TEST_F(DeviceTest, RandomVerticesDrawWithoutFault) {
  MakeDevice(64, 48);
  // A fixed seed, and raw numbers instead of library distributions, repeat the same draws on every
  // platform.
  std::mt19937 random(20261220);
  auto below = [&](uint32_t n) { return static_cast<uint32_t>(random() % n); };
  // Now and then NaN or an infinity; often a huge or tiny value of either sign.
  auto wild = [&](float usual) {
    const float sign = below(2) == 0 ? 1.0f : -1.0f;
    // Of 100 values, 2 are NaN, 2 infinite, 26 huge, 5 tiny and 65 usual.
    const uint32_t kind = below(100);
    if (kind < 2) return kNaN;
    if (kind < 4) return sign * kInf;
    if (kind < 30) return sign * static_cast<float>(std::pow(10.0, 3 + below(36)));
    // The double 3.0 matters: with an integer, subtracting the unsigned result would wrap.
    // Exponents run from -3 to -38, and 1e-38 is already subnormal.
    if (kind < 35) return sign * static_cast<float>(std::pow(10.0, -3.0 - below(36)));
    return usual;
  };
  // From -100.0 to 100.0 in tenths; the cast to int comes before the subtraction so that it can go
  // negative.
  auto usual = [&] { return static_cast<float>(static_cast<int>(below(2001)) - 1000) / 10.0f; };
  std::vector<uint32_t> texels(16 * 8);
  for (uint32_t& t : texels) t = static_cast<uint32_t>(random());
  auto pow2 = MakeTexture(16, 8, Format::A8R8G8B8, texels);
  auto odd = MakeTexture(3, 5, Format::A4R4G4B4, std::vector<uint32_t>(15, 0x8F0Fu));
  const gfx3d::Texture* textures[] = {nullptr, pow2.get(), odd.get()};
  for (int draw = 0; draw < 4000; ++draw) {
    using gfx3d::RenderState;
    device->SetRenderState(RenderState::CullMode, below(3));
    device->SetRenderState(RenderState::AlphaBlendEnable, below(2));
    device->SetRenderState(RenderState::SrcBlend, below(6));
    device->SetRenderState(RenderState::DestBlend, below(6));
    device->SetRenderState(RenderState::ZEnable, below(2));
    device->SetRenderState(RenderState::ZFunc, below(8));
    device->SetTextureStageState(0, gfx3d::TextureStageState::MinFilter, below(2));
    device->SetTextureStageState(0, gfx3d::TextureStageState::MagFilter, below(2));
    device->SetTexture(0, textures[below(3)]);
    Matrix m;
    for (auto& row : m.m) {
      // A third of the entries go through wild, which changes 35 in 100 of them, so about one
      // entry in nine is extreme; the others lie in -2..2.
      for (float& f : row) f = below(3) == 0 ? wild(usual() / 50) : usual() / 50;
    }
    // The fourth column makes w, so this gives w = 1 for finite vertices. Otherwise w may come out
    // zero or negative.
    if (below(2) == 0) m.m[0][3] = m.m[1][3] = m.m[2][3] = 0, m.m[3][3] = 1;  // no perspective
    device->SetTransform(gfx3d::TransformState::World, m);
    gfx3d::Vertex v[6];
    for (gfx3d::Vertex& p : v) {
      p = {wild(usual()), wild(usual()), wild(usual() / 1000), static_cast<uint32_t>(random()),
           wild(usual()), wild(usual())};
    }
    const bool lines = below(3) == 0;
    // Six vertices serve both kinds: three separate lines, or a strip of four triangles.
    ASSERT_EQ(device->DrawPrimitiveUP(
                  lines ? gfx3d::PrimitiveType::LineList : gfx3d::PrimitiveType::TriangleStrip,
                  lines ? 3 : 4, v, sizeof(gfx3d::Vertex)),
              gfx3d::Result::Ok);
  }
  device->SetRenderState(gfx3d::RenderState::ZEnable, 0);
  device->SetRenderState(gfx3d::RenderState::AlphaBlendEnable, 0);
  device->SetRenderState(gfx3d::RenderState::CullMode, static_cast<uint32_t>(gfx3d::Cull::None));
  device->SetTransform(gfx3d::TransformState::World, Matrix::Identity());
  // One colour throughout, so whichever filters the last random draw left cannot change the
  // result.
  auto texture = MakeTexture(4, 4, Format::A8R8G8B8, std::vector<uint32_t>(16, 0xFF123456u));
  Quad(1, 2, 5, 6, 0, 0xFFFFFFFF, texture.get());
  for (int y = 2; y < 6; ++y) {
    for (int x = 1; x < 5; ++x) ASSERT_EQ(Pixel(x, y), 0xFF123456u);
  }
}

}  // namespace
