// The reader of a character's 8-bit palettised bitmap files (image1.bmp .. image12.bmp):
// the file header, the info header, the colour table and the pixel rows, in the order they
// are stored. Every size is checked before it is used, and the rows a header declares are
// compared with the bytes the file holds before anything is allocated. The reader reports
// what it found; each program turns that into its own messages or statuses.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "celldata/input_file.h"

namespace bitmap8 {

inline constexpr size_t kFileHeaderSize = 14;
inline constexpr uint32_t kInfoHeaderSize = 40;
inline constexpr uint32_t kPaletteEntries = 256;
// The background index: its colour is black whatever the file says.
inline constexpr uint32_t kBackgroundIndex = 255;

// What the 14-byte file header showed.
struct FileHeader {
  bool read = false;      // all 14 bytes arrived
  bool isBitmap = false;  // it begins with "BM"
};

// The 40-byte info header, field by field as stored.
struct InfoHeader {
  uint32_t size;
  int32_t width;
  int32_t height;  // positive: rows bottom first; negative: top first
  uint16_t planes;
  uint16_t bitsPerPixel;
  uint32_t compression;
  uint32_t imageSize;
  int32_t xPixelsPerMetre;
  int32_t yPixelsPerMetre;
  uint32_t coloursUsed;  // palette entries; 0 in the file is read as 256
  uint32_t coloursImportant;
};
static_assert(sizeof(InfoHeader) == kInfoHeaderSize);

// Colour table entries: blue, green, red, reserved.
using ColourTable = uint8_t[kPaletteEntries][4];

// The pixel rows a header declares.
struct RowLayout {
  uint32_t width = 0;        // pixels a row
  uint32_t rows = 0;         // the height without its sign
  bool topRowFirst = false;  // a negative height
  uint64_t stride = 0;       // bytes a row: the width rounded up to 4
  uint64_t bytes = 0;        // stride x rows
  uint64_t pixels = 0;       // width x rows
};

// Why a header's size cannot be used.
enum class SizeCheck {
  Fits,
  NoWidth,   // width 0 or less
  NoHeight,  // height 0
  TooLarge,  // its arithmetic overflows 64 bits, or its row count has no positive height
};

// How a read of the rows ended.
enum class RowsRead {
  Read,
  Short,     // the file holds fewer bytes than the rows; nothing was allocated
  NoMemory,  // the rows fit the file but not the memory
};

// The block of pixel rows, from the C runtime's allocator.
struct FreeRows {
  void operator()(uint8_t* block) const { std::free(block); }
};
using RowBlock = std::unique_ptr<uint8_t[], FreeRows>;

// Reads the file header from the start of the file.
FileHeader ReadFileHeader(InputFile& file);

// Reads the info header that follows it. False on a short read; the fields not read are
// then 0. A colours-used field of 0 is stored as 256.
bool ReadInfoHeader(InputFile& file, InfoHeader* header);

// The header tests, each on its own so that each program reports them its own way.
inline bool HasInfoSize(const InfoHeader& h) { return h.size == kInfoHeaderSize; }
inline bool IsEightBit(const InfoHeader& h) { return h.bitsPerPixel == 8; }
inline bool IsUncompressed(const InfoHeader& h) { return h.compression == 0; }
// An 8-bit pixel addresses 256 colours; a longer table says the header is wrong.
inline bool ColourCountFits(const InfoHeader& h) { return h.coloursUsed <= kPaletteEntries; }

// The rows the header declares, in *layout when they fit.
SizeCheck CheckSize(const InfoHeader& header, RowLayout* layout);

// Reads the header's colour table (at most 256 entries) into `table`; entries beyond the
// file's table are black, and so is the background entry. False on a short read.
bool ReadColourTable(InputFile& file, const InfoHeader& header, ColourTable& table);

// Reads the rows as stored into a new block. The bytes the file still holds are compared
// with the rows first, so that a file too short for its rows allocates nothing.
RowsRead ReadRows(InputFile& file, const RowLayout& layout, RowBlock* block);

}  // namespace bitmap8
