// The scene the preview timings draw: a typical cell of a character, its bitmaps written to a
// scratch folder of the run, on the preview's renderer without a window.
#pragma once

#include <cstdint>
#include <string>

#include "celleditor/render/renderer.h"

namespace celleditor {

// An 8-bit bitmap file of a stripy picture with some background pixels.
std::string BitmapFile(uint32_t width, uint32_t height);

// A folder of its own for the run, removed at the end.
struct ScratchFolder {
  ScratchFolder();
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  void Write(const std::string& name, const std::string& bytes) const;
  std::string path;  // ends with '/'
};

// The preview's renderer on a device without a window, released with the slots that point
// into it at the end of the run.
struct BenchRenderer {
  BenchRenderer() = default;
  BenchRenderer(const BenchRenderer&) = delete;
  BenchRenderer& operator=(const BenchRenderer&) = delete;
  ~BenchRenderer();

  static CDirectDraw& Install();
  CDirectDraw& dd = Install();
};

// Cells 10, 11 and 12 linked, the middle one current; each of eight layers shows a 128 x 128
// rectangle of one of two 512 x 512 bitmaps, spread around the origin, some turned, scaled
// and flipped.
void TypicalCellTables();

// The typical cell with its two 512 x 512 bitmaps, loaded through the renderer into slots 0
// and 1.
void TypicalCell(CDirectDraw& renderer, const ScratchFolder& folder);

}  // namespace celleditor
