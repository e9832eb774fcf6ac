/*
 * Builds byte-exact data files for tests and compares written files with them. CellFileImage
 * allocates the full file at once and its setters overwrite fields in place, so a later call wins;
 * OldFileImage starts empty and grows at the end, so the order of its calls is the order of the
 * file. Numbers go through PutWord, which writes little-endian bytes whatever the host's byte
 * order. ExpectSameFile uses CellFilePlace to turn the first differing offset into a table, record
 * and word.
 */
#include "tests/support/file_images.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <sstream>

void PutWord(std::string& bytes, size_t offset, uint32_t value) {
  // Lowest byte first: 700, or 0x2BC, becomes BC 02 00 00. at() throws std::out_of_range past the
  // end instead of growing the string, so the target must already have its size.
  for (int i = 0; i < 4; ++i) bytes.at(offset + i) = static_cast<char>(value >> (8 * i));
}

void PutFloat(std::string& bytes, size_t offset, float value) {
  PutWord(bytes, offset, std::bit_cast<uint32_t>(value));
}

void PutDouble(std::string& bytes, size_t offset, double value) {
  const uint64_t bits = std::bit_cast<uint64_t>(value);
  // Low word first makes all eight bytes little-endian: 1.0 gives six zero bytes, then F0 3F.
  PutWord(bytes, offset, static_cast<uint32_t>(bits));
  PutWord(bytes, offset + 4, static_cast<uint32_t>(bits >> 32));
}

std::string WordBytes(uint32_t value) {
  std::string bytes(4, '\0');
  PutWord(bytes, 0, value);
  return bytes;
}

std::string DoubleBytes(double value) {
  std::string bytes(8, '\0');
  PutDouble(bytes, 0, value);
  return bytes;
}

namespace {

constexpr size_t kNameSlot = 64;
// A rect is 7 words. A cell is 8 layer parts and 3 more words, 8 * 28 + 12 = 236; a hit set is 3
// kinds of 3 rectangles of 16 bytes, 3 * 48 = 144.
constexpr size_t kRectSize = 28, kCellSize = 236, kPartSize = 28, kHitSetSize = 144;

}  // namespace

CellFileImage::CellFileImage() : bytes_(kSize, '\0') {
  PutWord(bytes_, 0, 8);
  PutWord(bytes_, 4, 700);
}

CellFileImage& CellFileImage::BlankScales() {
  for (int cell = 0; cell < 1024; ++cell) {
    for (int layer = 0; layer < 8; ++layer) {
      // Touches just the two scales of each part, and overwrites those set by an earlier Layer
      // call, so it belongs before Layer.
      const size_t at = kCells + cell * kCellSize + layer * kPartSize;
      PutFloat(bytes_, at + 16, 1.0f);
      PutFloat(bytes_, at + 20, 1.0f);
    }
  }
  return *this;
}

CellFileImage& CellFileImage::Name(int cell, std::string_view bytes) {
  const size_t at = kNames + cell * kNameSlot;
  // Clearing the slot first keeps the tail of a longer earlier name from showing behind a shorter
  // one. Both replacements put in as many bytes as they take out, so later tables don't move.
  bytes_.replace(at, kNameSlot, std::string(kNameSlot, '\0'));
  bytes_.replace(at, bytes.size(), bytes);
  return *this;
}

CellFileImage& CellFileImage::Rect(int rect, int32_t bitmap, int32_t x1, int32_t y1, int32_t x2,
                                   int32_t y2, int32_t centerX, int32_t centerY) {
  // rect must be 0 to 1023: index 1024 would already address the first cell, 0x10008 + 1024 * 28 =
  // 0x17008.
  const size_t at = kRects + rect * kRectSize;
  const int32_t words[7] = {bitmap, x1, y1, x2, y2, centerX, centerY};
  for (int w = 0; w < 7; ++w) PutWord(bytes_, at + 4 * w, static_cast<uint32_t>(words[w]));
  return *this;
}

CellFileImage& CellFileImage::Layer(int cell, int layer, const Part& part) {
  const size_t at = kCells + cell * kCellSize + layer * kPartSize;
  PutWord(bytes_, at + 0, static_cast<uint32_t>(part.rect));
  PutWord(bytes_, at + 4, static_cast<uint32_t>(part.x));
  PutWord(bytes_, at + 8, static_cast<uint32_t>(part.y));
  PutWord(bytes_, at + 12, static_cast<uint32_t>(part.flags));
  PutFloat(bytes_, at + 16, part.scaleX);
  PutFloat(bytes_, at + 20, part.scaleY);
  PutWord(bytes_, at + 24, static_cast<uint32_t>(part.angle));
  return *this;
}

CellFileImage& CellFileImage::Centre(int cell, int32_t centerX, int32_t centerY,
                                     int32_t linkFlags) {
  const size_t at = kCells + cell * kCellSize + 8 * kPartSize;
  PutWord(bytes_, at + 0, static_cast<uint32_t>(centerX));
  PutWord(bytes_, at + 4, static_cast<uint32_t>(centerY));
  PutWord(bytes_, at + 8, static_cast<uint32_t>(linkFlags));
  return *this;
}

