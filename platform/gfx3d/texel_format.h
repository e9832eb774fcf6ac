// Texel formats: bytes per texel, and texels to and from 0xAARRGGBB. TexelBytes,
// DecodeTexel and EncodeTexel are declared in device.h for the device's callers.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/gfx3d/device.h"

namespace gfx3d {

// A texture's rows of the format (pitch bytes apart) as 0xAARRGGBB texels, width a row;
// true when every alpha is 0 or 255. The format is looked at once, not per texel.
bool DecodeTexels(Format format, const uint8_t* bits, uint32_t pitch, uint32_t width,
                  uint32_t height, std::vector<uint32_t>* texels);

}  // namespace gfx3d
