/*
 * Turns script text into commands, carrying nothing out. SplitLines cuts the script into lines;
 * ParseLine sends a line through SplitWords, which resolves quotes and escapes, then hands the
 * words to a LineParser, which branches on the first word and fills in one Command. Errors travel
 * up as strings: an empty one means success, and ParseLine turns any other into Status::Error. No
 * state passes from one line to the next, so lines can be parsed in any order.
 */
#include "platform/script/script_parser.h"

#include <charconv>
#include <cstdint>
#include <optional>

namespace script {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The word is shown with its escapes already resolved, so a message can contain a raw line feed or
// tab.
std::string QuoteWord(std::string_view word) { return "\"" + std::string(word) + "\""; }

// A decimal integer in [min, max], the whole word.
std::optional<int64_t> ParseInteger(std::string_view word, int64_t min, int64_t max) {
  int64_t value = 0;
  const char* first = word.data();
  const char* last = word.data() + word.size();
  const auto [end, ec] = std::from_chars(first, last, value);
  // The end check refuses trailing characters, as in "12x". from_chars skips no blanks and takes
  // no plus sign, so "+5" fails too, and a number too large for int64_t comes back as an error in
  // ec.
  if (word.empty() || ec != std::errc() || end != last) return std::nullopt;
  if (value < min || value > max) return std::nullopt;
  return value;
}

struct Usage {
  std::string_view name;
  std::string_view text;
};

// A command whose word count or word choice can be wrong needs a row here under its first word;
// without one its messages would end right after "expected: ".
constexpr Usage kUsages[] = {
    {"file", "file PATH | file cancel"},
    {"reply", "reply ok|cancel|yes|no"},
    {"click", "click ID"},
    {"type", "type ID TEXT"},
    {"focus", "focus ID"},
    {"key", "key enter|esc"},
    {"close", "close"},
    {"select", "select ID N"},
    {"mouse", "mouse down|move|up X Y"},
    {"scroll", "scroll h|v lineup|linedown|pageup|pagedown|track P|position P"},
    {"show", "show ID"},
    {"list", "list ID"},
    {"snap", "snap PATH"},
    {"snapwindow", "snapwindow PATH"},
    {"gfx",
     "gfx fail create|displaymode|device|caps|texture|surface|desc|lock | gfx maxtexture W H "
     "| gfx format N"},
};

std::string_view UsageOf(std::string_view name) {
  for (const Usage& usage : kUsages) {
    if (usage.name == name) return usage.text;
  }
  return {};
}

// Builds one command from its words, or says what is wrong.
class LineParser {
 public:
  // There must be at least one word; ParseLine returns early for a line without any. The words and
  // the command are held by reference and have to outlive the parser.
  LineParser(const std::vector<Word>& words, Command& command)
      : words_(words), command_(command), name_(words[0].text) {}

  std::string Parse();

 private:
  std::string WrongCount() const {
    return "wrong number of words, expected: " + std::string(UsageOf(name_));
  }
  std::string BadWord(const std::string& word) const {
    return "bad word " + QuoteWord(word) + ", expected: " + std::string(UsageOf(name_));
  }
  // The command name counts as a word: "click 5" satisfies Count(2).
  bool Count(size_t n) const { return words_.size() == n; }

  // Each returns an empty string on success.
  std::string Id(size_t at);
  // `value` is written only on success.
  std::string Number(size_t at, int64_t min, int64_t max, int64_t& value);

  std::string ParseFile();
  std::string ParseReply();
  std::string ParseKey();
  std::string ParseMouse();
  std::string ParseScroll();
  std::string ParseGfx();

