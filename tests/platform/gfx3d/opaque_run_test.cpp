// Runs of opaque layers are held back and drawn last first. Random scenes mix what can be
// held with everything that must draw what is held first (blended and filtered layers,
// depth tests, lines, clears of either buffer or both, textures rewritten mid-scene, the
// back buffer read) and must give the pixels of drawing every triangle as it comes, at
// every point they are read: the same scene drawn a triangle at a time, the back buffer read
// after each, so that nothing is ever held.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

#include "platform/gfx3d/device.h"
#include "tests/platform/gfx3d/device_fixture.h"

namespace {

using gfx3d::Format;
using gfx3d::RenderState;

constexpr int kWidth = 61, kHeight = 47;

class Scene {
 public:
  // inOrder: every layer is drawn a triangle at a time, each drawn at once.
  Scene(uint32_t seed, bool inOrder) : random_(seed), inOrder_(inOrder) {}

  // The back buffer at each point the scene reads it, the last one after a pass that shows
  // the depth buffer as colours.
  std::vector<std::vector<uint32_t>> Draw() {
    MakeDevice();
    MakeTextures();
    std::vector<std::vector<uint32_t>> seen;
    device_->BeginScene();
    device_->Clear(gfx3d::kClearTarget | gfx3d::kClearZBuffer, 0xFF203040, 1.0f, 0);
    const int steps = 10 + static_cast<int>(Below(40));
    for (int i = 0; i < steps; ++i) {
      const uint32_t what = Below(100);
      if (what < 55) {
        Layer();
      } else if (what < 70) {
        ChangeState();
      } else if (what < 76) {
        Line();
      } else if (what < 82) {
        RewriteTexture();
      } else if (what < 87) {
        seen.push_back(Pixels());
      } else if (what < 91) {
        const uint32_t flags[] = {gfx3d::kClearTarget, gfx3d::kClearZBuffer,
                                  gfx3d::kClearTarget | gfx3d::kClearZBuffer};
        device_->Clear(flags[Below(3)], static_cast<uint32_t>(random_()),
                       Below(2) == 0 ? 1.0f : 0.5f, 0);
      } else {
        Layer();
        Layer();
      }
    }
    ShowDepths();
    device_->EndScene();
    seen.push_back(Pixels());
    return seen;
  }

 private:
  uint32_t Below(uint32_t n) { return static_cast<uint32_t>(random_() % n); }
  float Between(float low, float high) {
    return low + (high - low) * static_cast<float>(random_() % 10001) / 10000.0f;
  }

  void MakeDevice() {
    ASSERT_EQ(gfx3d::System::Create(&system_), gfx3d::Result::Ok);
    device_ = MakePreviewDevice(*system_, kWidth, kHeight);
    ASSERT_NE(device_, nullptr);
  }

  // Cutout, opaque, translucent, and one of a size the fast loops do not take.
  void MakeTextures() {
    const Format formats[] = {Format::A1R5G5B5, Format::R5G6B5, Format::A8R8G8B8, Format::A1R5G5B5};
    const uint32_t sizes[][2] = {{16, 16}, {8, 4}, {16, 8}, {6, 5}};
    for (int i = 0; i < 4; ++i) {
      std::unique_ptr<gfx3d::Texture> texture;
      ASSERT_EQ(device_->CreateTexture(sizes[i][0], sizes[i][1], 1, formats[i], &texture),
                gfx3d::Result::Ok);
      textures_.push_back(std::move(texture));
      Fill(i);
    }
  }

  // New texels for texture i, a quarter of them clear where the format has alpha.
  void Fill(int i) {
    std::unique_ptr<gfx3d::TextureSurface> surface;
    ASSERT_EQ(textures_[size_t(i)]->GetSurfaceLevel(0, &surface), gfx3d::Result::Ok);
    gfx3d::SurfaceDesc desc;
    ASSERT_EQ(surface->GetDesc(&desc), gfx3d::Result::Ok);
    gfx3d::LockedRect locked;
    ASSERT_EQ(surface->LockRect(&locked), gfx3d::Result::Ok);
    const uint32_t bytes = gfx3d::TexelBytes(desc.format);
    for (uint32_t y = 0; y < desc.height; ++y) {
      auto* row = static_cast<uint8_t*>(locked.bits) + static_cast<size_t>(y) * locked.pitch;
      for (uint32_t x = 0; x < desc.width; ++x) {
        uint32_t argb = static_cast<uint32_t>(random_()) | 0xFF000000u;
        if (Below(4) == 0) argb &= desc.format == Format::A8R8G8B8 ? 0x7FFFFFFFu : 0x00FFFFFFu;
        gfx3d::EncodeTexel(desc.format, argb, row + x * bytes);
      }
    }
    ASSERT_EQ(surface->UnlockRect(), gfx3d::Result::Ok);
  }

