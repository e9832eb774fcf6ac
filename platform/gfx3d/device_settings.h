// Settings of the software 3D device that tests change: calls made to fail, the maximum
// texture size, and a texture format forced on every new texture.
#pragma once

#include <cstdint>
#include <optional>

namespace gfx3d {

enum class FailurePoint {
  Create,       // creating the 3D object
  DisplayMode,  // reading the display mode
  Device,       // creating the device
  Caps,         // reading the capabilities
  Texture,      // creating a texture
  Surface,      // getting a texture's surface
  Describe,     // describing a surface
  Lock,         // locking a surface
  Count,
};

struct DeviceSettings {
  bool fail[static_cast<int>(FailurePoint::Count)] = {};
  uint32_t maxTextureWidth = 2048;
  uint32_t maxTextureHeight = 2048;
  std::optional<uint32_t> forcedFormat;  // a format number (21, 23, 25, 26, 29, ...)

  bool Fails(FailurePoint point) const { return fail[static_cast<int>(point)]; }
};

// Process-wide; the script host writes it, the device reads it.
DeviceSettings& Settings();

}  // namespace gfx3d
