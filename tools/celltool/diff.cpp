// diff: the differences between two cell data files, entry by entry and field by field.
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "platform/text/cp932.h"
#include "tools/celltool/celltool.h"
#include "tools/celltool/files.h"
#include "tools/celltool/inspect.h"

namespace celltool {
namespace {

// Finite values get the shortest text that reads back as the same float, so 0.1f shows as 0.1.
// Infinities and NaNs show their bits too, which tells apart two NaNs with different payloads and
// gives the sign of an infinity. to_chars writes no terminator, hence the string built from its
// end pointer.
std::string Real(float value) {
  char text[40];
  if (!std::isfinite(value)) {
    std::snprintf(text, sizeof text, "%s(0x%08X)", std::isnan(value) ? "nan" : "inf",
                  std::bit_cast<uint32_t>(value));
    return text;
  }
  return std::string(text, std::to_chars(text, text + sizeof text, value).ptr);
}

class Differ {
 public:
  void Word(const std::string& place, int64_t a, int64_t b) {
    if (a != b) Line(place + ": " + std::to_string(a) + " -> " + std::to_string(b));
  }
  // Compares bits, not values: 0 and -0 are reported as a difference, and a NaN equals another NaN
  // of the same bits, which a plain != would report every time.
  void Float(const std::string& place, float a, float b) {
    if (std::bit_cast<uint32_t>(a) != std::bit_cast<uint32_t>(b))
      Line(place + ": " + Real(a) + " -> " + Real(b));
  }
  void Line(const std::string& line) { out += line + "\n"; }