  void RewriteTexture() {
    const int i = static_cast<int>(Below(4));
    if (Below(2) == 0) {
      Fill(i);
      return;
    }
    std::unique_ptr<gfx3d::TextureSurface> surface;
    ASSERT_EQ(textures_[size_t(i)]->GetSurfaceLevel(0, &surface), gfx3d::Result::Ok);
    uint32_t table[256];
    for (uint32_t& t : table) t = static_cast<uint32_t>(random_()) & 0xFFFFu;
    std::vector<uint8_t> indices(16 * 16);
    for (uint8_t& index : indices) index = static_cast<uint8_t>(random_());
    ASSERT_EQ(surface->WriteIndexed(table, indices.data(), 16, 4, 4), gfx3d::Result::Ok);
  }

  // A quad placed anywhere on (or partly off) the target, turned, at one of three depths.
  void Layer() {
    const float w = Between(2, 50), h = Between(2, 40);
    const float x = Between(-20, kWidth), y = Between(-20, kHeight);
    const float z = static_cast<float>(Below(3)) * 0.25f;
    const float angle = Below(3) == 0 ? 0.0f : Between(-3.2f, 3.2f);
    const uint32_t colour = Below(2) == 0 ? 0xFFFFFFFFu : static_cast<uint32_t>(random_());
    const float u1 = Below(2) == 0 ? 1.0f : Between(0.2f, 3.0f);
    const gfx3d::Vertex strip[4] = {{0, 0, z, colour, 0, 0},
                                    {0, h, z, colour, 0, 1},
                                    {w, 0, z, colour, u1, 0},
                                    {w, h, z, colour, u1, 1}};
    device_->SetTransform(gfx3d::TransformState::World,
                          gfx3d::RotationZ(angle) * gfx3d::Translation(x, y, 0));
    const uint32_t pick = Below(5);
    device_->SetTexture(0, pick < 4 ? textures_[pick].get() : nullptr);
    DrawQuad(strip);
  }

  // A strip of two triangles; in order, as two strips of one (the second wound as a strip's
  // second triangle is), the back buffer read after each so that neither waits.
  void DrawQuad(const gfx3d::Vertex (&strip)[4]) {
    if (!inOrder_) {
      ASSERT_EQ(device_->DrawPrimitiveUP(gfx3d::PrimitiveType::TriangleStrip, 2, strip,
                                         sizeof(gfx3d::Vertex)),
                gfx3d::Result::Ok);
      return;
    }
    const gfx3d::Vertex second[3] = {strip[2], strip[1], strip[3]};
    for (const gfx3d::Vertex* triangle : {&strip[0], &second[0]}) {
      ASSERT_EQ(device_->DrawPrimitiveUP(gfx3d::PrimitiveType::TriangleStrip, 1, triangle,
                                         sizeof(gfx3d::Vertex)),
                gfx3d::Result::Ok);
      device_->BackBuffer();
    }
  }

  void ChangeState() {
    switch (Below(5)) {
      case 0:
        device_->SetRenderState(RenderState::AlphaBlendEnable, Below(3) == 0 ? 0 : 1);
        break;
      case 1:
        device_->SetRenderState(RenderState::ZEnable, Below(3) == 0 ? 0 : 1);
        break;
      case 2:
        device_->SetRenderState(RenderState::ZWriteEnable, Below(3) == 0 ? 0 : 1);
        break;
      case 3: {
        const gfx3d::Compare funcs[] = {gfx3d::Compare::LessEqual, gfx3d::Compare::Less,
                                        gfx3d::Compare::Always};
        device_->SetRenderState(RenderState::ZFunc, static_cast<uint32_t>(funcs[Below(3)]));
        break;
      }
      default:
        device_->SetTextureStageState(0, gfx3d::TextureStageState::MagFilter,
                                      Below(3) == 0 ? 1 : 0);
    }
  }

  void Line() {
    const gfx3d::Vertex line[2] = {
        {Between(0, kWidth), Between(0, kHeight), 0, static_cast<uint32_t>(random_()), 0, 0},
        {Between(0, kWidth), Between(0, kHeight), 0, static_cast<uint32_t>(random_()), 0, 0}};
    device_->SetTransform(gfx3d::TransformState::World, gfx3d::Matrix::Identity());
    device_->SetTexture(0, nullptr);
    ASSERT_EQ(
        device_->DrawPrimitiveUP(gfx3d::PrimitiveType::LineList, 1, line, sizeof(gfx3d::Vertex)),
        gfx3d::Result::Ok);
  }

  // Covers the target where the stored depth equals each of the three layer depths, in a
  // colour of its own, so that any depth written differently shows.
  void ShowDepths() {
    device_->SetTransform(gfx3d::TransformState::World, gfx3d::Matrix::Identity());
    device_->SetTexture(0, nullptr);
    device_->SetRenderState(RenderState::AlphaBlendEnable, 0);
    device_->SetRenderState(RenderState::ZEnable, 1);
    device_->SetRenderState(RenderState::ZWriteEnable, 0);
    device_->SetRenderState(RenderState::ZFunc, static_cast<uint32_t>(gfx3d::Compare::Equal));
    const uint32_t colours[] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu};
    for (int i = 0; i < 3; ++i) {
      const float z = static_cast<float>(i) * 0.25f;
      const gfx3d::Vertex strip[4] = {{-1, -1, z, colours[i], 0, 0},
                                      {-1, kHeight + 1, z, colours[i], 0, 0},
                                      {kWidth + 1, -1, z, colours[i], 0, 0},
                                      {kWidth + 1, kHeight + 1, z, colours[i], 0, 0}};
      ASSERT_EQ(device_->DrawPrimitiveUP(gfx3d::PrimitiveType::TriangleStrip, 2, strip,
                                         sizeof(gfx3d::Vertex)),
                gfx3d::Result::Ok);
    }
  }

