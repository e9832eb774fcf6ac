// A small JSON reader for from-json. Numbers are kept as their text, so that a real reads
// back through std::from_chars to exactly the bits it was written from.
#pragma once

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
  std::vector<Value> items;
  std::vector<Member> members;  // in the order written
  int line = 0;                 // where the value starts

  const Value* Find(std::string_view key) const;
};

// One key of an object and its value.
struct Member {
  std::string key;
  Value value;
};

// The whole text as one value. False with "line N: what" in error.
bool Parse(std::string_view text, Value& value, std::string& error);

}  // namespace celltool::json
