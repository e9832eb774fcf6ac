// The row loops' vector operations in AVX2, eight pixels a vector: built only into
// spans_avx2.cpp, whose functions are compiled for AVX2 and BMI2 and run only where the CPU
// has them.
#pragma once

#include <immintrin.h>

#include <cstdint>

namespace gfx3d {
namespace {
constexpr int kVectorBytes = 32;
}  // namespace
}  // namespace gfx3d

#include "platform/gfx3d/spans_lanes.h"

namespace gfx3d {
namespace {

__m256i Raw(auto v) { return reinterpret_cast<__m256i>(v); }

// The upper (lower) 32-bit halves of the coordinates of a group's two halves, in pixel order.
Pixels UpperHalves(Wide first, Wide second) {
  return __builtin_shufflevector(reinterpret_cast<Pixels>(first), reinterpret_cast<Pixels>(second),
                                 1, 3, 9, 11, 5, 7, 13, 15);
}
Pixels LowerHalves(Wide first, Wide second) {
  return __builtin_shufflevector(reinterpret_cast<Pixels>(first), reinterpret_cast<Pixels>(second),
                                 0, 2, 8, 10, 4, 6, 12, 14);
}

// The two pixels of the lower (upper) half of each 128-bit lane, channels widened.
Lanes LowPixels(Pixels p) {
  const Bytes b = reinterpret_cast<Bytes>(p);
  return reinterpret_cast<Lanes>(
      __builtin_shufflevector(b, Bytes{}, 0, 32, 1, 33, 2, 34, 3, 35, 4, 36, 5, 37, 6, 38, 7, 39,
                              16, 48, 17, 49, 18, 50, 19, 51, 20, 52, 21, 53, 22, 54, 23, 55));
}
Lanes HighPixels(Pixels p) {
  const Bytes b = reinterpret_cast<Bytes>(p);
  return reinterpret_cast<Lanes>(
      __builtin_shufflevector(b, Bytes{}, 8, 40, 9, 41, 10, 42, 11, 43, 12, 44, 13, 45, 14, 46, 15,
                              47, 24, 56, 25, 57, 26, 58, 27, 59, 28, 60, 29, 61, 30, 62, 31, 63));
}
Pixels Join(Lanes low, Lanes high) {  // every lane already below 256
  return reinterpret_cast<Pixels>(_mm256_packus_epi16(Raw(low), Raw(high)));
}

// DivideBy255 for each lane: (v + 128) x 257 / 65536, the high half of one product.
Lanes RoundedDivideBy255(Lanes v) {
  return reinterpret_cast<Lanes>(_mm256_mulhi_epu16(Raw(v + 128), _mm256_set1_epi16(257)));
}

// colour where keep is set, else target: one blend instruction.
Pixels Select(PixelMask keep, Pixels colour, Pixels target) {
  return reinterpret_cast<Pixels>(_mm256_blendv_epi8(Raw(target), Raw(colour), Raw(keep)));
}

// A group's cover bytes (0 or 0xFF a pixel) as a mask of its pixels, and back.
PixelMask CoverLanes(const uint8_t* cover) {
  return reinterpret_cast<PixelMask>(
      _mm256_cvtepi8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(cover))));
}
void StoreCover(uint8_t* cover, PixelMask lanes) {
  const __m256i m = Raw(lanes);
  const __m128i words = _mm_packs_epi32(_mm256_castsi256_si128(m), _mm256_extracti128_si256(m, 1));
  _mm_storel_epi64(reinterpret_cast<__m128i*>(cover), _mm_packs_epi16(words, words));
}

// A bit for each of four whole groups from cover on: set where the group has a pixel that
// is not covered.
uint32_t FourOpen(const uint8_t* cover) {
  const __m256i words = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(cover));
  const __m256i full = _mm256_cmpeq_epi64(words, _mm256_set1_epi64x(-1));
  return ~static_cast<uint32_t>(_mm256_movemask_pd(_mm256_castsi256_pd(full))) & 15u;
}

// Each pixel's alpha in the lanes of its channels, for the pixels of LowPixels or HighPixels.
Lanes AlphaLanes(Lanes c) {
  return __builtin_shufflevector(c, c, 3, 3, 3, 3, 7, 7, 7, 7, 11, 11, 11, 11, 15, 15, 15, 15);
}

// Each pixel's 32-bit value twice, over the 64 bits of its widened channels: for the pixels
// of LowPixels (kHigh false) or of HighPixels.
template <bool kHigh>
Lanes PixelLanes(Pixels w) {
  return reinterpret_cast<Lanes>(kHigh ? __builtin_shufflevector(w, w, 2, 2, 3, 3, 6, 6, 7, 7)
                                       : __builtin_shufflevector(w, w, 0, 0, 1, 1, 4, 4, 5, 5));
}
// Pixel k's 32-bit value (of each 128-bit lane) in every 32-bit lane.
template <int k>
Pixels Broadcast(Pixels w) {
  return __builtin_shufflevector(w, w, k, k, k, k, k + 4, k + 4, k + 4, k + 4);
}

// The sums upper x wUpper + lower x wLower of the channels of the two pixels of a lane half
// (kHigh: the upper channels of each pixel pair), as signed 16-bit products: weights holds
// the pair wUpper, wLower of each 32-bit lane.
template <bool kHigh>
Sums MultiplyPairs(Lanes upper, Lanes lower, Pixels weights) {
  const Lanes pairs = kHigh ? __builtin_shufflevector(upper, lower, 4, 20, 5, 21, 6, 22, 7, 23, 12,
                                                      28, 13, 29, 14, 30, 15, 31)
                            : __builtin_shufflevector(upper, lower, 0, 16, 1, 17, 2, 18, 3, 19, 8,
                                                      24, 9, 25, 10, 26, 11, 27);
  return reinterpret_cast<Sums>(_mm256_madd_epi16(Raw(pairs), Raw(weights)));
}

// Two vectors of channels (0 to 255) in 32-bit lanes back into 16-bit lanes.
Lanes Narrow(Sums low, Sums high) {
  return reinterpret_cast<Lanes>(_mm256_packs_epi32(Raw(low), Raw(high)));
}

}  // namespace
}  // namespace gfx3d
