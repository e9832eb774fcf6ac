// A small JSON reader for from-json. Numbers are kept as their text, so that a real reads
// back through std::from_chars to exactly the bits it was written from.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace celltool::json {

struct Member;

struct Value {
  enum class Kind { Null, Bool, Number, String, Array, Object };
  Kind kind = Kind::Null;
  bool boolean = false;
  std::string text;  // a number's text, or a string's UTF-8 value
  // A long string left in the parsed text (Options::longString) instead of copied to text.
  std::string_view inText;
  std::vector<Value> items;
  std::vector<Member> members;  // in the order written
  int line = 0;                 // where the value starts

  const Value* Find(std::string_view key) const;
  // A string's value wherever it is kept: text, or inText.
  std::string_view String() const { return inText.empty() ? std::string_view(text) : inText; }
};

// One key of an object and its value.
struct Member {
  std::string key;
  Value value;
};

struct Options {
  // A string longer than this with no escape stays in the parsed text (Value::inText), which
  // spares a copy of a long one; the text must then outlive the values.
  size_t longString = SIZE_MAX;
};

// The whole text as one value. False with "line N: what" in error. Time and memory are
// linear in the text.
bool Parse(std::string_view text, Value& value, std::string& error, const Options& options = {});

}  // namespace celltool::json
