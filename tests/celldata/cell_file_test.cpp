/*
 * Checks the cell data file as bytes on disk: what a read accepts, what a write produces, and how
 * the paths around them are built. The fixture holds two equal documents and a different one, so a
 * failed read can be shown to have changed nothing and a good read to have brought in the file's
 * contents. Failures are told apart by return code, with 0 for success and 1 for a file that
 * cannot be opened. Most expected images come from FileImage, while one test spells out offsets
 * and bytes by hand to check the layout independently.
 */
#include "celldata/cell_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/celldata/cell_file_fixture.h"
#include "tests/celldata/cell_fixtures.h"

namespace {

namespace fs = std::filesystem;

// ---------------------------------------------------------------------------------------------
// Reading

struct ReadCase {
  const char* what;
  // A size equal to a block's offset means that everything before that block is complete. At
  // kRectsOffset - 1 the names lack a byte and the code is 4; at kRectsOffset the names are whole
  // and the missing rects give 5.
  size_t size;  // the file is the image of `other` cut to this size
  uint32_t version;
  // Names the part that failed: 2 header, 3 version, 4 names, 5 rects, 6 cells, 7 hit sets.
  int code;
};

TEST_F(CellFileTest, ReadFailuresLeaveEveryTableAsItWas) {
  const ReadCase cases[] = {
      {"empty", 0, 700, 2},
      {"short header", 7, 700, 2},
      {"version 701", kCellFileBytes, 701, 3},
      {"version 0", kCellFileBytes, 0, 3},
      {"header only", 8, 700, 4},
      {"names cut by one byte", kRectsOffset - 1, 700, 4},
      {"names complete, no rects", kRectsOffset, 700, 5},
      {"rects cut by one byte", kCellsOffset - 1, 700, 5},
      {"rects complete, no cells", kCellsOffset, 700, 6},
      {"cells cut by one byte", kHitSetsOffset - 1, 700, 6},
      {"cells complete, no hit sets", kHitSetsOffset, 700, 7},
      {"one byte short", kCellFileBytes - 1, 700, 7},
  };
  const std::string path = dir.File("a.mxb");
  for (const ReadCase& c : cases) {
    dir.Write("a.mxb", FileImage(*other, 8, c.version).substr(0, c.size));
    // The codes are the same either way: a names block that is cut short fails the read even when
    // the caller does not want the names.
    for (bool withNames : {true, false}) {
      EXPECT_EQ(Read(path, *mine, withNames), c.code) << c.what << " names " << withNames;
      // mine is not restored between rows, so a partial copy in one row would also fail the rows
      // after it.
      EXPECT_TRUE(SameTables(*mine, *original)) << c.what << " names " << withNames;
    }
  }
}

TEST_F(CellFileTest, CannotOpen) {
  EXPECT_EQ(Read(dir.File("missing.mxb"), *mine), 1);
  fs::create_directory(dir.File("folder.mxb"));
  EXPECT_EQ(Read(dir.File("folder.mxb"), *mine), 1);
  // /dev/null is not a folder, so nothing can be opened beneath it.
  EXPECT_EQ(Read("/dev/null/a.mxb", *mine), 1);
  EXPECT_TRUE(SameTables(*mine, *original));
}

TEST_F(CellFileTest, LoadsWhateverTheFirstWordSays) {
  // Writing puts 8 in the first word, but reading does not insist on it; only the second word, the
  // version, can reject a file.
  dir.Write("a.mxb", FileImage(*other, 0x12345678));
  EXPECT_EQ(Read(dir.File("a.mxb"), *mine), 0);
  EXPECT_TRUE(SameTables(*mine, *other));
}

TEST_F(CellFileTest, BytesPastTheImageAreIgnored) {
  dir.Write("a.mxb", FileImage(*other) + std::string(5000, '\xEE'));
  EXPECT_EQ(Read(dir.File("a.mxb"), *mine), 0);
  EXPECT_TRUE(SameTables(*mine, *other));
}

TEST_F(CellFileTest, WithoutNamesTheCallersNamesStay) {
  dir.Write("a.mxb", FileImage(*other));
  EXPECT_EQ(Read(dir.File("a.mxb"), *mine, false), 0);
  EXPECT_EQ(std::memcmp(&mine->names, &original->names, sizeof mine->names), 0);
  EXPECT_EQ(std::memcmp(&mine->rects, &other->rects, sizeof mine->rects), 0);
  EXPECT_EQ(std::memcmp(&mine->cells, &other->cells, sizeof mine->cells), 0);
  EXPECT_EQ(std::memcmp(&mine->hitSets, &other->hitSets, sizeof mine->hitSets), 0);
}

// A failed read after a good one must not hand on what the good one staged.
TEST_F(CellFileTest, FailureAfterSuccessCopiesNothing) {
  dir.Write("good.mxb", FileImage(*other));
  // Only the last byte is missing, so the read gets through names, rects and cells before it fails
  // with 7. By then a reader that copied block by block would already have changed the caller's
  // tables.
  dir.Write("bad.mxb", FileImage(*other).substr(0, kCellFileBytes - 1));
  auto scratch = PatternDocument(3);
  EXPECT_EQ(Read(dir.File("good.mxb"), *scratch), 0);
  EXPECT_EQ(Read(dir.File("bad.mxb"), *mine), 7);
  EXPECT_TRUE(SameTables(*mine, *original));
}

// ---------------------------------------------------------------------------------------------
// Writing

TEST_F(CellFileTest, ByteImage) {
  auto doc = std::make_unique<CellDataFile>();
  std::strcpy(doc->names[1].text, "ab");
  // Four different byte values, so the check below reveals the byte order as well as the position.
  doc->rects[5].centerY = 0x01020304;
  doc->cells[3].parts[2].scaleY = 1.5f;
  doc->cells[0].linkFlags = kLinkNext;
  doc->hitSets[1023].hurt[2].bottom = -2;
  ASSERT_EQ(Write(dir.File("a.mxb"), *doc), 0);
  const std::string image = dir.Read("a.mxb");
  // 8 header bytes plus 1024 entries each of 64 (name), 28 (rect), 236 (cell) and 144 (hit set)
  // bytes: 8 + 65536 + 28672 + 241664 + 147456 = 483336.
  ASSERT_EQ(image.size(), 483336u);
  // The words 8 and 700 (0x2BC), low byte first. The explicit length is needed because the literal
  // contains zero bytes and would otherwise end at the first one.
  EXPECT_EQ(image.substr(0, 8), std::string("\x08\0\0\0\xBC\x02\0\0", 8));
  EXPECT_EQ(image.substr(0x8 + 64, 3), std::string("ab\0", 3));
  EXPECT_EQ(image.substr(0x10008 + 5 * 28 + 24, 4), "\x04\x03\x02\x01");
  // 1.5f is 0x3FC00000, stored low byte first. The offset skips three cells of 236 bytes and two
  // parts of 28.
  EXPECT_EQ(image.substr(0x17008 + 3 * 236 + 2 * 28 + 20, 4), std::string("\0\0\xC0\x3F", 4));
  EXPECT_EQ(image.substr(0x17008 + 232, 4), std::string("\x01\0\0\0", 4));
  // -2 in two's complement, in the last word of the last hit set, which is also the end of the
  // file.
  EXPECT_EQ(image.substr(483336 - 4), "\xFE\xFF\xFF\xFF");
  // Everything else is zero.
  EXPECT_EQ(std::count(image.begin() + 8, image.end(), '\0'), 483336 - 8 - 2 - 4 - 2 - 1 - 4);
}

TEST_F(CellFileTest, WriteThenReadGivesTheTables) {
  ASSERT_EQ(Write(dir.File("a.mxb"), *other), 0);
  EXPECT_EQ(dir.Read("a.mxb"), FileImage(*other));
  EXPECT_EQ(Read(dir.File("a.mxb"), *mine), 0);
  EXPECT_TRUE(SameTables(*mine, *other));
}

TEST_F(CellFileTest, WithoutNamesTheNamesBlockIsZero) {
  ASSERT_EQ(Write(dir.File("a.mxb"), *other, false), 0);
  const std::string image = dir.Read("a.mxb");
  ASSERT_EQ(image.size(), kCellFileBytes);
  // The block is zeroed, not left out, so the later blocks keep their offsets and the file its
  // full size.
  EXPECT_EQ(image.substr(kNamesOffset, 0x10000), std::string(0x10000, '\0'));
  EXPECT_EQ(image.substr(kRectsOffset), FileImage(*other).substr(kRectsOffset));
}

TEST_F(CellFileTest, LongerTargetKeepsItsTailShorterOneIsReplaced) {
  const std::string tail(3000, 't');
  // A write covers only the first kCellFileBytes bytes, so the 3000 bytes after them must survive.
  // Reading ignores such a tail, so the file still loads.
  dir.Write("long.mxb", std::string(kCellFileBytes, 'o') + tail);
  dir.Write("short.mxb", std::string(100, 's'));
  ASSERT_EQ(Write(dir.File("long.mxb"), *other), 0);
  ASSERT_EQ(Write(dir.File("short.mxb"), *other), 0);
  EXPECT_EQ(dir.Read("long.mxb"), FileImage(*other) + tail);
  EXPECT_EQ(dir.Read("short.mxb"), FileImage(*other));
  EXPECT_EQ(FolderEntries(dir.path()), (std::vector<std::string>{"long.mxb", "short.mxb"}));
}

TEST_F(CellFileTest, CannotOpenForWriting) {
  fs::create_directory(dir.File("folder.mxb"));
  EXPECT_EQ(Write(dir.File("folder.mxb"), *other), 1);
  EXPECT_EQ(Write("/dev/null/a.mxb", *other), 1);
  // Missing folders are not created on the way; the listing below would show them.
  EXPECT_EQ(Write(dir.File("no/such/folder/a.mxb"), *other), 1);
  EXPECT_TRUE(fs::is_directory(dir.File("folder.mxb")));
  EXPECT_EQ(FolderEntries(dir.path()), std::vector<std::string>{"folder.mxb"});
}

// ---------------------------------------------------------------------------------------------
// Paths

TEST(CellPaths, ForceExtension) {
  // The extension counts as present only with its dot and in either case, so a_mxb still gets one.
  // A path no longer than the extension is returned unchanged: abcd has four characters like .mxb
  // and stays, while abcde has five and becomes abcde.mxb.
  struct Case {
    const char *path, *extension, *result;
  } cases[] = {
      {"/data/a", ".mxb", "/data/a.mxb"},
      {"/data/a.mxb", ".mxb", "/data/a.mxb"},
      {"/data/a.MXB", ".mxb", "/data/a.MXB"},
      {"/data/a.Mxb", ".mxb", "/data/a.Mxb"},
      {"/data/a.mx", ".mxb", "/data/a.mx.mxb"},
      {"/data/a_mxb", ".mxb", "/data/a_mxb.mxb"},
      {"abcd", ".mxb", "abcd"},
      {"abcde", ".mxb", "abcde.mxb"},
      {"", ".mxb", ""},
      {"/data/names", ".h", "/data/names.h"},
      {"/data/names.h", ".h", "/data/names.h"},
      {"/data/names.H", ".h", "/data/names.H"},
      {"/data/names.hpp", ".h", "/data/names.hpp.h"},
      {"ab.hh", ".h", "ab.hh.h"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ForceExtension(c.path, c.extension), c.result) << c.path;
  }
  // 602 characters, to show that a long path is neither cut nor refused.
  const std::string longPath = "/" + std::string(300, 'd') + "/" + std::string(300, 'f');
  EXPECT_EQ(ForceExtension(longPath, ".mxb"), longPath + ".mxb");
}

TEST(CellPaths, FolderOf) {
  // The folder is everything up to and including the last separator, so a bare file name has none
  // and a path ending in a separator comes back whole. A backslash separates only on Windows;
  // elsewhere it is an ordinary character of the file name.
  struct Case {
    const char *path, *folder;
  } cases[] = {
      {"/home/ann/chara/a.mxb", "/home/ann/chara/"},
      {"/a.mxb", "/"},
      {"rel/a.mxb", "rel/"},
      {"a.mxb", ""},
      {"/data/", "/data/"},
      {"", ""},
#ifdef _WIN32
      {"C:\\chara\\a.mxb", "C:\\chara\\"},
      {"C:\\x/y\\a.mxb", "C:\\x/y\\"},
#else
      {"/data/back\\slash.mxb", "/data/"},
#endif
  };
  for (const Case& c : cases) EXPECT_EQ(FolderOf(c.path), c.folder) << c.path;
}

}  // namespace
