// The preview path: a cell data file read as the editor reads it and bitmaps loaded into
// tiles, then one whole frame of the editor's state. The frame must leave the document as
// it was; the sanitizers watch everything else.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "celldata/cell_file.h"
#include "celleditor/bitmaps.h"
#include "celleditor/editor_state.h"
#include "celleditor/preview_window.h"
#include "celleditor/render/renderer.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/fuzz/preview_input.h"

using namespace celleditor;

namespace {

// Upper limit for a bitmap that patches have grown, 1 MiB, so that repeated appends cannot use up
// memory.
constexpr size_t kMaxBitmapBytes = size_t{1} << 20;

std::vector<uint8_t> ReadWhole(const std::string& path) {
  std::FILE* in = std::fopen(path.c_str(), "rb");
  FUZZ_CHECK(in != nullptr);
  std::vector<uint8_t> bytes;
  uint8_t buffer[65536];
  size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, in)) > 0) {
    bytes.insert(bytes.end(), buffer, buffer + got);
  }
  std::fclose(in);
  return bytes;
}

// Builds a whole cell file in memory: two header words, then the tables as InitTables leaves them.
// The memset comes first so that bytes InitTables does not set are 0 and the image is the same
// each time.
std::vector<uint8_t> BlankFileImage() {
  static CellDataFile blank;
  std::memset(&blank, 0, sizeof blank);
  InitTables(blank.cells, blank.rects, blank.hitSets, blank.names);
  std::vector<uint8_t> image(kCellFileBytes);
  const uint32_t header[2] = {kCellFileHeaderBytes, kCellFileVersion};
  std::memcpy(image.data(), header, sizeof header);
  std::memcpy(image.data() + kCellFileHeaderBytes, &blank, sizeof blank);
  return image;
}

// What is costly to set up and shared by all runs: the renderer, the base files and their tiles.
// It is built once, on the first input, and each run patches copies of the byte vectors, so the
// bases stay as they were read.
struct Preview {
  Preview()
      : demoFile(ReadWhole(CELL_DEMO_DIR "/demo.mxb")),
        blankFile(BlankFileImage()),
        baseBitmaps{ReadWhole(CELL_DEMO_DIR "/image1.bmp"),
                    ReadWhole(CELL_DEMO_DIR "/image2.bmp")} {
    FUZZ_CHECK(demoFile.size() == kCellFileBytes);
    renderer = MakeWindowlessRenderer(kPreviewWidth, kPreviewHeight);
    FUZZ_CHECK(renderer != nullptr);
    renderer->SetClearColor(0xFF102030u);
    for (size_t i = 0; i < 2; ++i) {
      bitmapFiles[i].Fill(baseBitmaps[i].data(), baseBitmaps[i].size());
      baseTiles[i] = renderer->LoadTextureDiv(bitmapFiles[i].path().c_str(), nullptr);
      FUZZ_CHECK(baseTiles[i] != nullptr);
    }
  }

  std::unique_ptr<CDirectDraw> renderer;
  std::vector<uint8_t> demoFile, blankFile;
  std::vector<uint8_t> baseBitmaps[2];
  MemoryFile cellFile;
  MemoryFile bitmapFiles[2];
  TextureDiv* baseTiles[2] = {};
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Preview preview;
  if (size < kPreviewHeaderBytes) return 0;
  const uint8_t flags = data[5];
  std::vector<uint8_t> file = (flags & kBlankBase) ? preview.blankFile : preview.demoFile;
  std::vector<uint8_t> bitmaps[2] = {preview.baseBitmaps[0], preview.baseBitmaps[1]};
  bool bitmapChanged[2] = {false, false};

