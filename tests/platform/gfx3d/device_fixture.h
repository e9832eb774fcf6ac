// A small off-screen device set up as the preview renderer sets it up, with helpers to
// draw quads and lines in pixel coordinates or through the preview camera.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/gfx3d/device.h"

// A device of w x h pixels with the preview's states, or null (a test failure) when it cannot
// be made; the transforms map vertex x, y straight to pixel coordinates, z to depth.
inline std::unique_ptr<gfx3d::Device> MakePreviewDevice(gfx3d::System& system, int w, int h) {
  gfx3d::PresentParameters params;
  params.backBufferWidth = static_cast<uint32_t>(w);
  params.backBufferHeight = static_cast<uint32_t>(h);
  params.backBufferFormat = gfx3d::Format::X8R8G8B8;
  params.enableAutoDepthStencil = true;
  params.autoDepthStencilFormat = gfx3d::Format::D16;
  std::unique_ptr<gfx3d::Device> device;
  EXPECT_EQ(system.CreateDevice(nullptr, params, &device), gfx3d::Result::Ok);
  if (device == nullptr) return nullptr;
  using gfx3d::RenderState;
  device->SetRenderState(RenderState::CullMode, static_cast<uint32_t>(gfx3d::Cull::None));
  device->SetRenderState(RenderState::Lighting, 0);
  device->SetRenderState(RenderState::AlphaBlendEnable, 1);
  device->SetRenderState(RenderState::SrcBlend, static_cast<uint32_t>(gfx3d::Blend::SrcAlpha));
  device->SetRenderState(RenderState::DestBlend, static_cast<uint32_t>(gfx3d::Blend::InvSrcAlpha));
  device->SetTextureStageState(0, gfx3d::TextureStageState::MinFilter,
                               static_cast<uint32_t>(gfx3d::Filter::Linear));
  device->SetVertexShader(gfx3d::kVertexFormat);
  device->SetTransform(gfx3d::TransformState::Projection,
                       gfx3d::Scaling(2.0f / w, -2.0f / h, 1) * gfx3d::Translation(-1, 1, 0));
  return device;
}

class DeviceTest : public ::testing::Test {
 protected:
  static constexpr uint32_t kBackground = 0xFF102030;

  void SetUp() override { gfx3d::Settings() = {}; }
  void TearDown() override { gfx3d::Settings() = {}; }

  // A preview device of w x h pixels (MakePreviewDevice), cleared to kBackground.
  void MakeDevice(int w, int h) {
    ASSERT_EQ(gfx3d::System::Create(&system), gfx3d::Result::Ok);
    device = MakePreviewDevice(*system, w, h);
    ASSERT_NE(device, nullptr);
    device->BeginScene();
    device->Clear(gfx3d::kClearTarget | gfx3d::kClearZBuffer, kBackground, 1.0f, 0);
  }

  // The preview camera: eye (0, eye.z / 3, eye.z) over the plane z = 0 of a 480 x 360 view.
  void UsePreviewCamera(float eyeZ) {
    const gfx3d::Vector3 eye{0, eyeZ * 0.33333334f, eyeZ};
    device->SetTransform(gfx3d::TransformState::View,
                         gfx3d::LookAtRH(eye, {eye.x, eye.y, 0}, {0, -1, 0}));
    device->SetTransform(gfx3d::TransformState::Projection,
                         gfx3d::PerspectiveFovRH(1.5707963f, 480.0f / 360.0f, 0.1f, 100.0f));
  }

  // A texture of the format with texels given as raw values of the format's width.
  std::unique_ptr<gfx3d::Texture> MakeTexture(uint32_t w, uint32_t h, gfx3d::Format format,
                                              const std::vector<uint32_t>& texels) {
    std::unique_ptr<gfx3d::Texture> texture;
    EXPECT_EQ(device->CreateTexture(w, h, 1, format, &texture), gfx3d::Result::Ok);
    if (texture == nullptr) return nullptr;
    std::unique_ptr<gfx3d::TextureSurface> surface;
    EXPECT_EQ(texture->GetSurfaceLevel(0, &surface), gfx3d::Result::Ok);
    gfx3d::LockedRect locked;
    EXPECT_EQ(surface->LockRect(&locked), gfx3d::Result::Ok);
    const uint32_t bytes = gfx3d::TexelBytes(format);
    for (uint32_t y = 0; y < h; ++y) {
      auto* row = static_cast<uint8_t*>(locked.bits) + static_cast<size_t>(y) * locked.pitch;
      for (uint32_t x = 0; x < w; ++x) {
        const uint32_t t = texels[y * w + x];
        for (uint32_t b = 0; b < bytes; ++b)
          row[x * bytes + b] = static_cast<uint8_t>(t >> (8 * b));
      }
    }
    EXPECT_EQ(surface->UnlockRect(), gfx3d::Result::Ok);
    return texture;
  }

  // A textured quad as the renderer draws one: a strip of four vertices.
  void Quad(float x0, float y0, float x1, float y1, float z, uint32_t colour,
            const gfx3d::Texture* texture, float u0 = 0, float v0 = 0, float u1 = 1, float v1 = 1) {
    const gfx3d::Vertex strip[4] = {{x0, y0, z, colour, u0, v0},
                                    {x0, y1, z, colour, u0, v1},
                                    {x1, y0, z, colour, u1, v0},
                                    {x1, y1, z, colour, u1, v1}};
    device->SetTexture(0, texture);
    EXPECT_EQ(device->DrawPrimitiveUP(gfx3d::PrimitiveType::TriangleStrip, 2, strip,
                                      sizeof(gfx3d::Vertex)),
              gfx3d::Result::Ok);
  }

  void Line(float x0, float y0, float x1, float y1, uint32_t colour) {
    const gfx3d::Vertex line[2] = {{x0, y0, 0, colour, 0, 0}, {x1, y1, 0, colour, 0, 0}};
    device->SetTexture(0, nullptr);
    EXPECT_EQ(
        device->DrawPrimitiveUP(gfx3d::PrimitiveType::LineList, 1, line, sizeof(gfx3d::Vertex)),
        gfx3d::Result::Ok);
  }

  uint32_t Pixel(int x, int y) const { return device->BackBuffer().At(x, y); }

  // The pixels that are not the background.
  std::vector<std::pair<int, int>> LitPixels() const {
    std::vector<std::pair<int, int>> lit;
    const gfx3d::PixelView view = device->BackBuffer();
    for (int y = 0; y < view.height; ++y) {
      for (int x = 0; x < view.width; ++x) {
        if (view.At(x, y) != kBackground) lit.emplace_back(x, y);
      }
    }
    return lit;
  }

 public:
  std::unique_ptr<gfx3d::System> system;
  std::unique_ptr<gfx3d::Device> device;
};