  std::vector<uint32_t> Pixels() const {
    const gfx3d::PixelView view = device_->BackBuffer();
    return {view.pixels, view.pixels + static_cast<size_t>(view.width) * view.height};
  }

  std::mt19937 random_;
  bool inOrder_;
  std::unique_ptr<gfx3d::System> system_;
  std::unique_ptr<gfx3d::Device> device_;
  std::vector<std::unique_ptr<gfx3d::Texture>> textures_;
};

class OpaqueRunTest : public ::testing::Test {
 protected:
  void SetUp() override { gfx3d::Settings() = {}; }
  void TearDown() override { gfx3d::Settings() = {}; }
};

TEST_F(OpaqueRunTest, HeldLayersGiveThePixelsOfDrawingInOrder) {
  int held = 0;
  for (uint32_t seed = 1; seed <= 600; ++seed) {
    const std::vector<std::vector<uint32_t>> expected = Scene(seed, true).Draw();
    const std::vector<std::vector<uint32_t>> actual = Scene(seed, false).Draw();
    ASSERT_EQ(actual.size(), expected.size()) << "seed " << seed;
    for (size_t i = 0; i < actual.size(); ++i) {
      ASSERT_EQ(actual[i], expected[i]) << "seed " << seed << ", reading " << i;
    }
    held += expected.back() != std::vector<uint32_t>(expected.back().size(), 0xFF203040u);
  }
  EXPECT_GT(held, 500);  // the scenes drew something
}

// A texture keeps no pointer to a run that is gone: a device dropped while it holds layers
// that sample the texture leaves the texture free to be rewritten and drawn elsewhere.
TEST_F(OpaqueRunTest, ADeviceDroppedWhileHoldingLayersLeavesItsTexturesUsable) {
  std::unique_ptr<gfx3d::System> system;
  ASSERT_EQ(gfx3d::System::Create(&system), gfx3d::Result::Ok);
  gfx3d::PresentParameters params;
  params.backBufferWidth = 16;
  params.backBufferHeight = 16;
  params.enableAutoDepthStencil = true;
  params.autoDepthStencilFormat = Format::D16;
  auto makeDevice = [&] {
    std::unique_ptr<gfx3d::Device> device;
    EXPECT_EQ(system->CreateDevice(nullptr, params, &device), gfx3d::Result::Ok);
    device->SetRenderState(RenderState::CullMode, static_cast<uint32_t>(gfx3d::Cull::None));
    device->SetVertexShader(gfx3d::kVertexFormat);
    device->SetTransform(gfx3d::TransformState::Projection,
                         gfx3d::Scaling(2.0f / 16, -2.0f / 16, 1) * gfx3d::Translation(-1, 1, 0));
    return device;
  };
  std::unique_ptr<gfx3d::Device> first = makeDevice(), second = makeDevice();
  std::unique_ptr<gfx3d::Texture> texture;
  ASSERT_EQ(first->CreateTexture(4, 4, 1, Format::R5G6B5, &texture), gfx3d::Result::Ok);
  const gfx3d::Vertex strip[4] = {{0, 0, 0, 0xFFFFFFFFu, 0, 0},
                                  {0, 16, 0, 0xFFFFFFFFu, 0, 1},
                                  {16, 0, 0, 0xFFFFFFFFu, 1, 0},
                                  {16, 16, 0, 0xFFFFFFFFu, 1, 1}};
  auto draw = [&](gfx3d::Device& device) {
    device.BeginScene();
    device.SetTexture(0, texture.get());
    device.DrawPrimitiveUP(gfx3d::PrimitiveType::TriangleStrip, 2, strip, sizeof strip[0]);
  };
  draw(*first);
  draw(*second);  // the first device's layers are drawn before the second holds the texture
  first.reset();
  std::unique_ptr<gfx3d::TextureSurface> surface;
  ASSERT_EQ(texture->GetSurfaceLevel(0, &surface), gfx3d::Result::Ok);
  gfx3d::LockedRect locked;
  ASSERT_EQ(surface->LockRect(&locked), gfx3d::Result::Ok);  // draws the second's layers
  static_cast<uint8_t*>(locked.bits)[1] = 0xF8;              // texel 0 becomes pure red
  ASSERT_EQ(surface->UnlockRect(), gfx3d::Result::Ok);
  EXPECT_EQ(second->BackBuffer().At(0, 0), 0xFF000000u);  // drawn from the old black texels
  second->EndScene();
  draw(*second);
  second.reset();
  ASSERT_EQ(surface->LockRect(&locked), gfx3d::Result::Ok);
  ASSERT_EQ(surface->UnlockRect(), gfx3d::Result::Ok);
}

}  // namespace
