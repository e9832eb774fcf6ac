// The inputs that pin down the whole code page 932 codec, and a digest of what a codec gives
// for them, so that a system without glibc can check the codec against glibc's mapping.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace cp932_mapping {

// Every text of one and two bytes, and random longer ones.
void ForEachDecodeInput(const std::function<void(std::string_view bytes)>& visit);

// Every Unicode scalar value, every text of one and two bytes, every text of three and four
// bytes made of the bytes at the edges of UTF-8's ranges, and random texts of characters and
// broken sequences with every limit that cuts them.
void ForEachEncodeInput(const std::function<void(std::string_view utf8, size_t maxBytes)>& visit);

using DecodeFunction = std::string (*)(std::string_view);
using EncodeFunction = std::string (*)(std::string_view, size_t);

// FNV-1a over every input above with its result.
uint64_t Digest(DecodeFunction decode, EncodeFunction encode);

// The digest of glibc's CP932 converter (as the codec used it through iconv), taken on
// Linux by cp932_iconv_test.
inline constexpr uint64_t kGlibcDigest = 0x824DB63896F9F8A4;

}  // namespace cp932_mapping
