#include "recteditor/bitmap_slots.h"

#include <algorithm>
#include <cstddef>

#include "celldata/cell_file.h"
#include "celldata/input_file.h"

namespace recteditor {

BitmapSlot bitmapSlots[kBitmapSlots];

namespace {

// Rows stored top row first (a negative height) turned into the bottom-first order that
// every other bitmap has, so that drawing knows one order only.
void PutBottomRowFirst(uint8_t* rows, size_t stride, size_t count) {
  for (size_t top = 0, bottom = count - 1; top < bottom; ++top, --bottom) {
    std::swap_ranges(rows + top * stride, rows + (top + 1) * stride, rows + bottom * stride);
  }
}

// The header tests on a header read in full: no wrong kind, no empty or mirrored size, and
// no size whose arithmetic cannot be done.
bool UsableHeader(const BitmapInfoHeader& header, bitmap8::RowLayout* layout) {
  return bitmap8::HasInfoSize(header) && bitmap8::IsEightBit(header) &&
         bitmap8::IsUncompressed(header) && bitmap8::ColourCountFits(header) &&
         bitmap8::CheckSize(header, layout) == bitmap8::SizeCheck::Fits;
}

BitmapStatus Load(BitmapSlot& slot, const std::string& path) {
  InputFile file(path);
  if (!file.IsOpen()) return BitmapStatus::OpenFailed;

  const bitmap8::FileHeader fileHeader = bitmap8::ReadFileHeader(file);
  if (!fileHeader.isBitmap) return BitmapStatus::NotBitmap;
  if (!fileHeader.read) return BitmapStatus::ReadFailed;

  // A header cut short is a failed read, whatever its missing fields would have said.
  BitmapInfoHeader& header = slot.info.header;
  if (!bitmap8::ReadInfoHeader(file, &header)) return BitmapStatus::ReadFailed;
  bitmap8::RowLayout layout;
  if (!UsableHeader(header, &layout)) return BitmapStatus::BadHeader;

  // Entries beyond the file's table stay black rather than keeping an older file's colours.
  if (!bitmap8::ReadColourTable(file, header, slot.info.colours)) {
    return BitmapStatus::ReadFailed;
  }
  PixelRows block;
  if (bitmap8::ReadRows(file, layout, &block) != bitmap8::RowsRead::Read) {
    return BitmapStatus::ReadFailed;
  }
  if (layout.topRowFirst) {
    PutBottomRowFirst(block.get(), static_cast<size_t>(layout.stride), layout.rows);
    header.height = static_cast<int32_t>(layout.rows);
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

}  // namespace recteditor
