// make_fuzz_seeds DEMO_FOLDER OUT_FOLDER: lays out the fuzz targets' seed corpora
// (OUT/corpus/<target>/) and the reproducers of known faults (OUT/regressions/<target>/).
// The demo's files, as the example generator makes them, are the seeds of the cell data
// file, header and bitmap targets; small files cut from them or laid out here cover the
// corners the demo does not.
#include <png.h>
#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "celldata/cell_data.h"
#include "celldata/cell_file.h"
#include "converter/old_layout.h"
#include "platform/png/png_encoder.h"
#include "tests/fuzz/preview_input.h"
#include "tests/support/libpng_writer.h"

using namespace converter;

namespace {

namespace fs = std::filesystem;

fs::path out;

std::string ReadWhole(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "make_fuzz_seeds: cannot read %s\n", path.c_str());
    std::exit(1);
  }
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void Put(const std::string& folder, const std::string& name, const std::string& bytes) {
  const fs::path dir = out / folder;
  fs::create_directories(dir);
  std::ofstream file(dir / name, std::ios::binary);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!file) {
    std::fprintf(stderr, "make_fuzz_seeds: cannot write %s\n", (dir / name).c_str());
    std::exit(1);
  }
}

template <typename T>
std::string Bytes(const T& value) {
  return std::string(reinterpret_cast<const char*>(&value), sizeof value);
}

std::string Word(uint32_t value) { return Bytes(value); }

// An 8-bit bitmap: file header, info header, colours (grey ramp) and rows of index values.
std::string Bitmap(int32_t width, int32_t height, uint32_t coloursUsed, size_t rowBytes) {
  const uint32_t entries = coloursUsed == 0 ? 256 : coloursUsed;
  std::string bytes = "BM" + Word(0) + Word(0) + Word(54 + entries * 4);
  bytes += Word(40) + Word(uint32_t(width)) + Word(uint32_t(height));
  bytes += std::string("\x01\x00\x08\x00", 4) + Word(0) + Word(0) + Word(2835) + Word(2835);
  bytes += Word(coloursUsed) + Word(0);
  for (uint32_t i = 0; i < entries; ++i) {
    const char grey = static_cast<char>(i * 255 / (entries > 1 ? entries - 1 : 1));
    bytes += std::string{grey, grey, grey, 0};
  }
  for (size_t i = 0; i < rowBytes; ++i) bytes += static_cast<char>((i * 7) % entries);
  return bytes;
}

void CellFileSeeds(const std::string& demoFile) {
  Put("corpus/cell_file", "demo.mxb", demoFile);
  Put("corpus/cell_file", "header_only.mxb", demoFile.substr(0, kCellFileHeaderBytes));
  Put("corpus/cell_file", "version_701.mxb", Word(8) + Word(701) + demoFile.substr(8, 64));
  Put("corpus/cell_file", "rects_cut.mxb", demoFile.substr(0, kRectsOffset + 3 * sizeof(RectDef)));
}

void OldLayoutSeeds(const std::string& demoFile) {
  auto demo = std::make_unique<CellDataFile>();
  std::memcpy(demo.get(), demoFile.data() + kCellFileHeaderBytes, sizeof *demo);
  const auto oldCell = [&](int n) {
    const CellDef& cell = demo->cells[size_t(n)];
    OldCellDef old{};
    old.attack = demo->hitSets[size_t(n)].attack[0];
    old.overlap = demo->hitSets[size_t(n)].overlap[0];
    old.hurt = demo->hitSets[size_t(n)].hurt[0];
    for (int p = 0; p < kLayers; ++p) {
      const CellPart& part = cell.parts[p];
      old.parts[p] = {part.rect, part.x, part.y, part.flags, part.scaleX, part.scaleY, {}};
    }
    return old;
  };
  const auto oldRect = [&](int n) {
    const RectDef& r = demo->rects[size_t(n)];
    return OldRectDef{r.bitmap, r.x1, r.y1, r.x2, r.y2};
  };

  std::string named = Bytes(OldFileHeader{0, 40, 13, kOldHasNames}) + Bytes(demo->names);
  for (int i = 0; i < 40; ++i) named += Bytes(oldRect(i));
  for (int i = 0; i < 13; ++i) named += Bytes(oldCell(i));
  Put("corpus/old_layout", "demo_with_names.dat", named);
  Put("corpus/old_layout", "cells_cut.dat", named.substr(0, named.size() - 100));

  // Scales the conversion must mend: zero, NaN, one too large for a float, one too small.
  OldCellDef odd = oldCell(0);
  odd.parts[0].scaleX = 0.0;
  odd.parts[0].scaleY = std::nan("");
  odd.parts[1].scaleX = 1e300;
  odd.parts[1].scaleY = 1e-300;
  std::string plain = Bytes(OldFileHeader{7, 2, 1, 0}) + Bytes(oldRect(1)) + Bytes(oldRect(2));
  Put("corpus/old_layout", "odd_scales.dat", plain + Bytes(odd));
  Put("corpus/old_layout", "bad_counts.dat", Bytes(OldFileHeader{0, 1025, -1, 0}));
  Put("corpus/old_layout", "empty_counts.dat", Bytes(OldFileHeader{0, 0, 0, 0}));
}