  const std::vector<Word>& words_;
  Command& command_;
  std::string name_;
};

// Reads words_[at] unchecked, so callers check the word count first. Ids are limited to 16 bits:
// 65535 is accepted, 65536 is a bad control id.
std::string LineParser::Id(size_t at) {
  const auto value = ParseInteger(words_[at].text, 0, 0xFFFF);
  if (!value) return "bad control id " + QuoteWord(words_[at].text);
  command_.id = static_cast<int>(*value);
  return {};
}

// Callers pass limits that fit the field they later cast the value to, which is what keeps those
// casts lossless. The limits also appear in the message.
std::string LineParser::Number(size_t at, int64_t min, int64_t max, int64_t& value) {
  const auto parsed = ParseInteger(words_[at].text, min, max);
  if (!parsed) {
    return "bad number " + QuoteWord(words_[at].text) + " (" + std::to_string(min) + " to " +
           std::to_string(max) + ")";
  }
  value = *parsed;
  return {};
}

std::string LineParser::ParseFile() {
  command_.kind = CommandKind::File;
  if (!Count(2)) return WrongCount();
  // A quoted "cancel" is a file of that name.
  if (words_[1].text == "cancel" && !words_[1].quoted) {
    command_.cancel = true;
  } else if (words_[1].text.empty()) {
    // Only a quoted "" gets here, since SplitWords makes no empty word without quotes.
    return "empty path, expected: " + std::string(UsageOf(name_));
  } else {
    command_.path = words_[1].text;
  }
  return {};
}

std::string LineParser::ParseReply() {
  command_.kind = CommandKind::Reply;
  if (!Count(2)) return WrongCount();
  // Quotes make no difference here, unlike in ParseFile: reply "ok" is the same as reply ok.
  const std::string& word = words_[1].text;
  if (word == "ok") {
    command_.answer = ui::Answer::Ok;
  } else if (word == "cancel") {
    command_.answer = ui::Answer::Cancel;
  } else if (word == "yes") {
    command_.answer = ui::Answer::Yes;
  } else if (word == "no") {
    command_.answer = ui::Answer::No;
  } else {
    return BadWord(word);
  }
  return {};
}

std::string LineParser::ParseKey() {
  command_.kind = CommandKind::Key;
  if (!Count(2)) return WrongCount();
  if (words_[1].text == "enter") {
    command_.key = Key::Enter;
  } else if (words_[1].text == "esc") {
    command_.key = Key::Escape;
  } else {
    return BadWord(words_[1].text);
  }
  return {};
}

std::string LineParser::ParseMouse() {
  command_.kind = CommandKind::Mouse;
  if (!Count(4)) return WrongCount();
  const std::string& action = words_[1].text;
  if (action == "down") {
    command_.mouse = ui::input::MouseAction::Down;
  } else if (action == "move") {
    command_.mouse = ui::input::MouseAction::Move;
  } else if (action == "up") {
    command_.mouse = ui::input::MouseAction::Up;
  } else {
    return BadWord(action);
  }
  // Mouse messages carry 16-bit coordinates.
  int64_t x = 0, y = 0;
  if (std::string error = Number(2, -32768, 32767, x); !error.empty()) return error;
  if (std::string error = Number(3, -32768, 32767, y); !error.empty()) return error;
  command_.x = static_cast<int>(x);
  command_.y = static_cast<int>(y);
  return {};
}

std::string LineParser::ParseScroll() {
  command_.kind = CommandKind::Scroll;
  // The exact count depends on the request, so this only makes words 1 and 2 readable. "scroll v
  // track" passes here and fails the count below, which wants a fourth word for the thumb.
  if (words_.size() < 3) return WrongCount();
  if (words_[1].text == "h") {
    command_.bar = ui::ScrollBar::Horizontal;
  } else if (words_[1].text == "v") {
    command_.bar = ui::ScrollBar::Vertical;
  } else {
    return BadWord(words_[1].text);
  }
  struct Request {
    std::string_view name;
    ui::ScrollRequest request;
    // True when the request is followed by a thumb value.
    bool thumb;
  };
  static constexpr Request kRequests[] = {
      {"lineup", ui::ScrollRequest::LineUp, false},
      {"linedown", ui::ScrollRequest::LineDown, false},
      {"pageup", ui::ScrollRequest::PageUp, false},
      {"pagedown", ui::ScrollRequest::PageDown, false},
      {"track", ui::ScrollRequest::ThumbTrack, true},
      {"position", ui::ScrollRequest::ThumbPosition, true},
  };
  for (const Request& request : kRequests) {
    if (request.name != words_[2].text) continue;
    command_.request = request.request;
    // "scroll v lineup" has 3 words, "scroll v track 40" has 4.
    if (!Count(request.thumb ? 4 : 3)) return WrongCount();
    if (request.thumb) {
      int64_t thumb = 0;
      if (std::string error = Number(3, INT32_MIN, INT32_MAX, thumb); !error.empty()) {
        return error;
      }
      command_.thumb = static_cast<int>(thumb);
    }
    return {};
  }
  return BadWord(words_[2].text);
}

// The second word decides the kind, so unlike the other parsers this one sets it inside the
// branches. An unknown second word leaves the kind at its default.
std::string LineParser::ParseGfx() {
  if (words_.size() < 2) return WrongCount();
  const std::string& what = words_[1].text;
  if (what == "fail") {
    command_.kind = CommandKind::GfxFail;
    if (!Count(3)) return WrongCount();
    struct Point {
      std::string_view name;
      gfx3d::FailurePoint point;
    };
    static constexpr Point kPoints[] = {
        {"create", gfx3d::FailurePoint::Create},
        {"displaymode", gfx3d::FailurePoint::DisplayMode},
        {"device", gfx3d::FailurePoint::Device},
        {"caps", gfx3d::FailurePoint::Caps},
        {"texture", gfx3d::FailurePoint::Texture},
        {"surface", gfx3d::FailurePoint::Surface},
        {"desc", gfx3d::FailurePoint::Describe},
        {"lock", gfx3d::FailurePoint::Lock},
    };
    for (const Point& point : kPoints) {
      if (point.name == words_[2].text) {
        command_.failure = point.point;
        return {};
      }
    }
    return BadWord(words_[2].text);
  }
  if (what == "maxtexture") {
    command_.kind = CommandKind::GfxMaxTexture;
    if (!Count(4)) return WrongCount();
    int64_t width = 0, height = 0;
    // Zero is refused for both sizes, and the upper limit is that of a signed 32-bit integer
    // although the fields are unsigned: "gfx maxtexture 0 256" reports a bad number "0" (1 to
    // 2147483647).
    if (std::string error = Number(2, 1, INT32_MAX, width); !error.empty()) return error;
    if (std::string error = Number(3, 1, INT32_MAX, height); !error.empty()) return error;
    command_.width = static_cast<uint32_t>(width);
    command_.height = static_cast<uint32_t>(height);
    return {};
  }
  if (what == "format") {
    command_.kind = CommandKind::GfxFormat;
    if (!Count(3)) return WrongCount();
    int64_t format = 0;
    if (std::string error = Number(2, 0, INT32_MAX, format); !error.empty()) return error;
    command_.format = static_cast<uint32_t>(format);
    return {};
  }
  return BadWord(what);
}

// Names are matched exactly, case included, and whether the first word was quoted is not looked
// at. A branch may have filled in some fields before it fails, so the command is usable only when
// the returned string is empty.
std::string LineParser::Parse() {
  struct Simple {
    std::string_view name;
    CommandKind kind;
  };
  // Commands of the form NAME ID.
  static constexpr Simple kIdCommands[] = {
      {"click", CommandKind::Click},
      {"focus", CommandKind::Focus},
      {"show", CommandKind::Show},
      {"list", CommandKind::List},
  };
  for (const Simple& simple : kIdCommands) {
    if (simple.name != name_) continue;
    command_.kind = simple.kind;
    if (!Count(2)) return WrongCount();
    return Id(1);
  }
  if (name_ == "file") return ParseFile();
  if (name_ == "reply") return ParseReply();
  if (name_ == "key") return ParseKey();
  if (name_ == "mouse") return ParseMouse();
  if (name_ == "scroll") return ParseScroll();
  if (name_ == "gfx") return ParseGfx();
  if (name_ == "close") {
    command_.kind = CommandKind::Close;
    return Count(1) ? std::string() : WrongCount();
  }
  if (name_ == "type") {
    command_.kind = CommandKind::Type;
    if (!Count(3)) return WrongCount();
    // The text may be empty: type 5 "" is a valid command.
    command_.text = words_[2].text;
    return Id(1);
  }
  if (name_ == "select") {
    command_.kind = CommandKind::Select;
    if (!Count(3)) return WrongCount();
    if (std::string error = Id(1); !error.empty()) return error;
    int64_t index = 0;
    // -1 is let through because it stands for no selection; -2 is an error.
    if (std::string error = Number(2, -1, INT32_MAX, index); !error.empty()) return error;
    command_.index = static_cast<int>(index);
    return {};
  }
  if (name_ == "snap" || name_ == "snapwindow") {
    command_.kind = name_ == "snap" ? CommandKind::Snap : CommandKind::SnapWindow;
    if (!Count(2)) return WrongCount();
    if (words_[1].text.empty()) return "empty path, expected: " + std::string(UsageOf(name_));
    command_.path = words_[1].text;
    return {};
  }
  // The kind is still the default Close here, so the status has to be looked at before the kind.
  return "unknown command " + QuoteWord(name_);
}

}  // namespace

