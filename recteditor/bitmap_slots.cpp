#include "recteditor/bitmap_slots.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <optional>

#include "celldata/cell_file.h"
#include "celldata/input_file.h"

BitmapSlot bitmapSlots[kBitmapSlots];

namespace {

constexpr size_t kFileHeaderBytes = 14;

size_t Stride(int32_t width) { return (static_cast<size_t>(width) + 3) / 4 * 4; }

// Rows stored top row first (a negative height) turned into the bottom-first order that
// every other bitmap has, so that drawing knows one order only.
void PutBottomRowFirst(uint8_t* rows, size_t stride, size_t count) {
  for (size_t top = 0, bottom = count - 1; top < bottom; ++top, --bottom) {
    std::swap_ranges(rows + top * stride, rows + (top + 1) * stride, rows + bottom * stride);
  }
}

// The header tests; nullopt when the header can be used. A later failing test decides.
std::optional<BitmapStatus> CheckHeader(BitmapInfoHeader& header, bool read) {
  std::optional<BitmapStatus> failure;
  if (!read) failure = BitmapStatus::ReadFailed;
  if (header.size != 40) failure = BitmapStatus::BadHeader;
  if (header.bitsPerPixel != 8) failure = BitmapStatus::BadHeader;
  if (header.compression != 0) failure = BitmapStatus::BadHeader;
  if (header.coloursUsed == 0) header.coloursUsed = kPaletteEntries;
  // An 8-bit pixel addresses 256 colours; a longer table says the header is wrong.
  if (header.coloursUsed > kPaletteEntries) failure = BitmapStatus::BadHeader;
  // No empty or mirrored sizes, and never a block too large to allocate sensibly.
  const int64_t rows = header.height < 0 ? -int64_t{header.height} : int64_t{header.height};
  if (header.width <= 0 || rows == 0) {
    failure = BitmapStatus::BadHeader;
  } else if (static_cast<uint64_t>(rows) > kMaxPixelBytes / Stride(header.width)) {
    failure = BitmapStatus::BadHeader;
  }
  return failure;
}

BitmapStatus Load(BitmapSlot& slot, const std::string& path) {
  InputFile file(path);
  if (!file.IsOpen()) return BitmapStatus::OpenFailed;

  uint8_t fileHeader[kFileHeaderBytes] = {};
  const bool fileHeaderRead = file.ReadFully(fileHeader, sizeof fileHeader);
  if (fileHeader[0] != 'B' || fileHeader[1] != 'M') return BitmapStatus::NotBitmap;
  if (!fileHeaderRead) return BitmapStatus::ReadFailed;

  BitmapInfoHeader& header = slot.info.header;
  header = {};
  const bool headerRead = file.ReadFully(&header, sizeof header);
  if (const auto failure = CheckHeader(header, headerRead)) return *failure;

  // Entries beyond the file's table stay black rather than keeping an older file's colours.
  std::memset(slot.info.colours, 0, sizeof slot.info.colours);
  if (!file.ReadFully(slot.info.colours, size_t{header.coloursUsed} * 4)) {
    return BitmapStatus::ReadFailed;
  }
  std::memset(slot.info.colours[255], 0, sizeof slot.info.colours[255]);

  const size_t stride = Stride(header.width);
  const size_t rows = header.height < 0 ? static_cast<size_t>(-int64_t{header.height})
                                        : static_cast<size_t>(header.height);
  PixelRows block(static_cast<uint8_t*>(std::malloc(stride * rows)));
  if (!block || !file.ReadFully(block.get(), stride * rows)) return BitmapStatus::ReadFailed;
  if (header.height < 0) {
    PutBottomRowFirst(block.get(), stride, rows);
    header.height = static_cast<int32_t>(rows);
  }
  slot.pixels = std::move(block);
  return BitmapStatus::Loaded;
}

}  // namespace

std::string_view StatusText(BitmapStatus status) {
  switch (status) {
    case BitmapStatus::Loaded:
      return "";
    case BitmapStatus::NotLoaded:
      return "まだビットマップが読み込まれていません\n";
    case BitmapStatus::OpenFailed:
      return "ファイルが存在しないか、または開けませんでした\n";
    case BitmapStatus::ReadFailed:
      return "ファイル読み込み中になにかエラーが起きました\n";
    case BitmapStatus::NotBitmap:
      return "つーかこのファイルはビットマップではないだろ？ｺﾞﾙｧ\n";
    case BitmapStatus::BadHeader:
      return "ビットマップヘッダで何らかの不都合がありました\n";
  }
  return "";
}

std::string BitmapPath(int n) { return dataFolder + "image" + std::to_string(n + 1) + ".bmp"; }

int LoadBitmapSlot(int n) {
  if (n < 0 || n >= kBitmapSlots) return 0;
  BitmapSlot& slot = bitmapSlots[n];
  slot.pixels.reset();
  slot.status = Load(slot, BitmapPath(n));
  return slot.status == BitmapStatus::Loaded ? 1 : 0;
}

void LoadBitmapSet() {
  for (int n = 0; n < kBitmapSlots; ++n) LoadBitmapSlot(n);
}

void ReleaseBitmapSlots() {
  for (BitmapSlot& slot : bitmapSlots) slot.pixels.reset();
}

ui::Bitmap8View SlotBitmap(const BitmapSlot& slot) {
  ui::Bitmap8View view;
  if (slot.status != BitmapStatus::Loaded || !slot.pixels) return view;
  view.width = slot.info.header.width;
  view.height = slot.info.header.height;
  view.rows = {slot.pixels.get(), static_cast<size_t>(view.Stride()) * view.height};
  view.colours = {&slot.info.colours[0][0], sizeof slot.info.colours};
  return view;
}