  // The condition guarantees a whole patch header, and the length is cut to what is left. With
  // size 20 and a patch at 6, a stated length of 300 becomes 20 - 6 - 7 = 7, and at moves to 20,
  // which ends the loop. Each pass moves on by at least 7 bytes.
  for (size_t at = kPreviewHeaderBytes; at + kPatchHeaderBytes <= size;) {
    const uint8_t target = data[at] % 5;
    const uint32_t offset = WordAt(data, size, at + 1);
    const size_t length =
        std::min<size_t>(data[at + 5] | size_t{data[at + 6]} << 8, size - at - kPatchHeaderBytes);
    const uint8_t* bytes = data + at + kPatchHeaderBytes;
    at += kPatchHeaderBytes + length;
    if (target == kPatchFile) {
      // The file keeps its size: the start wraps into it, and bytes that would run past its end
      // are dropped.
      const size_t start = offset % file.size();
      std::copy_n(bytes, std::min(length, file.size() - start), file.begin() + long(start));
    } else if (target == kPatchImage1 || target == kPatchImage2) {
      std::vector<uint8_t>& bitmap = bitmaps[target - kPatchImage1];
      // The + 1 lets a patch start right at the end and append. For 100 bytes, offset 100 and
      // length 10 give start 100 and end 110, so the bitmap grows to 110.
      const size_t start = offset % (bitmap.size() + 1);
      // The start is at most the bitmap's size, so end - start stays non-negative only while the
      // base bitmaps are no larger than kMaxBitmapBytes.
      const size_t end = std::min(start + length, kMaxBitmapBytes);
      if (end > bitmap.size()) bitmap.resize(end);
      std::copy_n(bytes, end - start, bitmap.begin() + long(start));
      bitmapChanged[target - kPatchImage1] = true;
    } else {
      std::vector<uint8_t>& bitmap = bitmaps[target - kCutImage1];
      // A cut only shortens, down to 0 bytes at the least. Bytes that the patch carries were
      // already stepped over.
      bitmap.resize(offset % (bitmap.size() + 1));
      bitmapChanged[target - kCutImage1] = true;
    }
  }

  // The document as the editor loads it; a file the reader refuses leaves the start state.
  InitTables(cells, rects, hitSets, names);
  preview.cellFile.Fill(file.data(), file.size());
  ReadCellDataFile(preview.cellFile.path(), cells, rects, hitSets, &names);

  TextureDiv* ownTiles[2] = {};
  for (size_t i = 0; i < 2; ++i) {
    if (bitmapChanged[i]) {
      // Overwriting the slot's file does not disturb the base tiles, which were loaded from it
      // when Preview was built.
      preview.bitmapFiles[i].Fill(bitmaps[i].data(), bitmaps[i].size());
      ownTiles[i] =
          preview.renderer->LoadTextureDiv(preview.bitmapFiles[i].path().c_str(), nullptr);
      bitmapTextures[i] = ownTiles[i];
    } else {
      bitmapTextures[i] = preview.baseTiles[i];
    }
  }

  // The state is global, so it is reset to keep one input's view from reaching the next; then the
  // header bytes are folded into range. Bytes 5 and 4 make 1029, which is cell 5 of 1024.
  editorState = EditorState{};
  editorState.currentCell = (data[0] | data[1] << 8) % kTableEntries;
  editorState.zoomIndex = data[2] % 6;
  editorState.editMode = static_cast<CellEditMode>(data[3] % 6);
  editorState.currentLayer = data[4] % kLayers;
  editorState.testFlipX = flags & 1;
  editorState.testFlipY = (flags >> 1) & 1;

  // Taken after loading and just before the frame, so only changes made by drawing count. The
  // names are not compared.
  static CellDataFile before;
  before.cells = cells;
  before.rects = rects;
  before.hitSets = hitSets;
  DrawPreviewFrame(*preview.renderer);
  FUZZ_CHECK(std::memcmp(&before.cells, &cells, sizeof cells) == 0);
  FUZZ_CHECK(std::memcmp(&before.rects, &rects, sizeof rects) == 0);
  FUZZ_CHECK(std::memcmp(&before.hitSets, &hitSets, sizeof hitSets) == 0);

  for (size_t i = 0; i < 2; ++i) {
    // The global pointer is cleared before its tiles go, so it never points at released ones. Only
    // this run's own tiles are released; for an unchanged bitmap ownTiles is null and the base
    // tiles stay for later runs.
    bitmapTextures[i] = nullptr;
    CDirectDraw::ReleaseTextureDiv(ownTiles[i]);
  }
  return 0;
}
