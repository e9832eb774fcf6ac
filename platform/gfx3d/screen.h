// Projection from clip space to the screen. Screen positions are snapped to 1/256 pixel
// and pixel centres lie at integer coordinates.
#pragma once

#include <cstdint>

#include "platform/gfx3d/clip.h"
#include "platform/gfx3d/device_state.h"

namespace gfx3d {

inline constexpr int kSubpixel = 256;

// The farthest a projected vertex may lie from the target's origin, in pixels: positions
// of 2^28 subpixels keep every product of the edge and line set-up below 2^60.
inline constexpr double kScreenReach = 1 << 20;

// Indices of a screen vertex's attributes.
enum Attribute { kZ, kU, kV, kA, kR, kG, kB, kAttributes };

struct ScreenVertex {
  int64_t x, y;   // 1/256 pixel
  double fx, fy;  // the same, in pixels
  double invW;
  double attr[kAttributes];  // z divided by w, the others as given
};

// Projects a clipped vertex; false when it cannot be projected (then nothing of its
// primitive is drawn).
bool Project(const DeviceState& d, const ClippedVertex& v, ScreenVertex* s);

inline int64_t FloorDiv(int64_t a, int64_t b) {  // b > 0
  return a >= 0 ? a / b : -((-a + b - 1) / b);
}
inline int64_t CeilDiv(int64_t a, int64_t b) { return -FloorDiv(-a, b); }

}  // namespace gfx3d
