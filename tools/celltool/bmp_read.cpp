// Windows BMP files from memory: the OS/2 core header and the Windows headers of 40 to 124
// bytes. 1, 4 and 8 bits a pixel keep their indices and colour table, RLE8 and RLE4 decoded;
// 16, 24 and 32 bits become 0xAARRGGBB through their colour masks. Rows come out top first
// whichever way the file stores them. Every size and offset the file claims is checked against
// the file's length, in 64 bits, before it is used.
#include <bit>
#include <cstdio>
#include <cstring>
#include <utility>

#include "celldata/le_words.h"
#include "tools/celltool/source_image.h"

namespace celltool {
namespace {

constexpr uint64_t kFileHeaderSize = 14;
constexpr uint64_t kCoreHeaderSize = 12;
constexpr uint64_t kInfoHeaderSize = 40;
constexpr uint64_t kOs2HeaderSize = 64;

enum Compression : uint32_t {
  kRgb = 0,
  kRle8 = 1,
  kRle4 = 2,
  kBitfields = 3,
  kJpeg = 4,
  kPng = 5,
  kAlphaBitfields = 6,
};

// What the headers say, before anything is allocated.
struct Header {
  uint64_t infoSize = 0;
  int64_t width = 0, height = 0;  // height as stored: negative for rows top first
  uint32_t bits = 0;
  uint32_t compression = kRgb;
  uint64_t coloursUsed = 0;
  uint64_t entrySize = 4;   // bytes of a colour-table entry: 3 in the core header
  uint32_t masks[4] = {};   // red, green, blue, alpha; 0 where the file gives none
  uint64_t headersEnd = 0;  // the first byte after the headers and their masks
  uint64_t pixelOffset = 0;
};

std::string Format(const char* format, auto... values) {
  char text[160];
  std::snprintf(text, sizeof text, format, values...);
  return text;
}

// False with the problem when the headers cannot be read.
bool ReadHeader(const unsigned char* data, uint64_t size, Header& header, std::string& problem) {
  if (size < 2 || data[0] != 'B' || data[1] != 'M') {
    problem = "not a BMP file";
    return false;
  }
  const std::string cut = "the file ends inside its headers";
  if (size < kFileHeaderSize + 4) {
    problem = cut;
    return false;
  }
  header.pixelOffset = LeWord32(data + 10);
  header.infoSize = LeWord32(data + kFileHeaderSize);
  const uint64_t info = header.infoSize;
  if (info != kCoreHeaderSize && info != 40 && info != 52 && info != 56 && info != 64 &&
      info != 108 && info != 124) {
    problem = Format("its info header is %llu bytes, which is not a BMP info header",
                     static_cast<unsigned long long>(info));
    return false;
  }
  if (size < kFileHeaderSize + info) {
    problem = cut;
    return false;
  }
  const unsigned char* p = data + kFileHeaderSize;
  header.headersEnd = kFileHeaderSize + info;
  if (info == kCoreHeaderSize) {
    // OS/2 1.x: unsigned 16-bit sides, rows always bottom first, no compression.
    header.width = LeWord16(p + 4);
    header.height = LeWord16(p + 6);
    header.bits = LeWord16(p + 10);
    header.entrySize = 3;
    return true;
  }
  // Planes (p + 12) is ignored: every reader takes the one plane there is.
  header.width = LeSignedWord32(p + 4);
  header.height = LeSignedWord32(p + 8);
  header.bits = LeWord16(p + 14);
  header.compression = LeWord32(p + 16);
  header.coloursUsed = LeWord32(p + 32);
  if (info >= 52 && info != kOs2HeaderSize) {
    for (int i = 0; i < (info >= 56 ? 4 : 3); ++i) header.masks[i] = LeWord32(p + 40 + 4 * i);
  }
  if (info == kInfoHeaderSize &&
      (header.compression == kBitfields || header.compression == kAlphaBitfields)) {
    // The masks follow a 40-byte header: red, green, blue, and alpha for ALPHABITFIELDS.
    const int count = header.compression == kAlphaBitfields ? 4 : 3;
    if (size < header.headersEnd + 4 * count) {
      problem = cut;
      return false;
    }
    for (int i = 0; i < count; ++i) header.masks[i] = LeWord32(data + header.headersEnd + 4 * i);
    header.headersEnd += 4 * count;
  }
  return true;
}

bool Bitfields(uint32_t compression) {
  return compression == kBitfields || compression == kAlphaBitfields;
}

// False with the problem for a compression or depth celltool does not read.
bool CheckKind(const Header& header, std::string& problem) {
  const uint32_t c = header.compression, bits = header.bits;
  const char* named = nullptr;
  if (header.infoSize == kOs2HeaderSize && c == 3) named = "Huffman";
  if (header.infoSize == kOs2HeaderSize && c == 4) named = "RLE24";
  if (named == nullptr && c == kJpeg) named = "JPEG";
  if (named == nullptr && c == kPng) named = "PNG";
  if (c >= 11 && c <= 13) named = "CMYK";
  if (named != nullptr) {
    problem = Format("%s-compressed; celltool reads uncompressed and RLE bitmaps", named);
    return false;
  }
  if (c != kRgb && c != kRle8 && c != kRle4 && !Bitfields(c)) {
    problem = Format("its compression %u is not one celltool reads", c);
    return false;
  }
  if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) {
    problem = Format("%u bits a pixel; celltool reads 1, 4, 8, 16, 24 and 32", bits);
    return false;
  }
  if ((c == kRle8 && bits != 8) || (c == kRle4 && bits != 4)) {
    problem = Format("RLE%u-compressed with %u bits a pixel; RLE%u needs %u", c == kRle8 ? 8 : 4,
                     bits, c == kRle8 ? 8 : 4, c == kRle8 ? 8 : 4);
    return false;
  }
  if (Bitfields(c) && bits != 16 && bits != 32) {
    problem = Format("colour masks with %u bits a pixel; celltool reads them with 16 and 32", bits);
    return false;
  }
  if ((c == kRle8 || c == kRle4) && header.height < 0) {
    problem = "a top-down bitmap cannot be RLE-compressed";
    return false;
  }
  return true;
}

bool CheckSize(const Header& header, std::string& problem) {
  const int64_t w = header.width, h = header.height;
  if (w <= 0 || h == 0 || h == INT32_MIN) {
    problem = Format("its size %lld x %lld is not a picture's size", static_cast<long long>(w),
                     static_cast<long long>(h));
    return false;
  }
  const uint64_t rows = static_cast<uint64_t>(h < 0 ? -h : h);
  const uint64_t columns = static_cast<uint64_t>(w);
  if (columns > kMaxSourceSide || rows > kMaxSourceSide || columns * rows > kMaxSourcePixels) {
    problem =
        Format("its size %llu x %llu is larger than celltool reads (32768 a side, 2^28 pixels)",
               static_cast<unsigned long long>(columns), static_cast<unsigned long long>(rows));
    return false;
  }
  return true;
}

// The colour table into image.palette. False with the problem.
bool ReadPalette(const unsigned char* data, uint64_t size, const Header& header, SourceImage& image,
                 std::string& problem) {
  const uint64_t addressable = uint64_t{1} << header.bits;
  if (header.coloursUsed > addressable) {
    problem = Format("its palette claims %llu colours; %u bits a pixel address %llu",
                     static_cast<unsigned long long>(header.coloursUsed), header.bits,
                     static_cast<unsigned long long>(addressable));
    return false;
  }
  const uint64_t count = header.coloursUsed != 0 ? header.coloursUsed : addressable;
  const uint64_t end = header.headersEnd + count * header.entrySize;
  if (end > size) {
    problem = "the file ends inside its colour table";
    return false;
  }
  if (end > header.pixelOffset) {
    problem = "its colour table runs into its pixel data";
    return false;
  }
  image.palette.resize(count);
  const unsigned char* p = data + header.headersEnd;
  for (uint64_t i = 0; i < count; ++i, p += header.entrySize) {
    // Blue, green, red, and in 4-byte entries a reserved byte that is no alpha.
    image.palette[i] = 0xFF000000u | uint32_t{p[2]} << 16 | uint32_t{p[1]} << 8 | p[0];
  }
  return true;
}

// One colour mask: where its bits are and their largest value.
struct Channel {
  uint32_t mask = 0;
  int shift = 0;
  uint32_t max = 0;
};

bool MakeChannel(uint32_t mask, const char* name, Channel& channel, std::string& problem) {
  channel.mask = mask;
  if (mask == 0) return true;
  channel.shift = std::countr_zero(mask);
  const uint64_t run = uint64_t{mask} >> channel.shift;
  if ((run & (run + 1)) != 0) {
    problem = Format("its %s mask 0x%08X is not one run of bits", name, mask);
    return false;
  }
  channel.max = static_cast<uint32_t>(run);
  return true;
}

// The channel's bits of a pixel scaled to 0..255, rounded; empty gives `none`.
uint32_t Scale(uint32_t value, const Channel& channel, uint32_t none) {
  if (channel.mask == 0) return none;
  const uint32_t v = (value & channel.mask) >> channel.shift;
  if (channel.max == 255) return v;
  return static_cast<uint32_t>((uint64_t{v} * 255 + channel.max / 2) / channel.max);
}

struct Channels {
  Channel red, green, blue, alpha;
};

uint32_t Colour(uint32_t value, const Channels& c) {
  return Scale(value, c.alpha, 255) << 24 | Scale(value, c.red, 0) << 16 |
         Scale(value, c.green, 0) << 8 | Scale(value, c.blue, 0);
}

// The masks a 16- or 32-bit picture's pixels are read with.
bool MakeChannels(const Header& header, Channels& channels, std::string& problem) {
  uint32_t masks[4] = {0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0};
  if (header.bits == 16) {
    masks[0] = 0x7C00;  // 5-5-5, the top bit unused
    masks[1] = 0x03E0;
    masks[2] = 0x001F;
  }
  if (Bitfields(header.compression)) {
    std::memcpy(masks, header.masks, sizeof masks);
  } else if (header.bits == 32) {
    // The fourth byte of BI_RGB is not alpha, unless a header with an alpha mask says so.
    masks[3] = header.masks[3];
  }
  return MakeChannel(masks[0], "red", channels.red, problem) &&
         MakeChannel(masks[1], "green", channels.green, problem) &&
         MakeChannel(masks[2], "blue", channels.blue, problem) &&
         MakeChannel(masks[3], "alpha", channels.alpha, problem);
}

// Uncompressed rows from data (already checked to hold them all) into the image.
void DecodeRows(const unsigned char* rows, uint64_t stride, const Header& header,
                const Channels& channels, SourceImage& image) {
  const uint64_t w = static_cast<uint64_t>(image.width);
  const uint64_t h = static_cast<uint64_t>(image.height);
  const bool bottomFirst = header.height > 0;
  // Every 16-bit value's colour once, instead of scaling each pixel.
  std::vector<uint32_t> table16;
  if (header.bits == 16) {
    table16.resize(65536);
    for (uint32_t v = 0; v < 65536; ++v) table16[v] = Colour(v, channels);
  }
  const bool plain32 = header.bits == 32 && channels.red.mask == 0x00FF0000u &&
                       channels.green.mask == 0x0000FF00u && channels.blue.mask == 0x000000FFu &&
                       (channels.alpha.mask == 0 || channels.alpha.mask == 0xFF000000u);
  const uint32_t opaque = channels.alpha.mask == 0 ? 0xFF000000u : 0;
  for (uint64_t r = 0; r < h; ++r) {
    const unsigned char* src = rows + r * stride;
    const uint64_t outRow = bottomFirst ? h - 1 - r : r;
    if (image.indexed) {
      uint8_t* out = image.indices.data() + outRow * w;
      if (header.bits == 8) {
        std::memcpy(out, src, w);
      } else if (header.bits == 4) {
        for (uint64_t x = 0; x < w; ++x) out[x] = (x & 1) ? src[x >> 1] & 15 : src[x >> 1] >> 4;
      } else {
        for (uint64_t x = 0; x < w; ++x) out[x] = (src[x >> 3] >> (7 - (x & 7))) & 1;
      }
      continue;
    }
    uint32_t* out = image.pixels.data() + outRow * w;
    if (header.bits == 24) {
      for (uint64_t x = 0; x < w; ++x, src += 3) {
        out[x] = 0xFF000000u | uint32_t{src[2]} << 16 | uint32_t{src[1]} << 8 | src[0];
      }
    } else if (header.bits == 16) {
      for (uint64_t x = 0; x < w; ++x, src += 2) out[x] = table16[LeWord16(src)];
    } else if (plain32) {
      for (uint64_t x = 0; x < w; ++x, src += 4) out[x] = LeWord32(src) | opaque;
    } else {
      for (uint64_t x = 0; x < w; ++x, src += 4) out[x] = Colour(LeWord32(src), channels);
    }
  }
}

// An RLE8 or RLE4 stream (four: RLE4) into indices, rows bottom first in the stream and top first
// in `out`, which holds width * height zeros. Pixels the stream never writes (skipped by a delta,
// or by an end of line or of bitmap before the row or picture is full) keep index 0, the colour
// table's first entry, since the file gives them no colour. A run or delta past the row's end or
// the last row is refused rather than clipped: such a file is broken, and a clipped picture would
// hide it. A stream without its end-of-bitmap is taken when it has reached the end of the last row
// (some writers leave the marker out); one that stops earlier is a cut file.
bool DecodeRle(const unsigned char* data, uint64_t length, bool four, int64_t width, int64_t height,
               uint8_t* out, std::string& problem) {
  const char* past = "its RLE data runs past the picture";
  const char* cut = "the file ends inside the pixel rows";
  uint64_t at = 0;
  int64_t x = 0, y = 0;  // y counts rows from the bottom
  while (length - at >= 2) {
    const uint32_t count = data[at], value = data[at + 1];
    at += 2;
    if (count > 0) {
      // An encoded run: count pixels of one index, or of RLE4's two alternating indices.
      if (y >= height || x + count > width) {
        problem = past;
        return false;
      }
      uint8_t* row = out + (height - 1 - y) * width + x;
      if (four) {
        for (uint32_t i = 0; i < count; ++i) row[i] = (i & 1) ? value & 15 : value >> 4;
      } else {
        std::memset(row, static_cast<int>(value), count);
      }
      x += count;
      continue;
    }
    if (value == 0) {  // end of line
      x = 0;
      if (y < height) ++y;
      continue;
    }
    if (value == 1) return true;  // end of bitmap
    if (value == 2) {             // delta: right and up
      if (length - at < 2) {
        problem = cut;
        return false;
      }
      x += data[at];
      y += data[at + 1];
      at += 2;
      if (x > width || y > height) {
        problem = past;
        return false;
      }
      continue;
    }
    // An absolute run of `value` indices, its bytes padded to a 16-bit boundary.
    const uint64_t bytes = four ? (value + 1) / 2 : value;
    if (length - at < bytes) {
      problem = cut;
      return false;
    }
    if (y >= height || x + value > width) {
      problem = past;
      return false;
    }
    uint8_t* row = out + (height - 1 - y) * width + x;
    const unsigned char* src = data + at;
    if (four) {
      for (uint32_t i = 0; i < value; ++i) row[i] = (i & 1) ? src[i >> 1] & 15 : src[i >> 1] >> 4;
    } else {
      std::memcpy(row, src, value);
    }
    x += value;
    at += bytes + (bytes & 1);
    if (at > length) at = length;
  }
  if (y >= height || (y == height - 1 && x == width)) return true;
  problem = cut;
  return false;
}

}  // namespace

