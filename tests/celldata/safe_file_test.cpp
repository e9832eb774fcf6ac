#include "celldata/safe_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <thread>

#include "celldata/safe_file_steps.h"
#include "tests/celldata/cell_fixtures.h"
#include "tests/celldata/file_size_limit_posix.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

bool WriteFile(const std::string& path, SafeFileWriter::Tail tail, const std::string& bytes) {
  SafeFileWriter writer;
  return writer.Open(path, tail) && writer.Write(bytes.data(), bytes.size()) && writer.Commit();
}

// The ways a save can go, each forced through ScopedSafeFileSteps where the test folder would
// not choose it by itself.
enum class SaveMode { Unnamed, Named, InPlaceLinked, InPlaceNoNewFile };

SafeFileStep failedStep;
int failedError = 0;
int FailOneStep(SafeFileStep step) { return step == failedStep ? failedError : 0; }
// A file system without unnamed files.
int NoUnnamedFiles(SafeFileStep step) {
  return step == SafeFileStep::CreateUnnamed ? EOPNOTSUPP : 0;
}
// A folder that takes no new file, whatever the user's rights.
int NoNewFiles(SafeFileStep step) {
  return step == SafeFileStep::CreateUnnamed || step == SafeFileStep::CreateNamed ? EACCES : 0;
}

int (*StepsOf(SaveMode mode))(SafeFileStep) {
  if (mode == SaveMode::Named) return NoUnnamedFiles;
  if (mode == SaveMode::InPlaceNoNewFile) return NoNewFiles;
  return nullptr;
}

// File times come from a coarse clock: waits until a file made now is newer than one made
// before the call, as a save started later sees a leftover of an earlier one.
void LetTheFileClockTick() { std::this_thread::sleep_for(std::chrono::milliseconds(30)); }

mode_t Bits(const std::string& path) {
  struct stat info;
  if (stat(path.c_str(), &info) != 0) return 0;
  return info.st_mode & 07777;
}

