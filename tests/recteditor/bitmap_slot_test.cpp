// The bitmap slots loaded in this process: what a slot keeps of a good file, and the status
// every kind of broken file gives.
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "celldata/cell_file.h"
#include "recteditor/bitmap_slots.h"
#include "tests/recteditor/bmp_image.h"
#include "tests/support/temp_dir.h"

using namespace recteditor;

namespace {

// The slots and dataFolder are globals of the process, so each test points the folder at its own
// temporary directory and puts both back afterwards. Without that, a test would start with the
// rows or the status left by the one before it.
class RectBitmapSlotTest : public testing::Test {
 protected:
  // The slash at the end is needed, because BitmapPath gives dataFolder followed directly by the
  // file name.
  RectBitmapSlotTest() { dataFolder = dir_.path().string() + "/"; }
  ~RectBitmapSlotTest() override {
    ReleaseBitmapSlots();
    for (BitmapSlot& slot : bitmapSlots) slot.status = BitmapStatus::NotLoaded;
    dataFolder.clear();
  }

  // Slots count from 0 and files from 1: Write(0, ...) makes image1.bmp, the file of slot 0.
  void Write(int n, const std::string& bytes) const {
    dir_.Write("image" + std::to_string(n + 1) + ".bmp", bytes);
  }

  // The colour table entry as blue, green, red, reserved.
  static std::vector<uint8_t> Entry(const BitmapSlot& slot, int i) {
    return {slot.info.colours[i][0], slot.info.colours[i][1], slot.info.colours[i][2],
            slot.info.colours[i][3]};
  }

