/*
 * Builds the in-between cells directly in the shared tables. LinkCount has to accept the two
 * groups first: it establishes that rects, flags and links agree, which lets StepCell copy those
 * from the start side and step only the rest. GenerateCells reads the two key groups and writes
 * only between them.
 */
#include "interpolator/interpolation.h"

#include <cstring>

#include "platform/text/cp932.h"

namespace interpolator {

CellTable cells;
RectTable rects;
HitSetTable hitSets;
CellNameTable names;

namespace {

// What cannot be stepped must be the same on both sides.
bool SameShape(const CellDef& a, const CellDef& b) {
  for (int p = 0; p < kLayers; ++p) {
    if (a.parts[p].rect != b.parts[p].rect || a.parts[p].flags != b.parts[p].flags) return false;
  }
  return a.linkFlags == b.linkFlags;
}

void StepCell(const CellDef& start, const CellDef& end, int j, int n, CellDef& target) {
  for (int p = 0; p < kLayers; ++p) {
    const CellPart& s = start.parts[p];
    const CellPart& e = end.parts[p];
    CellPart& t = target.parts[p];
    t.rect = s.rect;
    t.x = InterpolateInt(s.x, e.x, j, n);
    t.y = InterpolateInt(s.y, e.y, j, n);
    t.flags = s.flags;
    t.scaleX = InterpolateFloat(s.scaleX, e.scaleX, j, n);
    t.scaleY = InterpolateFloat(s.scaleY, e.scaleY, j, n);
    t.angle = InterpolateInt(s.angle, e.angle, j, n);
  }
  target.centerX = InterpolateInt(start.centerX, end.centerX, j, n);
  target.centerY = InterpolateInt(start.centerY, end.centerY, j, n);
  target.linkFlags = start.linkFlags;
}

// As "%s%d" into the record would: the name and its terminator; the bytes behind the
// terminator stay as they were.
void StoreName(CellName& name, const std::string& bytes) {
  // No length check here: bytes must be shorter than the record, which GroupHeadName ensures.
  std::memcpy(name.text, bytes.data(), bytes.size());
  name.text[bytes.size()] = '\0';
}

}  // namespace

int LinkCount(int c, int d) {
  for (int k = 0;; ++k) {
    // d lies above c, so d's side reaches the end of the table first.
    if (d + k >= kTableEntries) return -1;
    const CellDef& start = cells[static_cast<size_t>(c + k)];
    // Compared before the link test, so the group's last cell is checked too. As linkFlags agree,
    // both groups end at the same k.
    if (!SameShape(start, cells[static_cast<size_t>(d + k)])) return -1;
    if ((start.linkFlags & kLinkNext) == 0) return k + 1;
  }
}

int32_t InterpolateInt(int32_t start, int32_t end, int j, int n) {
  // Multiplied before dividing, so rounding errors do not add up. From 10 to 0 with n = 2, the
  // steps are -10 / 3 = -3 and -20 / 3 = -6, giving 7 and 4.
  const int64_t step = (int64_t{end} - start) * j / (n + 1);
  return static_cast<int32_t>(start + step);
}

float InterpolateFloat(float start, float end, int j, int n) {
  const double difference = static_cast<double>(end) - static_cast<double>(start);
  const float divisor = static_cast<float>(n + 1);
  return static_cast<float>(difference * j / divisor + start);
}

std::string GroupHeadName(std::string_view prefix, int j) {
  const std::string number = std::to_string(j);
  const size_t room = kCellNameBytes - 1 - number.size();
  return std::string(prefix.substr(0, text::Cp932PrefixLength(prefix, room))) + number;
}

void GenerateCells(int c, int d, int e, int n, std::string_view prefix) {
  for (int i = 0; i < e; ++i) {
    const CellDef& start = cells[static_cast<size_t>(c + i)];
    const CellDef& end = cells[static_cast<size_t>(d + i)];
    for (int j = 1; j <= n; ++j) {
      // With c = 10, d = 20, e = 2 and n = 4 the targets are cells 12 to 19. As j starts at 1, the
      // start group is never overwritten while it is still being read.
      const size_t target = static_cast<size_t>(c + i + j * e);
      StepCell(start, end, j, n, cells[target]);
      if (i == 0) StoreName(names[target], GroupHeadName(prefix, j));
    }
  }
}

}  // namespace interpolator
