/*
 * Reads JSON text by recursive descent into a tree of Value. Parse hands the caller's Value to a
 * Reader, whose Document reads one value and refuses anything but white space after it. ParseValue
 * chooses a method by the first character, and arrays and objects call it again one level deeper.
 * The methods share pos_, the next unread character, and line_, the line number for messages. A
 * parsing method that fails returns false and its callers pass that straight up, so a failed read
 * can leave the tree partly filled.
 */
#include "tools/celltool/json.h"

#include <cstdint>
#include <unordered_set>

namespace celltool::json {
namespace {

// The outermost value has depth 0 and one at depth 64 is still read, so 65 arrays inside each
// other pass and a 66th fails. The limit bounds the recursion, and with it the stack used.
constexpr int kMaxDepth = 64;

// The bytes that end a run of plain characters in a string: a table, as strings may be long.
struct Stops {
  bool stop[256];
  constexpr Stops() : stop() {
    // The index is a byte value, so the bytes of UTF-8 sequences, 0x80 and up, count as plain and
    // are copied unchanged.
    for (int c = 0; c < 256; ++c) stop[c] = c == '"' || c == '\\' || c < 0x20;
  }
};
constexpr Stops kStops{};

class Reader {
 public:
  Reader(std::string_view text, const Options& options) : text_(text), options_(options) {}

  bool Document(Value& value) {
    if (!ParseValue(value, 0)) return false;
    SkipSpace();
    if (pos_ != text_.size()) return Error("text after the end of the document");
    return true;
  }
  const std::string& error() const { return error_; }

 private:
  bool Error(const std::string& what) {
    // Only the first message is kept, with the line reached at that moment; returning false lets
    // callers write return Error(...).
    if (error_.empty()) error_ = "line " + std::to_string(line_) + ": " + what;
    return false;
  }

  void SkipSpace() {
    while (pos_ < text_.size()) {
      const char c = text_[pos_];
      // Counting here is enough to keep line_ right, because ParseString refuses a raw newline
      // inside a string.
      if (c == '\n') ++line_;
      if (c != ' ' && c != '\t' && c != '\n' && c != '\r') return;
      ++pos_;
    }
  }

  bool Literal(std::string_view word) {
    // substr cuts the word short at the end of the text, so "tru" simply compares unequal and
    // nothing is read past the end.
    if (text_.substr(pos_, word.size()) != word) return Error("unexpected text");
    pos_ += word.size();
    return true;
  }

  bool ParseValue(Value& value, int depth) {
    if (depth > kMaxDepth) return Error("nested too deeply");
    SkipSpace();
    // Taken after the white space, so it is the line of the value's first character and not of the
    // colon or comma before it.
    value.line = line_;
    if (pos_ >= text_.size()) return Error("unexpected end of the text");
    const char c = text_[pos_];
    switch (c) {
      case '{':
        return ParseObject(value, depth);
      case '[':
        return ParseArray(value, depth);
      case '"':
        value.kind = Value::Kind::String;
        return ParseString(value.text, &value.inText);
      case 't':
        value.kind = Value::Kind::Bool;
        value.boolean = true;
        return Literal("true");
      case 'f':
        value.kind = Value::Kind::Bool;
        return Literal("false");
      case 'n':
        // Sets no field: the Value must come in fresh, with kind Null and boolean false, which
        // "false" above relies on too.
        return Literal("null");
      default:
        if (c == '-' || (c >= '0' && c <= '9')) return ParseNumber(value);
        return Error("unexpected character");
    }
  }