bool IsAnswer(CommandKind kind) { return kind == CommandKind::File || kind == CommandKind::Reply; }

bool IsSetting(CommandKind kind) {
  return kind == CommandKind::GfxFail || kind == CommandKind::GfxMaxTexture ||
         kind == CommandKind::GfxFormat;
}

// Defined by exclusion: a new CommandKind counts as an action until it is added to IsAnswer or
// IsSetting.
bool IsAction(CommandKind kind) { return !IsAnswer(kind) && !IsSetting(kind); }

SplitResult SplitWords(std::string_view line) {
  SplitResult result;
  result.end = line.size();
  // Drops the words found so far, so a failed split never hands out part of a line. `end` still is
  // the line's length, because only a comment changes it and that ends the scan.
  const auto fail = [&](std::string error) {
    result.ok = false;
    result.error = std::move(error);
    result.words.clear();
    return result;
  };
  size_t i = 0;
  while (i < line.size()) {
    if (IsBlank(line[i])) {
      ++i;
      continue;
    }
    if (line[i] == '#') {
      // For "click 5 # go" this is 8, and ParseLine cuts the command's source there.
      result.end = i;
      break;
    }
    Word word;
    if (line[i] != '"') {
      // A '#' ends a bare word even without a blank before it: snap a#b has the path "a" and a
      // comment. Backslashes are ordinary characters here; a path with a blank or '#' needs
      // quotes.
      while (i < line.size() && !IsBlank(line[i]) && line[i] != '#') {
        if (line[i] == '"') return fail("a double quote inside a word");
        word.text += line[i++];
      }
      result.words.push_back(std::move(word));
      continue;
    }
    word.quoted = true;
    ++i;
    bool closed = false;
    // Between quotes, blanks and '#' are plain text.
    while (i < line.size()) {
      const char c = line[i++];
      if (c == '"') {
        closed = true;
        break;
      }
      if (c != '\\') {
        word.text += c;
        continue;
      }
      // A backslash at the very end of the line leaves `closed` false and is reported as an
      // unclosed word.
      if (i >= line.size()) break;
      const char escape = line[i++];
      switch (escape) {
        case '"':
          word.text += '"';
          break;
        case '\\':
          word.text += '\\';
          break;
        case 'n':
          word.text += '\n';
          break;
        case 't':
          word.text += '\t';
          break;
        case 'r':
          word.text += '\r';
          break;
        case 'x': {
          // Too short a line gives -1, the same as a character that is no hex digit.
          const int high = i < line.size() ? HexDigit(line[i]) : -1;
          const int low = i + 1 < line.size() ? HexDigit(line[i + 1]) : -1;
          if (high < 0 || low < 0) return fail("\\x needs two hex digits");
          // Takes exactly two digits: \x41 is 4 * 16 + 1 = 65, 'A', and \x414 is 'A' followed by
          // '4'. Values from 0x80 up go in as raw bytes, with no check that they form valid text.
          word.text += static_cast<char>(high * 16 + low);
          i += 2;
          break;
        }
        default:
          return fail(std::string("unknown escape \\") + escape);
      }
    }
    if (!closed) return fail("a quoted word is not closed");
    // Quoted and bare text don't join into one word: "a"b is an error, while "a"#b is a word and a
    // comment.
    if (i < line.size() && !IsBlank(line[i]) && line[i] != '#') {
      return fail("text right after a closing double quote");
    }
    result.words.push_back(std::move(word));
  }
  return result;
}

