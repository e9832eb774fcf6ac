// The wrappers with their file dialogs and messages, run under the script host.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "celldata/cell_file.h"
#include "celldata/cell_header.h"
#include "celldata/safe_file.h"
#include "celldata/safe_file_steps.h"
#include "platform/program/program_main.h"
#include "platform/ui/startup.h"
#include "platform/ui/transcript.h"
#include "tests/celldata/cell_fixtures.h"
#include "tests/celldata/file_size_limit_posix.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// The tables the entries work on, as a program's static tables.
CellDataFile* document = nullptr;
// When false, Names() gives null and the open and save entries work without the name table. SetUp
// puts it back to true, so one test's choice does not reach the next.
bool passNames = true;

CellNameTable* Names() { return passNames ? &document->names : nullptr; }

// The script host runs an entry without arguments, so the tables come in through the document
// pointer, which must be set before the run. The return value ends up as the exit status in the
// transcript.
int OpenEntry() {
  return OpenCellDataFile(document->cells, document->rects, document->hitSets, Names());
}
int SaveEntry() {
  return SaveCellDataFile(document->cells, document->rects, document->hitSets, Names());
}
// Takes the names directly from the document, so passNames has no effect here.
int HeaderEntry() { return SaveFile(document->names); }

// The transcript line up to the answer; a test appends the quoted path or the word cancel. Only
// this dialog asks for an existing file (mustexist=1).
const std::string kOpenDialog =
    "filedialog owner=none title=\"開く\" filter=\"データ(*.mxb)|*.mxb|すべて(*.*)|*.*\" "
    "mustexist=1 -> ";
const std::string kSaveDialog =
    "filedialog owner=none title=\"保存\" filter=\"データ(*.mxb)|*.mxb|すべて(*.*)|*.*\" "
    "mustexist=0 -> ";
const std::string kHeaderDialog =
    "filedialog owner=none title=\"保存\" filter=\"C/C++ヘッダファイル(*.h)|*.h|すべて(*.*)|*.*\" "
    "mustexist=0 -> ";

// The transcript of one message box together with the ok that the script replies. The caption may
// be empty, as it is for a failed load.
std::string Message(const std::string& caption, const std::string& text) {
  return "msgbox owner=none caption=" + ui::Quote(caption) + " buttons=ok text=" + ui::Quote(text) +
         " -> ok\n";
}

class CellFileDialogTest : public ::testing::Test {
 protected:
  // The globals outlive each test, so they are set afresh here. The folder gets a marker value,
  // which lets a test tell a folder left alone from one that was cleared or replaced.
  void SetUp() override {
    document = doc.get();
    passNames = true;
    dataFolder = "/kept/";
  }
  void TearDown() override {
    // The fixture's tables are about to be destroyed, so the pointer must not survive them.
    document = nullptr;
    dataFolder.clear();
  }

  // Runs the entry with the answer for its file dialog (and OK for the message, when one is
  // expected) and checks the whole transcript and the result.
  void Run(ui::ProgramEntry entry, const std::string& path, const std::string& message,
           int result) {
    // Script lines are used in the order of the prompts: the file dialog first, then the message
    // box. The reply is added only when a message is expected.
    std::string script = "file " + ui::Quote(path) + "\n";
    if (!message.empty()) script += "reply ok\n";
    const ui::ScriptRun run = ui::RunScript(script, entry);
    // Comparing the whole transcript also catches an extra or a missing dialog. With an empty
    // message the exit line directly follows the path, as in "exit 1" after a successful load.
    EXPECT_EQ(run.transcript, DialogLine(entry) + ui::Quote(path) + "\n" + message + "exit " +
                                  std::to_string(result) + "\n");
    EXPECT_EQ(run.status, result);
  }
  static const std::string& DialogLine(ui::ProgramEntry entry) {
    // Chosen by comparing function pointers. Whatever is neither OpenEntry nor SaveEntry gets the
    // header dialog, so a further entry passed to Run needs its own branch here.
    return entry == OpenEntry ? kOpenDialog : entry == SaveEntry ? kSaveDialog : kHeaderDialog;
  }
  // Cancelling returns 0 just as a failure does; the difference is that no message box appears.
  void RunCancelled(ui::ProgramEntry entry, const std::string& dialogLine) {
    const ui::ScriptRun run = ui::RunScript("file cancel\n", entry);
    EXPECT_EQ(run.transcript, dialogLine + "cancel\nexit 0\n");
    EXPECT_EQ(run.status, 0);
  }