// The names in a folder that are not the target's own.
std::vector<std::string> Extra(const TempDir& dir, const std::vector<std::string>& own) {
  std::vector<std::string> extra;
  for (const std::string& name : FolderEntries(dir.path())) {
    if (std::find(own.begin(), own.end(), name) == own.end()) extra.push_back(name);
  }
  return extra;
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
    // The temporary file is unnamed until just before the rename, so the folder shows
    // nothing of it while the save is under way.
    EXPECT_EQ(FolderEntries(dir.path()), std::vector<std::string>{"t"});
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

// ---------------------------------------------------------------------------------------------
// Saves killed part way

SafeFileStep killStep;
SaveMode killMode;
int KillAtStep(SafeFileStep step) {
  if (step == killStep) raise(SIGKILL);
  int (*steps)(SafeFileStep) = StepsOf(killMode);
  return steps != nullptr ? steps(step) : 0;
}

struct KillCase {
  SaveMode mode;
  SafeFileStep step;
  bool replaced;  // the target holds the new content afterwards
  bool leftover;  // a hidden file is left until the next save, which removes it
};

// A child process saves and is killed just before a step. The target holds either the old or
// the new content, whole (in place: the new content, not yet flushed); nothing else is left,
// but for the moments when the temporary file already has its name (only between link and
// rename where unnamed files exist), and the next save removes that.
TEST(SafeFileWriter, KilledSaveLeavesNothing) {
  const KillCase cases[] = {
      {SaveMode::Unnamed, SafeFileStep::CreateUnnamed, false, false},
      {SaveMode::Unnamed, SafeFileStep::SyncFile, false, false},
      {SaveMode::Unnamed, SafeFileStep::Link, false, false},
      {SaveMode::Unnamed, SafeFileStep::Rename, false, true},
      {SaveMode::Unnamed, SafeFileStep::SyncFolder, true, false},
      {SaveMode::Named, SafeFileStep::CreateNamed, false, false},
      {SaveMode::Named, SafeFileStep::SyncFile, false, true},
      {SaveMode::Named, SafeFileStep::Rename, false, true},
      {SaveMode::Named, SafeFileStep::SyncFolder, true, false},
      {SaveMode::InPlaceLinked, SafeFileStep::SyncFile, true, false},
      {SaveMode::InPlaceNoNewFile, SafeFileStep::SyncFile, true, false},
  };
  const std::string old = "old content, longer than the new one";
  for (const KillCase& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "mode " << static_cast<int>(c.mode) << " step " << static_cast<int>(c.step));
    TempDir dir;
    dir.Write("t.mxb", old);
    std::vector<std::string> own = {"t.mxb"};
    if (c.mode == SaveMode::InPlaceLinked) {
      fs::create_hard_link(dir.File("t.mxb"), dir.File("u.mxb"));
      own.push_back("u.mxb");
    }
    killStep = c.step;
    killMode = c.mode;
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ScopedSafeFileSteps steps(KillAtStep);
      const bool written = WriteFile(dir.File("t.mxb"), SafeFileWriter::Tail::Keep, "new");
      _exit(written ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;

    for (const std::string& name : own) {
      EXPECT_EQ(dir.Read(name), c.replaced ? "new" + old.substr(3) : old) << name;
    }
    const std::vector<std::string> extra = Extra(dir, own);
    if (c.leftover) {
      ASSERT_EQ(extra.size(), 1u);
      EXPECT_EQ(extra[0].substr(0, 7), ".t.mxb.");
      EXPECT_EQ(extra[0].size(), 13u);
    } else {
      EXPECT_TRUE(extra.empty()) << extra[0];
    }

    LetTheFileClockTick();
    ScopedSafeFileSteps steps(StepsOf(c.mode));
    ASSERT_TRUE(WriteFile(dir.File("t.mxb"), SafeFileWriter::Tail::Discard, "again"));
    EXPECT_EQ(dir.Read("t.mxb"), "again");
    EXPECT_EQ(FolderEntries(dir.path()), own);
  }
}

// Only the leftovers of this target's killed saves go: names of the temporary files' exact
// form, plain files with one link, made before the running save began.
TEST(SafeFileWriter, OnlyOwnLeftoversAreRemoved) {
  TempDir dir;
  dir.Write("t", "old");
  dir.Write(".t.Ab3dE9", "killed save");  // the one leftover
  const std::vector<std::string> kept = {
      ".t.Ab3dE",    // too short
      ".t.Ab3dE9x",  // too long
      ".t.Ab3d-9",   // not of the temporary names' letters
      ".u.Ab3dE9",   // another target's
      "t.Ab3dE9",    // not hidden
      ".t.Linked",   // has a second link
      ".t.Future",   // written after the save began
      ".t.Folder",   // a folder
      ".t.Symlnk",   // a link
  };
  for (const std::string& name : kept) {
    if (name != ".t.Folder" && name != ".t.Symlnk") dir.Write(name, "someone's");
  }
  fs::create_hard_link(dir.File(".t.Linked"), dir.File("second-name"));
  fs::create_directory(dir.File(".t.Folder"));
  fs::create_symlink(".t.Ab3dE9", dir.File(".t.Symlnk"));
  const timespec later[2] = {{time(nullptr) + 3600, 0}, {time(nullptr) + 3600, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, dir.File(".t.Future").c_str(), later, 0), 0);
  bool otherOwner = false;
  if (geteuid() == 0) {
    dir.Write(".t.Others", "another user's");
    otherOwner = chown(dir.File(".t.Others").c_str(), 4242, 4242) == 0;
  }

  LetTheFileClockTick();
  for (SaveMode mode : {SaveMode::Unnamed, SaveMode::Named, SaveMode::InPlaceNoNewFile}) {
    if (mode != SaveMode::Unnamed) dir.Write(".t.Ab3dE9", "killed save");
    LetTheFileClockTick();
    ScopedSafeFileSteps steps(StepsOf(mode));
    ASSERT_TRUE(WriteFile(dir.File("t"), SafeFileWriter::Tail::Discard, "new"));
    EXPECT_FALSE(dir.Exists(".t.Ab3dE9")) << static_cast<int>(mode);
    for (const std::string& name : kept) {
      EXPECT_TRUE(fs::exists(fs::symlink_status(dir.File(name)))) << name;
    }
    EXPECT_TRUE(!otherOwner || dir.Exists(".t.Others"));
  }
  EXPECT_EQ(dir.Read("t"), "new");
}

// ---------------------------------------------------------------------------------------------
// Saves in place, and the way to the disk

// Every way of saving keeps the permission bits and a cell data file's tail past the image;
// the atomic ones leave the folder as it was, in place the other links see the new content.
TEST(SafeFileWriter, EveryModeKeepsBitsAndTail) {
  const auto doc = PatternDocument(1);
  const auto old = PatternDocument(2);
  const std::string tail(5000, 'T');
  for (SaveMode mode :
       {SaveMode::Unnamed, SaveMode::Named, SaveMode::InPlaceLinked, SaveMode::InPlaceNoNewFile}) {
    SCOPED_TRACE(static_cast<int>(mode));
    TempDir dir;
    dir.Write("a.mxb", FileImage(*old) + tail);
    ASSERT_EQ(chmod(dir.File("a.mxb").c_str(), 0604), 0);
    std::vector<std::string> names = {"a.mxb"};
    if (mode == SaveMode::InPlaceLinked) {
      fs::create_hard_link(dir.File("a.mxb"), dir.File("b.mxb"));
      names.push_back("b.mxb");
    }
    ScopedSafeFileSteps steps(StepsOf(mode));
    EXPECT_EQ(
        WriteCellDataFile(dir.File("a.mxb"), doc->cells, doc->rects, doc->hitSets, &doc->names), 0);
    for (const std::string& name : names) {
      EXPECT_EQ(dir.Read(name), FileImage(*doc) + tail) << name;
      EXPECT_EQ(Bits(dir.File(name)), 0604u) << name;
    }
    EXPECT_EQ(FolderEntries(dir.path()), names);
  }
}

// A second name of the file sees every save, whether the new content is shorter or longer,
// with its tail kept or cut.
TEST(SafeFileWriter, HardLinksSurviveASave) {
  TempDir dir;
  dir.Write("a", "0123456789");
  fs::create_hard_link(dir.File("a"), dir.File("b"));
  ASSERT_TRUE(WriteFile(dir.File("a"), SafeFileWriter::Tail::Keep, "abc"));
  EXPECT_EQ(dir.Read("b"), "abc3456789");
  ASSERT_TRUE(WriteFile(dir.File("b"), SafeFileWriter::Tail::Discard, "xy"));
  EXPECT_EQ(dir.Read("a"), "xy");
  ASSERT_TRUE(WriteFile(dir.File("a"), SafeFileWriter::Tail::Keep, "longer than before"));
  EXPECT_EQ(dir.Read("b"), "longer than before");
  EXPECT_EQ(fs::hard_link_count(dir.File("a")), 2u);
  EXPECT_EQ(FolderEntries(dir.path()), (std::vector<std::string>{"a", "b"}));

  // Nothing reaches the file before Commit; a writer given up leaves it whole.
  {
    SafeFileWriter writer;
    ASSERT_TRUE(writer.Open(dir.File("a"), SafeFileWriter::Tail::Discard));
    EXPECT_TRUE(writer.InPlace());
    ASSERT_TRUE(writer.Write("gone", 4));
    EXPECT_EQ(dir.Read("b"), "longer than before");
  }
  EXPECT_EQ(dir.Read("b"), "longer than before");
}

// In place, a write that fails names the block it stopped in, as the atomic save does, and
// the file holds what got written.
TEST(SafeFileWriter, InPlaceFailuresGiveTheBlockCodes) {
  const auto doc = PatternDocument(1);
  const struct {
    size_t limit;
    int code;
  } cases[] = {
      {0, 2}, {kNamesOffset, 3}, {kRectsOffset + 5, 4}, {kCellsOffset, 5}, {kCellFileBytes - 1, 6}};
  for (const auto& c : cases) {
    TempDir dir;
    dir.Write("a.mxb", "old");
    fs::create_hard_link(dir.File("a.mxb"), dir.File("b.mxb"));
    int code;
    {
      FileSizeLimit limit(c.limit);
      code =
          WriteCellDataFile(dir.File("a.mxb"), doc->cells, doc->rects, doc->hitSets, &doc->names);
    }
    EXPECT_EQ(code, c.code) << c.limit;
    const std::string written = FileImage(*doc).substr(0, c.limit);
    EXPECT_EQ(dir.Read("b.mxb"),
              c.limit < 3 ? written + std::string("old").substr(c.limit) : written);
  }
}

// A writable file in a folder where this user may make no new file is saved in place; a new
// file there cannot be made. As the superuser ignores permissions, a child process gives
// them up first (to the user nobody).
TEST(SafeFileWriter, ReadOnlyFolderWritableFile) {
  TempDir dir;
  ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
  fs::create_directory(dir.File("locked"));
  dir.Write("locked/a", "0123456789");
  ASSERT_EQ(chmod(dir.File("locked/a").c_str(), 0666), 0);
  ASSERT_EQ(chmod(dir.File("locked").c_str(), 0555), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(3);
    if (WriteFile(dir.File("locked/new"), SafeFileWriter::Tail::Discard, "x")) _exit(4);
    SafeFileWriter writer;
    const bool written = writer.Open(dir.File("locked/a"), SafeFileWriter::Tail::Keep) &&
                         writer.InPlace() && writer.Write("abc", 3) && writer.Commit();
    _exit(written ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  chmod(dir.File("locked").c_str(), 0755);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 3) GTEST_SKIP() << "cannot give up the superuser's rights";
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(dir.Read("locked/a"), "abc3456789");
  EXPECT_EQ(Bits(dir.File("locked/a")), 0666u);
  EXPECT_EQ(FolderEntries(dir.File("locked")), std::vector<std::string>{"a"});
}

// A folder that does not sync after the rename (or, in place, a file that does not) leaves
// the save done, with the new content in place, but not durable.
TEST(SafeFileWriter, SyncFailureIsToldButTheSaveIsDone) {
  const struct {
    SafeFileStep step;
    bool inPlace;
  } cases[] = {{SafeFileStep::SyncFolder, false}, {SafeFileStep::SyncFile, true}};
  for (const auto& c : cases) {
    TempDir dir;
    dir.Write("t", "old");
    if (c.inPlace) fs::create_hard_link(dir.File("t"), dir.File("u"));
    failedStep = c.step;
    failedError = EIO;
    ScopedSafeFileSteps steps(FailOneStep);
    SafeFileWriter writer;
    ASSERT_TRUE(writer.Open(dir.File("t"), SafeFileWriter::Tail::Discard));
    ASSERT_TRUE(writer.Write("new", 3));
    EXPECT_TRUE(writer.Commit());
    EXPECT_FALSE(writer.Durable());
    EXPECT_EQ(dir.Read("t"), "new");
  }
  // The atomic save's own flush failing is a failure: the target stays.
  TempDir dir;
  dir.Write("t", "old");
  failedStep = SafeFileStep::SyncFile;
  failedError = EIO;
  ScopedSafeFileSteps steps(FailOneStep);
  EXPECT_FALSE(WriteFile(dir.File("t"), SafeFileWriter::Tail::Discard, "new"));
  EXPECT_EQ(dir.Read("t"), "old");
  EXPECT_EQ(FolderEntries(dir.path()), std::vector<std::string>{"t"});
}

}  // namespace
