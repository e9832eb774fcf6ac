// A frame as the device was asked to draw it: clears and draws with every state they use,
// recorded from the device's own calls so that another implementation can replay it.
#pragma once

#include <cstdint>
#include <variant>
#include <vector>

#include "platform/gfx3d/device.h"

// A texture's texels as 0xAARRGGBB, top row first, decoded from its stored format.
struct RecordedTexture {
  uint32_t width = 0, height = 0;
  std::vector<uint32_t> argb;
};

struct RecordedClear {
  uint32_t flags = 0, colour = 0;
  float z = 1.0f;
};

struct RecordedDraw {
  gfx3d::PrimitiveType type = gfx3d::PrimitiveType::TriangleStrip;
  uint32_t primitiveCount = 0;
  std::vector<gfx3d::Vertex> vertices;
  uint32_t renderStates[static_cast<int>(gfx3d::RenderState::Count)] = {};
  uint32_t stageStates[static_cast<int>(gfx3d::TextureStageState::Count)] = {};
  gfx3d::Matrix transform;  // world * view * projection, multiplied as the device does
  int texture = -1;         // index into DrawList::textures; -1 for none

  uint32_t State(gfx3d::RenderState s) const { return renderStates[static_cast<int>(s)]; }
  uint32_t Stage(gfx3d::TextureStageState s) const { return stageStates[static_cast<int>(s)]; }
};

struct DrawList {
  int width = 0, height = 0;  // of the back buffer
  std::vector<RecordedTexture> textures;
  std::vector<std::variant<RecordedClear, RecordedDraw>> commands;
};

// Attach to a device with SetObserver; appends what the device clears and draws to a list.
// A texture is stored once while its texels stay the same.
class DrawListRecorder final : public gfx3d::DeviceObserver {
 public:
  explicit DrawListRecorder(DrawList* list) : list_(list) {}
  void Cleared(uint32_t flags, uint32_t colour, float z) override;
  void Drawn(const gfx3d::DrawCall& call) override;

 private:
  int TextureIndex(const gfx3d::TexelView& view);

  DrawList* list_;
  std::vector<const uint8_t*> textureBits_;  // where each recorded texture's texels were
};
