// File images assembled by hand from record values: offsets and little-endian words written
// out one by one, so that a test's expected bytes never come from the structs or the code
// it is testing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

// Little-endian words into a byte string.
void PutWord(std::string& bytes, size_t offset, uint32_t value);
void PutFloat(std::string& bytes, size_t offset, float value);
void PutDouble(std::string& bytes, size_t offset, double value);
std::string WordBytes(uint32_t value);
std::string DoubleBytes(double value);

// The 483336 bytes of a cell data file: the header words 8 and 700, names at 0x8, rects at
// 0x10008, cells at 0x17008, hit sets at 0x52008; everything else zero until set.
class CellFileImage {
 public:
  struct Part {
    int32_t rect = 0, x = 0, y = 0, flags = 0;
    float scaleX = 1.0f, scaleY = 1.0f;
    int32_t angle = 0;
  };

  CellFileImage();

  // Every layer of every cell at scales 1.0: the start state of a fresh document.
  CellFileImage& BlankScales();
  // The name bytes of a cell, at most 64 of them; the rest of the slot zero.
  CellFileImage& Name(int cell, std::string_view bytes);
  CellFileImage& Rect(int rect, int32_t bitmap, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                      int32_t centerX, int32_t centerY);
  CellFileImage& Layer(int cell, int layer, const Part& part);
  CellFileImage& Centre(int cell, int32_t centerX, int32_t centerY, int32_t linkFlags);
  // Rectangle slot of kind (0 attack, 1 overlap, 2 hurt).
  CellFileImage& Hit(int cell, int kind, int slot, int32_t left, int32_t top, int32_t right,
                     int32_t bottom);
  CellFileImage& Version(uint32_t version);

  // Every word of every table (names aside) set to a value that tells where it lies.
  CellFileImage& Pattern(uint32_t seed);

  const std::string& bytes() const { return bytes_; }

  static constexpr size_t kSize = 483336;
  static constexpr size_t kNames = 0x8, kRects = 0x10008, kCells = 0x17008, kHits = 0x52008;

 private:
  std::string bytes_;
};

// A document as the programs start one: every layer at scales 1.0, nothing else.
CellFileImage Fresh();

// A file of the older layout, appended block by block as a test lays it out.
class OldFileImage {
 public:
  struct Part {
    int32_t rect = 0, x = 0, y = 0, flags = 0;
    double scaleX = 0.0, scaleY = 0.0;
    uint64_t unused = 0;
  };
  struct Cell {
    int32_t hits[3][4] = {};  // attack, overlap, hurt: left, top, right, bottom
    Part parts[8];
  };

  // The 16-byte header.
  OldFileImage& Header(int32_t reserved, int32_t rectCount, int32_t cellCount, uint32_t flags);
  // The 65536-byte names block: the given names in their 64-byte slots, zeros elsewhere.
  OldFileImage& Names(const std::map<int, std::string>& names);
  OldFileImage& Rect(int32_t bitmap, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
  OldFileImage& AddCell(const Cell& cell);
  OldFileImage& Raw(std::string_view bytes);
  // Cuts the image to its first size bytes.
  OldFileImage& Truncate(size_t size);

  const std::string& bytes() const { return bytes_; }

 private:
  std::string bytes_;
};

// Where an offset of a cell data file lies, in words a reader of a test failure can use.
std::string CellFilePlace(size_t offset);

// A test failure naming the first byte (and its place) where a written cell data file differs
// from the expected image.
void ExpectSameFile(const std::string& name, const std::string& actual,
                    const std::string& expected);
