// A window-less renderer on a device that takes textures of at most maxWidth x maxHeight,
// for tests of the division into tiles.
#pragma once

#include <cstdint>
#include <memory>

#include "celleditor/render/renderer.h"
#include "platform/gfx3d/device_settings.h"

namespace celleditor {

// The device reports the maximum of the settings when the renderer is made; the settings are
// then as they were.
inline std::unique_ptr<CDirectDraw> MakeCappedRenderer(int width, int height, uint32_t maxWidth,
                                                       uint32_t maxHeight) {
  const gfx3d::DeviceSettings saved = gfx3d::Settings();
  gfx3d::Settings().maxTextureWidth = maxWidth;
  gfx3d::Settings().maxTextureHeight = maxHeight;
  std::unique_ptr<CDirectDraw> renderer = MakeWindowlessRenderer(width, height);
  gfx3d::Settings() = saved;
  return renderer;
}

}  // namespace celleditor
