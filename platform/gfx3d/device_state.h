// Inside the software device: texel storage and the device's state and buffers.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/gfx3d/device.h"
#include "platform/gfx3d/spans.h"

namespace gfx3d {

struct TextureData {
  uint32_t width = 0, height = 0;
  Format format = Format::Unknown;
  uint32_t pitch = 0;         // bytes a row
  std::vector<uint8_t> bits;  // pitch x height
  bool locked = false;
  // The texels as 0xAARRGGBB, rebuilt when the texels were unlocked since the last draw.
  std::vector<uint32_t> decoded;
  bool decodedValid = false;
  bool cutout = false;  // every decoded alpha is 0 or 255

  // Rebuilds the decoded texels, the format looked at once.
  void Decode();
  const uint32_t* Decoded();
};

struct DeviceState {
  ui::Window* window = nullptr;
  int width = 0, height = 0;
  std::vector<uint32_t> colour;  // back buffer
  std::vector<uint16_t> depth;   // empty without a depth buffer
  uint16_t depthFloor = 65535;   // no stored depth lies below it
  std::vector<SpanRow> rows;     // a triangle's rows for the fast loops, kept to save allocations
  uint32_t renderStates[static_cast<int>(RenderState::Count)] = {};
  uint32_t stageStates[static_cast<int>(TextureStageState::Count)] = {};
  Matrix world = Matrix::Identity(), view = Matrix::Identity(), projection = Matrix::Identity();
  std::shared_ptr<TextureData> texture;
  uint32_t vertexFormat = 0;
  bool inScene = false;

  uint32_t State(RenderState s) const { return renderStates[static_cast<int>(s)]; }
  uint32_t StageState(TextureStageState s) const { return stageStates[static_cast<int>(s)]; }
};

}  // namespace gfx3d
