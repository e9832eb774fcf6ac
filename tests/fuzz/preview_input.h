// The preview target's input: the editor's view of a document and a list of patches over a
// base cell data file and the character's first two bitmaps, so that a few bytes reach any
// field of any table. The seed maker writes it, the target reads it.
//
//   byte 0..1  current cell (little-endian, taken modulo 1024)
//   byte 2     zoom index (modulo 6)
//   byte 3     edit mode (modulo 6)
//   byte 4     current layer (modulo 8)
//   byte 5     bit 0 test mirror left-right, bit 1 up-down, bit 7 blank base instead of
//              the demo's file
//   then patches, each: target (byte), offset (32-bit), length (16-bit), the bytes
//     target 0: the cell data file (offset modulo its size, cut at its end)
//     target 1, 2: image1.bmp, image2.bmp (offset modulo size + 1; a bitmap may grow)
//     target 3, 4: image1.bmp, image2.bmp cut to offset modulo size + 1 (no bytes)
#pragma once

#include <cstdint>
#include <string>

inline constexpr size_t kPreviewHeaderBytes = 6;
inline constexpr size_t kPatchHeaderBytes = 7;
inline constexpr uint8_t kBlankBase = 0x80;

enum PreviewPatchTarget : uint8_t {
  kPatchFile,
  kPatchImage1,
  kPatchImage2,
  kCutImage1,
  kCutImage2
};

inline std::string PreviewHeader(uint16_t cell, uint8_t zoom, uint8_t mode, uint8_t layer,
                                 uint8_t flags) {
  return {static_cast<char>(cell & 0xFF), static_cast<char>(cell >> 8), static_cast<char>(zoom),
          static_cast<char>(mode),        static_cast<char>(layer),     static_cast<char>(flags)};
}

inline std::string PreviewPatch(uint8_t target, uint32_t offset, const std::string& bytes) {
  std::string patch(1, static_cast<char>(target));
  for (int i = 0; i < 4; ++i) patch += static_cast<char>(offset >> (8 * i));
  const size_t length = bytes.size();
  patch += static_cast<char>(length & 0xFF);
  patch += static_cast<char>((length >> 8) & 0xFF);
  return patch + bytes;
}
