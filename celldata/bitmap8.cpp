/*
 * Reads an 8-bit bitmap piece by piece: file header, info header, colour table, pixel rows.
 * CheckSize stands between, turning the header's signed sides into the layout that ReadRows relies
 * on. Failures come back as results, and judging the bit depth and compression is left to the
 * caller.
 */
#include "celldata/bitmap8.h"

#include <cstring>
#include <limits>

#include "celldata/le_words.h"

namespace bitmap8 {
namespace {

constexpr uint16_t kBitmapType = 0x4D42;  // "BM"

}  // namespace

FileHeader ReadFileHeader(InputFile& file) {
  uint8_t bytes[kFileHeaderSize] = {};
  FileHeader result;
  // A failed read and a wrong type are reported separately, so callers need to look at both flags.
  result.read = file.ReadFully(bytes, sizeof bytes);
  result.isBitmap = LeWord16(bytes) == kBitmapType;
  return result;
}

bool ReadInfoHeader(InputFile& file, InfoHeader* header) {
  uint8_t bytes[kInfoHeaderSize] = {};
  const bool read = file.ReadFully(bytes, sizeof bytes);
  InfoHeader& h = *header;
  h.size = LeWord32(bytes + 0);
  h.width = LeSignedWord32(bytes + 4);
  h.height = LeSignedWord32(bytes + 8);
  h.planes = LeWord16(bytes + 12);
  h.bitsPerPixel = LeWord16(bytes + 14);
  h.compression = LeWord32(bytes + 16);
  h.imageSize = LeWord32(bytes + 20);
  h.xPixelsPerMetre = LeSignedWord32(bytes + 24);
  h.yPixelsPerMetre = LeSignedWord32(bytes + 28);
  h.coloursUsed = LeWord32(bytes + 32);
  h.coloursImportant = LeWord32(bytes + 36);
  // A count of zero means the full palette in this format; ReadColourTable relies on this
  // replacement.
  if (h.coloursUsed == 0) h.coloursUsed = kPaletteEntries;
  return read;
}

// Fills *layout only when the result is Fits.
SizeCheck CheckSize(const InfoHeader& header, RowLayout* layout) {
  if (header.width <= 0) return SizeCheck::NoWidth;
  if (header.height == 0) return SizeCheck::NoHeight;
  // The lowest height has no positive counterpart: its rows could not be handed on as one.
  if (header.height == std::numeric_limits<int32_t>::min()) return SizeCheck::TooLarge;
  RowLayout l;
  l.width = static_cast<uint32_t>(header.width);
  // A negative height marks rows stored from the top: -480 becomes 480 rows with topRowFirst set.
  l.rows = static_cast<uint32_t>(header.height < 0 ? -header.height : header.height);
  l.topRowFirst = header.height < 0;
  // Widened to 64 bits before the 3 is added; a width of 5 gives a stride of 8.
  l.stride = (uint64_t{l.width} + 3) / 4 * 4;
  // 31-bit sides cannot overflow 64 bits today, but the sizes are checked where they are
  // made rather than trusted to that.
  if (__builtin_mul_overflow(l.stride, uint64_t{l.rows}, &l.bytes) ||
      __builtin_mul_overflow(uint64_t{l.width}, uint64_t{l.rows}, &l.pixels))
    return SizeCheck::TooLarge;
  *layout = l;
  return SizeCheck::Fits;
}

bool ReadColourTable(InputFile& file, const InfoHeader& header, ColourTable& table) {
  std::memset(table, 0, sizeof table);
  // The count comes from the file, and a larger one would make the read below run past the table.
  if (header.coloursUsed > kPaletteEntries) return false;
  if (!file.ReadFully(table, size_t{header.coloursUsed} * sizeof table[0])) return false;
  // The background entry is zero whatever colour the file stores there.
  std::memset(table[kBackgroundIndex], 0, sizeof table[kBackgroundIndex]);
  return true;
}

RowsRead ReadRows(InputFile& file, const RowLayout& layout, RowBlock* block) {
  // Comparing with the bytes left first keeps a short file with huge sides from causing a huge
  // allocation.
  if (file.BytesLeft() < layout.bytes) return RowsRead::Short;
  if (layout.bytes > std::numeric_limits<size_t>::max()) return RowsRead::NoMemory;
  const size_t bytes = static_cast<size_t>(layout.bytes);
  // malloc(0) may return null, which would pass for lack of memory, hence at least one byte.
  RowBlock rows(static_cast<uint8_t*>(std::malloc(bytes == 0 ? 1 : bytes)));
  if (!rows) return RowsRead::NoMemory;
  // On failure rows frees the buffer and *block keeps what it had.
  if (!file.ReadFully(rows.get(), bytes)) return RowsRead::Short;
  *block = std::move(rows);
  return RowsRead::Read;
}

}  // namespace bitmap8
