// Saves and reads on Windows: what the system's own calls must keep of the old file when a
// save fails, hard links, attributes, leftovers of killed saves, and paths beyond the ANSI
// code page.
#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "celldata/cell_file.h"
#include "celldata/input_file.h"
#include "celldata/safe_file.h"
#include "celldata/safe_file_steps.h"
#include "tests/celldata/cell_fixtures.h"

namespace {

namespace fs = std::filesystem;

std::string Utf8(const fs::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

// A fresh folder in the temporary folder (its name may be any text), removed with everything
// in it at the end. Files are read and written through their UTF-16 names.
class Folder {
 public:
  explicit Folder(const fs::path& under = {}, const std::string& name = {}) {
    std::random_device random;
    const fs::path base = fs::temp_directory_path() /
                          ("celltest-" + (name.empty() ? std::to_string(random()) : name));
    fs::create_directories(base / under);
    base_ = base;
    path_ = base / under;
  }
  ~Folder() {
    std::error_code error;
    fs::recursive_directory_iterator entry(base_, error), end;
    for (; !error && entry != end; entry.increment(error)) {
      SetFileAttributesW(entry->path().c_str(), FILE_ATTRIBUTE_NORMAL);
    }
    fs::remove_all(base_, error);
  }
  Folder(const Folder&) = delete;
  Folder& operator=(const Folder&) = delete;

  const fs::path& path() const { return path_; }
  // The path of a file in the folder as the program has it: UTF-8.
  std::string File(const fs::path& name) const { return Utf8(path_ / name); }
  std::wstring Wide(const fs::path& name) const { return (path_ / name).wstring(); }
  void Write(const fs::path& name, const std::string& bytes) const {
    std::ofstream out(path_ / name, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  std::string Read(const fs::path& name) const {
    std::ifstream in(path_ / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // The names in the folder, sorted, as UTF-8.
  std::vector<std::string> Entries() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(path_))
      names.push_back(Utf8(entry.path().filename()));
    std::sort(names.begin(), names.end());
    return names;
  }

 private:
  fs::path base_;
  fs::path path_;
};

// Another program's handle on a file, with the sharing it grants.
class HeldOpen {
 public:
  HeldOpen(const std::wstring& path, DWORD share)
      : handle_(CreateFileW(path.c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr)) {}
  ~HeldOpen() {
    if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
  }
  HeldOpen(const HeldOpen&) = delete;
  HeldOpen& operator=(const HeldOpen&) = delete;
  bool ok() const { return handle_ != INVALID_HANDLE_VALUE; }

 private:
  HANDLE handle_;
};

SafeFileStep failedStep;
int FailOneStep(SafeFileStep step) {
  return step == failedStep ? static_cast<int>(ERROR_ACCESS_DENIED) : 0;
}
// A folder that takes no new file, whatever the user's rights.
int NoNewFiles(SafeFileStep step) {
  return step == SafeFileStep::CreateNamed ? static_cast<int>(ERROR_ACCESS_DENIED) : 0;
}

bool WriteFile(const std::string& path, SafeFileWriter::Tail tail, const std::string& bytes) {
  SafeFileWriter writer;
  return writer.Open(path, tail) && writer.Write(bytes.data(), bytes.size()) && writer.Commit();
}

int WriteDocument(const std::string& path, const CellDataFile& doc) {
  return WriteCellDataFile(path, doc.cells, doc.rects, doc.hitSets, &doc.names);
}

// File times come from a coarse clock: waits until a file made now is newer than one made
// before the call, as a save started later sees a leftover of an earlier one.
void LetTheFileClockTick() { std::this_thread::sleep_for(std::chrono::milliseconds(40)); }

TEST(SafeFileWin32, ReplacesKeepsTheTailAndLeavesNothingElse) {
  Folder dir;
  dir.Write("d", "0123456789");
  dir.Write("k", "0123456789");
  ASSERT_TRUE(WriteFile(dir.File("d"), SafeFileWriter::Tail::Discard, "abc"));
  ASSERT_TRUE(WriteFile(dir.File("k"), SafeFileWriter::Tail::Keep, "abc"));
  EXPECT_EQ(dir.Read("d"), "abc");
  EXPECT_EQ(dir.Read("k"), "abc3456789");
  ASSERT_TRUE(WriteFile(dir.File("k"), SafeFileWriter::Tail::Keep, "ABCDEFGHIJKL"));
  EXPECT_EQ(dir.Read("k"), "ABCDEFGHIJKL");
  SafeFileWriter writer;
  ASSERT_TRUE(writer.Open(dir.File("new"), SafeFileWriter::Tail::Keep));
  EXPECT_FALSE(writer.InPlace());
  ASSERT_TRUE(writer.Write("n", 1));
  ASSERT_TRUE(writer.Commit());
  EXPECT_TRUE(writer.Durable());
  EXPECT_EQ(dir.Read("new"), "n");
  EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"d", "k", "new"}));
}

// A cell data file's bytes past its image survive a save, by either separator.
TEST(SafeFileWin32, CellDataTailIsCarriedOver) {
  Folder dir;
  const auto doc = PatternDocument(1);
  const std::string tail(5000, 'T');
  dir.Write("a.mxb", FileImage(*PatternDocument(2)) + tail);
  EXPECT_EQ(WriteDocument(dir.File("a.mxb"), *doc), 0);
  EXPECT_EQ(dir.Read("a.mxb"), FileImage(*doc) + tail);
  std::string slashed = dir.File("a.mxb");
  std::replace(slashed.begin(), slashed.end(), '\\', '/');
  EXPECT_EQ(WriteDocument(slashed, *PatternDocument(3)), 0);
  EXPECT_EQ(dir.Read("a.mxb"), FileImage(*PatternDocument(3)) + tail);
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"a.mxb"});
}

