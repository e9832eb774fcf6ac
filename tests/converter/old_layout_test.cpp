/*
 * Writes old-format files to a temporary folder, reads them with ReadOldFile and checks the result
 * code, the byte count and the tables. The expected layout is a header of 16 bytes, 65536 bytes of
 * names if flag bit 0 is set, then 20 bytes per rect and 368 per cell. A file that ends early must
 * give the code of the block in which it ends. Fixed cases come first, then cuts and random bytes
 * from fixed seeds, so that a failure can be repeated.
 */
#include "converter/old_layout.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <memory>
#include <random>
#include <string>

#include "tests/support/file_images.h"
#include "tests/support/temp_dir.h"

namespace converter {

// Codes by name in failure messages.
void PrintTo(OldReadCode code, std::ostream* out) {
  // The code is used as the index, so the names must stand in the order of the enumerators, and a
  // new code needs its name at the same place.
  const char* names[] = {"Loaded",     "CannotOpen", "HeaderShort", "BadCounts",
                         "NamesShort", "RectsShort", "CellsShort"};
  *out << names[static_cast<int>(code)];
}

namespace {

// 2 rects and 3 cells, with names: 16 + 65536 + 40 + 1104 = 66696 bytes.
OldFileImage SmallFile(uint32_t flags = 1) {
  OldFileImage image;
  image.Header(0x12345678, 2, 3, flags);
  // The names block exists only with bit 0 set; without it the file is 16 + 40 + 1104 = 1160
  // bytes. The entries used are the first and the last, and the bytes above 0x7F must come back
  // unchanged.
  if (flags & 1) image.Names({{0, "first"}, {1023, "last\x95\xE0"}});
  image.Rect(1, 2, 3, 4, 5).Rect(11, -1, -2, 300, 400);
  for (int k = 0; k < 3; ++k) {
    OldFileImage::Cell cell;
    // Values depend on k so that a wrong cell stride shows: cell 2 holds 21 in its first hit value
    // and -22 in its last.
    cell.hits[0][0] = 10 * k + 1;
    cell.hits[2][3] = -(10 * k + 2);
    // The last layer is used because its place depends on the size of all the layers before it.
    cell.parts[7].rect = 70 + k;
    cell.parts[7].flags = static_cast<int32_t>(0x80000001u);
    cell.parts[7].scaleX = 2.5;
    cell.parts[7].scaleY = -0.125 * (k + 1);
    // All bits set, so that a reader taking a neighbouring field from here would give a wrong
    // value.
    cell.parts[7].unused = ~uint64_t{0};
    image.AddCell(cell);
  }
  return image;
}

// Looks at raw bytes, so it works for any of the tables. A size of 0 gives true, which suits a
// table filled to its last entry.
bool AllZero(const void* data, size_t size) {
  const unsigned char* bytes = static_cast<const unsigned char*>(data);
  for (size_t i = 0; i < size; ++i) {
    if (bytes[i] != 0) return false;
  }
  return true;
}

class OldLayoutTest : public testing::Test {
 protected:
  // Replaces the file on each call but leaves data_ as it was, so clearing old contents is up to
  // ReadOldFile.
  OldReadResult Read(const std::string& bytes) {
    dir_.Write("old.dat", bytes);
    return ReadOldFile(dir_.File("old.dat"), *data_);
  }