bool ReadBmpImage(const std::string& bytes, SourceImage& image, std::string& problem) {
  image = SourceImage{};
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  const uint64_t size = bytes.size();
  Header header;
  if (!ReadHeader(data, size, header, problem) || !CheckKind(header, problem) ||
      !CheckSize(header, problem)) {
    return false;
  }
  if (header.pixelOffset < header.headersEnd) {
    problem = "its pixel data starts inside its headers";
    return false;
  }
  SourceImage read;
  read.width = static_cast<int>(header.width);
  read.height = static_cast<int>(header.height < 0 ? -header.height : header.height);
  read.indexed = header.bits <= 8;
  // The layout the editors read as it is, whose 255 they show transparent.
  read.backgroundAt255 =
      header.infoSize == kInfoHeaderSize && header.bits == 8 && header.compression == kRgb;
  const uint64_t pixels = uint64_t(read.width) * uint64_t(read.height);
  Channels channels;
  if (read.indexed ? !ReadPalette(data, size, header, read, problem)
                   : !MakeChannels(header, channels, problem)) {
    return false;
  }
  const std::string cut = "the file ends inside the pixel rows";
  if (header.pixelOffset > size) {
    problem = cut;
    return false;
  }
  const unsigned char* start = data + header.pixelOffset;
  const uint64_t available = size - header.pixelOffset;
  if (header.compression == kRle8 || header.compression == kRle4) {
    read.indices.resize(pixels);
    if (!DecodeRle(start, available, header.compression == kRle4, read.width, read.height,
                   read.indices.data(), problem)) {
      return false;
    }
    image = std::move(read);
    return true;
  }
  const uint64_t stride = (uint64_t(read.width) * header.bits + 31) / 32 * 4;
  if (available / stride < uint64_t(read.height)) {
    problem = cut;
    return false;
  }
  if (read.indexed) {
    read.indices.resize(pixels);
  } else {
    read.pixels.resize(pixels);
  }
  DecodeRows(start, stride, header, channels, read);
  image = std::move(read);
  return true;
}

}  // namespace celltool
