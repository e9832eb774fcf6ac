/*
 * Converts texels between the packed layouts of a Format and 32-bit 0xAARRGGBB values, one at a
 * time or in whole images. DecodeTexel and EncodeTexel define each layout; the bulk functions rest
 * on them, mostly by running them once per possible value or palette entry and then looking
 * results up. TexelBytes picks the path, and its 0 for an unsupported format makes the bulk
 * writers store no texels. The decoding functions also report whether the image is a cutout, with
 * every alpha 0 or 255, and scan pixels for this just where the format or palette cannot settle
 * it.
 */
#include "platform/gfx3d/texel_format.h"

#include <algorithm>
#include <cstring>
#include <vector>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace gfx3d {

namespace {

// The value must fit in the given bits, since a higher bit would be ORed into the copy before it.
// Zero gives 0 and the largest value gives 255, so black and full intensity survive exactly.
uint32_t Replicate(uint32_t value, int bits) {
  // Widens a channel of the given bits to 8 by repeating its bit pattern.
  uint32_t out = 0;
  int filled = 0;
  while (filled < 8) {
    out = (out << bits) | value;
    filled += bits;
  }
  // Drops the surplus low bits of the last copy. For 5 bits, 22 (10110) becomes 1011010110 after
  // two rounds, and shifting out 2 bits leaves 10110101, or 181.
  return out >> (filled - 8);
}

uint32_t Argb(uint32_t a, uint32_t r, uint32_t g, uint32_t b) {
  return (a << 24) | (r << 16) | (g << 8) | b;
}

void Store16(uint8_t* texel, uint32_t value) {
  const uint16_t v = static_cast<uint16_t>(value);
  std::memcpy(texel, &v, sizeof v);
}

}  // namespace

uint32_t TexelBytes(Format format) {
  switch (format) {
    case Format::A8R8G8B8:
    case Format::X8R8G8B8:
      return 4;
    case Format::R5G6B5:
    case Format::X1R5G5B5:
    case Format::A1R5G5B5:
    case Format::A4R4G4B4:
    case Format::A8R3G3B2:
    case Format::X4R4G4B4:
      return 2;
    case Format::R3G3B2:
    case Format::A8:
      return 1;
    default:
      return 0;
  }
}

// The texel's bytes land in the low end of a zeroed word (little-endian), so the bits above a
// short texel are 0 and its top channel needs no mask. An unsupported format copies nothing and
// returns 0.
uint32_t DecodeTexel(Format format, const uint8_t* texel) {
  uint32_t t = 0;
  std::memcpy(&t, texel, TexelBytes(format));
  switch (format) {
    case Format::A8R8G8B8:
      return t;
    case Format::X8R8G8B8:
      return t | 0xFF000000u;
    case Format::R5G6B5:
      // For example 0x8410 splits into 16, 32 and 16, which widen to 132, 130 and 132, giving
      // 0xFF848284.
      return Argb(255, Replicate(t >> 11, 5), Replicate((t >> 5) & 63, 6), Replicate(t & 31, 5));
    case Format::X1R5G5B5:
    case Format::A1R5G5B5: {
      const uint32_t a = format == Format::X1R5G5B5 || (t & 0x8000) ? 255 : 0;
      return Argb(a, Replicate((t >> 10) & 31, 5), Replicate((t >> 5) & 31, 5),
                  Replicate(t & 31, 5));
    }
    case Format::A4R4G4B4:
    case Format::X4R4G4B4: {
      const uint32_t a = format == Format::X4R4G4B4 ? 255 : Replicate(t >> 12, 4);
      return Argb(a, Replicate((t >> 8) & 15, 4), Replicate((t >> 4) & 15, 4),
                  Replicate(t & 15, 4));
    }
    case Format::A8R3G3B2:
    case Format::R3G3B2: {
      const uint32_t a = format == Format::R3G3B2 ? 255 : (t >> 8) & 255;
      return Argb(a, Replicate((t >> 5) & 7, 3), Replicate((t >> 2) & 7, 3), Replicate(t & 3, 2));
    }
    case Format::A8:
      // The format holds no colour, so the channels decode as black.
      return Argb(t & 255, 0, 0, 0);
    default:
      return 0;
  }
}

