// info: what a cell data file holds, and which of its twelve bitmaps can be used.
#include <cstdio>
#include <memory>
#include <string>

#include "tools/celltool/bitmap_problem.h"
#include "tools/celltool/celltool.h"
#include "tools/celltool/files.h"
#include "tools/celltool/inspect.h"

namespace celltool {
namespace {

struct Counts {
  int rects = 0, cells = 0, runs = 0, names = 0, hitRects = 0;
};

// One pass is enough because rects, cells, names and hit sets are all indexed by the same entry
// number.
Counts Count(const CellDataFile& doc) {
  Counts counts;
  for (int i = 0; i < kTableEntries; ++i) {
    if (!IsEmptyRect(doc.rects[i])) ++counts.rects;
    if (!IsBlankCell(doc.cells[i], doc.hitSets[i])) ++counts.cells;
    if (doc.names[i].text[0] != 0) ++counts.names;
    // A run is counted only at its first cell, and a cell that links to nothing is no run. With
    // the flag on cells 4 and 5 but not 3 or 6, only i = 4 counts, for the run 4..6.
    if (RunStart(doc.cells, i) == i && (doc.cells[i].linkFlags & kLinkNext)) ++counts.runs;
    // Reads the set as one flat array of kHitKinds * kHitsPerKind rectangles beginning at attack,
    // so the layout of the hit set matters here.
    const HitRect* hits = &doc.hitSets[i].attack[0];
    for (int h = 0; h < kHitKinds * kHitsPerKind; ++h) {
      const HitRect& r = hits[h];
      // One nonzero edge is enough to count; only an all-zero rectangle is taken as unused.
      if (r.left != 0 || r.top != 0 || r.right != 0 || r.bottom != 0) ++counts.hitRects;
    }
  }
  return counts;
}

}  // namespace

// The link flag sits on the earlier cell of a pair, so this tests the cell before, not the cell
// itself. An unlinked cell is its own start.
int RunStart(const CellTable& cells, int cell) {
  while (cell > 0 && (cells[static_cast<size_t>(cell - 1)].linkFlags & kLinkNext)) --cell;
  return cell;
}

// The end is inclusive. The bound stops at the last table entry even if its flag is set, so no
// cell past the table is reached.
int RunEnd(const CellTable& cells, int cell) {
  while (cell < kTableEntries - 1 && (cells[static_cast<size_t>(cell)].linkFlags & kLinkNext))
    ++cell;
  return cell;
}

std::string JsonString(std::string_view utf8) {
  std::string out = "\"";
  for (const char c : utf8) {
    // Where char is signed, UTF-8 bytes from 0x80 up would be negative and pass the < 0x20 test
    // below; unsigned, they are copied unchanged.
    const unsigned char byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\t') {
      out += "\\t";
    } else if (byte < 0x20 || byte == 0x7F) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", byte);
      out += escape;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

// The caller must have made sure of one positional argument. Missing or unusable bitmaps are
// reported in the output and do not change the exit status.
int Info(const Args& args) {
  const std::string& path = args.positional[0];
  auto file = std::make_unique<CellFile>();
  std::string reason;
  if (!LoadCellFile(path, *file, reason)) return FailFile(path, reason);
  const Counts counts = Count(file->doc);
  const std::string folder = BitmapFolder(path, args.Get("--images"));
  const auto bitmaps = ProbeBitmaps(folder);

  std::string out;
  if (args.Has("--json")) {
    out = "{\"file\": " + JsonString(path) + ", \"rects\": " + std::to_string(counts.rects) +
          ", \"cells\": " + std::to_string(counts.cells) +
          ", \"linkedRuns\": " + std::to_string(counts.runs) +
          ", \"names\": " + std::to_string(counts.names) +
          ", \"judgementRects\": " + std::to_string(counts.hitRects) + ",\n \"bitmaps\": [";
    for (size_t i = 0; i < bitmaps.size(); ++i) {
      const BitmapStatus& b = bitmaps[i];
      // The comma goes before each entry but the first, so none trails the last.
      out += i == 0 ? "\n  " : ",\n  ";
      // Both names: the index a rect stores (0..11) and the file it stands for.
      out += "{\"bitmap\": " + std::to_string(i) + ", \"file\": " + JsonString(b.file) +
             ", \"status\": ";
      if (b.usable) {
        out += "\"ok\", \"width\": " + std::to_string(b.width) +
               ", \"height\": " + std::to_string(b.height) + "}";
      } else if (b.exists) {
        out += "\"unusable\", \"reason\": " + JsonString(UnusableReason(folder, b)) + "}";
      } else {
        out += "\"missing\"}";
      }
    }
    out += "]}\n";
  } else {
    out = path + "\nrects: " + std::to_string(counts.rects) +
          "\ncells: " + std::to_string(counts.cells) +
          "\nlinked runs: " + std::to_string(counts.runs) +
          "\nnames: " + std::to_string(counts.names) +
          "\njudgement rectangles: " + std::to_string(counts.hitRects) + "\n";
    for (size_t i = 0; i < bitmaps.size(); ++i) {
      const BitmapStatus& b = bitmaps[i];
      out += "bitmap " + std::to_string(i) + " (" + b.file + "): ";
      if (b.usable) {
        out += std::to_string(b.width) + " x " + std::to_string(b.height);
      } else if (b.exists) {
        out += "unusable: " + UnusableReason(folder, b);
      } else {
        out += MissingReason(folder, b);
      }
      out += "\n";
    }
  }
  // The text is written in one go after everything is gathered, so a failed load prints no partial
  // report.
  if (WriteOutput("-", out) != WriteResult::Written) return FailFile("-", "cannot write");
  return kExitOk;
}

}  // namespace celltool
