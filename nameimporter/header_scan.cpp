#include "nameimporter/header_scan.h"

#include <cstring>
#include <string_view>

#include "platform/text/cp932.h"

namespace nameimporter {

namespace {

// Anything this far beyond the table is as good as infinitely far.
constexpr int64_t kNumberLimit = int64_t{1} << 40;

// White space of the C locale.
bool IsSpace(int c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool IsDigit(int c) { return c >= '0' && c <= '9'; }

// A white-space directive: any amount of white space, none included.
void SkipSpace(std::FILE* file) {
  int c;
  while ((c = std::getc(file)) != EOF && IsSpace(c)) {
  }
  if (c != EOF) std::ungetc(c, file);
}

// Ordinary characters of the format must stand in the input one by one.
bool MatchLiteral(std::FILE* file, std::string_view literal) {
  for (const char want : literal) {
    const int c = std::getc(file);
    if (c == EOF) return false;
    if (c != static_cast<unsigned char>(want)) {
      std::ungetc(c, file);
      return false;
    }
  }
  return true;
}

// %s: leading white space skipped, then one or more bytes that are not white space.
bool ScanName(std::FILE* file, HeaderDefinition& definition) {
  SkipSpace(file);
  definition.name.clear();
  definition.nameLength = 0;
  int c;
  while ((c = std::getc(file)) != EOF && !IsSpace(c)) {
    if (definition.name.size() < kCellNameBytes) definition.name.push_back(static_cast<char>(c));
    ++definition.nameLength;
  }
  if (c != EOF) std::ungetc(c, file);
  return definition.nameLength > 0;
}

// %d: leading white space skipped, an optional sign, one or more decimal digits.
bool ScanNumber(std::FILE* file, int64_t& number) {
  SkipSpace(file);
  int c = std::getc(file);
  bool negative = false;
  if (c == '+' || c == '-') {
    negative = c == '-';
    c = std::getc(file);
  }
  if (!IsDigit(c)) {
    if (c != EOF) std::ungetc(c, file);
    return false;
  }
  int64_t value = 0;
  for (; IsDigit(c); c = std::getc(file)) {
    if (value < kNumberLimit) value = value * 10 + (c - '0');
  }
  if (c != EOF) std::ungetc(c, file);
  number = negative ? -value : value;
  return true;
}

}  // namespace

bool ScanDefinition(std::FILE* file, HeaderDefinition& definition) {
  if (!MatchLiteral(file, "#define")) return false;
  SkipSpace(file);
  if (!MatchLiteral(file, "CELL_")) return false;
  if (!ScanName(file, definition)) return false;
  SkipSpace(file);
  if (!ScanNumber(file, definition.number)) return false;
  SkipSpace(file);
  return true;
}

void StoreName(const HeaderDefinition& definition, CellName& slot) {
  std::string_view name = definition.name;
  size_t length = definition.nameLength;
  const size_t end = name.find('\0');
  if (end != std::string_view::npos) {
    name = name.substr(0, end);
    length = end;
  }
  if (length >= kCellNameBytes) length = text::Cp932PrefixLength(name, kCellNameBytes - 1);
  std::memset(slot.text, 0, sizeof slot.text);
  std::memcpy(slot.text, name.data(), length);
}

int ScanDefinitions(std::FILE* file, CellNameTable& names) {
  int count = 0;
  int64_t last = -1;
  HeaderDefinition definition;
  while (ScanDefinition(file, definition)) {
    if (definition.number == last) break;
    if (definition.number < 0 || definition.number >= kTableEntries) continue;
    StoreName(definition, names[static_cast<size_t>(definition.number)]);
    ++count;
    last = definition.number;
  }
  return count;
}

}  // namespace nameimporter