  TempDir dir;
  // doc is the copy the entries work on. original has the same seed and stays untouched for
  // comparison, and other supplies different contents for the files to load.
  std::unique_ptr<CellDataFile> doc = PatternDocument(1);
  std::unique_ptr<CellDataFile> original = PatternDocument(1);
  std::unique_ptr<CellDataFile> other = PatternDocument(2);
};

// ---------------------------------------------------------------------------------------------
// OpenCellDataFile

TEST_F(CellFileDialogTest, OpenCancelledChangesNothing) {
  RunCancelled(OpenEntry, kOpenDialog);
  EXPECT_TRUE(SameTables(*doc, *original));
  EXPECT_EQ(dataFolder, "/kept/");
}

TEST_F(CellFileDialogTest, FailedLoadKeepsFolderAndTables) {
  // The first file lacks its last byte and the second has a version that is not accepted, so both
  // fail after opening; missing.mxb fails at the opening itself. The user sees the same message
  // for all three.
  dir.Write("short.mxb", FileImage(*other).substr(0, kCellFileBytes - 1));
  dir.Write("v701.mxb", FileImage(*other, 8, 701));
  for (const char* name : {"short.mxb", "v701.mxb", "missing.mxb"}) {
    const std::string path = dir.File(name);
    Run(OpenEntry, path, Message("", "読込に失敗しました"), 0);
    EXPECT_TRUE(SameTables(*doc, *original)) << name;
    EXPECT_EQ(dataFolder, "/kept/") << name;
  }
}

TEST_F(CellFileDialogTest, LoadSetsTheFolderOfTheLastFile) {
  fs::create_directories(dir.File("long/folder"));
  fs::create_directories(dir.File("b"));
  dir.Write("long/folder/a.mxb", FileImage(*other));
  auto third = PatternDocument(3);
  dir.Write("b/c.mxb", FileImage(*third));

  const std::string first = dir.File("long/folder/a.mxb");
  Run(OpenEntry, first, "", 1);
  EXPECT_TRUE(SameTables(*doc, *other));
  EXPECT_EQ(dataFolder, dir.File("long/folder/"));

  // This folder path is shorter than the first one, so characters left over from the first load
  // would break the exact comparison below.
  const std::string second = dir.File("b/c.mxb");
  Run(OpenEntry, second, "", 1);
  EXPECT_TRUE(SameTables(*doc, *third));
  EXPECT_EQ(dataFolder, dir.File("b/"));
}

TEST_F(CellFileDialogTest, LoadWithoutNamesKeepsTheNames) {
  passNames = false;
  dir.Write("a.mxb", FileImage(*other));
  Run(OpenEntry, dir.File("a.mxb"), "", 1);
  EXPECT_EQ(std::memcmp(&doc->names, &original->names, sizeof doc->names), 0);
  // The cells did change, which proves that the file was loaded and only the names were held back.
  EXPECT_EQ(std::memcmp(&doc->cells, &other->cells, sizeof doc->cells), 0);
}

// Packs both results into one exit status, the first in the tens and the second in the units: 10
// means that the first load succeeded and the second did not.
int OpenTwiceEntry() {
  const int first = OpenEntry();
  return first * 10 + OpenEntry();
}

TEST_F(CellFileDialogTest, FileNamedOnTheCommandLineIsTheFirstChoiceWithoutTheDialog) {
  fs::create_directories(dir.File("chara"));
  dir.Write("chara/a.mxb", FileImage(*other));
  ui::SetStartupFile(dir.File("chara/a.mxb"));
  // The startup file answers the first load without using a script line, so the single cancel is
  // left for the second load.
  const ui::ScriptRun run = ui::RunScript("file cancel\n", OpenTwiceEntry);
  // The second load asks, as Load does after the start.
  EXPECT_EQ(run.transcript, kOpenDialog + "cancel\nexit 10\n");
  EXPECT_TRUE(SameTables(*doc, *other));
  EXPECT_EQ(dataFolder, dir.File("chara/"));
  // The first load used the startup file up; otherwise each later load would take it again instead
  // of asking.
  EXPECT_FALSE(ui::HasStartupFile());

  // A file that cannot be read gets the message of a failed load and changes nothing.
  dataFolder = "/kept/";
  ui::SetStartupFile(dir.File("missing.mxb"));
  const ui::ScriptRun failed = ui::RunScript("reply ok\n", OpenEntry);
  EXPECT_EQ(failed.transcript, Message("", "読込に失敗しました") + "exit 0\n");
  // The tables still hold what the first run loaded, so they are compared with other and not with
  // original.
  EXPECT_TRUE(SameTables(*doc, *other));
  EXPECT_EQ(dataFolder, "/kept/");
}