  bool ParseObject(Value& value, int depth) {
    value.kind = Value::Kind::Object;
    ++pos_;
    SkipSpace();
    if (pos_ < text_.size() && text_[pos_] == '}') {
      ++pos_;
      return true;
    }
    // The keys so far, so that each new one is checked at once and not against them all.
    std::unordered_set<std::string> keys;
    for (;;) {
      SkipSpace();
      // A comma leads back here, so a trailing one, as in {"a":1,}, fails for want of a key.
      if (pos_ >= text_.size() || text_[pos_] != '"') return Error("expected a key in quotes");
      std::string key;
      if (!ParseString(key, nullptr)) return false;
      // insert copies the key, which leaves the original intact for the message and for the move
      // into the member below.
      if (!keys.insert(key).second) return Error("key \"" + key + "\" given twice");
      SkipSpace();
      if (pos_ >= text_.size() || text_[pos_] != ':') return Error("expected ':'");
      ++pos_;
      // The reference stays valid during the nested ParseValue, which adds to the child's own
      // vectors and not to this one.
      Member& member = value.members.emplace_back();
      member.key = std::move(key);
      if (!ParseValue(member.value, depth + 1)) return false;
      SkipSpace();
      if (pos_ < text_.size() && text_[pos_] == ',') {
        ++pos_;
        continue;
      }
      if (pos_ < text_.size() && text_[pos_] == '}') {
        ++pos_;
        return true;
      }
      return Error("expected ',' or '}'");
    }
  }

  bool ParseArray(Value& value, int depth) {
    value.kind = Value::Kind::Array;
    ++pos_;
    SkipSpace();
    if (pos_ < text_.size() && text_[pos_] == ']') {
      ++pos_;
      return true;
    }
    for (;;) {
      value.items.emplace_back();
      if (!ParseValue(value.items.back(), depth + 1)) return false;
      SkipSpace();
      if (pos_ < text_.size() && text_[pos_] == ',') {
        ++pos_;
        continue;
      }
      if (pos_ < text_.size() && text_[pos_] == ']') {
        ++pos_;
        return true;
      }
      return Error("expected ',' or ']'");
    }
  }

  bool ParseNumber(Value& value) {
    value.kind = Value::Kind::Number;
    const size_t start = pos_;
    auto digits = [&] {
      const size_t from = pos_;
      while (pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '9') ++pos_;
      return pos_ > from;
    };
    // Needs no bounds check, as ParseValue has already seen a minus or a digit at pos_.
    if (text_[pos_] == '-') ++pos_;
    if (!digits()) return Error("a number needs digits");
    if (pos_ < text_.size() && text_[pos_] == '.') {
      ++pos_;
      if (!digits()) return Error("a number needs digits after '.'");
    }
    if (pos_ < text_.size() && (text_[pos_] == 'e' || text_[pos_] == 'E')) {
      ++pos_;
      if (pos_ < text_.size() && (text_[pos_] == '+' || text_[pos_] == '-')) ++pos_;
      if (!digits()) return Error("a number needs digits in its exponent");
    }
    value.text = std::string(text_.substr(start, pos_ - start));
    return true;
  }

  bool Hex4(uint32_t& unit) {
    if (pos_ + 4 > text_.size()) return Error("a \\u escape needs four hex digits");
    unit = 0;
    for (int i = 0; i < 4; ++i) {
      const char c = text_[pos_++];
      // Each digit moves the earlier ones up four bits: 00E9 goes through 0, 0, 0xE and ends as
      // 0xE9.
      unit <<= 4;
      if (c >= '0' && c <= '9')
        unit |= static_cast<uint32_t>(c - '0');
      else if (c >= 'a' && c <= 'f')
        unit |= static_cast<uint32_t>(c - 'a' + 10);
      else if (c >= 'A' && c <= 'F')
        unit |= static_cast<uint32_t>(c - 'A' + 10);
      else
        return Error("a \\u escape needs four hex digits");
    }
    return true;
  }

  // Writes one code point as one to four bytes, six bits in each byte after the first. 0xE9 takes
  // the second branch: 0xC0 | 3 is C3 and 0x80 | 0x29 is A9.
  static void AppendUtf8(std::string& out, uint32_t code) {
    if (code < 0x80) {
      out += static_cast<char>(code);
    } else if (code < 0x800) {
      out += static_cast<char>(0xC0 | code >> 6);
      out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
      out += static_cast<char>(0xE0 | code >> 12);
      out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
      out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | code >> 18);
      out += static_cast<char>(0x80 | (code >> 12 & 0x3F));
      out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
      out += static_cast<char>(0x80 | (code & 0x3F));
    }
  }

