// The tests' PNG reader without libpng (Windows): chunks checked by length and CRC, the
// pixels inflated by zlib and unfiltered here. 8-bit, non-interlaced grey, grey + alpha,
// RGB, RGBA and palette pictures. Alpha is composited onto black: clear and opaque pixels
// read as libpng reads them; partly clear ones are mixed straight, where libpng mixes in
// linear light, and may differ by a few levels.
#include <zlib.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string_view>

#include "tests/support/png_file.h"

namespace {

// libpng's format flags, for the layout a file has.
constexpr uint32_t kFlagAlpha = 1, kFlagColour = 2, kFlagColourMap = 8;
constexpr uint32_t kMaxSide = 1u << 24;
constexpr uint64_t kMaxPixels = uint64_t{1} << 28;

uint32_t Big32(const unsigned char* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

// The file's header, palette and pixel stream, as its chunks gave them.
struct Chunks {
  uint32_t width = 0, height = 0;
  int colourType = -1;
  std::string palette;       // RGB triples
  std::string transparency;  // tRNS: palette alphas (other kinds of tRNS are not read)
  bool hasTransparency = false;
  std::string stream;  // the IDAT chunks joined
};

bool ReadChunks(std::string_view file, Chunks& out) {
  static constexpr std::string_view kSignature("\x89PNG\r\n\x1A\n", 8);
  if (file.substr(0, 8) != kSignature) return false;
  size_t at = 8;
  bool first = true;
  for (;;) {
    if (file.size() - at < 12) return false;
    const auto* p = reinterpret_cast<const unsigned char*>(file.data() + at);
    const uint32_t length = Big32(p);
    if (length > 0x7FFFFFFFu || file.size() - at - 12 < length) return false;
    const std::string_view type = file.substr(at + 4, 4);
    const std::string_view data = file.substr(at + 8, length);
    const uLong crc = crc32(0, p + 4, static_cast<uInt>(length + 4));
    if (Big32(p + 8 + length) != static_cast<uint32_t>(crc)) return false;
    at += 12 + size_t{length};
    if (first != (type == "IHDR")) return false;
    first = false;
    const auto* d = reinterpret_cast<const unsigned char*>(data.data());
    if (type == "IHDR") {
      if (length != 13) return false;
      out.width = Big32(d);
      out.height = Big32(d + 4);
      out.colourType = d[9];
      const bool known = out.colourType == 0 || out.colourType == 2 || out.colourType == 3 ||
                         out.colourType == 4 || out.colourType == 6;
      // 8 bits a sample, deflate, filter method 0, no interlace: what the tests write.
      if (d[8] != 8 || !known || d[10] != 0 || d[11] != 0 || d[12] != 0) return false;
      if (out.width == 0 || out.height == 0 || out.width > kMaxSide || out.height > kMaxSide ||
          uint64_t{out.width} * out.height > kMaxPixels)
        return false;
    } else if (type == "PLTE") {
      if (length == 0 || length % 3 != 0 || length > 3 * 256) return false;
      out.palette = data;
    } else if (type == "tRNS") {
      out.hasTransparency = true;
      if (out.colourType == 3) out.transparency = data;
    } else if (type == "IDAT") {
      out.stream += data;
    } else if (type == "IEND") {
      return true;
    } else if ((type[0] & 0x20) == 0) {
      return false;  // a critical chunk this reader does not know
    }
  }
}

// Inflates exactly size bytes, the whole stream and nothing after it.
bool Inflate(const std::string& stream, std::string& raw, size_t size) {
  z_stream z{};
  if (inflateInit(&z) != Z_OK) return false;
  raw.assign(size, '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(stream.data()));
  z.next_out = reinterpret_cast<Bytef*>(raw.data());
  size_t inLeft = stream.size(), outLeft = size;
  int status = Z_OK;
  while (status == Z_OK) {
    const uInt in = static_cast<uInt>(std::min<size_t>(inLeft, 1u << 30));
    const uInt out = static_cast<uInt>(std::min<size_t>(outLeft, 1u << 30));
    z.avail_in = in;
    z.avail_out = out;
    status = inflate(&z, Z_NO_FLUSH);
    inLeft -= in - z.avail_in;
    outLeft -= out - z.avail_out;
    if (status == Z_OK && z.avail_out == out && z.avail_in == in) status = Z_BUF_ERROR;
  }
  // One more byte of room tells a stream that holds more than the picture.
  const bool whole = status == Z_STREAM_END && outLeft == 0;
  inflateEnd(&z);
  return whole;
}

uint8_t Paeth(int a, int b, int c) {
  const int p = a + b - c;
  const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  if (pa <= pb && pa <= pc) return static_cast<uint8_t>(a);
  return static_cast<uint8_t>(pb <= pc ? b : c);
}

// Undoes each row's filter in place; rows are 1 + rowBytes long, the filter byte first.
bool Unfilter(std::string& raw, size_t rowBytes, size_t height, size_t pixelBytes) {
  auto* data = reinterpret_cast<uint8_t*>(raw.data());
  for (size_t y = 0; y < height; ++y) {
    uint8_t* row = data + y * (rowBytes + 1);
    const uint8_t filter = row[0];
    ++row;
    const uint8_t* up = y > 0 ? row - (rowBytes + 1) : nullptr;
    for (size_t i = 0; i < rowBytes; ++i) {
      const int a = i >= pixelBytes ? row[i - pixelBytes] : 0;
      const int b = up != nullptr ? up[i] : 0;
      const int c = up != nullptr && i >= pixelBytes ? up[i - pixelBytes] : 0;
      switch (filter) {
        case 0:
          break;
        case 1:
          row[i] = static_cast<uint8_t>(row[i] + a);
          break;
        case 2:
          row[i] = static_cast<uint8_t>(row[i] + b);
          break;
        case 3:
          row[i] = static_cast<uint8_t>(row[i] + (a + b) / 2);
          break;
        case 4:
          row[i] = static_cast<uint8_t>(row[i] + Paeth(a, b, c));
          break;
        default:
          return false;
      }
    }
  }
  return true;
}

uint8_t OnBlack(uint8_t value, uint8_t alpha) {
  return static_cast<uint8_t>((value * alpha + 127) / 255);
}

std::string ReadWhole(const std::string& path) {
  std::ifstream in(std::filesystem::path(std::u8string(path.begin(), path.end())),
                   std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

uint32_t PngPicture::At(int x, int y) const {
  const uint8_t* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
  return (uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | p[2];
}

PngPicture ReadPng(const std::string& path) {
  PngPicture result;
  Chunks chunks;
  if (!ReadChunks(ReadWhole(path), chunks)) return result;
  const int type = chunks.colourType;
  if (type == 3 && chunks.palette.empty()) return result;
  const size_t channels = type == 0 || type == 3 ? 1 : type == 4 ? 2 : type == 2 ? 3 : 4;
  const size_t width = chunks.width, height = chunks.height;
  const size_t rowBytes = width * channels;
  std::string raw;
  if (!Inflate(chunks.stream, raw, (rowBytes + 1) * height)) return result;
  if (!Unfilter(raw, rowBytes, height, channels)) return result;

  result.format = ((type & 2) != 0 ? kFlagColour : 0) |
                  ((type & 4) != 0 || chunks.hasTransparency ? kFlagAlpha : 0) |
                  (type == 3 ? kFlagColourMap : 0);
  result.width = static_cast<int>(width);
  result.height = static_cast<int>(height);
  result.rgb.resize(width * height * 3);
  const size_t entries = chunks.palette.size() / 3;
  for (size_t y = 0; y < height; ++y) {
    const auto* row = reinterpret_cast<const uint8_t*>(raw.data()) + y * (rowBytes + 1) + 1;
    uint8_t* out = result.rgb.data() + y * width * 3;
    for (size_t x = 0; x < width; ++x, out += 3) {
      const uint8_t* p = row + x * channels;
      uint8_t r = 0, g = 0, b = 0, alpha = 255;
      if (type == 0 || type == 4) {
        r = g = b = p[0];
        if (type == 4) alpha = p[1];
      } else if (type == 3) {
        if (p[0] >= entries) return PngPicture{};
        const auto* entry = reinterpret_cast<const uint8_t*>(chunks.palette.data()) + p[0] * 3;
        r = entry[0];
        g = entry[1];
        b = entry[2];
        if (p[0] < chunks.transparency.size())
          alpha = static_cast<uint8_t>(chunks.transparency[p[0]]);
      } else {
        r = p[0];
        g = p[1];
        b = p[2];
        if (type == 6) alpha = p[3];
      }
      out[0] = OnBlack(r, alpha);
      out[1] = OnBlack(g, alpha);
      out[2] = OnBlack(b, alpha);
    }
  }
  result.ok = true;
  return result;
}
