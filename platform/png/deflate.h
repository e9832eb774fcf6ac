// The compression under the PNG encoder, one implementation a system: libdeflate where it is
// installed (fast on the large sheets celltool writes), zlib elsewhere.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace png {

enum class Compression { Fast, Best };

// A zlib stream (RFC 1950) in a buffer of its own; empty (size 0) when it could not be made.
struct ZlibStream {
  std::unique_ptr<char[]> bytes;
  size_t size = 0;
};

ZlibStream ZlibCompress(const char* data, size_t size, Compression compression);

// The CRC-32 of PNG chunks (and of zlib's gzip), continued from crc over size bytes.
uint32_t Crc32(uint32_t crc, const char* data, size_t size);

}  // namespace png
