// The name importer's scan of a cell-name header: whatever the text, every name slot stays
// terminated, a slot that was written holds a name (perhaps empty) and zeros after it, and the
// count of names taken is no more than the text could hold.
#include <cstdio>
#include <cstring>
#include <memory>

#include "celldata/cell_data.h"
#include "nameimporter/header_scan.h"
#include "tests/fuzz/fuzz_support.h"

using namespace nameimporter;

namespace {

// What every slot holds before the scan: a short name, then bytes that are not zero.
void Prefill(CellName& slot) {
  std::memset(slot.text, 0xEE, sizeof slot.text);
  std::memcpy(slot.text, "old", 4);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static auto names = std::make_unique<CellNameTable>();
  static CellName prefilled;
  Prefill(prefilled);
  for (CellName& slot : *names) slot = prefilled;

  // fmemopen cannot open an empty buffer; an empty header is an empty file.
  static const char kEmpty[1] = {0};
  std::FILE* stream = size > 0 ? fmemopen(const_cast<uint8_t*>(data), size, "rb")
                               : fmemopen(const_cast<char*>(kEmpty), 1, "rb");
  FUZZ_CHECK(stream != nullptr);
  if (size == 0) std::fgetc(stream);
  const int taken = ScanDefinitions(stream, *names);
  std::fclose(stream);

  // A definition takes at least "#define", "CELL_", a name, a blank and a digit.
  FUZZ_CHECK(taken >= 0 && size_t(taken) <= size / 15);
  for (const CellName& slot : *names) {
    const void* end = std::memchr(slot.text, 0, sizeof slot.text);
    FUZZ_CHECK(end != nullptr);
    if (std::memcmp(&slot, &prefilled, sizeof slot) == 0) continue;
    const size_t length = static_cast<const char*>(end) - slot.text;
    FUZZ_CHECK(length < kCellNameBytes);
    for (size_t i = length; i < sizeof slot.text; ++i) FUZZ_CHECK(slot.text[i] == 0);
  }
  return 0;
}
