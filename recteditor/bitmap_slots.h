// The character's twelve 8-bit bitmaps, image1.bmp .. image12.bmp beside the cell data
// file, kept as their files store them so that the view draws them without conversion.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "platform/ui/draw.h"

// Whether a slot can be drawn, and why not.
enum class BitmapStatus : int32_t {
  Loaded = 0,
  NotLoaded = 1,
  OpenFailed = 2,
  ReadFailed = 3,
  NotBitmap = 4,
  BadHeader = 5,
};

// The 40-byte info header of a bitmap file, as stored.
struct BitmapInfoHeader {
  uint32_t size;
  int32_t width;
  int32_t height;  // positive: rows bottom first
  uint16_t planes;
  uint16_t bitsPerPixel;
  uint32_t compression;
  uint32_t imageSize;
  int32_t xPixelsPerMetre;
  int32_t yPixelsPerMetre;
  uint32_t coloursUsed;
  uint32_t coloursImportant;
};
static_assert(sizeof(BitmapInfoHeader) == 40);

inline constexpr int kPaletteEntries = 256;

// The info header followed by the colour table (blue, green, red, reserved).
struct BitmapInfo {
  BitmapInfoHeader header;
  uint8_t colours[kPaletteEntries][4];
};

// The block of pixel rows, from the C runtime's allocator.
struct FreePixels {
  void operator()(uint8_t* block) const { std::free(block); }
};
using PixelRows = std::unique_ptr<uint8_t[], FreePixels>;

struct BitmapSlot {
  BitmapStatus status = BitmapStatus::NotLoaded;
  // As read: colours used 0 becomes 256, palette entry 255 black. Used only while Loaded;
  // then its width and height are those of the rows and the height is positive.
  BitmapInfo info{};
  PixelRows pixels;  // stride x height bytes, bottom row first; none unless Loaded
};

inline constexpr int kBitmapSlots = 12;

// Slot n holds image(n + 1).bmp.
extern BitmapSlot bitmapSlots[kBitmapSlots];

// Larger pixel blocks are refused as a bad header instead of being allocated.
inline constexpr size_t kMaxPixelBytes = size_t{64} << 20;

// The text the view shows for a slot that is not drawn ("" for Loaded).
std::string_view StatusText(BitmapStatus status);
// dataFolder + "image<n + 1>.bmp".
std::string BitmapPath(int n);

// (Re)loads slot n (0..11) from its file; 1 when it ends Loaded, else 0.
int LoadBitmapSlot(int n);
// Slots 0 to 11 in order, every one tried.
void LoadBitmapSet();
// Gives back the pixel rows of every slot.
void ReleaseBitmapSlots();

// A Loaded slot as drawing sees it.
ui::Bitmap8View SlotBitmap(const BitmapSlot& slot);