TEST(SafeFileWin32, TargetUntouchedUntilCommit) {
  Folder dir;
  dir.Write("t", "old");
  {
    SafeFileWriter writer;
    ASSERT_TRUE(writer.Open(dir.File("t"), SafeFileWriter::Tail::Discard));
    ASSERT_TRUE(writer.Write("new", 3));
    EXPECT_EQ(dir.Read("t"), "old");
  }
  EXPECT_EQ(dir.Read("t"), "old");
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"t"});
}

// Every way a save can fail keeps the old bytes and leaves no temporary file; the programs'
// code says whether it failed at Open (1) or at Commit (6, after the whole image).
TEST(SafeFileWin32, FailuresKeepTheOldFile) {
  enum class Cause { StepFails, ReadOnly, HeldSharingReadOnly, HeldSharingNoDelete };
  const struct Case {
    const char* what;
    Cause cause;
    SafeFileStep step;
    bool linked;  // the target has a second name (saved in place)
    int code;
  } cases[] = {
      {"flush fails", Cause::StepFails, SafeFileStep::SyncFile, false, 6},
      {"replace fails", Cause::StepFails, SafeFileStep::Rename, false, 6},
      {"read-only", Cause::ReadOnly, {}, false, 1},
      {"read-only, linked", Cause::ReadOnly, {}, true, 1},
      {"held, only reading shared", Cause::HeldSharingReadOnly, {}, false, 1},
      {"held, only reading shared, linked", Cause::HeldSharingReadOnly, {}, true, 1},
      {"held, deleting not shared", Cause::HeldSharingNoDelete, {}, false, 6},
  };
  const auto doc = PatternDocument(1);
  const std::string old = "old content";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Folder dir;
    dir.Write("t.mxb", old);
    std::vector<std::string> names = {"t.mxb"};
    if (c.linked) {
      ASSERT_TRUE(CreateHardLinkW(dir.Wide("u.mxb").c_str(), dir.Wide("t.mxb").c_str(), nullptr));
      names.push_back("u.mxb");
    }
    if (c.cause == Cause::ReadOnly) {
      ASSERT_TRUE(SetFileAttributesW(dir.Wide("t.mxb").c_str(), FILE_ATTRIBUTE_READONLY));
    }
    failedStep = c.step;
    ScopedSafeFileSteps steps(c.cause == Cause::StepFails ? FailOneStep : nullptr);
    const DWORD share = c.cause == Cause::HeldSharingReadOnly ? FILE_SHARE_READ
                                                              : FILE_SHARE_READ | FILE_SHARE_WRITE;
    const bool held =
        c.cause == Cause::HeldSharingReadOnly || c.cause == Cause::HeldSharingNoDelete;
    int code;
    {
      HeldOpen other(held ? dir.Wide("t.mxb") : std::wstring(), share);
      ASSERT_EQ(other.ok(), held);
      code = WriteDocument(dir.File("t.mxb"), *doc);
    }
    EXPECT_EQ(code, c.code);
    EXPECT_STREQ(SaveFailureText(code), c.code == 1 ? "ファイルオープンに失敗" : "書き込み失敗(6)");
    for (const std::string& name : names) EXPECT_EQ(dir.Read(name), old) << name;
    EXPECT_EQ(dir.Entries(), names);
  }
}

