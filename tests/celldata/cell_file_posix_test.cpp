// The cell data file's saves where only POSIX can set the scene: permission bits and the
// creation mask, symbolic links, a user's rights, and a disk that fills up (the file size
// limit).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "celldata/cell_file.h"
#include "tests/celldata/cell_file_fixture.h"
#include "tests/celldata/cell_fixtures.h"
#include "tests/celldata/file_size_limit_posix.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

TEST_F(CellFileTest, PermissionBits) {
  dir.Write("old.mxb", "old");
  chmod(dir.File("old.mxb").c_str(), 0640);
  const mode_t oldMask = umask(027);
  const int newCode = Write(dir.File("new.mxb"), *other);
  umask(0);
  const int wideCode = Write(dir.File("wide.mxb"), *other);
  umask(oldMask);
  ASSERT_EQ(Write(dir.File("old.mxb"), *other), 0);
  ASSERT_EQ(newCode, 0);
  ASSERT_EQ(wideCode, 0);
  const auto bits = [&](const char* name) {
    struct stat info;
    stat(dir.File(name).c_str(), &info);
    return info.st_mode & 07777;
  };
  EXPECT_EQ(bits("old.mxb"), 0640u);
  EXPECT_EQ(bits("new.mxb"), 0640u);
  EXPECT_EQ(bits("wide.mxb"), 0666u);
}

TEST_F(CellFileTest, SymlinkStaysALink) {
  fs::create_directory(dir.File("real"));
  fs::create_directory(dir.File("links"));
  dir.Write("real/a.mxb", "old");
  fs::create_symlink("../real/a.mxb", dir.File("links/a.mxb"));
  ASSERT_EQ(Write(dir.File("links/a.mxb"), *other), 0);
  EXPECT_TRUE(fs::is_symlink(dir.File("links/a.mxb")));
  EXPECT_EQ(dir.Read("real/a.mxb"), FileImage(*other));
  EXPECT_EQ(FolderEntries(dir.File("real")), std::vector<std::string>{"a.mxb"});
  EXPECT_EQ(FolderEntries(dir.File("links")), std::vector<std::string>{"a.mxb"});
}

TEST_F(CellFileTest, CannotOpenWithoutPermission) {
  if (geteuid() == 0) GTEST_SKIP() << "permissions do not bind the superuser";
  fs::create_directory(dir.File("locked"));
  dir.Write("readonly.mxb", "old");
  chmod(dir.File("readonly.mxb").c_str(), 0444);
  chmod(dir.File("locked").c_str(), 0555);
  EXPECT_EQ(Write(dir.File("locked/a.mxb"), *other), 1);
  EXPECT_EQ(Write(dir.File("readonly.mxb"), *other), 1);
  EXPECT_EQ(dir.Read("readonly.mxb"), "old");
  chmod(dir.File("locked").c_str(), 0755);
}

struct WriteFailureCase {
  size_t limit;  // the file size at which writes start to fail
  bool longTarget;
  int code;
};

// Each step that cannot write all of its bytes gives its code, and the target stays as it was
// with no temporary file left beside it.
TEST_F(CellFileTest, WriteFailuresLeaveTheTargetAsItWas) {
  const WriteFailureCase cases[] = {
      {0, false, 2},
      {4, false, 2},
      {8, false, 3},
      {kRectsOffset - 1, false, 3},
      {kRectsOffset, false, 4},
      {kCellsOffset - 1, false, 4},
      {kCellsOffset, false, 5},
      {kHitSetsOffset, false, 6},
      {kCellFileBytes - 1, false, 6},
      {kCellFileBytes, true, 6},  // the kept tail does not fit
      {kCellFileBytes, false, 0},
  };
  const std::string shortOld = "old contents";
  const std::string longOld = std::string(kCellFileBytes + 10, 'L');
  for (const WriteFailureCase& c : cases) {
    const std::string old = c.longTarget ? longOld : shortOld;
    dir.Write("a.mxb", old);
    int code;
    {
      FileSizeLimit limit(c.limit);
      code = Write(dir.File("a.mxb"), *other);
    }
    EXPECT_EQ(code, c.code) << c.limit;
    EXPECT_EQ(dir.Read("a.mxb"), c.code == 0 ? FileImage(*other) : old) << c.limit;
    EXPECT_EQ(FolderEntries(dir.path()), std::vector<std::string>{"a.mxb"}) << c.limit;
  }
}

TEST_F(CellFileTest, NewFileIsNotCreatedWhenTheWriteFails) {
  {
    FileSizeLimit limit(kCellsOffset);
    EXPECT_EQ(Write(dir.File("new.mxb"), *other), 5);
  }
  EXPECT_TRUE(FolderEntries(dir.path()).empty());
}

}  // namespace