  TempDir dir_;
  // Shared by all reads of one test, and new for each test. Full tables take 462848 bytes, hence
  // the heap.
  std::unique_ptr<OldData> data_ = std::make_unique<OldData>();
};

TEST_F(OldLayoutTest, ReadsEveryFieldFromItsPlace) {
  // The text behind the last record must not change the outcome: bytesRead stays at 66696.
  const OldReadResult result = Read(SmallFile().bytes() + "trailing bytes are not read");
  ASSERT_EQ(result.code, OldReadCode::Loaded);
  EXPECT_EQ(result.bytesRead, 66696);
  EXPECT_EQ(result.header.reserved, 0x12345678);
  EXPECT_EQ(result.header.rectCount, 2);
  EXPECT_EQ(result.header.cellCount, 3);
  EXPECT_STREQ(data_->names[0].text, "first");
  EXPECT_STREQ(data_->names[1023].text, "last\x95\xE0");
  // The second rect is checked, since its place also proves the 20-byte step from the first.
  EXPECT_EQ(data_->rects[1].bitmap, 11);
  EXPECT_EQ(data_->rects[1].x1, -1);
  EXPECT_EQ(data_->rects[1].y2, 400);
  for (int k = 0; k < 3; ++k) {
    const OldCellDef& cell = data_->cells[k];
    EXPECT_EQ(cell.attack.left, 10 * k + 1);
    EXPECT_EQ(cell.hurt.bottom, -(10 * k + 2));
    EXPECT_EQ(cell.parts[7].rect, 70 + k);
    EXPECT_EQ(static_cast<uint32_t>(cell.parts[7].flags), 0x80000001u);
    EXPECT_EQ(cell.parts[7].scaleX, 2.5);
    EXPECT_EQ(cell.parts[7].scaleY, -0.125 * (k + 1));
  }
  // Entries past the counts in the header must be zero, here from rect 2 and cell 3 onwards.
  EXPECT_TRUE(AllZero(&data_->rects[2], sizeof(OldRectDef) * (kTableEntries - 2)));
  EXPECT_TRUE(AllZero(&data_->cells[3], sizeof(OldCellDef) * (kTableEntries - 3)));
}

TEST_F(OldLayoutTest, ZeroesTheTablesBeforeEachRead) {
  ASSERT_EQ(Read(SmallFile().bytes()).code, OldReadCode::Loaded);
  // This file has one rect, no names and no cells, 16 + 20 = 36 bytes. The names, the second rect
  // and the three cells of the first read would still be there if the tables were not cleared.
  const OldReadResult result = Read(OldFileImage().Header(0, 1, 0, 0).Rect(9, 9, 9, 9, 9).bytes());
  ASSERT_EQ(result.code, OldReadCode::Loaded);
  EXPECT_EQ(result.bytesRead, 36);
  EXPECT_EQ(data_->rects[0].bitmap, 9);
  EXPECT_TRUE(AllZero(data_->names.data(), sizeof data_->names));
  EXPECT_TRUE(AllZero(&data_->rects[1], sizeof(OldRectDef) * (kTableEntries - 1)));
  EXPECT_TRUE(AllZero(data_->cells.data(), sizeof data_->cells));
}

struct CodeCase {
  const char* label;
  std::string bytes;
  OldReadCode code;
  int bytesRead;  // when loaded
};

void PrintTo(const CodeCase& c, std::ostream* out) { *out << c.label; }

class OldLayoutCodeTest : public OldLayoutTest, public testing::WithParamInterface<CodeCase> {};

TEST_P(OldLayoutCodeTest, GivesTheCodeOfTheStepThatFailed) {
  const OldReadResult result = Read(GetParam().bytes);
  EXPECT_EQ(result.code, GetParam().code);
  // The byte count is compared only after a full read; the failing cases just carry 0 in that
  // field.
  if (GetParam().code == OldReadCode::Loaded) {
    EXPECT_EQ(result.bytesRead, GetParam().bytesRead);
  }
  if (GetParam().code == OldReadCode::BadCounts) {
    // Nothing past the header was read.
    EXPECT_TRUE(AllZero(data_.get(), sizeof *data_));
  }
}

// The fixed cases and the cut test slice these images, so a change to SmallFile also moves the
// offsets and sizes written out below.
const std::string kSmall = SmallFile(1).bytes();
const std::string kSmallNoNames = SmallFile(0).bytes();

// The first header field is set to -1, which the reader must accept, as files made with this
// header are expected to load.
std::string Head(int32_t rects, int32_t cells, uint32_t flags) {
  return OldFileImage().Header(-1, rects, cells, flags).bytes();
}

// Builds a file exactly as long as its header promises. For 1024 rects and 1024 cells without
// names that is 16 + 20480 + 376832 = 397328 bytes. The names are filled with a nonzero byte, the
// records with zeros.
std::string Filled(int32_t rects, int32_t cells, bool names) {
  return Head(rects, cells, names ? 1 : 0) + std::string(names ? 65536 : 0, 'n') +
         std::string(static_cast<size_t>(rects) * 20 + static_cast<size_t>(cells) * 368, '\0');
}

// Cuts are made both at the end of a block and one byte before it, such as 39 of the 40 rect
// bytes. NamesMissing shows that the names are required even when both counts are 0. The counts
// are tried at 1024, the largest accepted, and at 1025. CellCountTooLarge supplies all the data it
// declares, so the count alone can be the reason for the refusal.
INSTANTIATE_TEST_SUITE_P(
    Files, OldLayoutCodeTest,
    testing::Values(
        CodeCase{"Empty", "", OldReadCode::HeaderShort, 0},
        CodeCase{"HeaderCut", Head(0, 0, 0).substr(0, 15), OldReadCode::HeaderShort, 0},
        CodeCase{"CountsZero", Head(0, 0, 0), OldReadCode::Loaded, 16},
        CodeCase{"CountsZeroWithNames", Filled(0, 0, true), OldReadCode::Loaded, 65552},
        CodeCase{"NamesMissing", Head(0, 0, 1), OldReadCode::NamesShort, 0},
        CodeCase{"NamesCut", kSmall.substr(0, 16 + 65535), OldReadCode::NamesShort, 0},
        CodeCase{"RectsMissing", kSmall.substr(0, 16 + 65536), OldReadCode::RectsShort, 0},
        CodeCase{"RectsCut", kSmall.substr(0, 16 + 65536 + 39), OldReadCode::RectsShort, 0},
        CodeCase{"CellsMissing", kSmall.substr(0, 16 + 65536 + 40), OldReadCode::CellsShort, 0},
        CodeCase{"CellsCut", kSmall.substr(0, kSmall.size() - 1), OldReadCode::CellsShort, 0},
        CodeCase{"Complete", kSmall, OldReadCode::Loaded, 66696},
        CodeCase{"CompleteWithoutNames", kSmallNoNames, OldReadCode::Loaded, 1160},
        CodeCase{"LongerThanTheRecords", kSmallNoNames + std::string(5000, 'x'),
                 OldReadCode::Loaded, 1160},
        // Only bit 0 of the flags is looked at.
        CodeCase{"OtherFlagBits", Head(2, 3, 0xFFFFFFFE) + kSmallNoNames.substr(16),
                 OldReadCode::Loaded, 1160},
        CodeCase{"AllFlagBits", Head(2, 3, 0xFFFFFFFF) + kSmall.substr(16), OldReadCode::Loaded,
                 66696},
        CodeCase{"FullTables", Filled(1024, 1024, false), OldReadCode::Loaded, 397328},
        CodeCase{"FullTablesWithNames", Filled(1024, 1024, true), OldReadCode::Loaded, 462864},
        CodeCase{"RectCountNegative", Head(-1, 0, 1) + std::string(70000, 'n'),
                 OldReadCode::BadCounts, 0},
        CodeCase{"CellCountNegative", Head(0, -1, 1) + std::string(70000, 'n'),
                 OldReadCode::BadCounts, 0},
        CodeCase{"RectCountTooLarge", Head(1025, 0, 1) + std::string(100000, 'n'),
                 OldReadCode::BadCounts, 0},
        CodeCase{"CellCountTooLarge", Filled(0, 1025, true), OldReadCode::BadCounts, 0},
        CodeCase{"CountsExtreme", Head(INT_MIN, INT_MAX, 0), OldReadCode::BadCounts, 0}),
    [](const testing::TestParamInfo<CodeCase>& info) { return std::string(info.param.label); });

TEST_F(OldLayoutTest, FolderOrMissingFileCannotBeOpened) {
  EXPECT_EQ(ReadOldFile(dir_.File("missing.dat"), *data_).code, OldReadCode::CannotOpen);
  // On Linux, fopen can open a folder for reading and fail only at the first read. The expected
  // code is CannotOpen all the same, not HeaderShort.
  EXPECT_EQ(ReadOldFile(dir_.path().string(), *data_).code, OldReadCode::CannotOpen);
}

// ---------------------------------------------------------------------------------------------
// Hostile files: every cut of a good file, good files with junk behind them, random bytes.

OldReadCode CodeOfCut(size_t length) {
  // Holds for kSmall only. A cut exactly at the end of a block belongs to the next one: 16 bytes
  // give NamesShort, 65592 give CellsShort.
  if (length < 16) return OldReadCode::HeaderShort;
  if (length < 16 + 65536) return OldReadCode::NamesShort;
  if (length < 16 + 65536 + 40) return OldReadCode::RectsShort;
  if (length < 66696) return OldReadCode::CellsShort;
  return OldReadCode::Loaded;
}

TEST_F(OldLayoutTest, EveryCutFailsAtItsBlock) {
  std::mt19937 random(7);
  std::vector<size_t> lengths;
  for (const size_t edge : {size_t{16}, size_t{65552}, size_t{65592}, size_t{66696}}) {
    // Takes three bytes either side of each block end, for example 13 to 19 around the header.
    for (size_t near = edge - 3; near <= edge + 3; ++near) lengths.push_back(near);
  }
  for (int n = 0; n < 200; ++n) lengths.push_back(random() % 70000);
  for (const size_t length : lengths) {
    // For a length beyond the end, substr returns the whole string, so 66697 and up test the
    // complete file.
    const OldReadResult result = Read(kSmall.substr(0, length));
    EXPECT_EQ(result.code, CodeOfCut(length)) << "length " << length;
  }
}

TEST_F(OldLayoutTest, RandomFilesAreReadWithinTheTables) {
  std::mt19937 random(1187);
  for (int round = 0; round < 300; ++round) {
    // Random bytes behind a header whose counts are often near or past the limits.
    const int32_t counts[] = {0, 1, 3, 1023, 1024, 1025, -1, INT_MAX, INT_MIN};
    // Half the draws come from the list of edge values, the rest lie between 0 and 39, so that a
    // fair share of files has counts the reader accepts.
    const auto count = [&]() {
      return random() % 2 ? counts[random() % 9] : static_cast<int32_t>(random() % 40);
    };
    std::string bytes = Head(count(), count(), static_cast<uint32_t>(random()));
    // Two files in three stay under 2000 bytes, and some lose part of the header. The others can
    // reach past 462864 bytes, the size of a file with full tables.
    bytes.resize(random() % 3 ? random() % 2000 : random() % 500000);
    // Starts behind the header to keep the chosen counts; with 16 bytes or fewer the loop does
    // nothing.
    for (size_t i = 16; i < bytes.size(); ++i) bytes[i] = static_cast<char>(random());

    const OldReadResult result = Read(bytes);
    SCOPED_TRACE(round);
    // For a file that is refused, it is enough that the read returns.
    if (result.code != OldReadCode::Loaded) continue;
    const OldFileHeader& h = result.header;
    // An assertion and not an expectation, because the counts serve as indices and sizes in the
    // lines that follow.
    ASSERT_TRUE(h.rectCount >= 0 && h.rectCount <= 1024 && h.cellCount >= 0 && h.cellCount <= 1024);
    EXPECT_LE(static_cast<size_t>(result.bytesRead), bytes.size());
    EXPECT_TRUE(AllZero(&data_->rects[h.rectCount], sizeof(OldRectDef) * (1024 - h.rectCount)));
    EXPECT_TRUE(AllZero(&data_->cells[h.cellCount], sizeof(OldCellDef) * (1024 - h.cellCount)));
  }
}

}  // namespace
}  // namespace converter
