// The older layout's reader and the record conversion: the code follows from the header and
// the length, nothing past the counts is filled, and every converted record is sound.
#include <cmath>
#include <cstring>
#include <memory>

#include "converter/convert.h"
#include "converter/old_layout.h"
#include "tests/fuzz/fuzz_support.h"

using namespace converter;

namespace {

// Zero and kTableEntries itself both pass; a negative count is refused here, before the casts to
// size_t below would turn it into a huge size.
bool CountFits(int32_t count) { return count >= 0 && count <= kTableEntries; }

// Compares the bytes with a zeroed OldData, one block of that size at a time. The loop stops while
// 1 to sizeof zeros bytes are left, and the last memcmp takes them, so it never reads past the
// zeroed object. A size of 0 counts as all zero.
bool AllZero(const void* bytes, size_t size) {
  static const OldData zeros{};
  const auto* p = static_cast<const unsigned char*>(bytes);
  const auto* z = reinterpret_cast<const unsigned char*>(&zeros);
  for (; size > sizeof zeros; size -= sizeof zeros, p += sizeof zeros) {
    if (std::memcmp(p, z, sizeof zeros) != 0) return false;
  }
  return std::memcmp(p, z, size) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static MemoryFile file;
  static auto old = std::make_unique<OldData>();
  file.Fill(data, size);
  // The object is reused between runs, so it is filled with a non-zero pattern first: a byte that
  // the reader fails to clear then shows up in the AllZero checks.
  std::memset(old.get(), 0x5A, sizeof *old);
  const OldReadResult result = ReadOldFile(file.path(), *old);

  if (size < kOldHeaderBytes) {
    FUZZ_CHECK(result.code == OldReadCode::HeaderShort);
    FUZZ_CHECK(AllZero(old.get(), sizeof *old));
    return 0;
  }
  OldFileHeader header;
  std::memcpy(&header, data, sizeof header);
  FUZZ_CHECK(std::memcmp(&result.header, &header, sizeof header) == 0);
  if (!CountFits(header.rectCount) || !CountFits(header.cellCount)) {
    FUZZ_CHECK(result.code == OldReadCode::BadCounts);
    FUZZ_CHECK(AllZero(old.get(), sizeof *old));
    return 0;
  }
  const bool hasNames = (header.flags & kOldHasNames) != 0;
  // Each end is the previous one plus the bytes of its section, in file order. With names, 2 rects
  // and 1 cell, rectsEnd is namesEnd + 2 * sizeof(OldRectDef), and cellsEnd is one OldCellDef
  // further. The counts are known to fit by now.
  const size_t namesEnd = kOldHeaderBytes + (hasNames ? kOldNamesBytes : 0);
  const size_t rectsEnd = namesEnd + size_t(header.rectCount) * sizeof(OldRectDef);
  const size_t cellsEnd = rectsEnd + size_t(header.cellCount) * sizeof(OldCellDef);
  // The first section that the length does not reach decides the code, so these tests must stay in
  // file order. What a cut section leaves in the tables is not checked.
  if (size < namesEnd) {
    FUZZ_CHECK(result.code == OldReadCode::NamesShort);
    return 0;
  }
  if (size < rectsEnd) {
    FUZZ_CHECK(result.code == OldReadCode::RectsShort);
    return 0;
  }
  if (size < cellsEnd) {
    FUZZ_CHECK(result.code == OldReadCode::CellsShort);
    return 0;
  }
  FUZZ_CHECK(result.code == OldReadCode::Loaded);
  // Bytes after the last cell are allowed but not counted: a longer file still loads with
  // bytesRead at cellsEnd.
  FUZZ_CHECK(size_t(result.bytesRead) == cellsEnd);
  if (hasNames) {
    FUZZ_CHECK(std::memcmp(&old->names, data + kOldHeaderBytes, sizeof old->names) == 0);
  } else {
    FUZZ_CHECK(AllZero(&old->names, sizeof old->names));
  }
  FUZZ_CHECK(std::memcmp(old->rects.data(), data + namesEnd, rectsEnd - namesEnd) == 0);
  FUZZ_CHECK(std::memcmp(old->cells.data(), data + rectsEnd, cellsEnd - rectsEnd) == 0);
  // With a full table the size is 0, so the pointer one past the end is never read.
  FUZZ_CHECK(AllZero(old->rects.data() + header.rectCount,
                     sizeof(OldRectDef) * size_t(kTableEntries - header.rectCount)));
  FUZZ_CHECK(AllZero(old->cells.data() + header.cellCount,
                     sizeof(OldCellDef) * size_t(kTableEntries - header.cellCount)));

  // The conversion of every record read: pivots 0, scales never NaN or 0, no angle.
  for (int i = 0; i < header.rectCount; ++i) {
    const OldRectDef& oldRect = old->rects[size_t(i)];
    const RectDef rect = ConvertRect(oldRect);
    FUZZ_CHECK(rect.bitmap == oldRect.bitmap && rect.x1 == oldRect.x1 && rect.y2 == oldRect.y2);
    FUZZ_CHECK(rect.centerX == 0 && rect.centerY == 0);
  }
  for (int i = 0; i < header.cellCount; ++i) {
    const OldCellDef& oldCell = old->cells[size_t(i)];
    CellDef cell;
    HitRectSet hits;
    // The pattern makes an angle, centre or linkFlags that ConvertCell does not write differ from
    // 0, and so fail below.
    std::memset(&cell, 0x77, sizeof cell);
    std::memset(&hits, 0x77, sizeof hits);
    ConvertCell(oldCell, cell, hits);
    for (const CellPart& part : cell.parts) {
      // NaN needs its own test, because NaN != 0.0f is true.
      FUZZ_CHECK(!std::isnan(part.scaleX) && part.scaleX != 0.0f);
      FUZZ_CHECK(!std::isnan(part.scaleY) && part.scaleY != 0.0f);
      FUZZ_CHECK(part.angle == 0);
    }
    FUZZ_CHECK(cell.centerX == 0 && cell.centerY == 0 && cell.linkFlags == 0);
    FUZZ_CHECK(std::memcmp(&hits.attack[0], &oldCell.attack, sizeof(HitRect)) == 0);
    FUZZ_CHECK(std::memcmp(&hits.hurt[0], &oldCell.hurt, sizeof(HitRect)) == 0);
    // The old record has one rectangle of each kind checked above, so the overlap slots from 1 on
    // must come out cleared, not left at 0x77.
    FUZZ_CHECK(AllZero(&hits.overlap[1], sizeof(HitRect) * (kHitsPerKind - 1)));
  }
  return 0;
}