// ---------------------------------------------------------------------------------------------
// SaveCellDataFile

TEST_F(CellFileDialogTest, SaveCancelledWritesNothing) {
  RunCancelled(SaveEntry, kSaveDialog);
  EXPECT_TRUE(FolderEntries(dir.path()).empty());
}

TEST_F(CellFileDialogTest, SaveForcesTheExtension) {
  const std::string chosen = dir.File("chara");
  // The transcript shows the path as it was chosen, without an extension; the extension appears
  // only in the name of the file written.
  Run(SaveEntry, chosen, "", 1);
  EXPECT_EQ(FolderEntries(dir.path()), std::vector<std::string>{"chara.mxb"});
  EXPECT_EQ(dir.Read("chara.mxb"), FileImage(*doc));
  EXPECT_TRUE(SameTables(*doc, *original));
  EXPECT_EQ(dataFolder, "/kept/");  // saving never moves the bitmap folder

  // The extension is matched without regard to case, so the name stays other.MXB and does not
  // become other.MXB.mxb.
  const std::string upper = dir.File("other.MXB");
  Run(SaveEntry, upper, "", 1);
  EXPECT_EQ(FolderEntries(dir.path()), (std::vector<std::string>{"chara.mxb", "other.MXB"}));
}

TEST_F(CellFileDialogTest, SaveFailureMessages) {
  fs::create_directory(dir.File("folder.mxb"));
  const std::string folder = dir.File("folder.mxb");
  Run(SaveEntry, folder, Message("保存に失敗", "ファイルオープンに失敗"), 0);

  // limit is the file size at which writes start to fail. A block's offset lets everything before
  // it through and stops the block itself: with kCellsOffset the header, names and rects fit, the
  // cells do not, and the message carries the number 5.
  struct Case {
    size_t limit;
    const char* text;
  } cases[] = {{0, "書き込み失敗(2)"},
               {kNamesOffset, "書き込み失敗(3)"},
               {kRectsOffset, "書き込み失敗(4)"},
               {kCellsOffset, "書き込み失敗(5)"},
               {kHitSetsOffset, "書き込み失敗(6)"}};
  const std::string path = dir.File("a.mxb");
  dir.Write("a.mxb", "old");
  for (const Case& c : cases) {
    ui::ScriptRun run;
    {
      // The inner scope confines the limit to the save; run is declared outside it so that the
      // transcript can be checked afterwards.
      FileSizeLimit limit(c.limit);
      run = ui::RunScript("file " + ui::Quote(path) + "\nreply ok\n", SaveEntry);
    }
    EXPECT_EQ(run.transcript,
              kSaveDialog + ui::Quote(path) + "\n" + Message("保存に失敗", c.text) + "exit 0\n");
    EXPECT_EQ(dir.Read("a.mxb"), "old") << c.text;
    // folder.mxb is left from the first step of this test. A temporary file that was not cleaned
    // up would appear as a third name.
    EXPECT_EQ(FolderEntries(dir.path()), (std::vector<std::string>{"a.mxb", "folder.mxb"}));
  }
}

// A folder that does not sync after the rename: the file is saved and the save counts as
// done, but the user is told that a power cut may still lose it.
TEST_F(CellFileDialogTest, UnsyncedSaveIsDoneAndTold) {
  {
    // Only the folder sync reports an error; the other steps get 0 and go ahead. The replacement
    // steps last until the end of this scope.
    ScopedSafeFileSteps folderDoesNotSync(
        [](SafeFileStep step) { return step == SafeFileStep::SyncFolder ? EIO : 0; });
    const std::string path = dir.File("a.mxb");
    // The result is 1 although a message appears, so a message box alone does not mean that the
    // save failed.
    Run(SaveEntry, path, Message("保存", kNotSyncedText), 1);
    const std::string header = dir.File("names.h");
    Run(HeaderEntry, header, Message("SaveFile()", kNotSyncedText), 1);
  }
  EXPECT_EQ(dir.Read("a.mxb"), FileImage(*original));
  EXPECT_TRUE(dir.Read("names.h") == FormatCellHeader(doc->names));
  EXPECT_EQ(FolderEntries(dir.path()), (std::vector<std::string>{"a.mxb", "names.h"}));
}

