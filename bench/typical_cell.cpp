/*
 * Builds the benchmark scene in global editor state: two generated bitmaps go through files in a
 * temporary folder into texture slots 0 and 1, then the tables are filled with three overlapping
 * cells that draw from them. A BenchRenderer has to exist first, since loading needs its renderer
 * and its destructor releases that renderer again.
 */
#include "bench/typical_cell.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "celldata/cell_file.h"
#include "celleditor/bitmaps.h"
#include "celleditor/editor_state.h"
#include "celleditor/preview_window.h"

namespace celleditor {
namespace {

// Stores the value lowest byte first over bytes already there; the string must reach at least at +
// 4.
void PutWord(std::string& bytes, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + size_t(i)] = static_cast<char>(value >> (8 * i));
}

}  // namespace

std::string BitmapFile(uint32_t width, uint32_t height) {
  std::string bytes(54, '\0');
  bytes[0] = 'B';
  bytes[1] = 'M';
  // Pixels start after 54 header bytes and 256 palette entries of 4 bytes each.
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
  // Rows are padded to a multiple of 4 bytes, so a width of 5 takes 8.
  const uint32_t stride = (width + 3) / 4 * 4;
  std::string row(stride, '\0');
  for (uint32_t y = 0; y < height; ++y) {
    // 8 x 8 blocks whose block coordinates sum to a multiple of 17 get index 255, the rest 1 to
    // 250: x = 10, y = 2 gives 16 % 250 + 1 = 17.
    for (uint32_t x = 0; x < width; ++x)
      row[x] = static_cast<char>((x / 8 + y / 8) % 17 == 0 ? 255 : (x + 3 * y) % 250 + 1);
    bytes += row;
  }
  return bytes;
}

// A folder of its own for the run, removed at the end.
ScratchFolder::ScratchFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "cellbench-XXXXXX").string();
  // mkdtemp overwrites the X's in place, so pattern holds the real folder name afterwards.
  if (mkdtemp(pattern.data()) == nullptr) std::abort();
  path = pattern + "/";
}

ScratchFolder::~ScratchFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(path, ignored);
}

void ScratchFolder::Write(const std::string& name, const std::string& bytes) const {
  std::ofstream(path + name, std::ios::binary) << bytes;
}

BenchRenderer::~BenchRenderer() { ReleasePreviewRenderer(); }

CDirectDraw& BenchRenderer::Install() {
  SetPreviewRenderer(MakeWindowlessRenderer(kPreviewWidth, kPreviewHeight));
  if (!RendererReady()) std::abort();
  PreviewRenderer()->LendRecords(&bitmapTextures);
  return *PreviewRenderer();
}

void TypicalCellTables() {
  InitTables(cells, rects, hitSets, names);
  for (int i = 0; i < 8; ++i) {
    // Four rectangles to a row: i = 5 gives the corner (128, 128), stored in slot 6 because the
    // parts count from 1.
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
      // Layers step 40 apart and each later cell shifts by 10, so layer 7 of cell 11 lies at -160
      // + 280 + 10 = 130.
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

void TypicalCell(CDirectDraw& renderer, const ScratchFolder& folder) {
  folder.Write("image1.bmp", BitmapFile(512, 512));
  folder.Write("image2.bmp", BitmapFile(512, 512));
  for (int b = 0; b < 2; ++b) {
    const std::string path = folder.path + "image" + std::to_string(b + 1) + ".bmp";
    bitmapTextures[size_t(b)] = renderer.LoadTextureDiv(path.c_str(), nullptr);
  }
  TypicalCellTables();
}

}  // namespace celleditor
