// The character's twelve 8-bit bitmaps, image1.bmp .. image12.bmp beside the cell data
// file, kept as their files store them so that the view draws them without conversion.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "celldata/bitmap8.h"
#include "platform/ui/draw.h"

namespace recteditor {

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
using BitmapInfoHeader = bitmap8::InfoHeader;

// The info header followed by the colour table (blue, green, red, reserved).
struct BitmapInfo {
  BitmapInfoHeader header;
  bitmap8::ColourTable colours;
};

// The block of pixel rows, from the C runtime's allocator.
using PixelRows = bitmap8::RowBlock;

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

}  // namespace recteditor
