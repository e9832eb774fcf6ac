#include "celleditor/render/bitmap_loader.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "celldata/input_file.h"
#include "platform/ui/ui.h"

namespace celleditor {
namespace {

constexpr std::string_view kPalettePrefix = "CDirectDraw::GetPallet : ";
constexpr std::string_view kLoadPrefix = "CDirectDraw::Load256Bitmapbits : ";

constexpr size_t kFileHeaderSize = 14;
constexpr size_t kInfoHeaderSize = 40;
constexpr uint32_t kPaletteEntries = 256;

void Report(std::string_view prefix, std::string_view text) {
  ui::DebugOutput(std::string(prefix) + std::string(text));
}

uint16_t Word16(const uint8_t* bytes) { return static_cast<uint16_t>(bytes[0] | bytes[1] << 8); }
uint32_t Word32(const uint8_t* bytes) {
  return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
         static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

// The fields of the 40-byte info header that the loader looks at.
struct InfoHeader {
  uint32_t size = 0;
  int32_t width = 0;
  int32_t height = 0;
  uint16_t bitsPerPixel = 0;
  uint32_t compression = 0;
  uint32_t coloursUsed = 0;  // palette entries, 0 already turned into 256
};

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
  uint8_t bytes[kFileHeaderSize] = {};
  const bool read = file.ReadFully(bytes, sizeof bytes);
  if (!read) Report(prefix, "ファイルの読み込みに失敗(1)\n");
  if (Word16(bytes) != 0x4D42) {
    Report(prefix, "つーかこのファイルはビットマップではない\n");
    return false;
  }
  return read;
}

// Reads and tests the info header. Every test writes its own line, so one bad header may
// give several; a short read leaves the missing fields 0.
bool ReadInfoHeader(InputFile& file, std::string_view prefix, InfoHeader* info) {
  uint8_t bytes[kInfoHeaderSize] = {};
  bool ok = true;
  if (!file.ReadFully(bytes, sizeof bytes)) {
    Report(prefix, "ファイルの読み込みに失敗(2)\n");
    ok = false;
  }
  info->size = Word32(bytes + 0);
  info->width = static_cast<int32_t>(Word32(bytes + 4));
  info->height = static_cast<int32_t>(Word32(bytes + 8));
  info->bitsPerPixel = Word16(bytes + 14);
  info->compression = Word32(bytes + 16);
  info->coloursUsed = Word32(bytes + 32);
  if (info->size != kInfoHeaderSize) {
    Report(prefix, "BITMAPINFOHEADERのサイズが合わない\n");
    ok = false;
  }
  if (info->bitsPerPixel != 8) {
    Report(prefix, "つーかこのファイルは256ではない\n");
    ok = false;
  }
  if (info->compression != 0) {
    Report(prefix, "圧縮がかかっているらしい\n");
    return false;
  }
  if (info->coloursUsed == 0) info->coloursUsed = kPaletteEntries;
  return ok;
}

// An 8-bit bitmap indexes 256 colours at most; a larger count is a broken header, and
// guessing where its pixel rows start would only give a wrong picture.
bool CheckColourCount(const InfoHeader& info, std::string_view prefix) {
  if (info.coloursUsed <= kPaletteEntries) return true;
  Report(prefix, "色数が256を超えている\n");
  return false;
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
  uint8_t entries[kPaletteEntries * 4] = {};  // blue, green, red, reserved
  {
    const std::unique_ptr<InputFile> file = Open(kPalettePrefix, fileName);
    if (file == nullptr) return 0;
    InfoHeader info;
    if (!ReadFileHeader(*file, kPalettePrefix)) return 0;
    if (!ReadInfoHeader(*file, kPalettePrefix, &info)) return 0;
    if (!CheckColourCount(info, kPalettePrefix)) return 0;
    if (!file->ReadFully(entries, size_t{info.coloursUsed} * 4)) {
      Report(kPalettePrefix, "ファイルの読み込みに失敗(3)\n");
      return 0;
    }
  }
  // Index 255 is the background: black whatever the file says, and so transparent.
  entries[255 * 4 + 0] = entries[255 * 4 + 1] = entries[255 * 4 + 2] = 0;
  for (size_t i = 0; i < kPaletteEntries; ++i) {
    const uint32_t blue = entries[i * 4], green = entries[i * 4 + 1], red = entries[i * 4 + 2];
    const uint32_t alpha = (red | green | blue) == 0 ? 0 : 255;
    (*palette)[i] = alpha << 24 | red << 16 | green << 8 | blue;
  }
  return 1;
}

int Load256Bitmapbits(std::vector<uint32_t>* picture, int32_t* width, int32_t* height,
                      const char* fileName, const char* paletteFileName) {
  Palette palette;
  if (!GetPallet(paletteFileName != nullptr ? paletteFileName : fileName, &palette)) {
    ui::DebugOutput("※CDirectDraw::Load256Bitmapbits パレット取得に失敗\n");
    return 0;
  }
  if (fileName == nullptr) Report(kLoadPrefix, "ファイル名がNULLとはどういうことだ？\n");

  InfoHeader info;
  uint64_t columns = 0, rows = 0, stride = 0;
  std::unique_ptr<uint8_t[]> fileRows;
  {
    const std::unique_ptr<InputFile> file = Open(kLoadPrefix, fileName);
    if (file == nullptr) return 0;
    if (!ReadFileHeader(*file, kLoadPrefix)) return 0;
    if (!ReadInfoHeader(*file, kLoadPrefix, &info)) return 0;
    if (!CheckColourCount(info, kLoadPrefix)) return 0;
    if (info.width <= 0) {
      Report(kLoadPrefix, "幅が0以下\n");
      return 0;
    }
    if (info.height == 0) {
      Report(kLoadPrefix, "高さが0\n");
      return 0;
    }
    // 64-bit sizes: a 31-bit side times another cannot overflow them, and nothing past
    // the limit is ever allocated.
    columns = static_cast<uint64_t>(info.width);
    rows = info.height > 0 ? static_cast<uint64_t>(info.height)
                           : uint64_t{0} - static_cast<uint64_t>(static_cast<int64_t>(info.height));
    stride = (columns + 3) / 4 * 4;
    if (stride * rows > kMaxRowBytes) {
      Report(kLoadPrefix, "画像が大きすぎる\n");
      return 0;
    }

    // The palette lies between the info header and the pixel rows; the colours are
    // already in hand, so it is only passed over.
    uint8_t skipped[kPaletteEntries * 4];
    const size_t rowBytes = static_cast<size_t>(stride * rows);
    fileRows = std::make_unique_for_overwrite<uint8_t[]>(rowBytes);
    if (!file->ReadFully(skipped, size_t{info.coloursUsed} * 4) ||
        !file->ReadFully(fileRows.get(), rowBytes)) {
      Report(kLoadPrefix, "ファイルの読み込みに失敗(3)\n");
      return 0;
    }
  }

  // Rows are stored bottom row first, unless the height is negative.
  const bool bottomUp = info.height > 0;
  std::vector<uint32_t> pixels(static_cast<size_t>(columns * rows));
  for (uint64_t r = 0; r < rows; ++r) {
    const uint8_t* row = fileRows.get() + (bottomUp ? rows - 1 - r : r) * stride;
    uint32_t* out = pixels.data() + r * columns;
    for (uint64_t c = 0; c < columns; ++c) out[c] = palette[row[c]];
  }
  fileRows.reset();
  if (picture != nullptr) *picture = std::move(pixels);
  if (width != nullptr) *width = info.width;
  if (height != nullptr) *height = static_cast<int32_t>(rows);
  return 1;
}

}  // namespace celleditor