// A file with a second name is overwritten in place, so both names see every save, shorter or
// longer, with its tail kept or cut; so is a file whose folder takes no new file.
TEST(SafeFileWin32, InPlaceSavesReachEveryName) {
  for (const bool linked : {true, false}) {
    SCOPED_TRACE(linked ? "hard link" : "no new file");
    Folder dir;
    dir.Write("a", "0123456789");
    std::vector<std::string> names = {"a"};
    if (linked) {
      ASSERT_TRUE(CreateHardLinkW(dir.Wide("b").c_str(), dir.Wide("a").c_str(), nullptr));
      names.push_back("b");
    }
    ScopedSafeFileSteps steps(linked ? nullptr : NoNewFiles);
    {
      SafeFileWriter writer;
      ASSERT_TRUE(writer.Open(dir.File("a"), SafeFileWriter::Tail::Keep));
      EXPECT_TRUE(writer.InPlace());
      ASSERT_TRUE(writer.Write("abc", 3));
      EXPECT_EQ(dir.Read("a"), "0123456789");  // nothing reaches the file before Commit
      ASSERT_TRUE(writer.Commit());
      EXPECT_TRUE(writer.Durable());
    }
    for (const std::string& name : names) EXPECT_EQ(dir.Read(name), "abc3456789") << name;
    ASSERT_TRUE(WriteFile(dir.File("a"), SafeFileWriter::Tail::Discard, "xy"));
    for (const std::string& name : names) EXPECT_EQ(dir.Read(name), "xy") << name;
    ASSERT_TRUE(WriteFile(dir.File("a"), SafeFileWriter::Tail::Keep, "longer than before"));
    for (const std::string& name : names) EXPECT_EQ(dir.Read(name), "longer than before") << name;
    {
      SafeFileWriter writer;  // given up before Commit
      ASSERT_TRUE(writer.Open(dir.File("a"), SafeFileWriter::Tail::Discard));
      ASSERT_TRUE(writer.Write("gone", 4));
    }
    for (const std::string& name : names) EXPECT_EQ(dir.Read(name), "longer than before") << name;
    EXPECT_EQ(dir.Entries(), names);
  }
  // A new file where no new file can be made cannot be saved.
  Folder dir;
  ScopedSafeFileSteps steps(NoNewFiles);
  EXPECT_FALSE(WriteFile(dir.File("new"), SafeFileWriter::Tail::Discard, "x"));
  EXPECT_TRUE(dir.Entries().empty());
}

