// The cell data file reader: the code follows from the length and the version word alone,
// a failed read leaves every table as it was, and a load copies the file's bytes exactly.
#include <cstring>
#include <memory>

#include "celldata/cell_data.h"
#include "celldata/cell_file.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

// The code the reader must give for a file of this size and version.
int ExpectedCode(size_t size, uint32_t version) {
  if (size < kCellFileHeaderBytes) return 2;
  if (version != kCellFileVersion) return 3;
  if (size < kRectsOffset) return 4;
  if (size < kCellsOffset) return 5;
  if (size < kHitSetsOffset) return 6;
  if (size < kCellFileBytes) return 7;
  return 0;
}

void Fill(CellDataFile& doc, unsigned char value) { std::memset(&doc, value, sizeof doc); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static MemoryFile file;
  static auto doc = std::make_unique<CellDataFile>();
  static auto before = std::make_unique<CellDataFile>();
  file.Fill(data, size);
  const int expected = ExpectedCode(size, WordAt(data, size, 4));

  for (const bool withNames : {true, false}) {
    Fill(*doc, 0xA5);
    Fill(*before, 0xA5);
    const int code = ReadCellDataFile(file.path(), doc->cells, doc->rects, doc->hitSets,
                                      withNames ? &doc->names : nullptr);
    FUZZ_CHECK(code == expected);
    if (code != 0) {
      FUZZ_CHECK(std::memcmp(doc.get(), before.get(), sizeof *doc) == 0);
      continue;
    }
    const uint8_t* image = data;
    FUZZ_CHECK(std::memcmp(&doc->rects, image + kRectsOffset, sizeof doc->rects) == 0);
    FUZZ_CHECK(std::memcmp(&doc->cells, image + kCellsOffset, sizeof doc->cells) == 0);
    FUZZ_CHECK(std::memcmp(&doc->hitSets, image + kHitSetsOffset, sizeof doc->hitSets) == 0);
    if (withNames) {
      FUZZ_CHECK(std::memcmp(&doc->names, image + kNamesOffset, sizeof doc->names) == 0);
    } else {
      FUZZ_CHECK(std::memcmp(&doc->names, &before->names, sizeof doc->names) == 0);
    }
  }
  return 0;
}
