// celltool's sheet over a whole character: 1024 cells over twelve 1024 x 1024 bitmaps,
// from loading the bitmaps to the encoded PNG and its description.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "celldata/cell_data.h"
#include "tools/celltool/quiet_host.h"
#include "tools/celltool/sheet.h"

namespace {

// Stores value in four bytes from at on, lowest byte first as the bitmap format wants it, whatever
// the host's byte order: 1078 becomes 36 04 00 00 in hex. The string must already reach that far.
void Put32(std::string& bytes, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(value >> (8 * i));
}

// An 8-bit bitmap of 1024 x 1024 with 64 x 64 pictures of stripes on the background index.
std::string Bitmap(int seed) {
  constexpr int kSide = 1024;
  // 54 bytes of headers, then 256 palette entries of 4 bytes, so the pixels start at 1078. Header
  // fields not set below stay 0.
  std::string bytes(54 + 1024, '\0');
  bytes[0] = 'B';
  bytes[1] = 'M';
  Put32(bytes, 10, 54 + 1024);
  Put32(bytes, 14, 40);
  Put32(bytes, 18, kSide);
  Put32(bytes, 22, kSide);
  bytes[26] = 1;
  bytes[28] = 8;
  // Entry 255, the background, is left at 0, which is black.
  for (int i = 0; i < 255; ++i)
    Put32(bytes, 54 + 4 * i, 0x010101u * static_cast<uint32_t>(i) ^ 0x402010u);
  // A row of 1024 bytes is already a multiple of 4, so the rows need no padding.
  std::string rows(static_cast<size_t>(kSide) * kSide, '\0');
  for (int y = 0; y < kSide; ++y) {
    for (int x = 0; x < kSide; ++x) {
      const int cx = x % 64 - 32, cy = y % 64 - 32;
      const bool inside = cx * cx + cy * cy < 900;
      // Inside the disc of radius 30 the index runs from 1 to 250, so a stripe never takes the
      // background's 255. The seed shifts the stripes, so the bitmaps differ.
      rows[static_cast<size_t>(y) * kSide + x] =
          static_cast<char>(inside ? (x / 3 + y / 5 + seed) % 250 + 1 : 255);
    }
  }
  return bytes + rows;
}

// 1024 cells: three layers each over 64 x 64 to 128 x 128 rects of all twelve bitmaps, some
// turned or scaled, and every eighth cell linked to the next.
std::unique_ptr<CellDataFile> Character() {
  auto doc = std::make_unique<CellDataFile>();
  doc->names = {};
  InitTables(doc->cells, doc->rects, doc->hitSets, doc->names);
  for (int r = 1; r < kTableEntries; ++r) {
    RectDef& rect = doc->rects[r];
    rect.bitmap = r % 12;
    // Corners step by 64 and wrap at 896, so the largest rect, 128 a side, ends at 832 + 128 = 960
    // at most, inside the bitmap. Rect 15 gets the corner (64, 64), the size 64 x 128 and the
    // centre (32, 128), the middle of its bottom edge.
    rect.x1 = (r * 64) % 896;
    rect.y1 = (r / 14 * 64) % 896;
    rect.x2 = rect.x1 + 64 + (r % 3) * 32;
    rect.y2 = rect.y1 + 64 + (r % 2) * 64;
    rect.centerX = (rect.x2 - rect.x1) / 2;
    rect.centerY = rect.y2 - rect.y1;
  }
  for (int c = 0; c < kTableEntries; ++c) {
    CellDef& cell = doc->cells[c];
    for (int p = 0; p < 3; ++p) {
      CellPart& part = cell.parts[p];
      // Goes round rects 1 to 1023 and leaves out 0: cell 340 uses 1021 to 1023, cell 341 starts
      // at 1 again.
      part.rect = 1 + (c * 3 + p) % 1023;
      part.x = -40 + p * 20;
      part.y = -100 + p * 30;
      if (c % 5 == 0) part.angle = 15 * p;
      if (c % 7 == 0) part.scaleX = part.scaleY = 0.75f;
    }
    // The last link is at cell 1016, so no run leaves the table.
    cell.linkFlags = c % 8 == 0 ? kLinkNext : 0;
    doc->hitSets[c].hurt[0] = {-30, -120, 30, 0};
    std::snprintf(doc->names[c].text, sizeof doc->names[c].text, "cell_%d", c);
  }
  return doc;
}

// Writes the twelve bitmaps into a temporary folder of its own and removes the folder when it goes
// out of scope.
class Folder {
 public:
  Folder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "sheetbench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    path_ = pattern + "/";
    for (int i = 0; i < 12; ++i) {
      std::ofstream out(path_ + "image" + std::to_string(i + 1) + ".bmp", std::ios::binary);
      const std::string bytes = Bitmap(i);
      out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
  }
  ~Folder() {
    std::error_code ignored;
    // The overload with an error code, since an exception leaving a destructor would end the
    // program.
    std::filesystem::remove_all(path_, ignored);
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// The share of the pages' area the frames' pictures fill.
double Packing(const celltool::SheetResult& result) {
  double frames = 0, pages = 0;
  for (const celltool::SheetFrame& f : result.frames)
    frames += double(f.game.picture.width) * f.game.picture.height;
  for (const celltool::PageSize& page : result.layout.pages)
    pages += double(page.width) * page.height;
  return pages > 0 ? frames / pages : 0;
}

// The argument is the largest page side (--max-size): 32768 puts every frame on one page.
void BM_SheetOfAWholeCharacter(benchmark::State& state) {
  // Bitmaps and document are made before the loop, so the timing leaves them out.
  const Folder folder;
  const auto doc = Character();
  celltool::QuietHost quiet;
  celltool::SheetOptions options;
  options.layout.maxSize = static_cast<int>(state.range(0));
  celltool::SheetResult last;
  for (auto _ : state) {
    celltool::SheetResult result;
    std::string error;
    if (!celltool::BuildSheet(*doc, folder.path(), options, result, error)) {
      state.SkipWithError(error.c_str());
      return;
    }
    benchmark::DoNotOptimize(result.pages.front().png.data());
    // Keeps the newest sheet for the counters, which are worked out after the timed loop.
    last = std::move(result);
  }
  size_t bytes = 0;
  for (const celltool::SheetPage& page : last.pages) bytes += page.png.size();
  state.counters["frames"] = static_cast<double>(last.frames.size());
  state.counters["pages"] = static_cast<double>(last.pages.size());
  state.counters["png_bytes"] = static_cast<double>(bytes);
  state.counters["packing"] = Packing(last);
}
BENCHMARK(BM_SheetOfAWholeCharacter)
    ->Arg(32768)
    ->Arg(4096)
    ->Arg(2048)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(3);

}  // namespace

BENCHMARK_MAIN();
