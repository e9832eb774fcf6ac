/*
 * Moves the four tables between memory and their fixed 483336-byte image, and wraps that in the
 * open and save dialogs. Loading checks the version and requires every block to be complete before
 * the caller's tables are touched; saving writes the blocks in file order through SafeFileWriter
 * and then commits. The read and write functions report numbered codes, which the dialog functions
 * turn into a message box and a plain 1 or 0. A successful open also records the file's folder in
 * dataFolder.
 */
#include "celldata/cell_file.h"

#include <cstdint>
#include <cstring>
#include <optional>

#include "celldata/input_file.h"
#include "celldata/safe_file.h"
#include "platform/ui/startup.h"
#include "platform/ui/ui.h"

std::string dataFolder;
ui::Window* cellFileOwner = nullptr;

namespace {

// The reader's own copy of a whole file, filled block by block and handed to the caller's
// tables only when every block is complete.
struct StagingArea {
  uint32_t header[2];  // header length (not checked), version
  CellNameTable names;
  RectTable rects;
  CellTable cells;
  HitSetTable hitSets;
};
// Holds only when there is no padding between or after the blocks, so the members lie at the same
// offsets as in the file.
static_assert(sizeof(StagingArea) == kCellFileBytes);
// One static buffer serves each call of ReadCellDataFile, so two reads must not run at the same
// time.
StagingArea staging;

const std::vector<ui::FileFilter>& CellFileFilters() {
  static const std::vector<ui::FileFilter> filters = {{"データ(*.mxb)", "*.mxb"},
                                                      {"すべて(*.*)", "*.*"}};
  return filters;
}

// The failure code of the block a write stopped in, from the bytes of the image stored.
int FailedBlockCode(size_t stored) {
  // The offsets mark where blocks begin, so the first one above stored ends the block that broke
  // off: 70000 bytes lie past kRectsOffset (65544) but before kCellsOffset (94216), giving 4, the
  // rects.
  if (stored < kNamesOffset) return 2;
  if (stored < kRectsOffset) return 3;
  if (stored < kCellsOffset) return 4;
  if (stored < kHitSetsOffset) return 5;
  return 6;
}

// Bytes outside A to Z pass unchanged, whatever the locale.
char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool IsSeparator(char c) {
#ifdef _WIN32
  return c == '/' || c == '\\';
#else
  return c == '/';
#endif
}

}  // namespace

int ReadCellDataFile(const std::string& path, CellTable& cells, RectTable& rects,
                     HitSetTable& hitSets, CellNameTable* names) {
  std::memset(&staging, 0, sizeof staging);
  InputFile file(path);
  if (!file.IsOpen()) return 1;
  if (!file.ReadFully(staging.header, sizeof staging.header)) return 2;
  if (staging.header[1] != kCellFileVersion) return 3;
  if (!file.ReadFully(staging.names.data(), sizeof staging.names)) return 4;
  if (!file.ReadFully(staging.rects.data(), sizeof staging.rects)) return 5;
  if (!file.ReadFully(staging.cells.data(), sizeof staging.cells)) return 6;
  if (!file.ReadFully(staging.hitSets.data(), sizeof staging.hitSets)) return 7;
  // No read can fail from here on, so the tables change together or not at all.
  if (names != nullptr) *names = staging.names;
  rects = staging.rects;
  cells = staging.cells;
  hitSets = staging.hitSets;
  return 0;
}

int ParseCellDataImage(const void* bytes, size_t size, CellTable& cells, RectTable& rects,
                       HitSetTable& hitSets, CellNameTable* names) {
  const char* at = static_cast<const char*>(bytes);
  uint32_t version = 0;
  if (size < kCellFileHeaderBytes) return 2;
  // Copied with memcpy because the buffer need not be aligned for a uint32_t; the version follows
  // the 4-byte header length.
  std::memcpy(&version, at + 4, sizeof version);
  if (version != kCellFileVersion) return 3;
  // Each bound is the end of one block, so the first test that fails names it: 100000 bytes reach
  // past kCellsOffset (94216) but not to kHitSetsOffset (335880), giving 6, cells short.
  if (size < kRectsOffset) return 4;
  if (size < kCellsOffset) return 5;
  if (size < kHitSetsOffset) return 6;
  if (size < kCellFileBytes) return 7;
  if (names != nullptr) std::memcpy(names->data(), at + kNamesOffset, sizeof(CellNameTable));
  std::memcpy(rects.data(), at + kRectsOffset, sizeof rects);
  std::memcpy(cells.data(), at + kCellsOffset, sizeof cells);
  std::memcpy(hitSets.data(), at + kHitSetsOffset, sizeof hitSets);
  return 0;
}

