/*
 * Turns a document into one byte string in a single forward pass, after a scan has fixed the two
 * counts the header needs. Numbers go through PutI32 or PutF64, which shift out the least
 * significant byte first, so the bytes do not depend on the host's byte order. Unused records
 * below the last one in use are still written, so a record's position stays its index.
 */
#include "examples/generator/older_layout.h"

#include <bit>
#include <cstdint>
#include <cstring>

namespace {

void PutI32(std::string& out, int32_t value) {
  const auto bits = static_cast<uint32_t>(value);
  for (int shift = 0; shift < 32; shift += 8) out += static_cast<char>((bits >> shift) & 0xFF);
}

void PutF64(std::string& out, double value) {
  const auto bits = std::bit_cast<uint64_t>(value);
  for (int shift = 0; shift < 64; shift += 8) out += static_cast<char>((bits >> shift) & 0xFF);
}

void PutHit(std::string& out, const HitRect& hit) {
  PutI32(out, hit.left);
  PutI32(out, hit.top);
  PutI32(out, hit.right);
  PutI32(out, hit.bottom);
}

bool IsZeroRect(const RectDef& r) {
  return r.bitmap == 0 && r.x1 == 0 && r.y1 == 0 && r.x2 == 0 && r.y2 == 0;
}

constexpr int32_t kHasNames = 1;

}  // namespace

std::string EncodeOlderLayout(const CellDataFile& document) {
  int rectCount = 0;
  int cellCount = 0;
  for (int k = 0; k < kTableEntries; ++k) {
    const auto at = static_cast<size_t>(k);
    // k + 1 turns an index into a count: with only rectangles 0 and 5 in use the count is 6, and 1
    // to 4 go out as zeros.
    if (!IsZeroRect(document.rects[at])) rectCount = k + 1;
    if (!IsBlankCell(document.cells[at], document.hitSets[at])) cellCount = k + 1;
  }
  std::string out;
  PutI32(out, 0);  // reserved
  PutI32(out, rectCount);
  PutI32(out, cellCount);
  PutI32(out, kHasNames);
  // All the names go out at full width, even those past cellCount.
  for (const CellName& name : document.names) out.append(name.text, sizeof name.text);
  for (int k = 0; k < rectCount; ++k) {
    const RectDef& r = document.rects[static_cast<size_t>(k)];
    for (const int32_t value : {r.bitmap, r.x1, r.y1, r.x2, r.y2}) PutI32(out, value);
  }
  for (int k = 0; k < cellCount; ++k) {
    const CellDef& cell = document.cells[static_cast<size_t>(k)];
    const HitRectSet& hits = document.hitSets[static_cast<size_t>(k)];
    PutHit(out, hits.attack[0]);
    PutHit(out, hits.overlap[0]);
    PutHit(out, hits.hurt[0]);
    for (const CellPart& part : cell.parts) {
      PutI32(out, part.rect);
      PutI32(out, part.x);
      PutI32(out, part.y);
      PutI32(out, part.flags);
      PutF64(out, part.scaleX);
      PutF64(out, part.scaleY);
      out.append(8, '\0');  // not read by the conversion
    }
  }
  return out;
}
