// Inside the software device: texel storage and the device's state and buffers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "platform/gfx3d/device.h"
#include "platform/gfx3d/opaque_run.h"
#include "platform/gfx3d/spans.h"

namespace gfx3d {

// Allocates without clearing: for texel storage that is written whole before it is read,
// where clearing first would double the memory traffic of a load.
template <class T>
struct UnclearedAllocator {
  using value_type = T;
  UnclearedAllocator() = default;
  template <class U>
  UnclearedAllocator(const UnclearedAllocator<U>&) noexcept {}
  T* allocate(size_t n) { return std::allocator<T>{}.allocate(n); }
  void deallocate(T* p, size_t n) noexcept { std::allocator<T>{}.deallocate(p, n); }
  template <class U>
  void construct(U* p) noexcept {
    ::new (static_cast<void*>(p)) U;
  }
  template <class U, class... Args>
  void construct(U* p, Args&&... args) {
    ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
  }
  friend bool operator==(const UnclearedAllocator&, const UnclearedAllocator&) { return true; }
};
template <class T>
using UnclearedVector = std::vector<T, UnclearedAllocator<T>>;

struct TextureData {
  uint32_t width = 0, height = 0;
  Format format = Format::Unknown;
  uint32_t pitch = 0;  // bytes a row
  // pitch x height, made at the first use: all zero when that use may read them (Bits),
  // left unwritten when the whole texture is about to be written (WriteIndexed).
  UnclearedVector<uint8_t> bits;
  // The stored texels are not kept yet: every one of them encodes back from its decoded
  // colour, so Bits makes them from those when something asks for them.
  bool bitsFromDecoded = false;
  bool locked = false;
  // The texels as 0xAARRGGBB, width x height, rebuilt at every unlock.
  UnclearedVector<uint32_t> decoded;
  bool decodedValid = false;
  bool cutout = false;  // every decoded alpha is 0 or 255
  // The run that holds draws sampling these texels, or null; it is drawn before they change.
  OpaqueRun* heldBy = nullptr;

  // Draws what samples the texels and is held back, before they change.
  void BeforeChange() {
    if (heldBy != nullptr) heldBy->Draw();
  }

  // The stored texels, a texture never written reading as zeros.
  uint8_t* Bits();
  // Rebuilds the decoded texels, the format looked at once.
  void Decode();
  const uint32_t* Decoded();
  // Writes the top-left width x height texels from rows of 8-bit indices, rowStep bytes
  // apart: index i becomes texels[i], a texel of the format in its low bytes. The stored
  // and the decoded texels are written in one pass, or only the decoded ones when the
  // stored ones can be made from them later; the others keep what they held.
  void WriteIndexed(const uint32_t* texels, const uint8_t* rows, ptrdiff_t rowStep,
                    uint32_t blockWidth, uint32_t blockHeight);
};

struct DeviceState {
  ui::Window* window = nullptr;
  int width = 0, height = 0;
  std::vector<uint32_t> colour;   // back buffer
  std::vector<uint16_t> depth;    // empty without a depth buffer
  uint16_t depthFloor = 65535;    // no stored depth lies below it
  std::vector<SpanRow> rows;      // a triangle's rows for the fast loops, kept to save allocations
  std::vector<RowSpan> rowSpans;  // the rows a triangle covers, likewise
  // Triangles held back, to be drawn before anything else reads or writes the buffers.
  OpaqueRun run;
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
