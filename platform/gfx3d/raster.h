// The rasterizer: primitives in clip space are clipped, projected to the screen, set up and
// scanned into the device's buffers.
#pragma once

#include "platform/gfx3d/clip.h"
#include "platform/gfx3d/device_state.h"

namespace gfx3d {

// Draws one triangle or one line given in clip space, clipping it first.
void DrawTriangle(DeviceState& device, const ClipVertex& v0, const ClipVertex& v1,
                  const ClipVertex& v2);
void DrawLine(DeviceState& device, const ClipVertex& v0, const ClipVertex& v1);

}  // namespace gfx3d