// Channels are cut to their top bits, not rounded. Replicate puts the original bits at the top, so
// a decoded channel encodes back to the same bits: 132 >> 3 is 16 again. Returns false, with the
// texel untouched, for an unsupported format.
bool EncodeTexel(Format format, uint32_t argb, uint8_t* texel) {
  const uint32_t a = argb >> 24, r = (argb >> 16) & 255, g = (argb >> 8) & 255, b = argb & 255;
  switch (format) {
    case Format::A8R8G8B8:
      std::memcpy(texel, &argb, sizeof argb);
      return true;
    case Format::X8R8G8B8: {
      const uint32_t opaque = argb | 0xFF000000u;
      std::memcpy(texel, &opaque, sizeof opaque);
      return true;
    }
    case Format::R5G6B5:
      Store16(texel, (r >> 3) << 11 | (g >> 2) << 5 | (b >> 3));
      return true;
    case Format::X1R5G5B5:
    case Format::A1R5G5B5: {
      // A nonzero alpha of any size sets the single alpha bit, so 1 comes back from decoding as
      // 255. Formats without alpha get their unused bits set to ones, here and in the other X
      // cases.
      const uint32_t top = format == Format::X1R5G5B5 || a != 0 ? 0x8000u : 0u;
      Store16(texel, top | (r >> 3) << 10 | (g >> 3) << 5 | (b >> 3));
      return true;
    }
    case Format::A4R4G4B4:
    case Format::X4R4G4B4: {
      const uint32_t top = format == Format::X4R4G4B4 ? 15 : a >> 4;
      Store16(texel, top << 12 | (r >> 4) << 8 | (g >> 4) << 4 | (b >> 4));
      return true;
    }
    case Format::A8R3G3B2:
      Store16(texel, a << 8 | (r >> 5) << 5 | (g >> 5) << 2 | (b >> 6));
      return true;
    case Format::R3G3B2:
      *texel = static_cast<uint8_t>((r >> 5) << 5 | (g >> 5) << 2 | (b >> 6));
      return true;
    case Format::A8:
      *texel = static_cast<uint8_t>(a);
      return true;
    default:
      return false;
  }
}

namespace {

// Every texel value of a format of one or two bytes, decoded, and whether all their alphas
// are 0 or 255; made once per format, so that decoding a texture is one look-up a texel.
struct DecodeTable {
  std::vector<uint32_t> argb;
  bool cutout = true;
};

// Takes formats of one or two bytes whose enum value is at most that of X4R4G4B4, the last slot of
// the array. An empty vector marks a table not yet made; the first call for a format fills it with
// 256 or 65536 entries.
const DecodeTable& TableFor(Format format) {
  static DecodeTable tables[static_cast<int>(Format::X4R4G4B4) + 1];
  DecodeTable& table = tables[static_cast<int>(format)];
  if (table.argb.empty()) {
    const uint32_t count = 1u << (8 * TexelBytes(format));
    table.argb.resize(count);
    for (uint32_t value = 0; value < count; ++value) {
      const uint16_t texel = static_cast<uint16_t>(value);
      uint8_t bytes[2];
      std::memcpy(bytes, &texel, sizeof bytes);
      // For a one-byte format DecodeTexel reads just bytes[0], which holds the whole value on a
      // little-endian machine.
      table.argb[value] = DecodeTexel(format, bytes);
      const uint32_t alpha = table.argb[value] >> 24;
      if (alpha != 0 && alpha != 255) table.cutout = false;
    }
  }
  return table;
}

bool Cutout(uint32_t texel) { return (texel >> 24) == 0 || (texel >> 24) == 255; }

}  // namespace