  // The index of the first quote, backslash or control character from pos_ on, or the end.
  size_t PlainEnd() const {
    // Read as unsigned, since a plain char may be signed and a byte such as 0xC3 would then be a
    // negative index into the table.
    const unsigned char* const start = reinterpret_cast<const unsigned char*>(text_.data());
    const unsigned char* at = start + pos_;
    const unsigned char* const end = start + text_.size();
    while (at != end && !kStops.stop[*at]) ++at;
    return static_cast<size_t>(at - start);
  }

  // A string into out; with view, a long one without escapes is left in the text there.
  bool ParseString(std::string& out, std::string_view* view) {
    ++pos_;  // the opening quote
    out.clear();
    const size_t start = pos_;
    for (;;) {
      // Runs of plain characters are taken whole.
      const size_t end = PlainEnd();
      // start == pos_ holds only while no escape has been read; after one, the decoded value
      // differs from the text and must be built in out.
      if (view != nullptr && start == pos_ && end < text_.size() && text_[end] == '"' &&
          end - start > options_.longString) {
        *view = text_.substr(start, end - start);
        pos_ = end + 1;
        return true;
      }
      out.append(text_.substr(pos_, end - pos_));
      pos_ = end;
      if (pos_ >= text_.size()) return Error("a string has no closing quote");
      const char c = text_[pos_++];
      if (c == '"') return true;
      if (static_cast<unsigned char>(c) < 0x20) return Error("a control character in a string");
      // PlainEnd stops at a quote, a control character or a backslash, and the first two are dealt
      // with, so c is a backslash here.
      if (pos_ >= text_.size()) return Error("a string has no closing quote");
      const char e = text_[pos_++];
      switch (e) {
        case '"':
          out += '"';
          break;
        case '\\':
          out += '\\';
          break;
        case '/':
          out += '/';
          break;
        case 'b':
          out += '\b';
          break;
        case 'f':
          out += '\f';
          break;
        case 'n':
          out += '\n';
          break;
        case 'r':
          out += '\r';
          break;
        case 't':
          out += '\t';
          break;
        case 'u': {
          uint32_t unit = 0;
          if (!Hex4(unit)) return false;
          if (unit >= 0xD800 && unit < 0xDC00) {
            uint32_t low = 0;
            if (text_.substr(pos_, 2) != "\\u") return Error("a lone surrogate in a string");
            pos_ += 2;
            if (!Hex4(low)) return false;
            if (low < 0xDC00 || low >= 0xE000) return Error("a lone surrogate in a string");
            // The two halves give ten bits each: D83D and DE00 make 0x10000 + 0xF400 + 0x200 =
            // 0x1F600.
            unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
          } else if (unit >= 0xDC00 && unit < 0xE000) {
            return Error("a lone surrogate in a string");
          }
          AppendUtf8(out, unit);
          break;
        }
        default:
          return Error("an unknown escape in a string");
      }
    }
  }

  std::string_view text_;
  Options options_;
  size_t pos_ = 0;
  int line_ = 1;
  std::string error_;
};

}  // namespace

// Searches in written order; nullptr when the key is absent or the value is no object. The parser
// refuses repeated keys, so a parsed object has at most one match.
const Value* Value::Find(std::string_view key) const {
  for (const auto& member : members) {
    if (member.key == key) return &member.value;
  }
  return nullptr;
}

bool Parse(std::string_view text, Value& value, std::string& error, const Options& options) {
  Reader reader(text, options);
  // Clears what an earlier parse left, as ParseValue and the container methods only add to a
  // value. error is written on failure alone, so the return value is what tells.
  value = Value{};
  if (reader.Document(value)) return true;
  error = reader.error();
  return false;
}

}  // namespace celltool::json