// The replacement keeps the attributes Windows gives a file's owner to set.
TEST(SafeFileWin32, AttributesAreKept) {
  Folder dir;
  dir.Write("h.mxb", "old");
  const DWORD kept = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE;
  ASSERT_TRUE(SetFileAttributesW(dir.Wide("h.mxb").c_str(), kept));
  ASSERT_TRUE(WriteFile(dir.File("h.mxb"), SafeFileWriter::Tail::Discard, "new"));
  EXPECT_EQ(dir.Read("h.mxb"), "new");
  EXPECT_EQ(GetFileAttributesW(dir.Wide("h.mxb").c_str()) & (kept | FILE_ATTRIBUTE_READONLY), kept);
}

// A save whose rename could not be confirmed on the disk is done, but not durable.
TEST(SafeFileWin32, UnconfirmedRenameIsToldButTheSaveIsDone) {
  for (const bool exists : {false, true}) {
    Folder dir;
    if (exists) dir.Write("t", "old");
    failedStep = SafeFileStep::SyncFolder;
    ScopedSafeFileSteps steps(FailOneStep);
    SafeFileWriter writer;
    ASSERT_TRUE(writer.Open(dir.File("t"), SafeFileWriter::Tail::Discard));
    ASSERT_TRUE(writer.Write("new", 3));
    EXPECT_TRUE(writer.Commit());
    EXPECT_FALSE(writer.Durable());
    EXPECT_EQ(dir.Read("t"), "new");
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"t"});
  }
}

// Names beyond any ANSI code page, in the folder and the file, for saving and reading.
TEST(SafeFileWin32, JapaneseFolderAndName) {
  Folder dir(fs::path(u8"キャラ"));
  const fs::path name(u8"ロボ.mxb");
  const auto doc = PatternDocument(4);
  ASSERT_EQ(WriteDocument(dir.File(name), *doc), 0);
  EXPECT_EQ(dir.Read(name), FileImage(*doc));
  auto read = PatternDocument(5);
  EXPECT_EQ(ReadCellDataFile(dir.File(name), read->cells, read->rects, read->hitSets, &read->names),
            0);
  EXPECT_TRUE(SameTables(*read, *doc));
  EXPECT_EQ(FolderOf(dir.File(name)), dir.File(""));
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{Utf8(name)});
}

// A path longer than MAX_PATH is saved and read like any other.
TEST(SafeFileWin32, LongPath) {
  Folder dir(std::string(200, 'd'));
  const std::string name = std::string(80, 'f') + ".mxb";
  ASSERT_GT(dir.File(name).size(), static_cast<size_t>(MAX_PATH));
  ASSERT_TRUE(WriteFile(dir.File(name), SafeFileWriter::Tail::Discard, "old"));
  ASSERT_TRUE(WriteFile(dir.File(name), SafeFileWriter::Tail::Keep, "lo"));
  {
    InputFile file(dir.File(name));
    char bytes[3];
    ASSERT_TRUE(file.IsOpen());
    ASSERT_TRUE(file.ReadFully(bytes, 3));
    EXPECT_EQ(std::string(bytes, 3), "lod");
  }
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{name});
  EXPECT_TRUE(DeleteFileW((L"\\\\?\\" + dir.Wide(name)).c_str()));
}

TEST(SafeFileWin32, OnlyPlainFilesAreReplaced) {
  Folder dir;
  fs::create_directory(dir.path() / "folder.mxb");
  SafeFileWriter writer;
  EXPECT_FALSE(writer.Open("NUL", SafeFileWriter::Tail::Discard));
  EXPECT_FALSE(writer.Open(dir.File("folder.mxb"), SafeFileWriter::Tail::Discard));
  EXPECT_FALSE(writer.Open(dir.File("no\\such\\folder\\a.mxb"), SafeFileWriter::Tail::Discard));
  EXPECT_FALSE(writer.Open("", SafeFileWriter::Tail::Discard));
  // Not UTF-8: no path of the system's.
  EXPECT_FALSE(writer.Open(dir.File("") + "bad\xff.mxb", SafeFileWriter::Tail::Discard));
  EXPECT_FALSE(InputFile(dir.File("") + "bad\xC3.mxb").IsOpen());
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"folder.mxb"});
}