  // Stays empty as long as nothing differs; Diff takes its exit status from that.
  std::string out;
};

// A name that fills the whole field has no terminator, so nothing counts as hidden. With a
// terminator, a nonzero byte anywhere after it adds the note: "ab", 0, "c" is shown with it, "ab",
// 0, 0 without.
std::string ShownName(const CellName& name) {
  const std::string_view all(name.text, kCellNameBytes);
  std::string shown = "\"" + text::DecodeCp932(all) + "\"";
  const size_t length = all.find('\0');
  bool hidden = false;  // bytes after the terminator
  for (size_t i = length == std::string_view::npos ? kCellNameBytes : length; i < kCellNameBytes;
       ++i)
    hidden = hidden || all[i] != 0;
  return hidden ? shown + " (with bytes after its end)" : shown;
}

std::string HitText(const HitRect& h) {
  return std::to_string(h.left) + ", " + std::to_string(h.top) + ", " + std::to_string(h.right) +
         ", " + std::to_string(h.bottom);
}

std::string Compare(const CellFile& a, const CellFile& b) {
  Differ d;
  d.Word("header word", a.headerWord, b.headerWord);
  for (int r = 0; r < kTableEntries; ++r) {
    const RectDef& x = a.doc.rects[r];
    const RectDef& y = b.doc.rects[r];
    const std::string place = "rect " + std::to_string(r) + " ";
    d.Word(place + "bitmap", x.bitmap, y.bitmap);
    d.Word(place + "x1", x.x1, y.x1);
    d.Word(place + "y1", x.y1, y.y1);
    d.Word(place + "x2", x.x2, y.x2);
    d.Word(place + "y2", x.y2, y.y2);
    d.Word(place + "centerX", x.centerX, y.centerX);
    d.Word(place + "centerY", x.centerY, y.centerY);
  }
  for (int c = 0; c < kTableEntries; ++c) {
    const std::string place = "cell " + std::to_string(c) + " ";
    // The whole field is compared, so names that differ only after their terminators are found
    // too.
    if (std::memcmp(&a.doc.names[c], &b.doc.names[c], sizeof(CellName)) != 0) {
      std::string from = ShownName(a.doc.names[c]), to = ShownName(b.doc.names[c]);
      // Both sides can read the same although their bytes differ; without the note the line would
      // seem to report no change.
      if (from == to) to += " (other bytes)";
      d.Line(place + "name: " + from + " -> " + to);
    }
    const CellDef& x = a.doc.cells[c];
    const CellDef& y = b.doc.cells[c];
    for (int p = 0; p < kLayers; ++p) {
      const CellPart& u = x.parts[p];
      const CellPart& v = y.parts[p];
      // Layers are numbered from 1 in the report, while rects, cells and hit boxes keep their
      // indices from 0.
      const std::string layer = place + "layer " + std::to_string(p + 1) + " ";
      d.Word(layer + "rect", u.rect, v.rect);
      d.Word(layer + "x", u.x, v.x);
      d.Word(layer + "y", u.y, v.y);
      d.Word(layer + "flags", u.flags, v.flags);
      d.Float(layer + "scaleX", u.scaleX, v.scaleX);
      d.Float(layer + "scaleY", u.scaleY, v.scaleY);
      d.Word(layer + "angle", u.angle, v.angle);
    }
    d.Word(place + "centerX", x.centerX, y.centerX);
    d.Word(place + "centerY", x.centerY, y.centerY);
    d.Word(place + "linkFlags", x.linkFlags, y.linkFlags);
    // The order attack, overlap, hurt must match kHitKindNames, as k indexes both.
    const HitRect* from[kHitKinds] = {a.doc.hitSets[c].attack, a.doc.hitSets[c].overlap,
                                      a.doc.hitSets[c].hurt};
    const HitRect* to[kHitKinds] = {b.doc.hitSets[c].attack, b.doc.hitSets[c].overlap,
                                    b.doc.hitSets[c].hurt};
    for (int k = 0; k < kHitKinds; ++k) {
      for (int i = 0; i < kHitsPerKind; ++i) {
        if (std::memcmp(&from[k][i], &to[k][i], sizeof(HitRect)) == 0) continue;
        d.Line(place + kHitKindNames[k] + " " + std::to_string(i) + ": " + HitText(from[k][i]) +
               " -> " + HitText(to[k][i]));
      }
    }
  }
  return d.out;
}

// The sizes of two tails and whether their bytes differ, read side by side in pieces so that
// neither is held whole.
struct TailCompare {
  // Bytes counted so far in each tail; complete once CompareTails has returned 0.
  uint64_t a = 0, b = 0;
  bool differ = false;
};

// 0, or 1 or 2 for the input that could not be read.
int CompareTails(InputStream& a, InputStream& b, TailCompare& result) {
  std::unique_ptr<char[]> pieceA(new char[kReadPiece]), pieceB(new char[kReadPiece]);
  for (;;) {
    size_t gotA = 0, gotB = 0;
    if (!a.Read(pieceA.get(), kReadPiece, gotA)) return 1;
    if (!b.Read(pieceB.get(), kReadPiece, gotB)) return 2;
    result.a += gotA;
    result.b += gotB;
    // memcmp runs only when both counts are equal, so it looks at no byte that was not read in
    // this round.
    if (gotA != gotB || std::memcmp(pieceA.get(), pieceB.get(), gotA) != 0) result.differ = true;
    // Read comes back short only at the end of its input, so one short piece means that there is
    // nothing left to compare side by side.
    if (gotA < kReadPiece || gotB < kReadPiece) break;
  }
  // Whichever is longer is counted to its end.
  uint64_t restA = 0, restB = 0;
  if (!a.Skip(restA)) return 1;
  if (!b.Skip(restB)) return 2;
  result.a += restA;
  result.b += restB;
  result.differ = result.differ || result.a != result.b;
  return 0;
}

}  // namespace

// The exit status tells the outcome: kExitOk when the files are equal, kExitFound when a line was
// reported, and FailFile's status when an input or the output failed.
int Diff(const Args& args) {
  const std::string& pathA = args.positional[0];
  const std::string& pathB = args.positional[1];
  if (IsStandardInput(pathA) && IsStandardInput(pathB))
    return FailFile("-", "standard input is read once: only one input can be -");
  auto a = std::make_unique<CellFile>();
  auto b = std::make_unique<CellFile>();
  InputStream tailA, tailB;
  std::string reason;
  // OpenCellFile leaves each stream just after the tables, which is where CompareTails has to
  // start.
  if (!OpenCellFile(pathA, *a, tailA, reason)) return FailFile(pathA, reason);
  if (!OpenCellFile(pathB, *b, tailB, reason)) return FailFile(pathB, reason);
  std::string out = Compare(*a, *b);
  TailCompare tails;
  const int failed = CompareTails(tailA, tailB, tails);
  if (failed != 0) return FailFile(failed == 1 ? pathA : pathB, "read failed");
  if (tails.differ) {
    out += "tail: " + std::to_string(tails.a) + " bytes -> " + std::to_string(tails.b) + " bytes" +
           (tails.a == tails.b ? " (other bytes)" : "") + "\n";
  }
  // Written only after both tails are read, so a read failure leaves no partial report on standard
  // output.
  if (WriteOutput("-", out) != WriteResult::Written) return FailFile("-", "cannot write");
  return out.empty() ? kExitOk : kExitFound;
}

}  // namespace celltool
