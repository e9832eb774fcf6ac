// to-json and from-json: the whole cell data file as text (docs/cell-json.md) and back,
// byte for byte, for every file the file module's reader loads.
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "celldata/cell_file.h"
#include "platform/text/cp932.h"
#include "tools/celltool/celltool.h"
#include "tools/celltool/files.h"
#include "tools/celltool/inspect.h"
#include "tools/celltool/json.h"

namespace celltool {
namespace {

// Two conversions share one CellFile in memory. ToJson loads the file, writes the header and
// tables as text through ToJsonHead, then streams the bytes after the tables as hex. FromJson
// parses the text, lets Builder fill a CellFile, writes FileImage and then decodes the hex tail
// behind it. The writer leaves out entries that hold their defaults, and Builder starts from
// initialised tables, so the two sides must agree on each default. The tail stays out of CellFile
// in both directions and is handled in pieces.
constexpr std::string_view kFormat = "celltool cell data";
// The scales are 1 and the other fields 0. WriteCell skips a layer equal to this, so it has to
// match what InitTables puts into a part; otherwise a skipped layer would read back changed.
constexpr CellPart kDefaultPart = {0, 0, 0, 0, 1.0f, 1.0f, 0};

// ---- Writing

std::string Int(int64_t value) { return std::to_string(value); }

// The shortest text that reads back to the same float; NaN and infinities as their bits.
std::string Real(float value) {
  char text[32];
  // JSON has no number for these values, so the bits go out as a quoted string: positive infinity
  // becomes "0x7F800000". Builder::Real accepts that form, which also keeps a NaN's payload bits.
  if (!std::isfinite(value)) {
    std::snprintf(text, sizeof text, "\"0x%08X\"", std::bit_cast<uint32_t>(value));
    return text;
  }
  // Without a precision argument to_chars gives the shortest round-trip form, so 0.1f is written
  // as 0.1 and negative zero keeps its sign as -0. It adds no terminating zero, hence the string
  // built from the range.
  const auto result = std::to_chars(text, text + sizeof text, value);
  return std::string(text, result.ptr);
}

// Two hex digits a byte, onto out.
void AppendHex(std::string_view bytes, std::string& out) {
  static const char kDigits[] = "0123456789abcdef";
  const size_t at = out.size();
  // Growing once and writing through a pointer avoids an append for each digit; what out already
  // held stays in front.
  out.resize(at + bytes.size() * 2);
  char* next = out.data() + at;
  for (const char c : bytes) {
    // A plain char may be signed, and a byte such as 0xE9 would then shift to a negative index. As
    // unsigned it gives 14 and 9, the digits "e9".
    const unsigned char b = static_cast<unsigned char>(c);
    *next++ = kDigits[b >> 4];
    *next++ = kDigits[b & 15];
  }
}

std::string Hex(std::string_view bytes) {
  std::string out;
  AppendHex(bytes, out);
  return out;
}

// Each byte's value as a hex digit, or -1: a table, as the tail's digits are many.
struct HexDigits {
  // Indexed by the unsigned byte value, so 256 entries cover every possible char. The constexpr
  // constructor fills it at compile time.
  signed char value[256];
  constexpr HexDigits() : value() {
    for (int c = 0; c < 256; ++c) {
      value[c] = static_cast<signed char>(c >= '0' && c <= '9'   ? c - '0'
                                          : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                          : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                                 : -1);
    }
  }
};
constexpr HexDigits kHexDigits;

int HexDigit(char c) { return kHexDigits.value[static_cast<unsigned char>(c)]; }

// Accepts upper and lower case, and also empty text, which stands for no bytes. AppendHexBytes
// relies on both halves of this check: an even length and nothing but digits.
bool IsHexText(std::string_view text) {
  if (text.size() % 2 != 0) return false;
  // Valid digits are 0 to 15 and leave the result non-negative however many are combined. The loop
  // has no early exit, since text that passes has to be read to its end anyway.
  int all = 0;  // any -1 sets the sign bit
  for (const char c : text) all |= HexDigit(c);
  return all >= 0;
}

// The bytes of hex text that IsHexText accepted, onto out.
void AppendHexBytes(std::string_view hex, std::string& out) {
  const size_t at = out.size();
  out.resize(at + hex.size() / 2);
  char* next = out.data() + at;
  // Takes two digits a step, high half first: "4f" gives 4 << 4 | 15, which is 79. An odd length
  // would make hex[i + 1] read past the end.
  for (size_t i = 0; i < hex.size(); i += 2)
    *next++ = static_cast<char>(HexDigit(hex[i]) << 4 | HexDigit(hex[i + 1]));
}

// Compares bits rather than values: a part whose x is 0 but whose scale differs in a single bit
// still counts as different and is written. A float comparison would treat 0.0 and -0.0 as equal
// and lose the sign.
bool SamePart(const CellPart& a, const CellPart& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

bool AllZero(const void* data, size_t size) {
  const unsigned char* bytes = static_cast<const unsigned char*>(data);
  for (size_t i = 0; i < size; ++i) {
    if (bytes[i] != 0) return false;
  }
  return true;
}

// Splits the slot at its first zero byte. What comes before is the name; what comes after is kept
// as "nameTail" if it has a nonzero byte, because the file must come back byte for byte. A slot
// holding "A", 0, 0, "B" and then zeros gives the name "A" and the tail "0042".
void WriteName(const CellName& slot, std::string& out) {
  const std::string_view all(slot.text, kCellNameBytes);
  // A name that fills the whole slot has no zero byte; its length is then kCellNameBytes and it
  // can have no tail.
  const size_t length = all.find('\0') == std::string_view::npos ? kCellNameBytes : all.find('\0');
  const std::string_view bytes = all.substr(0, length);
  // Readable text is used just when encoding it again gives the same bytes. Anything that would
  // change on the way, such as an invalid sequence, goes out as hex instead.
  if (text::EncodeCp932(text::DecodeCp932(bytes), kCellNameBytes) == bytes) {
    out += ",\n      \"name\": " + JsonString(text::DecodeCp932(bytes));
  } else {
    out += ",\n      \"nameBytes\": \"" + Hex(bytes) + "\"";
  }
  if (length < kCellNameBytes) {
    // The zero that ends the name is left out here, and ReadName skips over it again. Trailing
    // zeros can be dropped because the reader fills a slot that is already zeroed.
    std::string_view after = all.substr(length + 1);
    while (!after.empty() && after.back() == 0) after.remove_suffix(1);
    if (!after.empty()) out += ",\n      \"nameTail\": \"" + Hex(after) + "\"";
  }
}

// Writes one cell's object with no comma or line break after it; ToJsonHead supplies the
// separators. Fields at zero are left out and keep their initial value on reading.
void WriteCell(const CellDataFile& doc, int c, std::string& out) {
  const CellDef& cell = doc.cells[c];
  out += "    {\n      \"cell\": " + Int(c);
  if (!AllZero(&doc.names[c], sizeof doc.names[c])) WriteName(doc.names[c], out);
  if (cell.centerX != 0) out += ",\n      \"centerX\": " + Int(cell.centerX);
  if (cell.centerY != 0) out += ",\n      \"centerY\": " + Int(cell.centerY);
  if (cell.linkFlags != 0) out += ",\n      \"linkFlags\": " + Int(cell.linkFlags);
  // Doubles as the sign that no layer has been written: the list is opened at the first layer that
  // differs from the default and closed only if it was opened.
  bool first = true;
  for (int p = 0; p < kLayers; ++p) {
    const CellPart& part = cell.parts[p];
    if (SamePart(part, kDefaultPart)) continue;
    out += first ? ",\n      \"layers\": [\n" : ",\n";
    first = false;
    // Layers are numbered from 1 in the text but from 0 in parts, so parts[0] is written as layer
    // 1. ReadLayer subtracts the 1 again.
    out += "        {\"layer\": " + Int(p + 1) + ", \"rect\": " + Int(part.rect) +
           ", \"x\": " + Int(part.x) + ", \"y\": " + Int(part.y) +
           ", \"flags\": " + Int(part.flags) + ", \"scaleX\": " + Real(part.scaleX) +
           ", \"scaleY\": " + Real(part.scaleY) + ", \"angle\": " + Int(part.angle) + "}";
  }
  if (!first) out += "\n      ]";
  // The order must match kHitKindNames, which is indexed by the same k. ReadCell lists the three
  // arrays in this same order.
  const HitRect* kinds[kHitKinds] = {doc.hitSets[c].attack, doc.hitSets[c].overlap,
                                     doc.hitSets[c].hurt};
  for (int k = 0; k < kHitKinds; ++k) {
    if (AllZero(kinds[k], sizeof(HitRect) * kHitsPerKind)) continue;
    out += ",\n      \"" + std::string(kHitKindNames[k]) + "\": [";
    // If one rectangle of a kind is in use, the empty ones beside it are written too. That keeps
    // their positions, and ReadHits refuses a list of any other length.
    for (int i = 0; i < kHitsPerKind; ++i) {
      const HitRect& h = kinds[k][i];
      out += (i == 0 ? "[" : ", [") + Int(h.left) + ", " + Int(h.top) + ", " + Int(h.right) + ", " +
             Int(h.bottom) + "]";
    }
    out += "]";
  }
  out += "\n    }";
}

// The document up to where the tail would follow the cells.
std::string ToJsonHead(const CellFile& file) {
  // The returned text leaves the outer object open after the cells list. ToJson must add either
  // the tail and the closing brace or the brace alone.
  const CellDataFile& doc = file.doc;
  std::string out = "{\n  \"format\": \"" + std::string(kFormat) +
                    "\",\n  \"version\": " + Int(kCellFileVersion) + ",\n";
  // Left out when it has the usual value, which is also the value Build assumes when the key is
  // absent.
  if (file.headerWord != kCellFileHeaderBytes)
    out += "  \"headerWord\": " + Int(file.headerWord) + ",\n";
  out += "  \"rects\": [";
  bool first = true;
  for (int r = 0; r < kTableEntries; ++r) {
    const RectDef& rect = doc.rects[r];
    if (IsEmptyRect(rect)) continue;
    out += first ? "\n" : ",\n";
    first = false;
    out += "    {\"rect\": " + Int(r) + ", \"bitmap\": " + Int(rect.bitmap) +
           ", \"x1\": " + Int(rect.x1) + ", \"y1\": " + Int(rect.y1) + ", \"x2\": " + Int(rect.x2) +
           ", \"y2\": " + Int(rect.y2) + ", \"centerX\": " + Int(rect.centerX) +
           ", \"centerY\": " + Int(rect.centerY) + "}";
  }
  out += first ? "],\n" : "\n  ],\n";
  out += "  \"cells\": [";
  first = true;
  for (int c = 0; c < kTableEntries; ++c) {
    // The name is tested separately, so a cell with no other content is still listed when its name
    // slot holds any nonzero byte.
    if (IsBlankCell(doc.cells[c], doc.hitSets[c]) && AllZero(&doc.names[c], sizeof doc.names[c]))
      continue;
    out += first ? "\n" : ",\n";
    first = false;
    WriteCell(doc, c, out);
  }
  out += first ? "]" : "\n  ]";
  return out;
}

// ---- Reading

using json::Value;

// Fills the caller's CellFile from a parsed document. Each reader returns false on failure and its
// callers pass that straight up, so reading stops at the first problem, which error() then
// describes. After a failure the CellFile may be partly filled and should not be written.
class Builder {
 public:
  explicit Builder(CellFile& file) : file_(file) {}

  bool Build(const Value& root) {
    if (root.kind != Value::Kind::Object) return Error(root, "the document is not an object");
    // Unknown keys are refused because most keys are optional: a misspelt one would otherwise be
    // ignored and its default used without a word.
    if (!Known(root, {"format", "version", "headerWord", "rects", "cells", "tail"})) return false;
    const Value* format = root.Find("format");
    if (format == nullptr || format->kind != Value::Kind::String || format->String() != kFormat)
      return Error(root, "\"format\" must be \"" + std::string(kFormat) + "\"");
    int64_t version = 0;
    if (!Integer(root, "version", version, 0, UINT32_MAX, true)) return false;
    if (version != kCellFileVersion) return Error(root, "\"version\" must be 700");
    int64_t headerWord = kCellFileHeaderBytes;
    if (!Integer(root, "headerWord", headerWord, 0, UINT32_MAX, false)) return false;
    file_.headerWord = static_cast<uint32_t>(headerWord);

    // The tables get their defaults before any entry is read, since the readers below change only
    // what the document gives. The zeroed names also supply the zero bytes that ReadName does not
    // write.
    CellDataFile& doc = file_.doc;
    doc.names = {};
    InitTables(doc.cells, doc.rects, doc.hitSets, doc.names);
    if (const Value* rects = root.Find("rects")) {
      if (!IsArray(*rects, "\"rects\"")) return false;
      std::set<int64_t> seen;
      for (const Value& rect : rects->items) {
        if (!ReadRect(rect, seen)) return false;
      }
    }
    if (const Value* cells = root.Find("cells")) {
      if (!IsArray(*cells, "\"cells\"")) return false;
      std::set<int64_t> seen;
      for (const Value& cell : cells->items) {
        if (!ReadCell(cell, seen)) return false;
      }
    }
    tailHex_ = {};
    if (const Value* tail = root.Find("tail")) {
      // The whole tail is checked here, before FromJson opens its output, so the later decoding in
      // pieces needs no error path.
      if (tail->kind != Value::Kind::String || !IsHexText(tail->String()))
        return Error(*tail, "\"tail\" must be hex digits, two a byte");
      tailHex_ = tail->String();
    }
    return true;
  }

  const std::string& error() const { return error_; }
  // The tail as the hex digits of the document, checked.
  std::string_view tailHex() const { return tailHex_; }

 private:
  // Keeps the first message if called again, and returns false so that a caller can report and
  // fail in one statement.
  bool Error(const Value& where, const std::string& what) {
    if (error_.empty()) error_ = "line " + Int(where.line) + ": " + what;
    return false;
  }

  // The value must already be known to be an object; the entry readers call Index first, which
  // checks that.
  bool Known(const Value& object, std::initializer_list<std::string_view> keys) {
    for (const auto& member : object.members) {
      bool known = false;
      for (const std::string_view key : keys) known = known || member.key == key;
      if (!known) return Error(member.value, "unknown key \"" + member.key + "\"");
    }
    return true;
  }

  bool IsArray(const Value& value, const std::string& what) {
    if (value.kind == Value::Kind::Array) return true;
    return Error(value, what + " must be a list");
  }

  bool IntegerValue(const Value& value, const std::string& what, int64_t& out, int64_t low,
                    int64_t high) {
    if (value.kind != Value::Kind::Number) return Error(value, what + " must be an integer");
    const std::string& text = value.text;
    // from_chars stops at the first character that is no part of an integer, so the end pointer
    // has to reach the end of the text: 1.5 and 1e3 are both refused. Numbers too large for 64
    // bits come back as an error code. On failure out may already have been changed.
    const auto result = std::from_chars(text.data(), text.data() + text.size(), out);
    if (result.ec != std::errc() || result.ptr != text.data() + text.size() || out < low ||
        out > high)
      return Error(value, what + " must be an integer in " + Int(low) + ".." + Int(high));
    return true;
  }

  // An optional key that is absent counts as success and leaves out untouched, so the caller sets
  // the default beforehand.
  bool Integer(const Value& object, std::string_view key, int64_t& out, int64_t low, int64_t high,
               bool required) {
    const Value* value = object.Find(key);
    if (value == nullptr) {
      if (required) return Error(object, "\"" + std::string(key) + "\" is missing");
      return true;
    }
    return IntegerValue(*value, "\"" + std::string(key) + "\"", out, low, high);
  }

  bool Word(const Value& object, std::string_view key, int32_t& out) {
    // Starting from the present value means an absent key stores the same number back.
    int64_t value = out;
    if (!Integer(object, key, value, INT32_MIN, INT32_MAX, false)) return false;
    out = static_cast<int32_t>(value);
    return true;
  }

  bool Real(const Value& object, std::string_view key, float& out) {
    const Value* value = object.Find(key);
    if (value == nullptr) return true;
    const std::string what = "\"" + std::string(key) + "\"";
    const std::string& text = value->text;
    if (value->kind == Value::Kind::String) {
      uint32_t bits = 0;
      // Exactly the form the writer uses: 0x and eight digits, ten characters together. Shorter
      // forms such as "0x1" are refused; the digits may be in either case.
      const bool hex = text.size() == 10 && text[0] == '0' && text[1] == 'x';
      const auto result =
          hex ? std::from_chars(text.data() + 2, text.data() + text.size(), bits, 16)
              : std::from_chars_result{text.data(), std::errc::invalid_argument};
      if (result.ec != std::errc() || result.ptr != text.data() + text.size())
        return Error(*value, what + " as text must be 0x and eight hex digits of its bits");
      out = std::bit_cast<float>(bits);
      return true;
    }
    if (value->kind != Value::Kind::Number) return Error(*value, what + " must be a number");
    // Parses directly to float, with no step through double that could round twice. A number
    // beyond the float range, such as 1e50, is an error and does not become infinity.
    const auto result = std::from_chars(text.data(), text.data() + text.size(), out);
    if (result.ec != std::errc() || result.ptr != text.data() + text.size())
      return Error(*value, what + " is not a single-precision number");
    return true;
  }

  bool HexBytes(const Value& value, const std::string& what, std::string& out) {
    if (value.kind != Value::Kind::String || !IsHexText(value.String()))
      return Error(value, what + " must be hex digits, two a byte");
    out.clear();
    AppendHexBytes(value.String(), out);
    return true;
  }

  // Reads the number that says which table entry an object describes. It must be present, within
  // low..high and new to seen; a repeated entry would otherwise silently overwrite parts of the
  // earlier one.
  bool Index(const Value& object, std::string_view key, int64_t low, int64_t high,
             std::set<int64_t>& seen, int64_t& index) {
    if (object.kind != Value::Kind::Object) return Error(object, "an entry must be an object");
    if (!Integer(object, key, index, low, high, true)) return false;
    if (!seen.insert(index).second)
      return Error(object, std::string(key) + " " + Int(index) + " is listed twice");
    return true;
  }

  bool ReadRect(const Value& value, std::set<int64_t>& seen) {
    int64_t r = 0;
    if (!Index(value, "rect", 0, kTableEntries - 1, seen, r)) return false;
    if (!Known(value, {"rect", "bitmap", "x1", "y1", "x2", "y2", "centerX", "centerY"}))
      return false;
    RectDef& rect = file_.doc.rects[static_cast<size_t>(r)];
    return Word(value, "bitmap", rect.bitmap) && Word(value, "x1", rect.x1) &&
           Word(value, "y1", rect.y1) && Word(value, "x2", rect.x2) && Word(value, "y2", rect.y2) &&
           Word(value, "centerX", rect.centerX) && Word(value, "centerY", rect.centerY);
  }

  bool ReadLayer(const Value& value, CellDef& cell, std::set<int64_t>& seen) {
    int64_t layer = 0;
    if (!Index(value, "layer", 1, kLayers, seen, layer)) return false;
    if (!Known(value, {"layer", "rect", "x", "y", "flags", "scaleX", "scaleY", "angle"}))
      return false;
    // Index has limited layer to 1..kLayers, so the subtraction stays inside parts.
    CellPart& part = cell.parts[layer - 1];
    return Word(value, "rect", part.rect) && Word(value, "x", part.x) && Word(value, "y", part.y) &&
           Word(value, "flags", part.flags) && Real(value, "scaleX", part.scaleX) &&
           Real(value, "scaleY", part.scaleY) && Word(value, "angle", part.angle);
  }

  bool ReadHits(const Value& value, const std::string& what, HitRect* hits) {
    if (value.kind != Value::Kind::Array || value.items.size() != kHitsPerKind)
      return Error(value, what + " must be a list of three rectangles");
    for (int i = 0; i < kHitsPerKind; ++i) {
      const Value& rect = value.items[static_cast<size_t>(i)];
      if (rect.kind != Value::Kind::Array || rect.items.size() != 4)
        return Error(rect, what + ": a rectangle is four integers: left, top, right, bottom");
      // Left, top, right, bottom, the order in which WriteCell prints them; the text has no keys
      // here, so position alone decides.
      int32_t* words[4] = {&hits[i].left, &hits[i].top, &hits[i].right, &hits[i].bottom};
      for (size_t w = 0; w < 4; ++w) {
        int64_t word = 0;
        if (!IntegerValue(rect.items[w], what, word, INT32_MIN, INT32_MAX)) return false;
        *words[w] = static_cast<int32_t>(word);
      }
    }
    return true;
  }

  // Rebuilds the slot as name bytes, a zero and the tail. All three keys are optional: with a tail
  // alone the name is empty and the tail starts at the slot's second byte.
  bool ReadName(const Value& cell, CellName& slot) {
    const Value* name = cell.Find("name");
    const Value* bytes = cell.Find("nameBytes");
    const Value* tail = cell.Find("nameTail");
    if (name != nullptr && bytes != nullptr)
      return Error(cell, "a cell has \"name\" or \"nameBytes\", not both");
    std::string stored;
    if (name != nullptr) {
      if (name->kind != Value::Kind::String) return Error(*name, "\"name\" must be text");
      const std::string wanted(name->String());
      // The limit grows with the text instead of being the slot size, so that an over-long name
      // reaches the length check below and is reported rather than cut.
      stored = text::EncodeCp932(wanted, wanted.size() * 2 + 2);
      // Decoding back and comparing finds characters the encoding could not keep. A zero byte is
      // refused as well, since it would end the name early when the file is read.
      if (text::DecodeCp932(stored) != wanted || stored.find('\0') != std::string::npos)
        return Error(*name,
                     "\"name\" has characters that code page 932 cannot hold "
                     "(\"nameBytes\" gives bytes)");
    } else if (bytes != nullptr) {
      if (!HexBytes(*bytes, "\"nameBytes\"", stored)) return false;
      if (stored.find('\0') != std::string::npos)
        return Error(*bytes,
                     "\"nameBytes\" holds a zero byte (\"nameTail\" gives what follows it)");
    }
    std::string after;
    if (tail != nullptr && !HexBytes(*tail, "\"nameTail\"", after)) return false;
    // A tail needs one more byte for the zero before it: a 60-byte name with a 3-byte tail fills
    // 64 exactly, and a 4-byte tail is refused. Without a tail the name may use all 64.
    if (stored.size() > kCellNameBytes ||
        (!after.empty() && stored.size() + 1 + after.size() > kCellNameBytes))
      return Error(cell, "the name and its tail do not fit in 64 bytes");
    std::memcpy(slot.text, stored.data(), stored.size());
    // The byte between the two copies is not written; it is zero because Build cleared the names.
    if (!after.empty()) std::memcpy(slot.text + stored.size() + 1, after.data(), after.size());
    return true;
  }

  bool ReadCell(const Value& value, std::set<int64_t>& seen) {
    int64_t c = 0;
    if (!Index(value, "cell", 0, kTableEntries - 1, seen, c)) return false;
    if (!Known(value, {"cell", "name", "nameBytes", "nameTail", "centerX", "centerY", "linkFlags",
                       "layers", "attack", "overlap", "hurt"}))
      return false;
    CellDef& cell = file_.doc.cells[static_cast<size_t>(c)];
    if (!ReadName(value, file_.doc.names[static_cast<size_t>(c)])) return false;
    if (!Word(value, "centerX", cell.centerX) || !Word(value, "centerY", cell.centerY) ||
        !Word(value, "linkFlags", cell.linkFlags))
      return false;
    if (const Value* layers = value.Find("layers")) {
      if (!IsArray(*layers, "\"layers\"")) return false;
      std::set<int64_t> seenLayers;
      for (const Value& layer : layers->items) {
        if (!ReadLayer(layer, cell, seenLayers)) return false;
      }
    }
    // Kinds the document leaves out keep the rectangles InitTables set.
    HitRectSet& hits = file_.doc.hitSets[static_cast<size_t>(c)];
    HitRect* kinds[kHitKinds] = {hits.attack, hits.overlap, hits.hurt};
    for (int k = 0; k < kHitKinds; ++k) {
      if (const Value* kind = value.Find(kHitKindNames[k])) {
        if (!ReadHits(*kind, "\"" + std::string(kHitKindNames[k]) + "\"", kinds[k])) return false;
      }
    }
    return true;
  }

  CellFile& file_;
  std::string error_;
  // A view that owns nothing: the parsed document and the text behind it must outlive its use.
  std::string_view tailHex_;
};

// The file image of a document read from text: the header words and the four tables as the
// file module lays them out.
std::string FileImage(const CellFile& file) {
  // The order of the appends is the file's layout: two header words, names, rectangles, cells, hit
  // sets. Swapping any two would still produce a file of the same length, but with its tables in
  // the wrong places.
  std::string image;
  image.reserve(kCellFileBytes);
  const uint32_t header[2] = {file.headerWord, kCellFileVersion};
  image.append(reinterpret_cast<const char*>(header), sizeof header);
  // sizeof on the reference gives the size of the table object itself, so this works only while
  // each table is a fixed-size array holding its elements directly. With a std::vector it would
  // copy the wrong number of bytes.
  const auto append = [&](const auto& table) {
    image.append(reinterpret_cast<const char*>(table.data()), sizeof table);
  };
  append(file.doc.names);
  append(file.doc.rects);
  append(file.doc.cells);
  append(file.doc.hitSets);
  return image;
}

// The longest string kept in the document's values; the tail is far longer and is read from
// the text itself.
constexpr size_t kLongString = 4096;

}  // namespace

int ToJson(const Args& args) {
  const std::string& path = args.positional[0];
  auto file = std::make_unique<CellFile>();
  InputStream input;
  std::string reason;
  // The input is opened and its tables loaded before the output is opened, so a file that cannot
  // be read is reported first. The stream stays open for the tail that follows the tables.
  if (!OpenCellFile(path, *file, input, reason)) return FailFile(path, reason);
  const std::string out = args.Get("-o");
  OutputStream output;
  if (!output.Open(out)) return OutputStatus(out, WriteResult::CannotOpen);
  output.Write(ToJsonHead(*file));
  // The tail as it is read, piece by piece.
  std::unique_ptr<char[]> chunk(new char[kReadPiece]);
  std::string hex;
  bool any = false;
  // A piece shorter than kReadPiece is the last one. got starts at the full size just to enter the
  // loop; a tail that is an exact multiple of the piece size ends with a read of 0 bytes.
  for (size_t got = kReadPiece; got == kReadPiece;) {
    if (!input.Read(chunk.get(), kReadPiece, got)) return FailFile(path, "read failed");
    if (got == 0) break;
    hex.clear();
    // The key is opened with the first piece that has bytes, so a file without a tail gets no
    // "tail" key at all.
    if (!any) hex = ",\n  \"tail\": \"";
    any = true;
    AppendHex(std::string_view(chunk.get(), got), hex);
    output.Write(hex);
  }
  // With a tail its string still has to be closed before the object; without one the brace follows
  // the cells list directly.
  output.Write(any ? "\"\n}\n" : "\n}\n");
  return OutputStatus(out, output.Commit());
}

int FromJson(const Args& args) {
  const std::string& path = args.positional[0];
  if (!args.Has("-o")) return Fail("from-json needs -o OUT.mxb");
  const std::string out = args.Get("-o");
  std::string text, reason;
  if (!ReadInput(path, text, reason)) return FailFile(path, reason);
  json::Value root;
  // Strings over kLongString are not copied into the values, so text must stay alive and unchanged
  // until the tail has been decoded.
  if (!json::Parse(text, root, reason, {.longString = kLongString})) return FailFile(path, reason);
  auto file = std::make_unique<CellFile>();
  Builder builder(*file);
  // Runs before the output is opened: a mistake in the document is reported without touching the
  // target.
  if (!builder.Build(root)) return FailFile(path, builder.error());
  OutputStream output;
  if (!output.Open(out)) return OutputStatus(out, WriteResult::CannotOpen);
  output.Write(FileImage(*file));
  // The tail decoded piece by piece from the text.
  std::string bytes;
  for (std::string_view hex = builder.tailHex(); !hex.empty();) {
    // An even number of digits, so no byte is split between two pieces; the total is even too, as
    // IsHexText has checked. Each full piece decodes to kReadPiece bytes, which bounds the buffer.
    const std::string_view piece = hex.substr(0, 2 * kReadPiece);
    hex.remove_prefix(piece.size());
    bytes.clear();
    AppendHexBytes(piece, bytes);
    output.Write(bytes);
  }
  return OutputStatus(out, output.Commit());
}

}  // namespace celltool
