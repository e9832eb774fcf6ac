#include "celleditor/render/bitmap_loader.h"

#include <cstddef>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <string_view>

#include "celldata/bitmap8.h"
#include "celldata/input_file.h"
#include "platform/ui/ui.h"

namespace celleditor {
namespace {

constexpr std::string_view kPalettePrefix = "CDirectDraw::GetPallet : ";
constexpr std::string_view kLoadPrefix = "CDirectDraw::Load256Bitmapbits : ";

void Report(std::string_view prefix, std::string_view text) {
  ui::DebugOutput(std::string(prefix) + std::string(text));
}

// Opens the file, or writes the three pieces of the open failure (a null name shows as an
// empty piece). The name's own null line is the caller's.
std::unique_ptr<InputFile> Open(std::string_view prefix, const char* fileName) {
  if (fileName != nullptr) {
    auto file = std::make_unique<InputFile>(fileName);
    if (file->IsOpen()) return file;
  }
  ui::DebugOutput(prefix);
  ui::DebugOutput(fileName != nullptr ? fileName : "");
  ui::DebugOutput("が開けませんでした。\n");
  return nullptr;
}

// Reads and tests the 14-byte file header. A short read is reported first; a wrong file
// type is reported as well and wins, so an empty file gets both lines.
bool ReadFileHeader(InputFile& file, std::string_view prefix) {
  const bitmap8::FileHeader header = bitmap8::ReadFileHeader(file);
  if (!header.read) Report(prefix, "ファイルの読み込みに失敗(1)\n");
  if (!header.isBitmap) {
    Report(prefix, "つーかこのファイルはビットマップではない\n");
    return false;
  }
  return header.read;
}

// Reads and tests the info header. Every test writes its own line, so one bad header may
// give several; a compressed bitmap ends the tests. An 8-bit bitmap indexes 256 colours at
// most: a larger count is a broken header, and guessing where its pixel rows start would
// only give a wrong picture.
bool ReadInfoHeader(InputFile& file, std::string_view prefix, bitmap8::InfoHeader* info) {
  bool ok = true;
  if (!bitmap8::ReadInfoHeader(file, info)) {
    Report(prefix, "ファイルの読み込みに失敗(2)\n");
    ok = false;
  }
  if (!bitmap8::HasInfoSize(*info)) {
    Report(prefix, "BITMAPINFOHEADERのサイズが合わない\n");
    ok = false;
  }
  if (!bitmap8::IsEightBit(*info)) {
    Report(prefix, "つーかこのファイルは256ではない\n");
    ok = false;
  }
  if (!bitmap8::IsUncompressed(*info)) {
    Report(prefix, "圧縮がかかっているらしい\n");
    return false;
  }
  if (ok && !bitmap8::ColourCountFits(*info)) {
    Report(prefix, "色数が256を超えている\n");
    return false;
  }
  return ok;
}

// The rows' size, or its line.
bool CheckRowSize(const bitmap8::InfoHeader& info, bitmap8::RowLayout* layout) {
  switch (bitmap8::CheckSize(info, layout)) {
    case bitmap8::SizeCheck::Fits:
      return true;
    case bitmap8::SizeCheck::NoWidth:
      Report(kLoadPrefix, "幅が0以下\n");
      return false;
    case bitmap8::SizeCheck::NoHeight:
      Report(kLoadPrefix, "高さが0\n");
      return false;
    case bitmap8::SizeCheck::TooLarge:
      break;
  }
  Report(kLoadPrefix, "画像が大きすぎる\n");
  return false;
}

// The picture of width x rows values, top row first, or false when memory will not hold it.
bool Convert(const IndexedBitmap& bitmap, std::vector<uint32_t>* pixels) {
  const bitmap8::RowLayout& layout = bitmap.layout;
  try {
    pixels->resize(static_cast<size_t>(layout.pixels));
  } catch (const std::bad_alloc&) {
    return false;
  } catch (const std::length_error&) {
    return false;
  }
  for (uint64_t r = 0; r < layout.rows; ++r) {
    const uint8_t* row = bitmap.Row(r);
    uint32_t* out = pixels->data() + r * layout.width;
    for (uint32_t c = 0; c < layout.width; ++c) out[c] = bitmap.palette[row[c]];
  }
  return true;
}

}  // namespace

int GetPallet(const char* fileName, Palette* palette) {
  if (fileName == nullptr) {
    Report(kPalettePrefix, "ファイル名がNULLとはどういうことだ？\n");
    return 0;
  }
  if (palette == nullptr) {
    Report(kPalettePrefix, "パレットがNULLとはどういうことだ？\n");
    return 0;
  }
  bitmap8::ColourTable entries;
  {
    const std::unique_ptr<InputFile> file = Open(kPalettePrefix, fileName);
    if (file == nullptr) return 0;
    bitmap8::InfoHeader info;
    if (!ReadFileHeader(*file, kPalettePrefix)) return 0;
    if (!ReadInfoHeader(*file, kPalettePrefix, &info)) return 0;
    // Index 255 is the background: black whatever the file says, and so transparent.
    if (!bitmap8::ReadColourTable(*file, info, entries)) {
      Report(kPalettePrefix, "ファイルの読み込みに失敗(3)\n");
      return 0;
    }
  }
  for (size_t i = 0; i < bitmap8::kPaletteEntries; ++i) {
    const uint32_t blue = entries[i][0], green = entries[i][1], red = entries[i][2];
    const uint32_t alpha = (red | green | blue) == 0 ? 0 : 255;
    (*palette)[i] = alpha << 24 | red << 16 | green << 8 | blue;
  }
  return 1;
}

int ReadIndexedBitmap(IndexedBitmap* bitmap, const char* fileName, const char* paletteFileName) {
  Palette palette;
  if (!GetPallet(paletteFileName != nullptr ? paletteFileName : fileName, &palette)) {
    ui::DebugOutput("※CDirectDraw::Load256Bitmapbits パレット取得に失敗\n");
    return 0;
  }
  if (fileName == nullptr) Report(kLoadPrefix, "ファイル名がNULLとはどういうことだ？\n");

  bitmap8::InfoHeader info;
  bitmap8::RowLayout layout;
  bitmap8::RowBlock fileRows;
  {
    const std::unique_ptr<InputFile> file = Open(kLoadPrefix, fileName);
    if (file == nullptr) return 0;
    if (!ReadFileHeader(*file, kLoadPrefix)) return 0;
    if (!ReadInfoHeader(*file, kLoadPrefix, &info)) return 0;
    if (!CheckRowSize(info, &layout)) return 0;
    // The palette lies between the info header and the pixel rows; the colours are
    // already in hand, so it is only passed over.
    bitmap8::ColourTable skipped;
    if (!bitmap8::ReadColourTable(*file, info, skipped)) {
      Report(kLoadPrefix, "ファイルの読み込みに失敗(3)\n");
      return 0;
    }
    switch (bitmap8::ReadRows(*file, layout, &fileRows)) {
      case bitmap8::RowsRead::Read:
        break;
      case bitmap8::RowsRead::Short:
        Report(kLoadPrefix, "ファイルの読み込みに失敗(3)\n");
        return 0;
      case bitmap8::RowsRead::NoMemory:
        Report(kLoadPrefix, "画像が大きすぎる\n");
        return 0;
    }
  }
  if (bitmap != nullptr) {
    bitmap->layout = layout;
    bitmap->rows = std::move(fileRows);
    bitmap->palette = palette;
  }
  return 1;
}

int Load256Bitmapbits(std::vector<uint32_t>* picture, int32_t* width, int32_t* height,
                      const char* fileName, const char* paletteFileName) {
  IndexedBitmap bitmap;
  if (!ReadIndexedBitmap(&bitmap, fileName, paletteFileName)) return 0;
  std::vector<uint32_t> pixels;
  if (!Convert(bitmap, &pixels)) {
    Report(kLoadPrefix, "画像が大きすぎる\n");
    return 0;
  }
  bitmap.rows.reset();
  if (picture != nullptr) *picture = std::move(pixels);
  if (width != nullptr) *width = static_cast<int32_t>(bitmap.layout.width);
  if (height != nullptr) *height = static_cast<int32_t>(bitmap.layout.rows);
  return 1;
}

}  // namespace celleditor