ParsedLine ParseLine(std::string_view line, int number) {
  ParsedLine parsed;
  const SplitResult split = SplitWords(line);
  // A blank or comment-only line keeps the defaults: Status::Blank, and a command with line number
  // 0 and no source.
  if (split.ok && split.words.empty()) return parsed;

  Command& command = parsed.command;
  command.line = number;
  // After a failed split the source keeps the whole line, comment included, since the scan stopped
  // before it could tell where a comment starts.
  std::string_view source = line.substr(0, split.ok ? split.end : line.size());
  while (!source.empty() && IsBlank(source.front())) source.remove_prefix(1);
  while (!source.empty() && IsBlank(source.back())) source.remove_suffix(1);
  command.source = std::string(source);
  if (!split.ok) {
    parsed.status = ParsedLine::Status::Error;
    parsed.error = split.error;
    return parsed;
  }

  LineParser parser(split.words, command);
  parsed.error = parser.Parse();
  parsed.status = parsed.error.empty() ? ParsedLine::Status::Command : ParsedLine::Status::Error;
  return parsed;
}

// Empty lines are kept so that an index plus one is the line number: "a\n\nb" gives "a", "" and
// "b". A final line feed adds no extra line, and an empty script gives none.
std::vector<std::string> SplitLines(std::string_view script) {
  std::vector<std::string> lines;
  while (!script.empty()) {
    const size_t feed = script.find('\n');
    std::string_view line = script.substr(0, feed);
    // Also drops a carriage return that ends the script without a line feed. Only one is taken per
    // line.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.emplace_back(line);
    if (feed == std::string_view::npos) break;
    script.remove_prefix(feed + 1);
  }
  return lines;
}

}  // namespace script
