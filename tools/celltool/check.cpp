// check: what would make the character wrong in the game or in its header, one line each.
#include <array>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text/cp932.h"
#include "tools/celltool/bitmap_problem.h"
#include "tools/celltool/celltool.h"
#include "tools/celltool/files.h"
#include "tools/celltool/inspect.h"
#include "tools/celltool/number_list.h"

namespace celltool {
namespace {

// One finding. The -1 defaults decide how it is shown: Place and the JSON output look only at
// fields that are 0 or more. The checks fill the first five members by position in brace lists, so
// their order matters, and members added later need defaults as the last three have.
struct Problem {
  int cell = -1;     // 0..1023, or -1
  int layer = -1;    // 1..8 as the editor shows layers, or -1
  int rect = -1;     // RECT#, or -1
  std::string code;  // the kind of problem, stable for scripts: "rect-empty", ...
  std::string text;
  int bitmap = -1;              // 0..11 for a bitmap's own problem, or -1
  std::string bitmapFile = "";  // image<bitmap + 1>.bmp then
  std::vector<int> rects = {};  // the rects on that bitmap
};

std::string Number(int64_t value) { return std::to_string(value); }

// A digit passes even as the first byte, because CELL_ always stands in front of the name. Bytes
// of Japanese text outside ASCII fail.
bool IsIdentifierByte(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// A name that fills all its bytes has no terminating zero, so the length limit is tested before
// the byte is read. The view points into the document and must not outlive it.
std::string_view NameBytes(const CellName& name) {
  size_t length = 0;
  while (length < kCellNameBytes && name.text[length] != 0) ++length;
  return std::string_view(name.text, length);
}

std::string Shown(std::string_view bytes) { return "\"" + text::DecodeCp932(bytes) + "\""; }

void CheckLayers(const CellDataFile& doc, std::vector<Problem>& problems) {
  for (int c = 0; c < kTableEntries; ++c) {
    for (int p = 0; p < kLayers; ++p) {
      const int32_t rect = doc.cells[c].parts[p].rect;
      // This test must come before the lookup in doc.rects below, which would otherwise read
      // outside the table. The finding keeps rect at -1, since there is no such entry, and gives
      // the bad number only in its text.
      if (rect < 0 || rect >= kTableEntries) {
        problems.push_back(
            {c, p + 1, -1, "rect-out-of-table", "RECT# " + Number(rect) + " is outside 0..1023"});
      } else if (rect != 0 && IsEmptyRect(doc.rects[rect])) {
        // RECT# 0 is every layer's default: left empty it shows nothing, as meant.
        problems.push_back(
            {c, p + 1, rect, "rect-empty", "RECT# " + Number(rect) + " is an empty entry"});
      }
    }
  }
}

// Rects on a bitmap the editors cannot use are told once per bitmap, with the rects listed.
void CheckRects(const CellDataFile& doc, const std::string& folder,
                std::vector<Problem>& problems) {
  std::map<int, BitmapStatus> bitmaps;  // probed when a rect first needs one
  std::array<std::vector<int>, 12> unusable;
  for (int r = 0; r < kTableEntries; ++r) {
    const RectDef& rect = doc.rects[r];
    if (IsEmptyRect(rect)) continue;
    // Leaving here keeps the number from being used as an index into unusable, which has just 12
    // places.
    if (rect.bitmap < 0 || rect.bitmap >= 12) {
      problems.push_back({-1, -1, r, "bitmap-out-of-range",
                          "bitmap " + Number(rect.bitmap) + " is outside 0..11"});
      continue;
    }
    if (!bitmaps.count(rect.bitmap)) bitmaps[rect.bitmap] = ProbeBitmap(folder, rect.bitmap);
    const BitmapStatus& bitmap = bitmaps[rect.bitmap];
    if (!bitmap.usable) {
      unusable[static_cast<size_t>(rect.bitmap)].push_back(r);
    } else {
      // The corners may be stored in either order, so they are sorted first. The right and bottom
      // edges may equal the bitmap's size: on a bitmap 100 wide, x1 = 100 and x2 = 60 give 60..100
      // and pass, while 101 is reported.
      const int64_t left = std::min(rect.x1, rect.x2), right = std::max(rect.x1, rect.x2);
      const int64_t top = std::min(rect.y1, rect.y2), bottom = std::max(rect.y1, rect.y2);
      if (left < 0 || top < 0 || right > bitmap.width || bottom > bitmap.height) {
        problems.push_back({-1, -1, r, "rect-outside-bitmap",
                            "(" + Number(rect.x1) + ", " + Number(rect.y1) + ")-(" +
                                Number(rect.x2) + ", " + Number(rect.y2) + ") lies outside " +
                                bitmap.file + " (" + Number(bitmap.width) + " x " +
                                Number(bitmap.height) + ")"});
      }
    }
  }
  // This runs after the loop over the rects, when each list is complete. A list with entries means
  // its bitmap was probed above, so the lookup in bitmaps finds that result and doesn't add a
  // blank one.
  for (int b = 0; b < 12; ++b) {
    std::vector<int>& rects = unusable[static_cast<size_t>(b)];
    if (rects.empty()) continue;
    const BitmapStatus& bitmap = bitmaps[b];
    Problem p;
    p.bitmap = b;
    p.bitmapFile = bitmap.file;
    if (bitmap.exists) {
      p.code = "bitmap-unreadable";
      p.text = "unreadable: " + UnusableReason(folder, bitmap);
    } else {
      p.code = "bitmap-missing";
      p.text = MissingReason(folder, bitmap);
    }
    // The text has to be built before the next line moves the list away.
    p.text += "; used by " + NumberList("rect", "rects", rects);
    p.rects = std::move(rects);
    problems.push_back(std::move(p));
  }
}

void CheckCells(const CellDataFile& doc, std::vector<Problem>& problems) {
  // Keys are the stored bytes, not decoded text, and they view doc.names without copying.
  std::map<std::string_view, int> firstWithName;
  for (int c = 0; c < kTableEntries; ++c) {
    // A link leads to the next cell, so the last cell is the only place where a run can leave the
    // table. The finding is filed under that cell, and its text tells where the run began.
    if (c == kTableEntries - 1 && (doc.cells[c].linkFlags & kLinkNext)) {
      problems.push_back(
          {c, -1, -1, "run-off-table",
           "the linked run from cell " + Number(RunStart(doc.cells, c)) + " runs off the table"});
    }
    const std::string_view name = NameBytes(doc.names[c]);
    // Cells without a name are skipped, so they never count as repeats of each other.
    if (!name.empty()) {
      bool identifier = true;
      for (const char ch : name) identifier = identifier && IsIdentifierByte(ch);
      if (!identifier)
        problems.push_back({c, -1, -1, "name-not-identifier",
                            "name " + Shown(name) + " is not a C identifier after CELL_"});
      // emplace leaves an existing entry alone, so later repeats all point to the first holder: if
      // cells 3, 7 and 9 share a name, 7 and 9 are each reported as repeating cell 3.
      const auto [found, fresh] = firstWithName.emplace(name, c);
      if (!fresh) {
        problems.push_back(
            {c, -1, -1, "name-repeated",
             "name " + Shown(name) + " repeats the name of cell " + Number(found->second)});
      }
    }
    // The order here must match kHitKindNames, since k indexes both.
    const HitRect* kinds[kHitKinds] = {doc.hitSets[c].attack, doc.hitSets[c].overlap,
                                       doc.hitSets[c].hurt};
    for (int k = 0; k < kHitKinds; ++k) {
      for (int i = 0; i < kHitsPerKind; ++i) {
        const HitRect& h = kinds[k][i];
        // Equal edges pass, so a rectangle left at all zeros is not reported.
        if (h.left > h.right || h.top > h.bottom) {
          problems.push_back({c, -1, -1, "hit-reversed",
                              std::string(kHitKindNames[k]) + " rectangle " + Number(i) +
                                  " has reversed corners (" + Number(h.left) + ", " +
                                  Number(h.top) + ")-(" + Number(h.right) + ", " +
                                  Number(h.bottom) + ")"});
        }
      }
    }
  }
}

// The order of the tests matters. An empty rect used by a layer has both cell and rect set and is
// placed by its cell, as "cell 5 layer 2"; the rect number stands in its text.
std::string Place(const Problem& p) {
  std::string place;
  if (p.bitmap >= 0) {
    place = p.bitmapFile;
  } else if (p.cell >= 0) {
    place = "cell " + Number(p.cell);
    if (p.layer >= 0) place += " layer " + Number(p.layer);
  } else {
    place = "rect " + Number(p.rect);
  }
  return place;
}

}  // namespace

// Reads args.positional[0] unchecked, so the caller must have made sure a path was given. Failures
// to find the bitmaps or load the file end the command before any check runs.
int Check(const Args& args) {
  const std::string& path = args.positional[0];
  auto file = std::make_unique<CellFile>();
  std::string reason;
  if (!BitmapsFindable(path, args.Get("--images"), reason)) return FailFile(path, reason);
  if (!LoadCellFile(path, *file, reason)) return FailFile(path, reason);
  std::vector<Problem> problems;
  // Findings are printed in the order they are added, so they come grouped by check, not by cell.
  CheckLayers(file->doc, problems);
  CheckRects(file->doc, BitmapFolder(path, args.Get("--images")), problems);
  CheckCells(file->doc, problems);

  std::string out;
  if (args.Has("--json")) {
    out = "[";
    for (size_t i = 0; i < problems.size(); ++i) {
      const Problem& p = problems[i];
      out += i == 0 ? "\n  {" : ",\n  {";
      out += "\"file\": " + JsonString(path);
      // Keys that don't apply are left out instead of being written as -1, so scripts must test
      // for their presence.
      if (p.cell >= 0) out += ", \"cell\": " + Number(p.cell);
      if (p.layer >= 0) out += ", \"layer\": " + Number(p.layer);
      if (p.rect >= 0) out += ", \"rect\": " + Number(p.rect);
      if (p.bitmap >= 0) {
        out += ", \"bitmap\": " + Number(p.bitmap) +
               ", \"bitmapFile\": " + JsonString(p.bitmapFile) + ", \"rects\": [";
        for (size_t r = 0; r < p.rects.size(); ++r)
          out += (r == 0 ? "" : ", ") + Number(p.rects[r]);
        out += "]";
      }
      out += ", \"code\": " + JsonString(p.code);
      out += ", \"problem\": " + JsonString(p.text) + "}";
    }
    // With no problems the array closes on the same line, giving "[]"; otherwise the bracket gets
    // its own line.
    out += problems.empty() ? "]\n" : "\n]\n";
  } else {
    for (const Problem& p : problems) out += path + ": " + Place(p) + ": " + p.text + "\n";
  }
  // A failed write takes precedence over the result of the checks, so status 1 means that the
  // findings were written.
  if (WriteOutput("-", out) != WriteResult::Written) return FailFile("-", "cannot write");
  return problems.empty() ? kExitOk : kExitFound;
}

}  // namespace celltool
