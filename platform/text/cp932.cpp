#include "platform/text/cp932.h"

#include <iconv.h>

#include <cerrno>
#include <cstdint>

namespace text {
namespace {

constexpr char kReplacementUtf8[] = "\xEF\xBF\xBD";  // U+FFFD

// One iconv conversion descriptor, closed with its owner.
class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Converter() {
    if (Valid()) iconv_close(cd_);
  }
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
      char* source = const_cast<char*>(in.data());
      size_t sourceLeft = in.size();
      char* target = buffer;
      size_t targetLeft = sizeof buffer;
      size_t done = iconv(cd_, &source, &sourceLeft, &target, &targetLeft);
      out.append(buffer, static_cast<size_t>(target - buffer));
      in.remove_prefix(in.size() - sourceLeft);
      if (done != static_cast<size_t>(-1)) continue;
      if (errno == E2BIG) continue;
      result = errno == 0 ? EILSEQ : errno;
      break;
    }
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    return result;
  }

 private:
  iconv_t cd_;
};

// The converters live as long as the thread; each call resets them to the initial state.
Converter& Decoder() {
  thread_local Converter converter("UTF-8", "CP932");
  return converter;
}

Converter& Encoder() {
  thread_local Converter converter("CP932", "UTF-8");
  return converter;
}

bool IsTrailByte(unsigned char byte) {
  return (byte >= 0x40 && byte <= 0x7E) || (byte >= 0x80 && byte <= 0xFC);
}

// The length of the well-formed UTF-8 sequence at the start of text, or 0 when it is not
// well formed. *bad receives the length of its maximal ill-formed subpart then (at least 1),
// the unit that is replaced by one '?'.
size_t Utf8SequenceLength(std::string_view text, size_t* bad) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char first = byte(0);
  *bad = 1;
  if (first < 0x80) return 1;
  size_t length;
  unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
  if (first >= 0xC2 && first <= 0xDF) {
    length = 2;
  } else if (first >= 0xE0 && first <= 0xEF) {
    length = 3;
    if (first == 0xE0) low = 0xA0;   // no overlong forms
    if (first == 0xED) high = 0x9F;  // no surrogates
  } else if (first >= 0xF0 && first <= 0xF4) {
    length = 4;
    if (first == 0xF0) low = 0x90;
    if (first == 0xF4) high = 0x8F;  // nothing past U+10FFFF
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

}  // namespace

bool IsCp932LeadByte(unsigned char byte) {
  return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

size_t Cp932PrefixLength(std::string_view bytes, size_t maxBytes) {
  size_t length = 0;
  while (length < bytes.size()) {
    // A lead byte takes the next byte with it; a lead byte with nothing after it is an
    // unfinished character and is left out.
    const size_t unit = IsCp932LeadByte(static_cast<unsigned char>(bytes[length])) ? 2 : 1;
    if (length + unit > bytes.size() || length + unit > maxBytes) break;
    length += unit;
  }
  return length;
}

std::string DecodeCp932(std::string_view bytes) {
  const size_t end = bytes.find('\0');
  if (end != std::string_view::npos) bytes = bytes.substr(0, end);

  std::string out;
  out.reserve(bytes.size() * 3 / 2);
  Converter& decoder = Decoder();
  while (!bytes.empty()) {
    int error = decoder.Valid() ? decoder.Convert(bytes, out) : EILSEQ;
    if (error == 0) break;
    // Stopped at a byte that is no character: a lead byte with a byte that can follow it is
    // one unknown character, anything else one unknown byte.
    out += kReplacementUtf8;
    const unsigned char first = static_cast<unsigned char>(bytes[0]);
    const bool pair = IsCp932LeadByte(first) && bytes.size() >= 2 &&
                      IsTrailByte(static_cast<unsigned char>(bytes[1]));
    bytes.remove_prefix(pair ? 2 : 1);
  }
  return out;
}

std::string EncodeCp932(std::string_view utf8, size_t maxBytes) {
  std::string out;
  Converter& encoder = Encoder();
  while (!utf8.empty() && out.size() <= maxBytes) {
    // The run of well-formed UTF-8 goes to iconv in one piece.
    size_t run = 0, bad = 0;
    while (run < utf8.size()) {
      const size_t length = Utf8SequenceLength(utf8.substr(run), &bad);
      if (length == 0) break;
      run += length;
    }
    std::string_view wellFormed = utf8.substr(0, run);
    while (!wellFormed.empty() && out.size() <= maxBytes) {
      if (encoder.Valid() && encoder.Convert(wellFormed, out) == 0) break;
      // A character without a code page 932 form.
      out += '?';
      size_t ignored;
      wellFormed.remove_prefix(Utf8SequenceLength(wellFormed, &ignored));
    }
    utf8.remove_prefix(run);
    if (!utf8.empty() && run == 0) {
      out += '?';
      utf8.remove_prefix(bad);
    } else if (!wellFormed.empty()) {
      break;  // already longer than maxBytes
    }
  }
  out.resize(Cp932PrefixLength(out, maxBytes));
  return out;
}

}  // namespace text
