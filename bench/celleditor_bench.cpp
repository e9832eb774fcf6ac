// Timings of the preview: one frame of a typical cell at 100 %, at 400 % and at 50 %, a run of
// four cells, the worst frame a file can ask for, the load of a character's twelve large
// bitmaps beside what reading them can cost at least, and the first frame after a load.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/typical_cell.h"
#include "celldata/cell_file.h"
#include "celldata/input_file.h"
#include "celleditor/bitmaps.h"
#include "celleditor/editor_state.h"
#include "celleditor/preview_window.h"
#include "celleditor/render/renderer.h"

namespace celleditor {
namespace {

// zoomIndex 3 is 100 %, 5 is 400 %.
void BM_TypicalCellFrame(benchmark::State& state) {
  BenchRenderer r;
  ScratchFolder folder;
  TypicalCell(r.dd, folder);
  editorState.zoomIndex = static_cast<int>(state.range(0));
  for (auto _ : state) {
    DrawPreviewFrame(r.dd);
    benchmark::DoNotOptimize(r.dd.Device()->BackBuffer().At(240, 240));
  }
}
BENCHMARK(BM_TypicalCellFrame)->Arg(3)->Arg(5)->Unit(benchmark::kMillisecond);

// The typical frame at 50 %: the textures minified, so bilinear sampling.
void TypicalFrame50(benchmark::State& state) {
  BenchRenderer r;
  ScratchFolder folder;
  TypicalCell(r.dd, folder);
  editorState.zoomIndex = 1;
  for (auto _ : state) {
    DrawPreviewFrame(r.dd);
    benchmark::DoNotOptimize(r.dd.Device()->BackBuffer().At(240, 240));
  }
}
BENCHMARK(TypicalFrame50)->Unit(benchmark::kMillisecond);

// A run of four cells at 100 %: the typical cell's run with one more cell linked after it,
// laid out like the others, 32 layers.
void Frame32Layers(benchmark::State& state) {
  BenchRenderer r;
  ScratchFolder folder;
  TypicalCell(r.dd, folder);
  cells[12].linkFlags = kLinkNext;
  CellDef& fourth = cells[13];
  fourth = cells[12];
  fourth.linkFlags = 0;
  for (int i = 0; i < 8; ++i) fourth.parts[i].x += 10;
  editorState.zoomIndex = 3;
  for (auto _ : state) {
    DrawPreviewFrame(r.dd);
    benchmark::DoNotOptimize(r.dd.Device()->BackBuffer().At(240, 240));
  }
}
BENCHMARK(Frame32Layers)->Unit(benchmark::kMillisecond);

// The worst frame a cell data file can ask for: all 1024 cells linked, every one of their
// eight layers a 512 x 512 rectangle that covers the whole preview. The current cell is in
// the middle, so the run is drawn both ways: 1023 cells (cell 0 is never a predecessor),
// 8184 full-preview quads.
void WorstFrame(benchmark::State& state) {
  BenchRenderer r;
  ScratchFolder folder;
  folder.Write("image1.bmp", BitmapFile(512, 512));
  const std::string path = folder.path + "image1.bmp";
  bitmapTextures[0] = r.dd.LoadTextureDiv(path.c_str(), nullptr);
  InitTables(cells, rects, hitSets, names);
  rects[1] = {0, 0, 0, 512, 512, 0, 0};
  for (CellDef& cell : cells) {
    cell.linkFlags = kLinkNext;
    for (CellPart& part : cell.parts) {
      part.rect = 1;
      part.x = -kPreviewOriginX;
      part.y = -kPreviewOriginY;
    }
  }
  editorState.currentCell = kTableEntries / 2;
  editorState.currentLayer = 0;
  editorState.editMode = CellEditMode::Move;
  editorState.zoomIndex = 3;  // 100 %
  for (auto _ : state) {
    DrawPreviewFrame(r.dd);
    benchmark::DoNotOptimize(r.dd.Device()->BackBuffer().At(240, 240));
  }
}
BENCHMARK(WorstFrame)->Unit(benchmark::kMillisecond);

// ReloadBitmaps over twelve 1024 x 1024 bitmaps of the data folder.
void BM_CharacterLoad(benchmark::State& state) {
  BenchRenderer r;
  ScratchFolder folder;
  const std::string file = BitmapFile(1024, 1024);
  for (int i = 1; i <= 12; ++i) folder.Write("image" + std::to_string(i) + ".bmp", file);
  dataFolder = folder.path;
  for (auto _ : state) {
    if (ReloadBitmaps() != 1) state.SkipWithError("no renderer");
    benchmark::DoNotOptimize(bitmapTextures[11]);
  }
  for (TextureDiv*& div : bitmapTextures) CDirectDraw::ReleaseTextureDiv(div);
}
BENCHMARK(BM_CharacterLoad)->Unit(benchmark::kMillisecond);

// A character's twelve bitmaps of side x side in a folder of their own, the data folder.
struct Character {
  explicit Character(uint32_t side) {
    const std::string file = BitmapFile(side, side);
    for (int i = 1; i <= 12; ++i) folder.Write("image" + std::to_string(i) + ".bmp", file);
    dataFolder = folder.path;
  }
  ScratchFolder folder;
};

// ReloadBitmaps over twelve bitmaps of the side in the argument: reading, dividing into
// tiles and filling the textures.
void LoadBitmaps(benchmark::State& state) {
  BenchRenderer r;
  const Character character(static_cast<uint32_t>(state.range(0)));
  for (auto _ : state) {
    if (ReloadBitmaps() != 1) state.SkipWithError("no renderer");
    benchmark::DoNotOptimize(bitmapTextures[11]);
  }
}
BENCHMARK(LoadBitmaps)->Arg(1024)->Arg(2048)->Unit(benchmark::kMillisecond);

// What no load can beat, for the same files: each read whole into memory and every pixel
// looked up in its palette, into buffers made once.
void ReadLookupLimit(benchmark::State& state) {
  const uint32_t side = static_cast<uint32_t>(state.range(0));
  const Character character(side);
  const uint64_t stride = (side + 3) / 4 * 4;
  std::vector<uint8_t> file(54 + 1024 + stride * side);
  std::vector<uint32_t> pixels(size_t{side} * side);
  for (auto _ : state) {
    for (int i = 1; i <= 12; ++i) {
      const std::string path = character.folder.path + "image" + std::to_string(i) + ".bmp";
      InputFile input(path);
      if (!input.ReadFully(file.data(), file.size())) state.SkipWithError("short file");
      uint32_t palette[256];
      for (int c = 0; c < 256; ++c) {
        const uint8_t* e = file.data() + 54 + 4 * c;
        palette[c] = 0xFF000000u | uint32_t{e[2]} << 16 | uint32_t{e[1]} << 8 | e[0];
      }
      const uint8_t* rows = file.data() + 54 + 1024;
      for (uint32_t y = 0; y < side; ++y) {
        const uint8_t* row = rows + (side - 1 - y) * stride;
        uint32_t* out = pixels.data() + size_t{y} * side;
        for (uint32_t x = 0; x < side; ++x) out[x] = palette[row[x]];
      }
      benchmark::DoNotOptimize(pixels.data());
    }
  }
}
BENCHMARK(ReadLookupLimit)->Arg(1024)->Arg(2048)->Unit(benchmark::kMillisecond);

// The first frame after a load of twelve bitmaps of the side in the argument: the typical
// run of three cells, whose 24 layers show 128 x 128 rectangles of all twelve bitmaps.
void FirstFrameAfterLoad(benchmark::State& state) {
  BenchRenderer r;
  const Character character(static_cast<uint32_t>(state.range(0)));
  TypicalCellTables();
  for (int c = 10; c <= 12; ++c) {
    for (int i = 0; i < 8; ++i) cells[size_t(c)].parts[i].rect = (c - 10) * 8 + i + 1;
  }
  for (int n = 1; n <= 24; ++n) {
    const int32_t x1 = 128 * (n % 6), y1 = 128 * (n / 6);
    rects[size_t(n)] = {n % 12, x1, y1, x1 + 128, y1 + 128, 64, 64};
  }
  editorState.zoomIndex = 3;
  for (auto _ : state) {
    state.PauseTiming();
    if (ReloadBitmaps() != 1) state.SkipWithError("no renderer");
    state.ResumeTiming();
    DrawPreviewFrame(r.dd);
    benchmark::DoNotOptimize(r.dd.Device()->BackBuffer().At(240, 240));
  }
}
BENCHMARK(FirstFrameAfterLoad)->Arg(1024)->Arg(2048)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace celleditor

BENCHMARK_MAIN();
