#include "platform/png/png_encoder.h"

#include <cstring>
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

// The file around compressed rows: signature, IHDR, the chunks that go before the pixels,
// IDAT chunks of at most 1 MiB (as readers expect of large pictures), IEND.
std::string Assemble(int width, int height, char colourType, const std::string& beforePixels,
                     const ZlibStream& compressed) {
  std::string out = "\x89PNG\r\n\x1A\n";
  out.reserve(compressed.size + compressed.size / 1000 + beforePixels.size() + 256);
  std::string header;
  PutBig32(header, static_cast<uint32_t>(width));
  PutBig32(header, static_cast<uint32_t>(height));
  header += '\x08';  // bits a channel (or an index)
  header += colourType;
  header += std::string(3, '\0');  // deflate, adaptive filtering, no interlace
  Chunk(out, "IHDR", header);
  out += beforePixels;
  constexpr size_t kChunk = size_t{1} << 20;
  const std::string_view stream(compressed.bytes.get(), compressed.size);
  for (size_t at = 0; at < stream.size(); at += kChunk)
    Chunk(out, "IDAT", stream.substr(at, kChunk));
  Chunk(out, "IEND", {});
  return out;
}

bool SidesFit(int width, int height) {
  return width > 0 && height > 0 && width <= (1 << 24) && height <= (1 << 24);
}

}  // namespace

std::string Encode(int width, int height, const EncodeOptions& options, const RowSource& source) {
  if (!SidesFit(width, height)) return {};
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
  std::string offset;
  if (options.offset) {
    std::string data;
    PutBig32(data, static_cast<uint32_t>(options.offset->first));
    PutBig32(data, static_cast<uint32_t>(options.offset->second));
    data += '\0';  // pixels
    Chunk(offset, "oFFs", data);
  }
  return Assemble(width, height, options.alpha ? '\x06' : '\x02', offset, compressed);
}

std::string EncodeIndexed(int width, int height, const IndexedPalette& palette,
                          const uint8_t* indices, Compression compression) {
  if (!SidesFit(width, height) || palette.entries.empty() || palette.entries.size() > 256)
    return {};
  const size_t rowBytes = 1 + static_cast<size_t>(width);
  const size_t rawSize = rowBytes * static_cast<size_t>(height);
  const auto raw = std::make_unique_for_overwrite<char[]>(rawSize);
  for (size_t y = 0; y < static_cast<size_t>(height); ++y) {
    char* row = raw.get() + y * rowBytes;
    row[0] = 0;
    std::memcpy(row + 1, indices + y * static_cast<size_t>(width), rowBytes - 1);
  }
  const ZlibStream compressed = ZlibCompress(raw.get(), rawSize, compression);
  if (compressed.size == 0) return {};
  std::string colours, alphas;
  for (const uint32_t entry : palette.entries) {
    colours += static_cast<char>(entry >> 16);
    colours += static_cast<char>(entry >> 8);
    colours += static_cast<char>(entry);
    alphas += static_cast<char>(entry >> 24);
  }
  // tRNS ends at the last entry that is not opaque; the entries after it are opaque.
  while (!alphas.empty() && alphas.back() == '\xFF') alphas.pop_back();
  std::string chunks;
  Chunk(chunks, "PLTE", colours);
  if (!alphas.empty()) Chunk(chunks, "tRNS", alphas);
  return Assemble(width, height, '\x03', chunks, compressed);
}

}  // namespace png
