// Words stored low byte first, as the bitmap formats store them, read from bytes.
#pragma once

#include <cstdint>

inline uint16_t LeWord16(const uint8_t* bytes) {
  return static_cast<uint16_t>(bytes[0] | bytes[1] << 8);
}
inline uint32_t LeWord32(const uint8_t* bytes) {
  return uint32_t{LeWord16(bytes)} | uint32_t{LeWord16(bytes + 2)} << 16;
}
inline int32_t LeSignedWord32(const uint8_t* bytes) {
  return static_cast<int32_t>(LeWord32(bytes));
}
