// The codec against glibc's CP932 converter, used the way the codec used it through iconv
// before it had tables of its own: the same result for every input of cp932_mapping.h.
#include <gtest/gtest.h>
#include <iconv.h>

#include <cerrno>
#include <cstdint>
#include <ios>
#include <sstream>
#include <string>
#include <string_view>

#include "platform/text/cp932.h"
#include "tests/platform/text/cp932_mapping.h"

namespace {

namespace glibc {

constexpr char kReplacementUtf8[] = "\xEF\xBF\xBD";  // U+FFFD

// One iconv conversion descriptor, closed with its owner.
class Converter {
 public:
  // iconv_open reports failure by returning -1 cast to iconv_t, not null. Valid() tests for that
  // value, and the destructor must not close it.
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Converter() {
    if (Valid()) iconv_close(cd_);
  }
  // A copy would close the same descriptor a second time.
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  bool Valid() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

  // Converts as much of in as it can, appending to out and advancing in. Returns 0 when all
  // of in was converted, otherwise the errno that stopped it (EILSEQ, EINVAL); the
  // descriptor is back in its initial state either way.
  int Convert(std::string_view& in, std::string& out) {
    char buffer[1024];
    int result = 0;
    while (!in.empty()) {
      // iconv's signature wants a char** for the input, though it only moves the pointer and does
      // not write through it.
      char* source = const_cast<char*>(in.data());
      size_t sourceLeft = in.size();
      char* target = buffer;
      size_t targetLeft = sizeof buffer;
      size_t done = iconv(cd_, &source, &sourceLeft, &target, &targetLeft);
      // Output and input are brought up to date before the result is looked at. After an error,
      // out therefore holds all that was converted and in begins at the bytes that stopped it.
      out.append(buffer, static_cast<size_t>(target - buffer));
      in.remove_prefix(in.size() - sourceLeft);
      if (done != static_cast<size_t>(-1)) continue;
      // E2BIG only means that buffer is full. Its contents are already in out, so the loop goes on
      // with the rest.
      if (errno == E2BIG) continue;
      result = errno == 0 ? EILSEQ : errno;
      break;
    }
    // Puts the descriptor back into its initial state. It comes after errno was saved in result,
    // because this call may change errno.
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    return result;
  }