CellFileImage& CellFileImage::Hit(int cell, int kind, int slot, int32_t left, int32_t top,
                                  int32_t right, int32_t bottom) {
  // Each kind takes 48 bytes, three slots of 16. Kind 2, slot 2 starts at 96 + 32 = 128 and ends
  // the 144-byte set.
  const size_t at = kHits + cell * kHitSetSize + kind * 48 + slot * 16;
  PutWord(bytes_, at + 0, static_cast<uint32_t>(left));
  PutWord(bytes_, at + 4, static_cast<uint32_t>(top));
  PutWord(bytes_, at + 8, static_cast<uint32_t>(right));
  PutWord(bytes_, at + 12, static_cast<uint32_t>(bottom));
  return *this;
}

CellFileImage& CellFileImage::Version(uint32_t version) {
  PutWord(bytes_, 4, version);
  return *this;
}

CellFileImage& CellFileImage::Pattern(uint32_t seed) {
  // Overwrites all rects, cells and hit sets, so specific records are to be set afterwards. The
  // multiplier is odd, so modulo 2^32 no two offsets get the same word under one seed.
  for (size_t at = kRects; at < kSize; at += 4) {
    PutWord(bytes_, at, static_cast<uint32_t>(at) * 2654435761u + seed);
  }
  return *this;
}

CellFileImage Fresh() {
  CellFileImage image;
  image.BlankScales();
  return image;
}

OldFileImage& OldFileImage::Header(int32_t reserved, int32_t rectCount, int32_t cellCount,
                                   uint32_t flags) {
  bytes_ += WordBytes(static_cast<uint32_t>(reserved));
  bytes_ += WordBytes(static_cast<uint32_t>(rectCount));
  bytes_ += WordBytes(static_cast<uint32_t>(cellCount));
  bytes_ += WordBytes(flags);
  return *this;
}

OldFileImage& OldFileImage::Names(const std::map<int, std::string>& names) {
  std::string block(1024 * kNameSlot, '\0');
  for (const auto& [index, name] : names) block.replace(index * kNameSlot, name.size(), name);
  bytes_ += block;
  return *this;
}

OldFileImage& OldFileImage::Rect(int32_t bitmap, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  for (const int32_t word : {bitmap, x1, y1, x2, y2})
    bytes_ += WordBytes(static_cast<uint32_t>(word));
  return *this;
}

OldFileImage& OldFileImage::AddCell(const Cell& cell) {
  // A cell takes 368 bytes: 48 of hit rectangles, then 8 parts of 40. Unlike in CellFileImage,
  // hits come first and scales are doubles.
  for (const auto& hit : cell.hits) {
    for (const int32_t word : hit) bytes_ += WordBytes(static_cast<uint32_t>(word));
  }
  for (const Part& part : cell.parts) {
    for (const int32_t word : {part.rect, part.x, part.y, part.flags}) {
      bytes_ += WordBytes(static_cast<uint32_t>(word));
    }
    bytes_ += DoubleBytes(part.scaleX);
    bytes_ += DoubleBytes(part.scaleY);
    bytes_ += WordBytes(static_cast<uint32_t>(part.unused));
    bytes_ += WordBytes(static_cast<uint32_t>(part.unused >> 32));
  }
  return *this;
}

OldFileImage& OldFileImage::Raw(std::string_view bytes) {
  bytes_ += bytes;
  return *this;
}

OldFileImage& OldFileImage::Truncate(size_t size) {
  if (size < bytes_.size()) bytes_.resize(size);
  return *this;
}

// Where an offset of a cell data file lies, in words a reader of a failure can use.
std::string CellFilePlace(size_t offset) {
  std::ostringstream out;
  if (offset < CellFileImage::kNames) {
    out << "header byte " << offset;
  } else if (offset < CellFileImage::kRects) {
    const size_t at = offset - CellFileImage::kNames;
    out << "name of cell " << at / 64 << ", byte " << at % 64;
  } else if (offset < CellFileImage::kCells) {
    const size_t at = offset - CellFileImage::kRects;
    out << "rect " << at / 28 << ", word " << at % 28 / 4;
  } else if (offset < CellFileImage::kHits) {
    const size_t at = offset - CellFileImage::kCells;
    const size_t word = at % 236 / 4;
    out << "cell " << at / 236 << ", ";
    // The first 56 words are 8 layers of 7: word 7 is layer 1, word 0. Words 56 to 58 are the
    // centre and the link flags.
    if (word < 56) {
      out << "layer " << word / 7 << ", word " << word % 7;
    } else {
      out << "word " << word;
    }
  } else {
    const size_t at = offset - CellFileImage::kHits;
    out << "hit set of cell " << at / 144 << ", word " << at % 144 / 4;
  }
  return out.str();
}

void ExpectSameFile(const std::string& name, const std::string& actual,
                    const std::string& expected) {
  // Equal sizes are needed before std::mismatch, which here is given no end for expected. The
  // assertion leaves just this function; the calling test goes on.
  ASSERT_EQ(actual.size(), expected.size()) << name;
  const auto [a, e] = std::mismatch(actual.begin(), actual.end(), expected.begin());
  if (a == actual.end()) return;
  const size_t offset = static_cast<size_t>(a - actual.begin());
  // The cast through unsigned char keeps bytes from 0x80 up from being printed sign-extended, such
  // as 0xffffff80.
  ADD_FAILURE() << name << " differs first at offset 0x" << std::hex << offset << std::dec << " ("
                << CellFilePlace(offset) << "): 0x" << std::hex
                << static_cast<int>(static_cast<unsigned char>(*a)) << " instead of 0x"
                << static_cast<int>(static_cast<unsigned char>(*e));
}
