#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <string_view>
#include <system_error>

#include "celleditor/c_real.h"

namespace celleditor {
namespace {

// A number read to its end that is too large or too small for a double: infinity when its
// exponent is not negative and it has a whole part, else zero (strtod's HUGE_VAL and 0).
double OutOfRange(std::string_view number, char exponentMark) {
  const size_t mark = number.find_first_of(exponentMark == 'e' ? "eE" : "pP");
  const bool negativeExponent =
      mark != std::string_view::npos && mark + 1 < number.size() && number[mark + 1] == '-';
  const std::string_view whole = number.substr(0, number.find_first_of(".eEpP"));
  const bool hasWhole = whole.find_first_not_of('0') != std::string_view::npos;
  return !negativeExponent && hasWhole ? std::numeric_limits<double>::infinity() : 0.0;
}

}  // namespace

// The C runtime's strtod on Windows reads no hexadecimal numbers, infinities or NaNs, so the
// reading follows strtod's grammar through std::from_chars (correctly rounded, as glibc's).
double StrtodInCLocale(const char* text) {
  const char* at = text;
  while (*at == ' ' || (*at >= '\t' && *at <= '\r')) ++at;
  bool negative = false;
  if (*at == '+' || *at == '-') negative = *at++ == '-';
  const char* end = at + std::strlen(at);
  double value = 0.0;
  const bool hex = at[0] == '0' && (at[1] == 'x' || at[1] == 'X');
  const char* from = hex ? at + 2 : at;
  const std::from_chars_result read =
      std::from_chars(from, end, value, hex ? std::chars_format::hex : std::chars_format::general);
  if (read.ec == std::errc::invalid_argument) {
    value = 0.0;  // nothing to read; "0x" alone reads as the 0 before it
  } else if (read.ec == std::errc::result_out_of_range) {
    value =
        OutOfRange(std::string_view(from, static_cast<size_t>(read.ptr - from)), hex ? 'p' : 'e');
  }
  return negative ? -value : value;
}

}  // namespace celleditor
