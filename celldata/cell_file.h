// The cell data file (extension mxb, version 700, 483336 bytes): an 8-byte header and the
// four tables, read all or nothing and saved crash-safe.
#pragma once

#include <cstddef>
#include <string>

#include "celldata/cell_data.h"

namespace ui {
struct Window;
}

inline constexpr uint32_t kCellFileVersion = 700;
inline constexpr size_t kCellFileHeaderBytes = 8;
inline constexpr size_t kNamesOffset = 0x00008;
inline constexpr size_t kRectsOffset = 0x10008;
inline constexpr size_t kCellsOffset = 0x17008;
inline constexpr size_t kHitSetsOffset = 0x52008;
inline constexpr size_t kCellFileBytes = 0x76008;

static_assert(kNamesOffset == kCellFileHeaderBytes);
static_assert(kRectsOffset == kNamesOffset + sizeof(CellNameTable));
static_assert(kCellsOffset == kRectsOffset + sizeof(RectTable));
static_assert(kHitSetsOffset == kCellsOffset + sizeof(CellTable));
static_assert(kCellFileBytes == kHitSetsOffset + sizeof(HitSetTable));
static_assert(kCellFileBytes == 483336);

// 0 loaded; 1 cannot open; 2 header short; 3 version not 700; 4..7 names, rects, cells,
// hit sets short. On any code but 0 the tables are unchanged. names may be null: the block
// is still read and must be complete.
int ReadCellDataFile(const std::string& path, CellTable& cells, RectTable& rects,
                     HitSetTable& hitSets, CellNameTable* names);

// The same read from the first size bytes of a file already in memory (a stream that cannot
// be opened by path): the codes of ReadCellDataFile but 1, and the tables likewise unchanged
// on failure. Bytes past the image are not looked at.
int ParseCellDataImage(const void* bytes, size_t size, CellTable& cells, RectTable& rects,
                       HitSetTable& hitSets, CellNameTable* names);

// 0 written; 1 cannot open for writing; 2..6 header, names, rects, cells, hit sets failed;
// 7 (kWrittenNotSynced) written and in place, but not confirmed on disk, so that a power cut
// may still lose it. Without names the names block is zeros. The target is replaced only when
// everything was written (a file with other hard links, or in a folder that takes no new
// file, is overwritten in place, and a failure then leaves it as far as the write got); bytes
// of an existing target beyond the image are kept.
inline constexpr int kWrittenNotSynced = 7;
int WriteCellDataFile(const std::string& path, const CellTable& cells, const RectTable& rects,
                      const HitSetTable& hitSets, const CellNameTable* names);

// The message SaveCellDataFile shows for a code 1..6 of WriteCellDataFile.
const char* SaveFailureText(int code);

// The open dialog, the read, "読込に失敗しました" on failure; sets dataFolder. 1 when loaded.
// A file named on the command line that was not taken yet is read instead of asking.
int OpenCellDataFile(CellTable& cells, RectTable& rects, HitSetTable& hitSets,
                     CellNameTable* names);
// The text shown when a save is done but its way to the disk could not be confirmed.
inline constexpr const char* kNotSyncedText =
    "保存済み、ただしディスクへの同期に失敗(停電で失われるおそれあり)";

// The save dialog, the forced extension, the write and its message. 1 when written (also
// when written but not confirmed on disk, which is told with kNotSyncedText).
int SaveCellDataFile(const CellTable& cells, const RectTable& rects, const HitSetTable& hitSets,
                     const CellNameTable* names);

// The folder (with its trailing separator) of the last file loaded by OpenCellDataFile;
// empty until then. The bitmaps of the character are looked for there.
extern std::string dataFolder;

// Owner of the wrappers' dialogs and message boxes: the program's main window, or null.
extern ui::Window* cellFileOwner;

// The folder part of a path: everything up to and including its last separator.
std::string FolderOf(const std::string& path);
// Appends extension (".mxb", ".h") when a path longer than 4 bytes does not already end in
// it, letters compared without case.
std::string ForceExtension(const std::string& path, const std::string& extension);