 private:
  iconv_t cd_;
};

// Opened on first use and shared by all later calls, which works because Convert resets the
// descriptor before it returns.
Converter& Decoder() {
  static Converter converter("UTF-8", "CP932");
  return converter;
}

Converter& Encoder() {
  static Converter converter("CP932", "UTF-8");
  return converter;
}

// 0x7F is the gap between the two ranges and is no trail byte.
bool IsTrailByte(unsigned char byte) {
  return (byte >= 0x40 && byte <= 0x7E) || (byte >= 0x80 && byte <= 0xFC);
}

// Returns the length of the well-formed sequence at the start of text, or 0 if there is none. In
// that case *bad is how many bytes to skip as one error: E3 81 41 gives 2, since 81 still fits and
// 41 does not. The text must not be empty.
size_t Utf8SequenceLength(std::string_view text, size_t* bad) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char first = byte(0);
  *bad = 1;
  if (first < 0x80) return 1;
  size_t length;
  // Bounds for the second byte only. They are narrowed after E0 and F0 to refuse overlong forms,
  // after ED to refuse surrogates and after F4 to refuse values above U+10FFFF.
  unsigned char low = 0x80, high = 0xBF;
  if (first >= 0xC2 && first <= 0xDF) {
    length = 2;
  } else if (first >= 0xE0 && first <= 0xEF) {
    length = 3;
    if (first == 0xE0) low = 0xA0;
    if (first == 0xED) high = 0x9F;
  } else if (first >= 0xF0 && first <= 0xF4) {
    length = 4;
    if (first == 0xF0) low = 0x90;
    if (first == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  for (size_t i = 1; i < length; ++i) {
    if (i >= text.size()) return 0;
    const unsigned char next = byte(i);
    const bool fits = i == 1 ? (next >= low && next <= high) : (next >= 0x80 && next <= 0xBF);
    if (!fits) return 0;
    *bad = i + 1;
  }
  return length;
}

std::string DecodeCp932(std::string_view bytes) {
  // Decoding ends at the first zero byte, as for a C string.
  const size_t end = bytes.find('\0');
  if (end != std::string_view::npos) bytes = bytes.substr(0, end);
  std::string out;
  Converter& decoder = Decoder();
  while (!bytes.empty()) {
    int error = decoder.Valid() ? decoder.Convert(bytes, out) : EILSEQ;
    if (error == 0) break;
    out += kReplacementUtf8;
    const unsigned char first = static_cast<unsigned char>(bytes[0]);
    // A lead byte with a valid trail byte is replaced as one character. Otherwise only the first
    // byte is dropped: in 82 0A the line feed survives and is decoded on its own.
    const bool pair = text::IsCp932LeadByte(first) && bytes.size() >= 2 &&
                      IsTrailByte(static_cast<unsigned char>(bytes[1]));
    bytes.remove_prefix(pair ? 2 : 1);
  }
  return out;
}

std::string EncodeCp932(std::string_view utf8, size_t maxBytes) {
  std::string out;
  Converter& encoder = Encoder();
  // The loop stops only once out is longer than maxBytes, so it may overshoot. The last resize
  // cuts it back.
  while (!utf8.empty() && out.size() <= maxBytes) {
    size_t run = 0, bad = 0;
    while (run < utf8.size()) {
      const size_t length = Utf8SequenceLength(utf8.substr(run), &bad);
      if (length == 0) break;
      run += length;
    }
    std::string_view wellFormed = utf8.substr(0, run);
    while (!wellFormed.empty() && out.size() <= maxBytes) {
      if (encoder.Valid() && encoder.Convert(wellFormed, out) == 0) break;
      // The character that cannot be encoded becomes one question mark and is skipped whole,
      // however many bytes it has in UTF-8.
      out += '?';
      size_t ignored;
      wellFormed.remove_prefix(Utf8SequenceLength(wellFormed, &ignored));
    }
    utf8.remove_prefix(run);
    // Malformed bytes are handled only when they come first. After a well-formed run, the next
    // pass finds run == 0 and writes one question mark for the bad bytes.
    if (!utf8.empty() && run == 0) {
      out += '?';
      utf8.remove_prefix(bad);
    } else if (!wellFormed.empty()) {
      // Characters are left in wellFormed only when the limit ended the inner loop, so nothing
      // further is needed.
      break;
    }
  }
  // The cut uses the codec's own Cp932PrefixLength, so this step is not an independent check of
  // it.
  out.resize(text::Cp932PrefixLength(out, maxBytes));
  return out;
}

}  // namespace glibc

std::string Hex(std::string_view bytes) {
  std::ostringstream out;
  out << std::hex;
  // Through unsigned char first, or bytes from 0x80 up could print as negative numbers in hex;
  // then to int, or they would print as characters.
  for (const char c : bytes) out << ' ' << static_cast<int>(static_cast<unsigned char>(c));
  return out.str();
}

// Both converters must exist, or every comparison below would compare replacements.
TEST(Cp932AgainstGlibc, GlibcHasCp932) {
  ASSERT_TRUE(glibc::Decoder().Valid());
  ASSERT_TRUE(glibc::Encoder().Valid());
  EXPECT_EQ(glibc::DecodeCp932("\x82\xA0"), "\xE3\x81\x82");
}

TEST(Cp932AgainstGlibc, DecodeOfEveryInput) {
  int differences = 0;
  cp932_mapping::ForEachDecodeInput([&](std::string_view bytes) {
    const std::string expected = glibc::DecodeCp932(bytes);
    const std::string decoded = text::DecodeCp932(bytes);
    if (decoded == expected) return;
    // All differences are counted but only the first 20 are printed, so a broken table does not
    // flood the log. The check at the end gives the total.
    if (++differences <= 20) {
      ADD_FAILURE() << "bytes" << Hex(bytes) << ": glibc" << Hex(expected) << ", codec"
                    << Hex(decoded);
    }
  });
  EXPECT_EQ(differences, 0);
}

TEST(Cp932AgainstGlibc, EncodeOfEveryInput) {
  int differences = 0;
  cp932_mapping::ForEachEncodeInput([&](std::string_view utf8, size_t maxBytes) {
    const std::string expected = glibc::EncodeCp932(utf8, maxBytes);
    const std::string encoded = text::EncodeCp932(utf8, maxBytes);
    if (encoded == expected) return;
    if (++differences <= 20) {
      ADD_FAILURE() << "UTF-8" << Hex(utf8) << " limit " << maxBytes << ": glibc" << Hex(expected)
                    << ", codec" << Hex(encoded);
    }
  });
  EXPECT_EQ(differences, 0);
}

// The digest that cp932_mapping_test checks the codec against where there is no glibc.
TEST(Cp932AgainstGlibc, CheckedInDigestIsGlibcs) {
  // Digest gets the glibc functions in place of the codec's. If the constant does not match, the
  // message prints the value computed here.
  const uint64_t digest = cp932_mapping::Digest(glibc::DecodeCp932, glibc::EncodeCp932);
  EXPECT_EQ(digest, cp932_mapping::kGlibcDigest)
      << "glibc's digest is 0x" << std::hex << std::uppercase << digest;
}

}  // namespace
