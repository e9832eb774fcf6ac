/*
 * Keeps one settings object, built at first use and shared by reference.
 */
#include "platform/gfx3d/device_settings.h"

namespace gfx3d {

DeviceSettings& Settings() {
  static DeviceSettings settings;
  return settings;
}

}  // namespace gfx3d