// Only the leftovers of this target's killed saves go: names of the temporary files' exact
// form, plain files with one link, made before the running save began.
TEST(SafeFileWin32, OnlyOwnLeftoversAreRemoved) {
  Folder dir;
  dir.Write("t", "old");
  const std::vector<std::string> kept = {
      ".t.Ab3dE",    // too short
      ".t.Ab3dE9x",  // too long
      ".t.Ab3d-9",   // not of the temporary names' letters
      ".u.Ab3dE9",   // another target's
      "t.Ab3dE9",    // not hidden
      ".t.Linked",   // has a second link
      ".t.Future",   // written after the save began
      ".t.Folder",   // a folder
  };
  for (const std::string& name : kept) {
    if (name != ".t.Folder") dir.Write(name, "someone's");
  }
  ASSERT_TRUE(
      CreateHardLinkW(dir.Wide("second-name").c_str(), dir.Wide(".t.Linked").c_str(), nullptr));
  fs::create_directory(dir.path() / ".t.Folder");
  for (const bool inPlace : {false, true}) {
    SCOPED_TRACE(inPlace);
    dir.Write(".t.Ab3dE9", "killed save");
    {
      // Written an hour from now, as by a save still under way on a clock ahead of ours.
      HANDLE future = CreateFileW(dir.Wide(".t.Future").c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
      ASSERT_NE(future, INVALID_HANDLE_VALUE);
      FILETIME now;
      GetSystemTimeAsFileTime(&now);
      ULARGE_INTEGER later;
      later.LowPart = now.dwLowDateTime;
      later.HighPart = now.dwHighDateTime;
      later.QuadPart += 36000000000ull;
      const FILETIME stamp = {later.LowPart, later.HighPart};
      EXPECT_TRUE(SetFileTime(future, nullptr, nullptr, &stamp));
      CloseHandle(future);
    }
    LetTheFileClockTick();
    ScopedSafeFileSteps steps(inPlace ? NoNewFiles : nullptr);
    ASSERT_TRUE(WriteFile(dir.File("t"), SafeFileWriter::Tail::Discard, "new"));
    EXPECT_FALSE(fs::exists(dir.path() / ".t.Ab3dE9"));
    for (const std::string& name : kept) EXPECT_TRUE(fs::exists(dir.path() / name)) << name;
  }
  EXPECT_EQ(dir.Read("t"), "new");
}

// ---------------------------------------------------------------------------------------------
// Saves killed part way

SafeFileStep killStep;
int KillAtStep(SafeFileStep step) {
  if (step == killStep) TerminateProcess(GetCurrentProcess(), 9);
  return 0;
}

struct KillCase {
  SafeFileStep step;
  bool replaced;  // the target holds the new content afterwards
  bool leftover;  // a hidden file is left until the next save, which removes it
};

class KilledSave : public testing::TestWithParam<KillCase> {};

// A save is killed just before a step, in a child process (the death test runs this test again
// up to the save, in the parent's folder, which it finds by name in its environment). The
// target holds the old or the new content, whole; the hidden temporary file is left from the
// moment it is made until the replacement, and the next save removes it.
TEST_P(KilledSave, LeavesAWholeFile) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const KillCase& c = GetParam();
  const char* inherited = std::getenv("CELLTEST_KILLED_SAVE_FOLDER");
  const std::string name =
      inherited != nullptr && *inherited != 0 ? inherited : std::to_string(std::random_device()());
  _putenv_s("CELLTEST_KILLED_SAVE_FOLDER", name.c_str());
  Folder dir({}, name);
  const std::string old = "old content, longer than the new one";
  dir.Write("t.mxb", old);
  killStep = c.step;
  EXPECT_EXIT(
      {
        ScopedSafeFileSteps steps(KillAtStep);
        WriteFile(dir.File("t.mxb"), SafeFileWriter::Tail::Keep, "new");
      },
      testing::ExitedWithCode(9), "");
  _putenv_s("CELLTEST_KILLED_SAVE_FOLDER", "");
  EXPECT_EQ(dir.Read("t.mxb"), c.replaced ? "new" + old.substr(3) : old);
  std::vector<std::string> extra = dir.Entries();
  extra.erase(std::remove(extra.begin(), extra.end(), "t.mxb"), extra.end());
  if (c.leftover) {
    ASSERT_EQ(extra.size(), 1u);
    EXPECT_EQ(extra[0].substr(0, 7), ".t.mxb.");
    EXPECT_EQ(extra[0].size(), 13u);
  } else {
    EXPECT_TRUE(extra.empty()) << extra[0];
  }
  LetTheFileClockTick();
  ASSERT_TRUE(WriteFile(dir.File("t.mxb"), SafeFileWriter::Tail::Discard, "again"));
  EXPECT_EQ(dir.Read("t.mxb"), "again");
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"t.mxb"});
}