  TempDir dir_;
};

// Turns 0xRRGGBB into the byte order of a colour table entry: 0x102030 gives 0x30, 0x20, 0x10, 0.
// The casts keep the low byte of each shift.
std::vector<uint8_t> Bgr0(uint32_t rgb) {
  return {static_cast<uint8_t>(rgb), static_cast<uint8_t>(rgb >> 8),
          static_cast<uint8_t>(rgb >> 16), 0};
}

TEST_F(RectBitmapSlotTest, KeepsTheRowsBottomFirstPaddedAndThePaletteWithEntry255Black) {
  // The tens digit of an index is its row and the units digit its column, so a flipped or shifted
  // row can be read off the bytes.
  const BmpImage image =
      Picture(5, 3, [](int x, int y) { return static_cast<uint8_t>(10 * y + x); });
  Write(0, image.Bytes());
  ASSERT_EQ(LoadBitmapSlot(0), 1);
  const BitmapSlot& slot = bitmapSlots[0];
  EXPECT_EQ(slot.status, BitmapStatus::Loaded);
  EXPECT_EQ(slot.info.header.width, 5);
  EXPECT_EQ(slot.info.header.height, 3);
  EXPECT_EQ(slot.info.header.coloursUsed, 256u);
  EXPECT_EQ(Entry(slot, 0), Bgr0(TestColour(0)));
  EXPECT_EQ(Entry(slot, 200), Bgr0(TestColour(200)));
  EXPECT_EQ(Entry(slot, 255), (std::vector<uint8_t>{0, 0, 0, 0}));  // white in the file
  // Stride 8: the bottom row (y = 2) first.
  const std::vector<uint8_t> rows(slot.pixels.get(), slot.pixels.get() + 24);
  EXPECT_EQ(rows, (std::vector<uint8_t>{20, 21, 22, 23, 24, 0, 0, 0,  //
                                        10, 11, 12, 13, 14, 0, 0, 0,  //
                                        0,  1,  2,  3,  4,  0, 0, 0}));
  // The view spans the padding too: 3 rows of 8 bytes are 24, though only 15 are pixels, and 256
  // entries of 4 bytes are 1024.
  const ui::Bitmap8View view = SlotBitmap(slot);
  EXPECT_EQ(view.width, 5);
  EXPECT_EQ(view.height, 3);
  EXPECT_EQ(view.rows.size(), 24u);
  EXPECT_EQ(view.colours.size(), 1024u);
}

TEST_F(RectBitmapSlotTest, ColoursUsedZeroReads256EntriesAndSaysSo) {
  BmpImage image = Picture(4, 1, [](int x, int) { return static_cast<uint8_t>(x); });
  image.coloursUsed = 0;
  Write(0, image.Bytes());
  ASSERT_EQ(LoadBitmapSlot(0), 1);
  EXPECT_EQ(bitmapSlots[0].info.header.coloursUsed, 256u);
  // Entry 254 is the last one that can show the table was read to its end, since entry 255 is kept
  // black even when the file has white there.
  EXPECT_EQ(Entry(bitmapSlots[0], 254), Bgr0(TestColour(254)));
}

// A short table fills only its own entries: the others are black, not an older file's.
TEST_F(RectBitmapSlotTest, AShortColourTableLeavesTheRestBlackAfterAFullOne) {
  Write(0, Picture(4, 1, [](int, int) { return uint8_t{9}; }).Bytes());
  ASSERT_EQ(LoadBitmapSlot(0), 1);
  BmpImage small = Picture(4, 1, [](int x, int) { return static_cast<uint8_t>(x); });
  small.palette = {0x102030, 0x405060};
  Write(0, small.Bytes());
  ASSERT_EQ(LoadBitmapSlot(0), 1);
  const BitmapSlot& slot = bitmapSlots[0];
  EXPECT_EQ(slot.info.header.coloursUsed, 2u);
  EXPECT_EQ(Entry(slot, 1), Bgr0(0x405060));
  // The first file had 0x02407E here, so black shows that the old entry was not kept.
  EXPECT_EQ(Entry(slot, 2), Bgr0(0));
  EXPECT_EQ(Entry(slot, 9), Bgr0(0));
}

// Rows stored top row first are kept bottom first like any other, the height made positive.
TEST_F(RectBitmapSlotTest, ANegativeHeightIsTurnedIntoBottomFirstRows) {
  BmpImage image = Picture(3, 3, [](int x, int y) { return static_cast<uint8_t>(10 * y + x); });
  // Changed after Picture has filled the pixels: Bytes then writes row 0 first, while the rows
  // expected below are still in the order 2, 1, 0. A width of 3 pads to 4 bytes, 12 in all.
  image.height = -3;
  Write(0, image.Bytes());
  ASSERT_EQ(LoadBitmapSlot(0), 1);
  const BitmapSlot& slot = bitmapSlots[0];
  EXPECT_EQ(slot.info.header.height, 3);
  const std::vector<uint8_t> rows(slot.pixels.get(), slot.pixels.get() + 12);
  EXPECT_EQ(rows, (std::vector<uint8_t>{20, 21, 22, 0, 10, 11, 12, 0, 0, 1, 2, 0}));
}

// 8256 x 8200 is 66 MiB of rows: any bitmap whose pixels fit in memory loads, top row first
// as well.
TEST_F(RectBitmapSlotTest, ABitmapOfMoreThan64MiBLoads) {
  // 8256 is a multiple of 4, so the rows have no padding and the stride equals the width. They
  // take 67,699,200 bytes, 590,336 above 64 MiB.
  BmpImage image = Picture(8256, 8200, PatternIndex);
  for (const bool topRowFirst : {false, true}) {
    SCOPED_TRACE(topRowFirst);
    if (topRowFirst) image.height = -8200;
    Write(0, image.Bytes());
    ASSERT_EQ(LoadBitmapSlot(0), 1);
    const ui::Bitmap8View view = SlotBitmap(bitmapSlots[0]);
    EXPECT_EQ(view.width, 8256);
    EXPECT_EQ(view.height, 8200);
    ASSERT_EQ(view.rows.size(), size_t{8256} * 8200);
    // Bottom row first: the first stored row is the picture's last.
    for (const int x : {0, 1, 4000, 8255}) {
      EXPECT_EQ(view.rows[size_t(x)], PatternIndex(x, 8199)) << x;
      EXPECT_EQ(view.rows[size_t{8199} * 8256 + x], PatternIndex(x, 0)) << x;
    }
  }
}

struct Broken {
  const char* label;
  // Called only when the test runs, so that registering the cases assembles no files.
  std::function<std::string()> bytes;
  BitmapStatus status;
};

void PrintTo(const Broken& c, std::ostream* out) { *out << c.label; }

BmpImage Small() {
  return Picture(6, 4, [](int x, int y) { return static_cast<uint8_t>(x + y); });
}

// The change comes after the pixels and palette are made, so the header can contradict them: a
// width of 0 still has 24 pixels behind it.
BmpImage With(const std::function<void(BmpImage&)>& change) {
  BmpImage image = Small();
  change(image);
  return image;
}

class RectBrokenBitmapTest : public RectBitmapSlotTest,
                             public testing::WithParamInterface<Broken> {};

// Every failure leaves the slot without rows; a slot loaded before loses its old ones.
TEST_P(RectBrokenBitmapTest, GivesItsStatusAndKeepsNoRows) {
  // A good file goes first so that the slot has rows to lose; otherwise the null check at the end
  // would pass on a slot never filled.
  Write(0, Small().Bytes());
  ASSERT_EQ(LoadBitmapSlot(0), 1);
  Write(0, GetParam().bytes());
  EXPECT_EQ(LoadBitmapSlot(0), 0);
  EXPECT_EQ(bitmapSlots[0].status, GetParam().status);
  EXPECT_EQ(bitmapSlots[0].pixels, nullptr);
}

// The parts of the file Small makes: 54 bytes of headers, 1024 of colour table and 4 rows of 6
// pixels padded to 8, 1110 bytes in all. CutInRows therefore keeps 1109 and lacks a single byte,
// which is padding; the load must fail even so.
constexpr size_t kHeaders = 14 + 40, kTable = 256 * 4, kRows = 8 * 4;

INSTANTIATE_TEST_SUITE_P(
    Files, RectBrokenBitmapTest,
    testing::Values(
        Broken{"TextFile", [] { return std::string("not a bitmap at all\n"); },
               BitmapStatus::NotBitmap},
        Broken{"EmptyFile", [] { return std::string(); }, BitmapStatus::NotBitmap},
        Broken{"CutInFileHeader", [] { return Small().Bytes(5); }, BitmapStatus::ReadFailed},
        // Cut after the size words: the short read decides, not what the missing fields
        // would have said.
        Broken{"CutInInfoHeader", [] { return Small().Bytes(14 + 12); }, BitmapStatus::ReadFailed},
        Broken{"CutBeforeLastHeaderWord", [] { return Small().Bytes(kHeaders - 4); },
               BitmapStatus::ReadFailed},
        Broken{"CutInColourTable", [] { return Small().Bytes(kHeaders + 100); },
               BitmapStatus::ReadFailed},
        Broken{"CutInRows", [] { return Small().Bytes(kHeaders + kTable + kRows - 1); },
               BitmapStatus::ReadFailed},
        Broken{"TwentyFourBits",
               [] { return With([](BmpImage& i) { i.bitsPerPixel = 24; }).Bytes(); },
               BitmapStatus::BadHeader},
        Broken{"Compressed", [] { return With([](BmpImage& i) { i.compression = 1; }).Bytes(); },
               BitmapStatus::BadHeader},
        Broken{"LongerInfoHeader",
               [] { return With([](BmpImage& i) { i.headerSize = 108; }).Bytes(); },
               BitmapStatus::BadHeader},
        Broken{"ColoursUsed257",
               [] { return With([](BmpImage& i) { i.coloursUsed = 257; }).Bytes(); },
               BitmapStatus::BadHeader},
        Broken{"ColoursUsed300",
               [] { return With([](BmpImage& i) { i.coloursUsed = 300; }).Bytes(); },
               BitmapStatus::BadHeader},
        Broken{"WidthZero", [] { return With([](BmpImage& i) { i.width = 0; }).Bytes(); },
               BitmapStatus::BadHeader},
        Broken{"WidthNegative", [] { return With([](BmpImage& i) { i.width = -6; }).Bytes(); },
               BitmapStatus::BadHeader},
        Broken{"HeightZero", [] { return With([](BmpImage& i) { i.height = 0; }).Bytes(); },
               BitmapStatus::BadHeader},
        Broken{"HeightMostNegative",
               [] { return With([](BmpImage& i) { i.height = INT32_MIN; }).Bytes(kHeaders); },
               BitmapStatus::BadHeader},
        // Only the headers are written: the file is too short for the rows it declares,
        // which is found before they are allocated (2^62 bytes here would fail, or abort
        // under the sanitizers).
        Broken{"StrideTimesHeightOverflows",
               [] {
                 // The stride rounds up to 2^31, and the cut falls right after the table, so Bytes
                 // stops before it builds the first row of 2 GiB.
                 return With([](BmpImage& i) { i.width = INT32_MAX, i.height = INT32_MAX; })
                     .Bytes(kHeaders + kTable);
               },
               BitmapStatus::ReadFailed},
        Broken{"JustAbove64MiB",
               [] {
                 // 4096 x 16385 is 67,112,960 bytes, one row above 64 MiB. The status is that of a
                 // short file, not of a refused size.
                 return With([](BmpImage& i) { i.width = 4096, i.height = 16385; })
                     .Bytes(kHeaders + kTable);
               },
               BitmapStatus::ReadFailed},
        Broken{"HugeTopRowFirst",
               [] {
                 // 65536 x 65536 is 2^32, which is 0 in 32 bits: a product taken in that width
                 // would ask for no rows and miss that the file is too short.
                 return With([](BmpImage& i) { i.width = 65536, i.height = -65536; })
                     .Bytes(kHeaders + kTable);
               },
               BitmapStatus::ReadFailed}),
    [](const testing::TestParamInfo<Broken>& info) { return std::string(info.param.label); });

TEST_F(RectBitmapSlotTest, TheSetTriesEverySlotFromTheDataFolder) {
  Write(0, Small().Bytes());
  Write(2, "text");
  Write(11, Small().Bytes());
  dir_.Write("image13.bmp", Small().Bytes());
  LoadBitmapSet();
  // Missing and broken files in between do not stop the set: slot 11 loads after nine failures to
  // open and one text file.
  const BitmapStatus expected[kBitmapSlots] = {
      BitmapStatus::Loaded,     BitmapStatus::OpenFailed, BitmapStatus::NotBitmap,
      BitmapStatus::OpenFailed, BitmapStatus::OpenFailed, BitmapStatus::OpenFailed,
      BitmapStatus::OpenFailed, BitmapStatus::OpenFailed, BitmapStatus::OpenFailed,
      BitmapStatus::OpenFailed, BitmapStatus::OpenFailed, BitmapStatus::Loaded};
  for (int n = 0; n < kBitmapSlots; ++n) EXPECT_EQ(bitmapSlots[n].status, expected[n]) << n;
}

TEST_F(RectBitmapSlotTest, AFolderOfAnyLengthWorks) {
  std::string folder = dir_.path().string();
  // Six parts of 61 characters add 366, which takes the path past 256 while each name stays short
  // enough for common file systems.
  for (int i = 0; i < 6; ++i) folder += "/" + std::string(60, static_cast<char>('a' + i));
  std::filesystem::create_directories(folder);
  ASSERT_GT(folder.size(), 256u);
  const std::string bytes = Small().Bytes();
  // The stream is a temporary, closed at the end of this statement, so the bytes are written out
  // before the load below. Binary mode keeps newline bytes unchanged.
  std::ofstream(folder + "/image3.bmp", std::ios::binary).write(bytes.data(), bytes.size());
  dataFolder = folder + "/";
  EXPECT_EQ(BitmapPath(2), folder + "/image3.bmp");
  EXPECT_EQ(LoadBitmapSlot(2), 1);
  // A folder is not a bitmap file.
  std::filesystem::create_directories(folder + "/image4.bmp");
  EXPECT_EQ(LoadBitmapSlot(3), 0);
  EXPECT_EQ(bitmapSlots[3].status, BitmapStatus::OpenFailed);
}

}  // namespace