void HeaderSeeds(const std::string& demoHeader) {
  Put("corpus/cell_header", "demo.h", demoHeader);
  Put("corpus/cell_header", "corners.h",
      "#define CELL_a 5\n#define  CELL_tab\t7\r\n#define CELL_neg -4\n"
      "#define CELL_big 99999999999999999999\n#define CELL_" +
          std::string(100, 'n') + " 3\n#define CELL_dup 9\n#define CELL_dup2 9\n");
  // A double-byte character across the 63-byte cut, and a name with a NUL inside.
  Put("corpus/cell_header", "cp932_cut.h",
      "#define CELL_" + std::string(62, 'k') + "\x82\xA0" + " 20\n#define CELL_x" +
          std::string(1, '\0') + "y 21\n");
  Put("corpus/cell_header", "stops.h", "#define CELL_a 1\n#include <x>\n#define CELL_b 2\n");
}

void BitmapSeeds(const fs::path& demo) {
  for (const char* target : {"corpus/cell_bitmap", "corpus/rect_bitmap"}) {
    Put(target, "image1.bmp", ReadWhole(demo / "image1.bmp"));
    Put(target, "image2.bmp", ReadWhole(demo / "image2.bmp"));
    Put(target, "bottom_up_5x3.bmp", Bitmap(5, 3, 16, 8 * 3));
    Put(target, "top_down_3x2.bmp", Bitmap(3, -2, 0, 4 * 2));
    Put(target, "one_colour_1x1.bmp", Bitmap(1, 1, 1, 4));
    // Files of 60 bytes that declare 100000 x 100000 and 4096 x 4096 pixels: they fail as a
    // short read does, and nothing is allocated for their rows.
    const std::string regressions = target == std::string("corpus/cell_bitmap")
                                        ? "regressions/cell_bitmap"
                                        : "regressions/rect_bitmap";
    Put(regressions, "declares_100000_squared.bmp", Bitmap(100000, 100000, 1, 2));
    Put(regressions, "declares_4096_squared.bmp", Bitmap(4096, 4096, 1, 2));
  }
}

// A 24-bit bitmap of 2 x 2 pixels, rows bottom first and padded to four bytes.
std::string Bitmap24() {
  std::string bytes = "BM" + Word(70) + Word(0) + Word(54);
  bytes += Word(40) + Word(2) + Word(2) + std::string("\x01\x00\x18\x00", 4) + Word(0);
  bytes += Word(16) + Word(2835) + Word(2835) + Word(0) + Word(0);
  return bytes +
         std::string("\x00\x00\x00\xFF\xFF\xFF\x00\x00\x10\x20\x30\x40\x50\x60\x00\x00", 16);
}

// celltool bitmap's inputs: the demo's bitmap, other BMP depths, and PNGs of each kind.
void SourceImageSeeds(const fs::path& demo) {
  const std::string folder = "corpus/source_image";
  Put(folder, "image1.bmp", ReadWhole(demo / "image1.bmp"));
  Put(folder, "grey_5x3.bmp", Bitmap(5, 3, 16, 8 * 3));
  Put(folder, "colours_2x2.bmp", Bitmap24());
  // The editors' layout: entry 255 and the black entries transparent.
  std::vector<uint32_t> editors(256);
  for (uint32_t i = 0; i < 256; ++i)
    editors[i] = (i == 0 || i == 255 ? 0 : 0xFF000000u) | (i * 0x010203u & 0xFFFFFF);
  const uint8_t editorsPixels[] = {0, 1, 2, 255, 3, 3, 0, 254};
  Put(folder, "editors_4x2.png",
      png::EncodeIndexed(4, 2, {editors}, editorsPixels, png::Compression::Fast));
  const uint8_t fewPixels[] = {0, 1, 2, 1, 0, 2};
  Put(folder, "alphas_3x2.png",
      png::EncodeIndexed(3, 2, {{0xFF112233, 0x64445566, 0xFF000000}}, fewPixels,
                         png::Compression::Fast));
  const uint32_t colours[] = {0xFF112233, 0x00000000, 0x7F445566, 0xFF000000};
  for (const bool alpha : {true, false}) {
    png::EncodeOptions options;
    options.alpha = alpha;
    Put(folder, alpha ? "rgba_2x2.png" : "rgb_2x2.png",
        png::Encode(2, 2, options, [&](int y, uint32_t* row) {
          for (int x = 0; x < 2; ++x) row[x] = colours[y * 2 + x];
        }));
  }
  const std::vector<png_color> four = {
      {0, 0, 0}, {0x10, 0x20, 0x30}, {0x40, 0x50, 0x60}, {0xFF, 0xFF, 0xFF}};
  std::vector<uint8_t> ramp(5 * 5);
  const png_color_16 kKey{0, 1, 1, 1, 1};  // grey 1, or red, green and blue 1
  for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = uint8_t(i % 4);
  Put(folder, "palette_1bit.png",
      WriteLibpng({9, 1, PNG_COLOR_TYPE_PALETTE, 1, false, {four[0], four[3]}, {0}, {0xB1, 0x80}}));
  Put(folder, "palette_2bit.png",
      WriteLibpng({5, 1, PNG_COLOR_TYPE_PALETTE, 2, false, four, {}, {0x1B, 0x40}}));
  Put(folder, "palette_4bit.png",
      WriteLibpng(
          {3, 2, PNG_COLOR_TYPE_PALETTE, 4, false, four, {0xFF, 0x30}, {0x32, 0x10, 0x01, 0x20}}));
  Put(folder, "palette_interlaced.png",
      WriteLibpng({5, 5, PNG_COLOR_TYPE_PALETTE, 8, true, four, {}, ramp}));
  Put(folder, "grey_2bit.png", WriteLibpng({3, 1, PNG_COLOR_TYPE_GRAY, 2, false, {}, {}, {0x1B}}));
  Put(folder, "grey_alpha.png",
      WriteLibpng({2, 1, PNG_COLOR_TYPE_GRAY_ALPHA, 8, false, {}, {}, {0x40, 0x20, 0, 0xFF}}));
  Put(folder, "grey_key.png",
      WriteLibpng({2, 1, PNG_COLOR_TYPE_GRAY, 8, false, {}, {}, {1, 2}, kKey}));
  Put(folder, "rgb_16bit.png",
      WriteLibpng({2, 1, PNG_COLOR_TYPE_RGB, 16, false, {}, {}, std::vector<uint8_t>(12, 0xAB)}));
  Put(folder, "rgb_key_interlaced.png",
      WriteLibpng({3, 3, PNG_COLOR_TYPE_RGB, 8, true, {}, {}, std::vector<uint8_t>(27, 1), kKey}));
}

