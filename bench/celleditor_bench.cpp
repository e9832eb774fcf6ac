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

#include "bench/typical_cell.h"
#include "celldata/cell_file.h"
#include "celleditor/bitmaps.h"
#include "celleditor/editor_state.h"
#include "celleditor/preview_window.h"
#include "celleditor/render/renderer.h"

// The editor state, the document and the bitmap slots.
using namespace celleditor;

namespace {

// The preview's renderer on a device without a window, in InitRenderer's drawing states.
struct BenchRenderer {
  BenchRenderer() {
    previewWidth = 480;
    previewHeight = 360;
    if (!gfx3d::Succeeded(gfx3d::System::Create(&dd.d3d))) std::abort();
    gfx3d::PresentParameters params;
    params.backBufferWidth = 480;
    params.backBufferHeight = 360;
    params.backBufferFormat = gfx3d::Format::X8R8G8B8;
    params.enableAutoDepthStencil = true;
    params.autoDepthStencilFormat = gfx3d::Format::D16;
    if (!gfx3d::Succeeded(dd.d3d->CreateDevice(nullptr, params, &dd.device))) std::abort();
    gfx3d::Caps caps;
    dd.d3d->GetCaps(&caps);
    dd.maxTextureWidth = caps.maxTextureWidth;
    dd.maxTextureHeight = caps.maxTextureHeight;
    dd.UseDrawingStates();
    dd.ready = 1;
    directDraw = &dd;
  }
  ~BenchRenderer() {
    bitmapTextures.fill(nullptr);
    directDraw = nullptr;
  }
  CDirectDraw dd;
};

// zoomIndex 3 is 100 %, 5 is 400 %.
void BM_TypicalCellFrame(benchmark::State& state) {
  BenchRenderer r;
  ScratchFolder folder;
  TypicalCell(r.dd, folder);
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

BENCHMARK_MAIN();