int WriteCellDataFile(const std::string& path, const CellTable& cells, const RectTable& rects,
                      const HitSetTable& hitSets, const CellNameTable* names) {
  static const CellNameTable noNames{};
  SafeFileWriter file;
  if (!file.Open(path, SafeFileWriter::Tail::Keep)) return 1;
  const uint32_t header[2] = {kCellFileHeaderBytes, kCellFileVersion};
  if (!file.Write(header, sizeof header)) return 2;
  if (!file.Write(names != nullptr ? names->data() : noNames.data(), sizeof(CellNameTable)))
    return 3;
  if (!file.Write(rects.data(), sizeof rects)) return 4;
  if (!file.Write(cells.data(), sizeof cells)) return 5;
  if (!file.Write(hitSets.data(), sizeof hitSets)) return 6;
  // In place the image reaches the file only now, so a failure names the block it hit.
  if (!file.Commit()) return FailedBlockCode(file.Stored());
  return file.Durable() ? 0 : kWrittenNotSynced;
}

const char* SaveFailureText(int code) {
  switch (code) {
    case 1:
      return "ファイルオープンに失敗";
    case 2:
      return "書き込み失敗(2)";
    case 3:
      return "書き込み失敗(3)";
    case 4:
      return "書き込み失敗(4)";
    case 5:
      return "書き込み失敗(5)";
    default:
      return "書き込み失敗(6)";
  }
}

int OpenCellDataFile(CellTable& cells, RectTable& rects, HitSetTable& hitSets,
                     CellNameTable* names) {
  ui::FileDialogRequest request;
  request.owner = cellFileOwner;
  request.title = "開く";
  request.filters = CellFileFilters();
  request.mustExist = true;
  // A file named on the command line is the first choice, without the dialog.
  std::optional<std::string> path = ui::TakeStartupFile();
  if (!path) path = ui::ChooseFile(request);
  if (!path) return 0;
  if (ReadCellDataFile(*path, cells, rects, hitSets, names) != 0) {
    ui::MessageBox(cellFileOwner, "読込に失敗しました", "", ui::Buttons::Ok);
    return 0;
  }
  // Set only after a successful read, so a cancelled or failed open leaves the earlier folder in
  // place.
  dataFolder = FolderOf(*path);
  return 1;
}

int SaveCellDataFile(const CellTable& cells, const RectTable& rects, const HitSetTable& hitSets,
                     const CellNameTable* names) {
  ui::FileDialogRequest request;
  request.owner = cellFileOwner;
  request.title = "保存";
  request.filters = CellFileFilters();
  const std::optional<std::string> chosen = ui::ChooseFile(request);
  if (!chosen) return 0;
  const std::string path = ForceExtension(*chosen, ".mxb");
  const int code = WriteCellDataFile(path, cells, rects, hitSets, names);
  if (code == 0) return 1;
  if (code == kWrittenNotSynced) {
    // The save is done: the caption says so, the text what may still go wrong.
    ui::MessageBox(cellFileOwner, kNotSyncedText, "保存", ui::Buttons::Ok);
    return 1;  // the file is saved; only its way to the disk is unconfirmed
  }
  ui::MessageBox(cellFileOwner, SaveFailureText(code), "保存に失敗", ui::Buttons::Ok);
  return 0;
}

std::string FolderOf(const std::string& path) {
  // i stays one above the index examined, so the unsigned counter stops at 0 without wrapping.
  // "/data/a.mxb" gives "/data/"; a bare file name gives an empty string.
  for (size_t i = path.size(); i > 0; --i) {
    if (IsSeparator(path[i - 1])) return path.substr(0, i);
  }
  return std::string();
}

std::string ForceExtension(const std::string& path, const std::string& extension) {
  // With ".mxb", "hero" (4 bytes) comes back unchanged, "hero1" becomes "hero1.mxb" and "HERO.MXB"
  // is kept.
  if (path.size() <= 4) return path;
  // Keeps the subtraction below from wrapping when the extension is longer than the path.
  if (path.size() < extension.size()) return path + extension;
  const size_t start = path.size() - extension.size();
  for (size_t i = 0; i < extension.size(); ++i) {
    if (AsciiLower(path[start + i]) != AsciiLower(extension[i])) return path + extension;
  }
  return path;
}
