// The row loops' vector operations in SSE2, four pixels a vector: the baseline build, which
// every x86 CPU the programs run on has.
#pragma once

#include <emmintrin.h>

#include <cstdint>

namespace gfx3d {
namespace {
constexpr int kVectorBytes = 16;
}  // namespace
}  // namespace gfx3d

#include "platform/gfx3d/spans_lanes.h"

namespace gfx3d {
namespace {

__m128i Raw(auto v) { return reinterpret_cast<__m128i>(v); }

// The upper (lower) 32-bit halves of the coordinates of a group's two halves, in pixel order.
Pixels UpperHalves(Wide first, Wide second) {
  return __builtin_shufflevector(reinterpret_cast<Pixels>(first), reinterpret_cast<Pixels>(second),
                                 1, 3, 5, 7);
}
Pixels LowerHalves(Wide first, Wide second) {
  return __builtin_shufflevector(reinterpret_cast<Pixels>(first), reinterpret_cast<Pixels>(second),
                                 0, 2, 4, 6);
}

// The two pixels of the lower (upper) half of each 128-bit lane, channels widened.
Lanes LowPixels(Pixels p) {
  const Bytes b = reinterpret_cast<Bytes>(p);
  return reinterpret_cast<Lanes>(
      __builtin_shufflevector(b, Bytes{}, 0, 16, 1, 17, 2, 18, 3, 19, 4, 20, 5, 21, 6, 22, 7, 23));
}
Lanes HighPixels(Pixels p) {
  const Bytes b = reinterpret_cast<Bytes>(p);
  return reinterpret_cast<Lanes>(__builtin_shufflevector(b, Bytes{}, 8, 24, 9, 25, 10, 26, 11, 27,
                                                         12, 28, 13, 29, 14, 30, 15, 31));
}
Pixels Join(Lanes low, Lanes high) {  // every lane already below 256
  return reinterpret_cast<Pixels>(_mm_packus_epi16(Raw(low), Raw(high)));
}

// DivideBy255 for each lane: (v + 128) x 257 / 65536, the high half of one product.
Lanes RoundedDivideBy255(Lanes v) {
  return reinterpret_cast<Lanes>(_mm_mulhi_epu16(Raw(v + 128), _mm_set1_epi16(257)));
}

// colour where keep is set, else target.
Pixels Select(PixelMask keep, Pixels colour, Pixels target) {
  const Pixels k = reinterpret_cast<Pixels>(keep);
  return (colour & k) | (target & ~k);
}

// A group's cover bytes (0 or 0xFF a pixel) as a mask of its pixels, and back.
PixelMask CoverLanes(const uint8_t* cover) {
  const __m128i bytes = _mm_cvtsi32_si128(static_cast<int>(Load<uint32_t>(cover)));
  const __m128i words = _mm_unpacklo_epi8(bytes, bytes);
  return reinterpret_cast<PixelMask>(_mm_unpacklo_epi16(words, words));
}
void StoreCover(uint8_t* cover, PixelMask lanes) {
  const __m128i words = _mm_packs_epi32(Raw(lanes), _mm_setzero_si128());
  Store(cover, static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packs_epi16(words, words))));
}

// A bit for each of four whole groups from cover on: set where the group has a pixel that
// is not covered.
uint32_t FourOpen(const uint8_t* cover) {
  const __m128i words = _mm_loadu_si128(reinterpret_cast<const __m128i*>(cover));
  const __m128i full = _mm_cmpeq_epi32(words, _mm_set1_epi32(-1));
  return ~static_cast<uint32_t>(_mm_movemask_ps(_mm_castsi128_ps(full))) & 15u;
}

// Each pixel's alpha in the lanes of its channels, for the pixels of LowPixels or HighPixels.
Lanes AlphaLanes(Lanes c) { return __builtin_shufflevector(c, c, 3, 3, 3, 3, 7, 7, 7, 7); }

// Each pixel's 32-bit value twice, over the 64 bits of its widened channels: for the pixels
// of LowPixels (kHigh false) or of HighPixels.
template <bool kHigh>
Lanes PixelLanes(Pixels w) {
  return reinterpret_cast<Lanes>(kHigh ? __builtin_shufflevector(w, w, 2, 2, 3, 3)
                                       : __builtin_shufflevector(w, w, 0, 0, 1, 1));
}
// Pixel k's 32-bit value (of each 128-bit lane) in every 32-bit lane.
template <int k>
Pixels Broadcast(Pixels w) {
  return __builtin_shufflevector(w, w, k, k, k, k);
}

// The sums upper x wUpper + lower x wLower of the channels of the two pixels of a lane half
// (kHigh: the upper channels of each pixel pair), as signed 16-bit products: weights holds
// the pair wUpper, wLower of each 32-bit lane.
template <bool kHigh>
Sums MultiplyPairs(Lanes upper, Lanes lower, Pixels weights) {
  const Lanes pairs = kHigh ? __builtin_shufflevector(upper, lower, 4, 12, 5, 13, 6, 14, 7, 15)
                            : __builtin_shufflevector(upper, lower, 0, 8, 1, 9, 2, 10, 3, 11);
  return reinterpret_cast<Sums>(_mm_madd_epi16(Raw(pairs), Raw(weights)));
}

// Two vectors of channels (0 to 255) in 32-bit lanes back into 16-bit lanes.
Lanes Narrow(Sums low, Sums high) {
  return reinterpret_cast<Lanes>(_mm_packs_epi32(Raw(low), Raw(high)));
}

}  // namespace
}  // namespace gfx3d
