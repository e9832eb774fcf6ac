// The device's observer: it sees each clear and draw that passed its checks, with the states,
// transforms, vertices and texels the device draws with, and nothing once detached.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "tests/platform/gfx3d/device_fixture.h"

namespace {

using gfx3d::Format;
using gfx3d::PrimitiveType;
using gfx3d::RenderState;
using gfx3d::Result;

// What one Drawn call carried, copied out of the call.
struct SeenDraw {
  PrimitiveType type = PrimitiveType::TriangleStrip;
  uint32_t primitiveCount = 0, vertexCount = 0, stride = 0;
  // All vertices in the caller's layout, padding included: vertexCount times stride bytes.
  std::vector<uint8_t> vertexBytes;
  uint32_t zFunc = 0, minFilter = 0;
  gfx3d::Matrix world, view, projection;
  Format textureFormat = Format::Unknown;
  uint32_t textureWidth = 0, textureHeight = 0;
  std::vector<uint32_t> argb;  // decoded texels, top row first
};

// Keeps clears and draws in two lists, each in the order of its calls; how the two interleave is
// not recorded.
struct Recorder final : gfx3d::DeviceObserver {
  void Cleared(uint32_t flags, uint32_t colour, float z) override {
    clears.push_back({flags, colour, z});
  }
  void Drawn(const gfx3d::DrawCall& call) override {
    SeenDraw d;
    d.type = call.type;
    d.primitiveCount = call.primitiveCount;
    d.vertexCount = call.vertexCount;
    d.stride = call.stride;
    const auto* bytes = static_cast<const uint8_t*>(call.vertices);
    // Widened to size_t before multiplying, so a large count times the stride cannot wrap at 32
    // bits.
    d.vertexBytes.assign(bytes, bytes + size_t(call.vertexCount) * call.stride);
    // The state arrays are indexed by the enum's own value.
    d.zFunc = call.renderStates[static_cast<int>(RenderState::ZFunc)];
    d.minFilter = call.stageStates[static_cast<int>(gfx3d::TextureStageState::MinFilter)];
    d.world = call.world;
    d.view = call.view;
    d.projection = call.projection;
    const gfx3d::TexelView& t = call.texture;
    // Null bits mean a draw without a texture. The format then stays Unknown, the sizes 0 and argb
    // empty, which the tests below rely on.
    if (t.bits != nullptr) {
      d.textureFormat = t.format;
      d.textureWidth = t.width;
      d.textureHeight = t.height;
      for (uint32_t y = 0; y < t.height; ++y) {
        for (uint32_t x = 0; x < t.width; ++x) {
          // Rows lie pitch bytes apart, which may be more than their texels fill. In a 16-bit
          // format texel (2, 1) starts at pitch + 4.
          d.argb.push_back(gfx3d::DecodeTexel(
              t.format, t.bits + size_t(y) * t.pitch + x * gfx3d::TexelBytes(t.format)));
        }
      }
    }
    draws.push_back(std::move(d));
  }
  struct Clear {
    uint32_t flags, colour;
    float z;
  };
  std::vector<Clear> clears;
  std::vector<SeenDraw> draws;
};

class ObserverTest : public DeviceTest {};

TEST_F(ObserverTest, SeesEachDrawWithItsStatesVerticesAndTexels) {
  MakeDevice(8, 8);
  Recorder seen;
  device->SetObserver(&seen);
  // This state and the world transform are set before the draw, so the values checked below must
  // have travelled with the call.
  device->SetRenderState(RenderState::ZFunc, static_cast<uint32_t>(gfx3d::Compare::Less));
  device->SetTransform(gfx3d::TransformState::World, gfx3d::Translation(1, 2, 0));
  // Texels of a 16-bit format, so a wrong pitch or width in the view shows.
  auto texture = MakeTexture(3, 2, Format::A1R5G5B5, {0x8000, 0xFC00, 0x83E0, 0x801F, 0xFFFF, 0});
  ASSERT_NE(texture, nullptr);

  // Vertices 32 bytes apart: the observer gets the caller's layout, not a repacked copy.
  struct Padded {
    // A vertex takes 24 bytes and the padding 8. Its sevens are compared as well, so a copy that
    // dropped or cleared them would fail.
    gfx3d::Vertex v;
    uint32_t pad[2];
  };
  const Padded strip[4] = {{{0, 0, 0.5f, 0xFFFFFFFFu, 0, 0}, {7, 7}},
                           {{0, 4, 0.5f, 0xFFFFFFFFu, 0, 1}, {7, 7}},
                           {{4, 0, 0.5f, 0xFFFFFFFFu, 1, 0}, {7, 7}},
                           {{4, 4, 0.5f, 0xFFFFFFFFu, 1, 1}, {7, 7}}};
  device->SetTexture(0, texture.get());
  ASSERT_EQ(device->DrawPrimitiveUP(PrimitiveType::TriangleStrip, 2, strip, sizeof(Padded)),
            Result::Ok);
  Line(0, 0, 7, 7, 0xFF00FF00u);

  // Stops the test here if a draw is missing, since the elements are indexed next.
  ASSERT_EQ(seen.draws.size(), 2u);
  const SeenDraw& quad = seen.draws[0];
  EXPECT_EQ(quad.type, PrimitiveType::TriangleStrip);
  EXPECT_EQ(quad.primitiveCount, 2u);
  EXPECT_EQ(quad.vertexCount, 4u);
  EXPECT_EQ(quad.stride, sizeof(Padded));
  ASSERT_EQ(quad.vertexBytes.size(), sizeof strip);
  EXPECT_EQ(std::memcmp(quad.vertexBytes.data(), strip, sizeof strip), 0);
  EXPECT_EQ(quad.zFunc, static_cast<uint32_t>(gfx3d::Compare::Less));
  // The test never sets this filter, so the observer must report state that was in force before it
  // was attached.
  EXPECT_EQ(quad.minFilter, static_cast<uint32_t>(gfx3d::Filter::Linear));
  EXPECT_TRUE(quad.world == gfx3d::Translation(1, 2, 0));
  // The projection was set outside this test, so the device is asked for it and no value is
  // written down here.
  gfx3d::Matrix projection;
  device->GetTransform(gfx3d::TransformState::Projection, &projection);
  EXPECT_TRUE(quad.projection == projection);
  EXPECT_TRUE(quad.view == gfx3d::Matrix::Identity());
  EXPECT_EQ(quad.textureFormat, Format::A1R5G5B5);
  EXPECT_EQ(quad.textureWidth, 3u);
  EXPECT_EQ(quad.textureHeight, 2u);
  // Five bits at full strength widen to 0xFF: 0xFC00 is alpha 1 and red 31, so 0xFFFF0000. The one
  // alpha bit becomes 0xFF or 0, which makes 0x8000 opaque black and 0 fully clear.
  const std::vector<uint32_t> argb = {0xFF000000u, 0xFFFF0000u, 0xFF00FF00u,
                                      0xFF0000FFu, 0xFFFFFFFFu, 0x00000000u};
  EXPECT_EQ(quad.argb, argb);

  const SeenDraw& line = seen.draws[1];
  EXPECT_EQ(line.type, PrimitiveType::LineList);
  EXPECT_EQ(line.vertexCount, 2u);
  EXPECT_TRUE(line.argb.empty()) << "a draw without a texture has no texels";
}

TEST_F(ObserverTest, SeesOnlyCallsThatPassedTheirChecksAndNothingOnceDetached) {
  MakeDevice(4, 4);
  Recorder seen;
  device->SetObserver(&seen);
  // Valid vertices, so each refusal below comes from the one argument or scene state that is
  // wrong.
  const gfx3d::Vertex line[2] = {{0, 0, 0, 0xFFFFFFFFu, 0, 0}, {3, 3, 0, 0xFFFFFFFFu, 0, 0}};
  // Refused: a stride shorter than a vertex, no primitives, a depth outside 0..1.
  EXPECT_EQ(device->DrawPrimitiveUP(PrimitiveType::LineList, 1, line, 8), Result::InvalidCall);
  EXPECT_EQ(device->DrawPrimitiveUP(PrimitiveType::LineList, 0, line, sizeof(gfx3d::Vertex)),
            Result::InvalidCall);
  EXPECT_EQ(device->Clear(gfx3d::kClearZBuffer, 0, 2.0f, 0), Result::InvalidCall);
  // Checked before the first valid clear, so a refused call that was reported all the same cannot
  // hide among accepted ones.
  EXPECT_TRUE(seen.draws.empty());
  EXPECT_TRUE(seen.clears.empty());

  EXPECT_EQ(device->Clear(gfx3d::kClearTarget | gfx3d::kClearZBuffer, 0xFF123456u, 0.25f, 0),
            Result::Ok);
  ASSERT_EQ(seen.clears.size(), 1u);
  EXPECT_EQ(seen.clears[0].flags, gfx3d::kClearTarget | gfx3d::kClearZBuffer);
  EXPECT_EQ(seen.clears[0].colour, 0xFF123456u);
  // 0.25 is exact in binary, so plain equality is enough.
  EXPECT_EQ(seen.clears[0].z, 0.25f);

  // Outside the scene the draw is refused too.
  device->EndScene();
  EXPECT_EQ(device->DrawPrimitiveUP(PrimitiveType::LineList, 1, line, sizeof(gfx3d::Vertex)),
            Result::InvalidCall);
  // The scene is opened again before detaching, so the line below is a valid draw and only the
  // missing observer keeps it out of the list.
  device->BeginScene();
  device->SetObserver(nullptr);
  Line(0, 0, 3, 3, 0xFFFFFFFFu);
  device->Clear(gfx3d::kClearTarget, 0, 1.0f, 0);
  EXPECT_TRUE(seen.draws.empty());
  // Still the one clear from before; the clear made after detaching added nothing.
  EXPECT_EQ(seen.clears.size(), 1u);
}

TEST_F(ObserverTest, ALockedTextureIsSeenAsNoneAsTheDeviceDrawsWithout) {
  MakeDevice(4, 4);
  Recorder seen;
  device->SetObserver(&seen);
  auto texture = MakeTexture(2, 2, Format::A8R8G8B8, {1, 2, 3, 4});
  ASSERT_NE(texture, nullptr);
  std::unique_ptr<gfx3d::TextureSurface> surface;
  ASSERT_EQ(texture->GetSurfaceLevel(0, &surface), Result::Ok);
  gfx3d::LockedRect locked;
  // The texture stays locked across the first quad only. The same quad is drawn again after
  // UnlockRect, so the lock is the sole difference between the two records.
  ASSERT_EQ(surface->LockRect(&locked), Result::Ok);
  Quad(0, 0, 4, 4, 0.5f, 0xFFFFFFFFu, texture.get());
  ASSERT_EQ(surface->UnlockRect(), Result::Ok);
  Quad(0, 0, 4, 4, 0.5f, 0xFFFFFFFFu, texture.get());
  ASSERT_EQ(seen.draws.size(), 2u);
  // The locked draw is still reported, but with no texels; the second carries all 2 * 2 = 4.
  EXPECT_TRUE(seen.draws[0].argb.empty());
  EXPECT_EQ(seen.draws[1].argb.size(), 4u);
}

}  // namespace