// A file with a second name is overwritten in place; a failed write there shows the same
// message as it would in the atomic save.
TEST_F(CellFileDialogTest, LinkedFileFailureMessage) {
  dir.Write("a.mxb", "old");
  // Replacing a.mxb by a rename would give that name a new file and leave b.mxb with the old
  // contents, which is why such a file has to be written in place.
  fs::create_hard_link(dir.File("a.mxb"), dir.File("b.mxb"));
  const std::string path = dir.File("a.mxb");
  ui::ScriptRun run;
  {
    FileSizeLimit limit(kCellsOffset);
    run = ui::RunScript("file " + ui::Quote(path) + "\nreply ok\n", SaveEntry);
  }
  EXPECT_EQ(run.transcript, kSaveDialog + ui::Quote(path) + "\n" +
                                Message("保存に失敗", "書き込み失敗(5)") + "exit 0\n");
  // Without the limit the same save succeeds, and b.mxb shows the new bytes because both names
  // still lead to one file.
  Run(SaveEntry, path, "", 1);
  EXPECT_EQ(dir.Read("b.mxb"), FileImage(*original));
}

// ---------------------------------------------------------------------------------------------
// SaveFile (the cell-name header)

TEST_F(CellFileDialogTest, HeaderCancelledWritesNothing) {
  RunCancelled(HeaderEntry, kHeaderDialog);
  EXPECT_TRUE(FolderEntries(dir.path()).empty());
}

TEST_F(CellFileDialogTest, HeaderReplacesTheOldOne) {
  // A new document starts with empty names, so exactly the three set below produce lines; the
  // patterned names of doc would add others. It must outlive the runs, since document points to
  // it.
  auto names = std::make_unique<CellDataFile>();
  document = names.get();
  std::strcpy(names->names[5].text, "a");
  std::strcpy(names->names[12].text, "b");
  std::strcpy(names->names[700].text, "walk_long_name");
  const std::string chosen = dir.File("names");
  Run(HeaderEntry, chosen, "", 1);
  EXPECT_EQ(dir.Read("names.h"),
            "#define CELL_a 5\n#define CELL_b 12\n#define CELL_walk_long_name 700\n");

  // A zero first byte makes the name empty, and an empty name gets no line. The header shrinks
  // from three lines to one, so old text left at the end would show. This differs from the cell
  // data file, where a longer target keeps its tail.
  names->names[12].text[0] = 0;
  names->names[700].text[0] = 0;
  const std::string again = dir.File("names.h");
  Run(HeaderEntry, again, "", 1);
  EXPECT_EQ(dir.Read("names.h"), "#define CELL_a 5\n");

  // With no names at all the save still succeeds and leaves an empty file, not the previous
  // header.
  names->names[5].text[0] = 0;
  Run(HeaderEntry, again, "", 1);
  EXPECT_EQ(dir.Read("names.h"), "");
  EXPECT_EQ(FolderEntries(dir.path()), std::vector<std::string>{"names.h"});
}

TEST_F(CellFileDialogTest, HeaderFailures) {
  fs::create_directory(dir.File("folder.h"));
  const std::string folder = dir.File("folder.h");
  Run(HeaderEntry, folder, Message("SaveFile()", "ﾌｧｲﾙが開けなかった"), 0);

  // The line for this name, "#define CELL_c 3" with its line end, takes 17 bytes by itself, so the
  // limit of 4 below is sure to cut the write short.
  std::strcpy(doc->names[3].text, "c");
  const std::string path = dir.File("names.h");
  dir.Write("names.h", "#define CELL_old 1\n");
  ui::ScriptRun run;
  {
    FileSizeLimit limit(4);
    run = ui::RunScript("file " + ui::Quote(path) + "\nreply ok\n", HeaderEntry);
  }
  EXPECT_EQ(run.transcript, kHeaderDialog + ui::Quote(path) + "\n" +
                                Message("SaveFile()", "ﾌｧｲﾙに書き込めなかった") + "exit 0\n");
  // The failed write must not cost the user the previous header.
  EXPECT_EQ(dir.Read("names.h"), "#define CELL_old 1\n");
  EXPECT_EQ(FolderEntries(dir.path()), (std::vector<std::string>{"folder.h", "names.h"}));
}

}  // namespace
