#include "tools/celltool/cell_names.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <tuple>
#include <utility>

#include "platform/text/cp932.h"
#include "tools/celltool/celltool.h"
#include "tools/celltool/number_list.h"

namespace celltool {
namespace {

constexpr std::string_view kHeaderPrefix = "CELL_";
constexpr size_t kMaxNearest = 5;
// A stored name is at most 64 bytes, so a longer word is compared with none of them.
constexpr size_t kMaxCompared = 128;

bool AllDigits(std::string_view text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The word without CELL_ in front, when it has it.
std::optional<std::string_view> Bare(std::string_view text) {
  if (text.size() <= kHeaderPrefix.size() || text.substr(0, kHeaderPrefix.size()) != kHeaderPrefix)
    return std::nullopt;
  return text.substr(kHeaderPrefix.size());
}

std::vector<int> CellsNamed(const std::vector<std::string>& names, std::string_view text) {
  const std::optional<std::string_view> bare = Bare(text);
  std::vector<int> cells;
  for (size_t i = 0; i < names.size(); ++i) {
    if (names[i].empty()) continue;
    if (names[i] == text || (bare && names[i] == *bare)) cells.push_back(static_cast<int>(i));
  }
  return cells;
}

// Whether the word stands for at least one cell: digits, or some cell's name.
bool Stands(const std::vector<std::string>& names, std::string_view text) {
  return AllDigits(text) || !CellsNamed(names, text).empty();
}

// UTF-8 as code points, so that one wrong Japanese character is one edit; a byte that starts
// no well-formed sequence counts alone.
std::vector<uint32_t> CodePoints(std::string_view text) {
  std::vector<uint32_t> out;
  for (size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const size_t length = lead < 0x80    ? 1
                          : lead >= 0xF0 ? 4
                          : lead >= 0xE0 ? 3
                          : lead >= 0xC0 ? 2
                                         : 1;
    bool whole = i + length <= text.size();
    for (size_t k = 1; whole && k < length; ++k)
      whole = (static_cast<unsigned char>(text[i + k]) & 0xC0) == 0x80;
    const size_t take = whole ? length : 1;
    uint32_t point = 0;
    for (size_t k = 0; k < take; ++k) point = point << 8 | static_cast<unsigned char>(text[i + k]);
    out.push_back(point);
    i += take;
  }
  return out;
}

size_t EditDistance(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
  std::vector<size_t> row(b.size() + 1), next(b.size() + 1);
  for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (size_t i = 0; i < a.size(); ++i) {
    next[0] = i + 1;
    for (size_t j = 0; j < b.size(); ++j)
      next[j + 1] = std::min({row[j + 1] + 1, next[j] + 1, row[j] + (a[i] == b[j] ? 0 : 1)});
    row.swap(next);
  }
  return row[b.size()];
}

size_t CommonPrefix(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
  size_t n = 0;
  while (n < a.size() && n < b.size() && a[n] == b[n]) ++n;
  return n;
}

// Up to five names close to the word: by edit distance, then by the longer shared start.
// Names the word begins are taken however far they are; others only within half their length.
// CELL_ in front of the word or a name takes no part.
std::vector<std::string> Nearest(const std::vector<std::string>& names, std::string_view text) {
  if (text.size() > kMaxCompared) return {};
  const std::vector<uint32_t> word = CodePoints(Bare(text).value_or(text));
  std::vector<std::tuple<size_t, size_t, size_t>> ranked;  // distance, -shared start, cell
  for (size_t i = 0; i < names.size(); ++i) {
    if (names[i].empty()) continue;
    const std::vector<uint32_t> name = CodePoints(Bare(names[i]).value_or(names[i]));
    const size_t distance = EditDistance(word, name);
    const size_t shared = CommonPrefix(word, name);
    const size_t longer = std::max(word.size(), name.size());
    if (shared != word.size() && distance > std::max<size_t>(1, longer / 2)) continue;
    ranked.emplace_back(distance, SIZE_MAX - shared, i);
  }
  std::sort(ranked.begin(), ranked.end());
  std::vector<std::string> nearest;
  for (const auto& [distance, shared, cell] : ranked) {
    if (nearest.size() == kMaxNearest) break;
    if (std::find(nearest.begin(), nearest.end(), names[cell]) == nearest.end())
      nearest.push_back(names[cell]);
  }
  return nearest;
}

}  // namespace

std::string DecodedCellName(const CellName& name) {
  return text::DecodeCp932(std::string_view(name.text, sizeof name.text));
}

std::vector<std::string> DecodedCellNames(const CellNameTable& names) {
  std::vector<std::string> out;
  out.reserve(names.size());
  for (const CellName& name : names) out.push_back(DecodedCellName(name));
  return out;
}

bool ResolveCell(const std::vector<std::string>& names, std::string_view text, int& cell,
                 std::string& error) {
  if (text.empty()) {
    error = "an empty word names no cell";
    return false;
  }
  if (AllDigits(text)) {
    int number = 0;
    if (!ParseInt(text, 0, kTableEntries - 1, number)) {
      error = "cell " + std::string(text) + " is outside 0.." + std::to_string(kTableEntries - 1);
      return false;
    }
    cell = number;
    return true;
  }
  const std::vector<int> cells = CellsNamed(names, text);
  if (cells.size() == 1) {
    cell = cells[0];
    return true;
  }
  if (cells.size() > 1) {
    error = std::string(text) + " names " + CellList(cells) + "; use a number";
    return false;
  }
  error = "no cell named " + std::string(text);
  const std::vector<std::string> nearest = Nearest(names, text);
  for (size_t i = 0; i < nearest.size(); ++i) error += (i == 0 ? "; nearest: " : ", ") + nearest[i];
  return false;
}

bool ResolveCellRange(const std::vector<std::string>& names, std::string_view text, int& first,
                      int& last, std::string& error) {
  std::string_view from = text, to = text;
  const size_t firstDash = text.find('-');
  const bool numbers = firstDash != std::string_view::npos &&
                       AllDigits(text.substr(0, firstDash)) &&
                       AllDigits(text.substr(firstDash + 1));
  if (numbers) {
    from = text.substr(0, firstDash);
    to = text.substr(firstDash + 1);
  } else if (firstDash != std::string_view::npos && CellsNamed(names, text).empty()) {
    // The splits whose two sides both stand for cells; there must be exactly one.
    std::vector<size_t> splits;
    for (size_t dash = firstDash; dash != std::string_view::npos; dash = text.find('-', dash + 1)) {
      if (Stands(names, text.substr(0, dash)) && Stands(names, text.substr(dash + 1)))
        splits.push_back(dash);
    }
    if (splits.size() > 1) {
      error = std::string(text) + " splits into a range at more than one '-'; use numbers";
      return false;
    }
    if (splits.size() == 1) {
      from = text.substr(0, splits[0]);
      to = text.substr(splits[0] + 1);
    } else {
      // Name the side that does not resolve when the other one does.
      for (size_t dash = firstDash; dash != std::string_view::npos;
           dash = text.find('-', dash + 1)) {
        const bool left = Stands(names, text.substr(0, dash));
        const bool right = Stands(names, text.substr(dash + 1));
        if (left != right) {
          int ignored = 0;
          return ResolveCell(names, left ? text.substr(dash + 1) : text.substr(0, dash), ignored,
                             error);
        }
      }
    }
  }
  if (!ResolveCell(names, from, first, error) || !ResolveCell(names, to, last, error)) return false;
  if (first > last) {
    error = "the range " + std::string(text) + " runs backwards: cell " + std::to_string(first) +
            " comes after cell " + std::to_string(last);
    return false;
  }
  return true;
}

}  // namespace celltool
