// Compression through zlib, at the levels of the libdeflate build (1 fast, 9 best): the same
// pixels, though not the same compressed bytes.
#include <zlib.h>

#include <algorithm>
#include <limits>

#include "platform/png/deflate.h"

namespace png {

ZlibStream ZlibCompress(const char* data, size_t size, Compression compression) {
  ZlibStream stream;
  // zlib counts in uLong, 32 bits on Windows; compressBound must not wrap either.
  if (size > std::numeric_limits<uLong>::max() / 2) return stream;
  uLongf length = compressBound(static_cast<uLong>(size));
  stream.bytes = std::make_unique_for_overwrite<char[]>(length);
  const int level = compression == Compression::Fast ? 1 : 9;
  if (compress2(reinterpret_cast<Bytef*>(stream.bytes.get()), &length,
                reinterpret_cast<const Bytef*>(data), static_cast<uLong>(size), level) != Z_OK) {
    stream.bytes.reset();
    return stream;
  }
  stream.size = length;
  return stream;
}

uint32_t Crc32(uint32_t crc, const char* data, size_t size) {
  uLong value = crc;
  while (size > 0) {
    const uInt piece = static_cast<uInt>(std::min<size_t>(size, uInt{1} << 30));
    value = crc32(value, reinterpret_cast<const Bytef*>(data), piece);
    data += piece;
    size -= piece;
  }
  return static_cast<uint32_t>(value);
}

}  // namespace png