// Decoded rows are packed width texels apart whatever the source pitch, which lets the closing
// scan treat them as one run. An unsupported format writes nothing and returns true.
bool DecodeTexels(Format format, const uint8_t* bits, uint32_t pitch, uint32_t width,
                  uint32_t height, uint32_t* texels) {
  const uint32_t bytes = TexelBytes(format);
  const size_t count = static_cast<size_t>(width) * height;
  bool cutout = true;
  for (uint32_t y = 0; y < height; ++y) {
    const uint8_t* row = bits + static_cast<size_t>(y) * pitch;
    uint32_t* out = texels + static_cast<size_t>(y) * width;
    if (bytes == 4) {
      std::memcpy(out, row, size_t{width} * 4);
      if (format == Format::X8R8G8B8) {
        // Forcing the alpha to 255 also settles the result, so these rows need no scan.
        for (uint32_t x = 0; x < width; ++x) out[x] |= 0xFF000000u;
      } else if (cutout) {
        // Once one row has failed, later rows are copied without being scanned.
        cutout = std::all_of(out, out + width, Cutout);
      }
    } else if (bytes == 2) {
      const uint32_t* table = TableFor(format).argb.data();
      for (uint32_t x = 0; x < width; ++x) {
        uint16_t texel;
        // Copied rather than read through a uint16_t pointer, because a row may start at an odd
        // address.
        std::memcpy(&texel, row + size_t{x} * 2, 2);
        out[x] = table[texel];
      }
    } else if (bytes == 1) {
      const uint32_t* table = TableFor(format).argb.data();
      for (uint32_t x = 0; x < width; ++x) out[x] = table[row[x]];
    }
  }
  if (bytes == 1 || bytes == 2) {
    // When no value of the format can have a partial alpha, as with R5G6B5 or A1R5G5B5, the pixels
    // are not looked at. Otherwise, as with A4R4G4B4, the image may still happen to be a cutout,
    // so its texels are scanned.
    cutout = TableFor(format).cutout || std::all_of(texels, texels + count, Cutout);
  }
  return cutout;
}

namespace {

#ifdef __SSE2__
// Eight texels of two or four bytes, of the indices i, streamed to out (16-byte aligned).
template <class Texel>
void StreamTexels(uint8_t* out, const Texel* texels, const uint8_t* i) {
  auto* to = reinterpret_cast<__m128i*>(out);
  if constexpr (sizeof(Texel) == 2) {
    _mm_stream_si128(
        to, _mm_setr_epi16(static_cast<short>(texels[i[0]]), static_cast<short>(texels[i[1]]),
                           static_cast<short>(texels[i[2]]), static_cast<short>(texels[i[3]]),
                           static_cast<short>(texels[i[4]]), static_cast<short>(texels[i[5]]),
                           static_cast<short>(texels[i[6]]), static_cast<short>(texels[i[7]])));
  } else {
    static_assert(sizeof(Texel) == 4);
    // Four texels fill one 16-byte vector, so the eight indices are taken in two halves, with i
    // moving on by four after the first.
    for (int half = 0; half < 2; ++half, i += 4) {
      _mm_stream_si128(
          to + half,
          _mm_setr_epi32(static_cast<int>(texels[i[0]]), static_cast<int>(texels[i[1]]),
                         static_cast<int>(texels[i[2]]), static_cast<int>(texels[i[3]])));
    }
  }
}
#endif

// WriteIndexedTexels for one texel size: every texel stored and decoded from one look-up
// of its index in each of two tables of 256.
template <class Texel, bool kStore>
bool WriteIndexedRows(Format format, const uint32_t* table, const uint8_t* rows, ptrdiff_t rowStep,
                      uint32_t width, uint32_t height, uint8_t* bits, uint32_t pitch,
                      uint32_t* decoded, uint32_t decodedWidth) {
  Texel texels[256];
  uint32_t argb[256];
  // Covers all 256 entries, including ones no pixel uses, so true settles the answer while false
  // still leaves it open.
  bool paletteCutout = true;
  for (int i = 0; i < 256; ++i) {
    texels[i] = static_cast<Texel>(table[i]);
    uint8_t bytes[sizeof(Texel)];
    std::memcpy(bytes, &texels[i], sizeof bytes);
    argb[i] = DecodeTexel(format, bytes);
    paletteCutout = paletteCutout && Cutout(argb[i]);
  }
  for (uint32_t y = 0; y < height; ++y) {
    // The step is signed, and y is cast to match, so a negative rowStep walks upwards through
    // memory from the first row to be written.
    const uint8_t* source = rows + static_cast<ptrdiff_t>(y) * rowStep;
    uint8_t* out = kStore ? bits + static_cast<size_t>(y) * pitch : nullptr;
    uint32_t* outArgb = decoded + static_cast<size_t>(y) * decodedWidth;
    uint32_t x = 0;
#ifdef __SSE2__
    // Whole lines of 16 bytes go straight to memory: a texture is far larger than the
    // caches and is not read again until it is drawn, so fetching the lines first would
    // only double the traffic.
    if constexpr (sizeof(Texel) >= 2) {
      // Streaming stores fault on addresses that are not multiples of 16. The test is repeated for
      // each row because a pitch need not keep the alignment; without kStore, out is null and does
      // not affect it.
      const bool aligned =
          (reinterpret_cast<uintptr_t>(out) | reinterpret_cast<uintptr_t>(outArgb)) % 16 == 0;
      for (; aligned && x + 8 <= width; x += 8) {
        const uint8_t* i = source + x;
        auto* argbOut = reinterpret_cast<__m128i*>(outArgb + x);
        _mm_stream_si128(
            argbOut, _mm_setr_epi32(static_cast<int>(argb[i[0]]), static_cast<int>(argb[i[1]]),
                                    static_cast<int>(argb[i[2]]), static_cast<int>(argb[i[3]])));
        _mm_stream_si128(
            argbOut + 1,
            _mm_setr_epi32(static_cast<int>(argb[i[4]]), static_cast<int>(argb[i[5]]),
                           static_cast<int>(argb[i[6]]), static_cast<int>(argb[i[7]])));
        if constexpr (kStore) StreamTexels(out + size_t{x} * sizeof(Texel), texels, i);
      }
    }
#endif
    // Finishes the row: at width 20 the vector loop does 16 texels and this one the last 4. It
    // does the whole row when the row is unaligned, the texels are one byte or SSE2 is absent.
    for (; x < width; ++x) {
      const uint8_t index = source[x];
      if constexpr (kStore)
        std::memcpy(out + size_t{x} * sizeof(Texel), &texels[index], sizeof(Texel));
      outArgb[x] = argb[index];
    }
  }
#ifdef __SSE2__
  // Streaming stores are weakly ordered; the fence makes them visible before any store that
  // follows, such as one telling another thread that the texels are ready.
  _mm_sfence();
#endif
  if (paletteCutout) return true;
  // Goes row by row over width texels, since the gap up to decodedWidth was not written here and
  // may hold anything.
  for (uint32_t y = 0; y < height; ++y) {
    const uint32_t* row = decoded + static_cast<size_t>(y) * decodedWidth;
    if (!std::all_of(row, row + width, Cutout)) return false;
  }
  return true;
}

}  // namespace

