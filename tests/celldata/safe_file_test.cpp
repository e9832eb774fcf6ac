#include "celldata/safe_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/celldata/cell_fixtures.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

bool WriteFile(const std::string& path, SafeFileWriter::Tail tail, const std::string& bytes) {
  SafeFileWriter writer;
  return writer.Open(path, tail) && writer.Write(bytes.data(), bytes.size()) && writer.Commit();
}

TEST(SafeFileWriter, TailDiscardOrKeep) {
  TempDir dir;
  dir.Write("d", "0123456789");
  dir.Write("k", "0123456789");
  ASSERT_TRUE(WriteFile(dir.File("d"), SafeFileWriter::Tail::Discard, "abc"));
  ASSERT_TRUE(WriteFile(dir.File("k"), SafeFileWriter::Tail::Keep, "abc"));
  EXPECT_EQ(dir.Read("d"), "abc");
  EXPECT_EQ(dir.Read("k"), "abc3456789");
  ASSERT_TRUE(WriteFile(dir.File("k"), SafeFileWriter::Tail::Keep, "ABCDEFGHIJKL"));
  EXPECT_EQ(dir.Read("k"), "ABCDEFGHIJKL");
  ASSERT_TRUE(WriteFile(dir.File("new"), SafeFileWriter::Tail::Keep, ""));
  EXPECT_EQ(dir.Read("new"), "");
  EXPECT_EQ(FolderEntries(dir.path()), (std::vector<std::string>{"d", "k", "new"}));
}

TEST(SafeFileWriter, TargetUntouchedUntilCommit) {
  TempDir dir;
  dir.Write("t", "old");
  {
    SafeFileWriter writer;
    ASSERT_TRUE(writer.Open(dir.File("t"), SafeFileWriter::Tail::Discard));
    ASSERT_TRUE(writer.Write("new", 3));
    EXPECT_EQ(dir.Read("t"), "old");
    // The temporary file lies beside the target, so that the rename stays in one folder.
    EXPECT_EQ(FolderEntries(dir.path()).size(), 2u);
  }
  EXPECT_EQ(dir.Read("t"), "old");
  EXPECT_EQ(FolderEntries(dir.path()), std::vector<std::string>{"t"});
}

TEST(SafeFileWriter, NothingAfterAFailedWrite) {
  TempDir dir;
  dir.Write("t", "old");
  SafeFileWriter writer;
  ASSERT_TRUE(writer.Open(dir.File("t"), SafeFileWriter::Tail::Discard));
  {
    FileSizeLimit limit(2);
    EXPECT_FALSE(writer.Write("abcd", 4));
  }
  EXPECT_FALSE(writer.Write("x", 1));
  EXPECT_FALSE(writer.Commit());
  EXPECT_EQ(dir.Read("t"), "old");
  EXPECT_EQ(FolderEntries(dir.path()), std::vector<std::string>{"t"});
}

TEST(SafeFileWriter, CommitOnlyOnce) {
  TempDir dir;
  SafeFileWriter writer;
  ASSERT_TRUE(writer.Open(dir.File("t"), SafeFileWriter::Tail::Discard));
  ASSERT_TRUE(writer.Write("a", 1));
  ASSERT_TRUE(writer.Commit());
  EXPECT_FALSE(writer.Write("b", 1));
  EXPECT_FALSE(writer.Commit());
  EXPECT_EQ(dir.Read("t"), "a");
}

TEST(SafeFileWriter, LinksAreFollowedAndKept) {
  TempDir dir;
  fs::create_directory(dir.File("data"));
  dir.Write("data/real", "0123456789");
  fs::create_symlink("data/real", dir.File("hop"));
  fs::create_symlink(dir.File("hop"), dir.File("link"));     // a chain, absolute
  fs::create_symlink("data/not-yet", dir.File("dangling"));  // names a file to be made
  ASSERT_TRUE(WriteFile(dir.File("link"), SafeFileWriter::Tail::Keep, "abc"));
  ASSERT_TRUE(WriteFile(dir.File("dangling"), SafeFileWriter::Tail::Keep, "new"));
  EXPECT_TRUE(fs::is_symlink(dir.File("link")));
  EXPECT_TRUE(fs::is_symlink(dir.File("hop")));
  EXPECT_TRUE(fs::is_symlink(dir.File("dangling")));
  EXPECT_EQ(dir.Read("data/real"), "abc3456789");
  EXPECT_EQ(dir.Read("data/not-yet"), "new");
  EXPECT_EQ(FolderEntries(dir.File("data")), (std::vector<std::string>{"not-yet", "real"}));
}

TEST(SafeFileWriter, LinkLoopIsNoTarget) {
  TempDir dir;
  fs::create_symlink("b", dir.File("a"));
  fs::create_symlink("a", dir.File("b"));
  SafeFileWriter writer;
  EXPECT_FALSE(writer.Open(dir.File("a"), SafeFileWriter::Tail::Discard));
}

TEST(SafeFileWriter, OnlyPlainFilesAreReplaced) {
  TempDir dir;
  SafeFileWriter writer;
  EXPECT_FALSE(writer.Open("/dev/null", SafeFileWriter::Tail::Discard));
  EXPECT_FALSE(writer.Open(dir.path().string(), SafeFileWriter::Tail::Discard));
  EXPECT_FALSE(writer.Open("", SafeFileWriter::Tail::Discard));
  EXPECT_TRUE(FolderEntries(dir.path()).empty());
}

TEST(SafeFileWriter, RelativeTarget) {
  TempDir dir;
  const fs::path before = fs::current_path();
  fs::current_path(dir.path());
  const bool written = WriteFile("plain", SafeFileWriter::Tail::Discard, "x");
  fs::current_path(before);
  EXPECT_TRUE(written);
  EXPECT_EQ(dir.Read("plain"), "x");
}

}  // namespace
