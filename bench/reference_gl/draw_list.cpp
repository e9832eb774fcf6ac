/*
 * Copies each clear and draw the device reports into the list, in call order, so that the list
 * keeps no pointer into the caller's memory. A draw gets its texture's index from TextureIndex,
 * which finds the texture in the list or adds it. textureBits_ runs parallel to the list's
 * textures, so the list must start without textures and get them from this recorder alone.
 */
#include "bench/reference_gl/draw_list.h"

#include <algorithm>
#include <cstring>

void DrawListRecorder::Cleared(uint32_t flags, uint32_t colour, float z) {
  list_->commands.emplace_back(RecordedClear{flags, colour, z});
}

void DrawListRecorder::Drawn(const gfx3d::DrawCall& call) {
  RecordedDraw draw;
  draw.type = call.type;
  draw.primitiveCount = call.primitiveCount;
  draw.vertices.resize(call.vertexCount);
  const auto* bytes = static_cast<const uint8_t*>(call.vertices);
  for (uint32_t i = 0; i < call.vertexCount; ++i) {
    // Vertices lie stride bytes apart in the source; the copies are packed.
    std::memcpy(&draw.vertices[i], bytes + static_cast<size_t>(i) * call.stride,
                sizeof(gfx3d::Vertex));
  }
  std::copy_n(call.renderStates, std::size(draw.renderStates), draw.renderStates);
  std::copy_n(call.stageStates, std::size(draw.stageStates), draw.stageStates);
  draw.transform = call.world * call.view * call.projection;
  draw.texture = TextureIndex(call.texture);
  list_->commands.emplace_back(std::move(draw));
}

int DrawListRecorder::TextureIndex(const gfx3d::TexelView& view) {
  if (view.bits == nullptr) return -1;
  // Decoded before the search, because the address alone is not enough: the same memory may hold
  // other texels by now. Those get a new entry, and earlier draws keep the old one.
  RecordedTexture texture{view.width, view.height, {}};
  texture.argb.resize(static_cast<size_t>(view.width) * view.height);
  const uint32_t bytes = gfx3d::TexelBytes(view.format);
  for (uint32_t y = 0; y < view.height; ++y) {
    const uint8_t* row = view.bits + static_cast<size_t>(y) * view.pitch;
    for (uint32_t x = 0; x < view.width; ++x) {
      texture.argb[static_cast<size_t>(y) * view.width + x] =
          gfx3d::DecodeTexel(view.format, row + x * bytes);
    }
  }
  for (size_t i = 0; i < textureBits_.size(); ++i) {
    const RecordedTexture& known = list_->textures[i];
    if (textureBits_[i] == view.bits && known.width == texture.width &&
        known.height == texture.height && known.argb == texture.argb) {
      return static_cast<int>(i);
    }
  }
  textureBits_.push_back(view.bits);
  list_->textures.push_back(std::move(texture));
  return static_cast<int>(list_->textures.size() - 1);
}
