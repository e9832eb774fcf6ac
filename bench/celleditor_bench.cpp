// Timings of the preview: one frame of a typical cell at 100 % and at 400 %, and the load of
// a character's twelve large bitmaps.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "celldata/cell_file.h"
#include "celleditor/bitmaps.h"
#include "celleditor/editor_state.h"
#include "celleditor/preview_window.h"
#include "celleditor/render/renderer.h"

namespace celleditor {
namespace {

void PutWord(std::string& bytes, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + size_t(i)] = static_cast<char>(value >> (8 * i));
}

// An 8-bit bitmap file of a stripy picture with some background pixels.
std::string BitmapFile(uint32_t width, uint32_t height) {
  std::string bytes(54, '\0');
  bytes[0] = 'B';
  bytes[1] = 'M';
  PutWord(bytes, 10, 54 + 1024);
  PutWord(bytes, 14, 40);
  PutWord(bytes, 18, width);
  PutWord(bytes, 22, height);
  bytes[26] = 1;
  bytes[28] = 8;
  for (uint32_t i = 0; i < 256; ++i) {
    bytes += static_cast<char>(i);
    bytes += static_cast<char>(255 - i);
    bytes += static_cast<char>(i * 7);
    bytes += '\0';
  }
  const uint32_t stride = (width + 3) / 4 * 4;
  std::string row(stride, '\0');
  for (uint32_t y = 0; y < height; ++y) {
    for (uint32_t x = 0; x < width; ++x)
      row[x] = static_cast<char>((x / 8 + y / 8) % 17 == 0 ? 255 : (x + 3 * y) % 250 + 1);
    bytes += row;
  }
  return bytes;
}

// A folder of its own for the run, removed at the end.
struct ScratchFolder {
  ScratchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "cellbench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    path = pattern + "/";
  }
  ~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
  void Write(const std::string& name, const std::string& bytes) const {
    std::ofstream(path + name, std::ios::binary) << bytes;
  }
  std::string path;
};

// The preview's renderer on a device without a window, released with the slots that point
// into it at the end of the run.
struct BenchRenderer {
  BenchRenderer() = default;
  BenchRenderer(const BenchRenderer&) = delete;
  BenchRenderer& operator=(const BenchRenderer&) = delete;
  ~BenchRenderer() { ReleasePreviewRenderer(); }

  static CDirectDraw& Install() {
    SetPreviewRenderer(MakeWindowlessRenderer(480, 360));
    if (!RendererReady()) std::abort();
    PreviewRenderer()->LendRecords(&bitmapTextures);
    return *PreviewRenderer();
  }
  CDirectDraw& dd = Install();
};

// Cells 10, 11 and 12 linked, the middle one current; each of eight layers shows a 128 x 128
// rectangle of one of two 512 x 512 bitmaps, spread around the origin, some turned, scaled
// and flipped.
void TypicalCell(BenchRenderer& r, const ScratchFolder& folder) {
  folder.Write("image1.bmp", BitmapFile(512, 512));
  folder.Write("image2.bmp", BitmapFile(512, 512));
  for (int b = 0; b < 2; ++b) {
    const std::string path = folder.path + "image" + std::to_string(b + 1) + ".bmp";
    bitmapTextures[size_t(b)] = r.dd.LoadTextureDiv(path.c_str(), nullptr);
  }
  InitTables(cells, rects, hitSets, names);
  for (int i = 0; i < 8; ++i) {
    const int32_t x1 = 128 * (i % 4), y1 = 128 * (i / 4);
    rects[size_t(i + 1)] = {i % 2, x1, y1, x1 + 128, y1 + 128, 64, 64};
  }
  for (int c = 10; c <= 12; ++c) {
    CellDef& cell = cells[size_t(c)];
    cell.linkFlags = c < 12 ? kLinkNext : 0;
    cell.centerX = 0;
    cell.centerY = 40;
    for (int i = 0; i < 8; ++i) {
      CellPart& part = cell.parts[i];
      part.rect = i + 1;
      part.x = -160 + 40 * i + 10 * (c - 10);
      part.y = -120 + 20 * (i % 3);
      part.flags = i % 3;
      part.angle = 15 * (i % 4);
      part.scaleX = part.scaleY = i % 2 ? 1.25f : 1.0f;
    }
  }
  editorState.currentCell = 11;
  editorState.currentLayer = 2;
  editorState.editMode = CellEditMode::Move;
}

// zoomIndex 3 is 100 %, 5 is 400 %.
void BM_TypicalCellFrame(benchmark::State& state) {
  BenchRenderer r;
  ScratchFolder folder;
  TypicalCell(r, folder);
  editorState.zoomIndex = static_cast<int>(state.range(0));
  for (auto _ : state) {
    DrawPreviewFrame(r.dd);
    benchmark::DoNotOptimize(r.dd.device->BackBuffer().At(240, 240));
  }
}
BENCHMARK(BM_TypicalCellFrame)->Arg(3)->Arg(5)->Unit(benchmark::kMillisecond);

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

}  // namespace
}  // namespace celleditor

BENCHMARK_MAIN();
