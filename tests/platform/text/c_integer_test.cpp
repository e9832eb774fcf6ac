/*
 * Runs text::ParseCInteger over a table of texts: leading blanks are skipped, digits after an
 * optional sign are read up to the first other character, and no digits give 0.
 */
#include "platform/text/c_integer.h"

#include <gtest/gtest.h>

#include <climits>
#include <string_view>

namespace {

// 2147483648, one above INT_MAX, gives INT_MAX and does not wrap.
TEST(CIntegerTest, ReadsAsAtoiDoesAndSaturates) {
  const struct {
    std::string_view text;
    int value;
  } cases[] = {
      {"42", 42},
      {"  \t\n-17xyz", -17},
      {"+8", 8},
      {"", 0},
      {"abc", 0},
      {"- 5", 0},
      {"12 34", 12},
      {"2147483647", INT_MAX},
      {"2147483648", INT_MAX},
      {"-2147483648", INT_MIN},
      {"-99999999999999999999", INT_MIN},
      {"00077", 77},
  };
  for (const auto& c : cases) EXPECT_EQ(text::ParseCInteger(c.text), c.value) << c.text;
}

}  // namespace