bool WriteIndexedTexels(Format format, const uint32_t* table, const uint8_t* rows,
                        ptrdiff_t rowStep, uint32_t width, uint32_t height, uint8_t* bits,
                        uint32_t pitch, uint32_t* decoded, uint32_t decodedWidth) {
  // The argument's value is unused; it carries the texel type, so that the size and the null test
  // on bits are each decided once, outside the loops.
  auto write = [&]<class Texel>(Texel) {
    if (bits == nullptr) {
      return WriteIndexedRows<Texel, false>(format, table, rows, rowStep, width, height, bits,
                                            pitch, decoded, decodedWidth);
    }
    return WriteIndexedRows<Texel, true>(format, table, rows, rowStep, width, height, bits, pitch,
                                         decoded, decodedWidth);
  };
  switch (TexelBytes(format)) {
    case 1:
      return write(uint8_t{});
    case 2:
      return write(uint16_t{});
    case 4:
      return write(uint32_t{});
    default:
      return true;
  }
}

bool EncodesBack(Format format, const uint32_t* table) {
  const uint32_t bytes = TexelBytes(format);
  auto back = [&](uint32_t texel) {
    uint8_t stored[4] = {}, again[4] = {};
    std::memcpy(stored, &texel, bytes);
    return EncodeTexel(format, DecodeTexel(format, stored), again) &&
           std::memcmp(stored, again, bytes) == 0;
  };
  // Formats with unused bits fail here whatever the table holds: in X1R5G5B5 the zero texel
  // decodes to opaque black and encodes as 0x8000. An unsupported format fails too, as EncodeTexel
  // returns false.
  if (!back(0)) return false;
  for (int i = 0; i < 256; ++i) {
    if (!back(table[i])) return false;
  }
  return true;
}

void EncodeTexels(Format format, const uint32_t* texels, uint32_t width, uint32_t height,
                  uint8_t* bits, uint32_t pitch) {
  const uint32_t bytes = TexelBytes(format);
  for (uint32_t y = 0; y < height; ++y) {
    uint8_t* row = bits + static_cast<size_t>(y) * pitch;
    const uint32_t* from = texels + static_cast<size_t>(y) * width;
    for (uint32_t x = 0; x < width; ++x) EncodeTexel(format, from[x], row + size_t{x} * bytes);
    // The pitch must be at least width x bytes, because the unsigned difference would otherwise
    // wrap to a huge length. For an unsupported format bytes is 0, so the whole row is zeroed.
    std::memset(row + size_t{width} * bytes, 0, pitch - size_t{width} * bytes);
  }
}

}  // namespace gfx3d
