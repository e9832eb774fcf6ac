// Texel formats: bytes per texel, and texels to and from 0xAARRGGBB. TexelBytes,
// DecodeTexel and EncodeTexel are declared in device.h for the device's callers.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/gfx3d/device.h"

namespace gfx3d {

// A texture's rows of the format (pitch bytes apart) as 0xAARRGGBB texels into `texels`,
// width x height of them; true when every alpha is 0 or 255. The format is looked at once,
// not per texel.
bool DecodeTexels(Format format, const uint8_t* bits, uint32_t pitch, uint32_t width,
                  uint32_t height, uint32_t* texels);

// Rows of 8-bit indices (rowStep bytes apart) through a table of 256 texels of the format
// (each in the low bytes of its entry), written both as texels of the format into `bits`
// (pitch bytes a row) and decoded into `decoded` (decodedWidth a row), width x height of
// them, each texel touched once; with null bits only the decoded texels are written. True
// when every decoded alpha written is 0 or 255.
bool WriteIndexedTexels(Format format, const uint32_t* table, const uint8_t* rows,
                        ptrdiff_t rowStep, uint32_t width, uint32_t height, uint8_t* bits,
                        uint32_t pitch, uint32_t* decoded, uint32_t decodedWidth);

// True when the zero texel and each of the 256 texels of the table (in the low bytes of
// its entry) come back unchanged when decoded and encoded again, so that texels of the
// table need not be stored: they can be made from their decoded colours when asked for.
bool EncodesBack(Format format, const uint32_t* table);

// Decoded texels, width x height, encoded into rows of the format (pitch bytes apart, the
// bytes past each row's texels zero).
void EncodeTexels(Format format, const uint32_t* texels, uint32_t width, uint32_t height,
                  uint8_t* bits, uint32_t pitch);

}  // namespace gfx3d
