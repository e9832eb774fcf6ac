// The rect editor's bitmap slots: a slot ends Loaded exactly when LoadBitmapSlot says so,
// holds pixel rows only then, with a usable header, and the rows are the file's own.
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "celldata/cell_file.h"
#include "recteditor/bitmap_slots.h"
#include "tests/fuzz/fuzz_support.h"

using namespace recteditor;

namespace {

constexpr size_t kHeadersBytes = 14 + 40;

// The folder of image1.bmp, made once for the run, in memory where there is such a folder.
std::string MakeFolder() {
  const char* base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
  std::string pattern = std::string(base) + "/rect-bitmap-fuzz-XXXXXX";
  FUZZ_CHECK(mkdtemp(pattern.data()) != nullptr);
  return pattern + "/";
}

void WriteFile(const std::string& path, const uint8_t* data, size_t size) {
  std::FILE* out = std::fopen(path.c_str(), "wb");
  FUZZ_CHECK(out != nullptr);
  FUZZ_CHECK(size == 0 || std::fwrite(data, 1, size, out) == size);
  FUZZ_CHECK(std::fclose(out) == 0);
}

struct Folder {
  Folder() : path(MakeFolder()) {}
  ~Folder() {
    unlink((path + "image1.bmp").c_str());
    rmdir(path.c_str());
  }
  std::string path;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Folder folder;
  dataFolder = folder.path;
  WriteFile(BitmapPath(0), data, size);

  const int loaded = LoadBitmapSlot(0);
  const BitmapSlot& slot = bitmapSlots[0];
  FUZZ_CHECK(loaded == (slot.status == BitmapStatus::Loaded ? 1 : 0));
  if (loaded == 0) {
    FUZZ_CHECK(!slot.pixels);
    FUZZ_CHECK(slot.status != BitmapStatus::NotLoaded);
    FUZZ_CHECK(!StatusText(slot.status).empty());
    return 0;
  }
  const BitmapInfoHeader& header = slot.info.header;
  FUZZ_CHECK(slot.pixels != nullptr);
  FUZZ_CHECK(header.width > 0 && header.height > 0);
  FUZZ_CHECK(header.bitsPerPixel == 8 && header.compression == 0);
  FUZZ_CHECK(header.coloursUsed >= 1 && header.coloursUsed <= bitmap8::kPaletteEntries);
  const uint8_t* black = slot.info.colours[255];
  FUZZ_CHECK(black[0] == 0 && black[1] == 0 && black[2] == 0);

  // The file held every row: headers, colour table, rows padded to four bytes. The bottom
  // row is the first stored one, or the last for a top-first file (negative height).
  const uint64_t stride = (uint64_t(header.width) + 3) / 4 * 4;
  const uint64_t rowsStart = kHeadersBytes + uint64_t(header.coloursUsed) * 4;
  FUZZ_CHECK(uint64_t(size) >= rowsStart + stride * uint64_t(header.height));
  int32_t storedHeight;
  std::memcpy(&storedHeight, data + 14 + 8, sizeof storedHeight);
  const uint64_t bottomRow = storedHeight > 0 ? 0 : uint64_t(header.height) - 1;
  FUZZ_CHECK(std::memcmp(slot.pixels.get(), data + rowsStart + bottomRow * stride, stride) == 0);

  const ui::Bitmap8View view = SlotBitmap(slot);
  FUZZ_CHECK(view.width == header.width && view.height == header.height);
  ReleaseBitmapSlots();
  return 0;
}
