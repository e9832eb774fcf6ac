// Compression through libdeflate, at the levels celltool has always used (1 fast, 9 best), so
// that its pictures stay byte for byte what they were.
#include "platform/png/deflate.h"

#include <libdeflate.h>

namespace png {
namespace {

struct CompressorFree {
  void operator()(libdeflate_compressor* c) const { libdeflate_free_compressor(c); }
};

}  // namespace

ZlibStream ZlibCompress(const char* data, size_t size, Compression compression) {
  ZlibStream stream;
  const std::unique_ptr<libdeflate_compressor, CompressorFree> compressor(
      libdeflate_alloc_compressor(compression == Compression::Fast ? 1 : 9));
  if (!compressor) return stream;
  const size_t bound = libdeflate_zlib_compress_bound(compressor.get(), size);
  stream.bytes = std::make_unique_for_overwrite<char[]>(bound);
  stream.size = libdeflate_zlib_compress(compressor.get(), data, size, stream.bytes.get(), bound);
  if (stream.size == 0) stream.bytes.reset();
  return stream;
}

uint32_t Crc32(uint32_t crc, const char* data, size_t size) {
  return libdeflate_crc32(crc, data, size);
}

}  // namespace png