INSTANTIATE_TEST_SUITE_P(SafeFileWin32, KilledSave,
                         testing::Values(KillCase{SafeFileStep::CreateNamed, false, false},
                                         KillCase{SafeFileStep::SyncFile, false, true},
                                         KillCase{SafeFileStep::Rename, false, true},
                                         KillCase{SafeFileStep::SyncFolder, true, false}));

// ---------------------------------------------------------------------------------------------
// Reading

TEST(InputFileWin32, OnlyPlainFilesOpen) {
  Folder dir;
  fs::create_directory(dir.path() / "folder");
  EXPECT_FALSE(InputFile(dir.File("folder")).IsOpen());
  EXPECT_FALSE(InputFile(dir.File("missing")).IsOpen());
  EXPECT_FALSE(InputFile("NUL").IsOpen());
  EXPECT_FALSE(InputFile("CONIN$").IsOpen());
  EXPECT_FALSE(InputFile("").IsOpen());
  EXPECT_FALSE(InputFile("\\\\.\\pipe\\celltest-no-such-pipe").IsOpen());
}

// The reader shares writing, as a reader on POSIX does not stop a writer; BytesLeft follows
// the file as it is now.
TEST(InputFileWin32, ReadsWhileOthersWrite) {
  Folder dir;
  const fs::path name(u8"ファイル");
  dir.Write(name, "0123456789");
  InputFile file(dir.File(name));
  ASSERT_TRUE(file.IsOpen());
  char bytes[4];
  ASSERT_TRUE(file.ReadFully(bytes, 4));
  EXPECT_EQ(std::string(bytes, 4), "0123");
  EXPECT_EQ(file.BytesLeft(), 6u);
  {
    std::ofstream more(dir.path() / name, std::ios::binary | std::ios::app);
    more << "ab";
  }
  EXPECT_EQ(file.BytesLeft(), 8u);
  char rest[8];
  ASSERT_TRUE(file.ReadFully(rest, 8));
  EXPECT_EQ(std::string(rest, 8), "456789ab");
  EXPECT_EQ(file.BytesLeft(), 0u);
  EXPECT_FALSE(file.ReadFully(rest, 1));
}

// The stream has the file's bytes exactly: no CR LF folding, no end at a Ctrl-Z.
TEST(InputFileWin32, StreamIsBinary) {
  Folder dir;
  const std::string bytes("#define A 1\r\n\x1A#define B 2\n", 27);
  dir.Write("h.h", bytes);
  std::FILE* stream = InputFile(dir.File("h.h")).ReleaseAsStream();
  ASSERT_NE(stream, nullptr);
  std::string read;
  for (int c; (c = std::fgetc(stream)) != EOF;) read += static_cast<char>(c);
  std::fclose(stream);
  EXPECT_EQ(read, bytes);
  EXPECT_EQ(InputFile(dir.File("missing")).ReleaseAsStream(), nullptr);
}

}  // namespace
