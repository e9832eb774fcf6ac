#include "platform/png/png_encoder.h"

#include <memory>
#include <string_view>
#include <vector>

namespace png {
namespace {

void PutBig32(std::string& out, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>(value >> shift);
}

// One chunk: length, type, data, and the CRC of type and data.
void Chunk(std::string& out, std::string_view type, std::string_view data) {
  PutBig32(out, static_cast<uint32_t>(data.size()));
  const size_t start = out.size();
  out += type;
  out += data;
  PutBig32(out, Crc32(0, out.data() + start, out.size() - start));
}

}  // namespace

std::string Encode(int width, int height, const EncodeOptions& options, const RowSource& source) {
  if (width <= 0 || height <= 0 || width > (1 << 24) || height > (1 << 24)) return {};
  const size_t channels = options.alpha ? 4 : 3;
  const size_t rowBytes = 1 + static_cast<size_t>(width) * channels;  // filter byte 0: none
  // Left uninitialised: every byte is written, and a sheet's buffers are large.
  const size_t rawSize = rowBytes * static_cast<size_t>(height);
  const auto raw = std::make_unique_for_overwrite<char[]>(rawSize);
  std::vector<uint32_t> pixels(static_cast<size_t>(width));
  for (int y = 0; y < height; ++y) {
    source(y, pixels.data());
    char* row = raw.get() + static_cast<size_t>(y) * rowBytes;
    *row++ = 0;
    for (const uint32_t p : pixels) {
      row[0] = static_cast<char>(p >> 16);
      row[1] = static_cast<char>(p >> 8);
      row[2] = static_cast<char>(p);
      if (options.alpha) row[3] = static_cast<char>(p >> 24);
      row += channels;
    }
  }
  const ZlibStream compressed = ZlibCompress(raw.get(), rawSize, options.compression);
  if (compressed.size == 0) return {};

  std::string out = "\x89PNG\r\n\x1A\n";
  out.reserve(compressed.size + compressed.size / 1000 + 256);
  std::string header;
  PutBig32(header, static_cast<uint32_t>(width));
  PutBig32(header, static_cast<uint32_t>(height));
  header += '\x08';                           // bits a channel
  header += options.alpha ? '\x06' : '\x02';  // RGBA or RGB
  header += std::string(3, '\0');             // deflate, adaptive filtering, no interlace
  Chunk(out, "IHDR", header);
  if (options.offset) {
    std::string offset;
    PutBig32(offset, static_cast<uint32_t>(options.offset->first));
    PutBig32(offset, static_cast<uint32_t>(options.offset->second));
    offset += '\0';  // pixels
    Chunk(out, "oFFs", offset);
  }
  // IDAT chunks of at most 1 MiB, as readers expect of large pictures.
  constexpr size_t kChunk = size_t{1} << 20;
  const std::string_view stream(compressed.bytes.get(), compressed.size);
  for (size_t at = 0; at < stream.size(); at += kChunk)
    Chunk(out, "IDAT", stream.substr(at, kChunk));
  Chunk(out, "IEND", {});
  return out;
}

}  // namespace png
