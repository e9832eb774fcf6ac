// What a sheet says of its frames, in the forms game frameworks read: the "JSON hash" of
// sprite-sheet packers (PixiJS, Phaser's atlas), Aseprite's export (Phaser's
// createFromAseprite) and Phaser's multi-atlas. Also how frames group into animations and
// where each sits in the untrimmed frame its animation shares.
#pragma once

#include <string>
#include <vector>

#include "celldata/cell_data.h"
#include "tools/celltool/game_view.h"
#include "tools/celltool/sheet_layout.h"

namespace celltool {

struct SheetFrame {
  int first = 0, last = 0;  // the run's cells
  GameFrame game;           // cut to the drawn pixels, with the cell origin's place in it
  std::string name;         // the first cell's name, UTF-8
  std::string key;          // the frame's name: the cell's, or cell_N where that is empty or taken
  int animation = -1;       // its animation, or -1 when the name has no numeric suffix
  // The picture's place in the untrimmed frame of its animation (its own size when alone).
  int sourceX = 0, sourceY = 0, sourceW = 1, sourceH = 1;
};

struct SheetAnimation {
  std::string name;            // the cells' names without their numeric suffix
  std::vector<size_t> frames;  // in cell order
};

// Names the frames, groups them by their names' numeric suffix ("walk_1", "walk_2", ... make
// "walk") in cell order, puts each animation's frames together (where its first frame was)
// and gives every frame its place in its animation's untrimmed frame: the smallest box,
// around the cell origin, that holds all of the animation's pictures.
std::vector<SheetAnimation> GroupFrames(std::vector<SheetFrame>& frames);

enum class SheetFormat { Hash, Aseprite, MultiAtlas };

struct SheetMeta {
  SheetFormat format = SheetFormat::Hash;
  bool animations = true;           // the animations object and the frame tags
  std::vector<std::string> images;  // each page's PNG as the description names it
  std::vector<std::string> jsons;   // each page's description (related_multi_packs)
};

// The description of one page (Hash, Aseprite): its frames, and the animations of those.
std::string DescribePage(const CellDataFile& doc, const std::vector<SheetFrame>& frames,
                         const std::vector<SheetAnimation>& animations, const Layout& layout,
                         int page, const SheetMeta& meta);

// Phaser's multi-atlas: every page in one description.
std::string DescribeAtlas(const CellDataFile& doc, const std::vector<SheetFrame>& frames,
                          const std::vector<SheetAnimation>& animations, const Layout& layout,
                          const SheetMeta& meta);

// A fraction part / whole written so that it multiplies back by whole to exactly part
// wherever a double allows: the shortest such text.
std::string ExactFraction(int part, int whole);

}  // namespace celltool
