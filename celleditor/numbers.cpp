#include "celleditor/numbers.h"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cstdint>

#include "celldata/single_float.h"
#include "celleditor/c_real.h"
#include "platform/ui/ui.h"

namespace celleditor {

std::string NumberText(ui::Window* dialog, int id) {
  std::string text = ui::GetItemText(dialog, id);
  if (text.size() > kNumberTextBytes) text.resize(kNumberTextBytes);
  return text;
}

double ParseReal(std::string_view text) {
  const std::string terminated(text);  // strtod reads up to a NUL, never past the text
  return StrtodInCLocale(terminated.c_str());
}

float ToSingle(double value) { return single_float::Nearest(value); }

std::string FormatInt(int value) { return std::to_string(value); }

std::string FormatReal(double value) {
  constexpr int kDecimals = 6;  // as "%f" writes them
  // Room for the 309 integer digits of the largest double, sign, point and decimals.
  char buffer[DBL_MAX_10_EXP + 16];
  const std::to_chars_result result =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, kDecimals);
  if (result.ec != std::errc()) return {};
  return std::string(buffer, result.ptr);
}

}  // namespace celleditor