std::string FileBytes(size_t offset, const std::string& bytes) {
  return PreviewPatch(kPatchFile, uint32_t(offset), bytes);
}

void PreviewSeeds() {
  // The demo's cells in every edit mode and zoom, mirrored or not.
  struct View {
    uint16_t cell;
    uint8_t zoom, mode, layer, flags;
  } views[] = {{0, 3, 0, 0, 0}, {2, 0, 1, 1, 0},  {6, 5, 2, 0, 1},
               {9, 1, 3, 2, 2}, {12, 2, 4, 0, 3}, {4, 4, 5, 7, 0}};
  for (const View& v : views) {
    Put("corpus/preview", "demo_cell" + std::to_string(v.cell) + "_mode" + std::to_string(v.mode),
        PreviewHeader(v.cell, v.zoom, v.mode, v.layer, v.flags));
  }
  // One layer on a blank file, rotated and scaled, with its judgement rectangle.
  const CellPart part{1, -20, -30, kFlipX, 1.5f, 0.75f, 45};
  const RectDef rect{0, 16, 16, 80, 96, 32, 40};
  const HitRect hit{-10, -20, 30, 40};
  Put("corpus/preview", "blank_one_layer",
      PreviewHeader(0, 3, 1, 0, kBlankBase) + FileBytes(kCellsOffset, Bytes(part)) +
          FileBytes(kRectsOffset + sizeof(RectDef), Bytes(rect)) +
          FileBytes(kHitSetsOffset, Bytes(hit)));
  // The first bitmap stored top row first, the second cut short.
  Put("corpus/preview", "bitmaps_changed",
      PreviewHeader(0, 3, 0, 0, 0) + PreviewPatch(kPatchImage1, 22, Word(uint32_t(-256))) +
          PreviewPatch(kCutImage2, 3000, ""));

  // Cell 0 layer 0 shows RECT# 1 scaled 1e35 times along x and turned by -30 degrees;
  // RECT# 1 is the line (0,0)-(255,0) of bitmap 0 with its pivot at (100,0).
  const CellPart extreme{1, 0, 0, 0, 1e35f, 1.0f, -30};
  const RectDef line{0, 0, 0, 255, 0, 100, 0};
  Put("regressions/preview", "extreme_scale",
      PreviewHeader(0, 3, 0, 0, kBlankBase) + FileBytes(kCellsOffset, Bytes(extreme)) +
          FileBytes(kRectsOffset + sizeof(RectDef), Bytes(line)));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_fuzz_seeds DEMO_FOLDER OUT_FOLDER\n");
    return 2;
  }
  const fs::path demo = argv[1];
  out = argv[2];
  const std::string demoFile = ReadWhole(demo / "demo.mxb");
  if (demoFile.size() != kCellFileBytes) {
    std::fprintf(stderr, "make_fuzz_seeds: %s is no cell data file\n", (demo / "demo.mxb").c_str());
    return 1;
  }
  CellFileSeeds(demoFile);
  OldLayoutSeeds(demoFile);
  HeaderSeeds(ReadWhole(demo / "demo.h"));
  BitmapSeeds(demo);
  SourceImageSeeds(demo);
  PreviewSeeds();
  return 0;
}
