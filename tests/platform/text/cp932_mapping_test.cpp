// The codec's complete mapping is glibc's: on systems without glibc (the Windows build) this
// is what ties the codec to it; cp932_iconv_test takes the digest from glibc itself.
#include "tests/platform/text/cp932_mapping.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ios>

#include "platform/text/cp932.h"

namespace {

TEST(Cp932Mapping, CodecGivesGlibcsMappingForEveryInput) {
  const uint64_t digest = cp932_mapping::Digest(text::DecodeCp932, text::EncodeCp932);
  EXPECT_EQ(digest, cp932_mapping::kGlibcDigest)
      << "the codec's digest is 0x" << std::hex << std::uppercase << digest;
}

}  // namespace
