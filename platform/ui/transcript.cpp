/*
 * Passes finished lines to one replaceable sink, and turns enum values and raw text into the words
 * and quoted strings such lines are made of. An empty sink means there is no transcript: ordinary
 * lines are dropped, while errors go to stderr instead. An error also sets a flag that stays set
 * until ClearErrors, whichever way the line went.
 */
#include "platform/ui/transcript.h"

#include <cstdio>
#include <utility>

#include "platform/text/utf8.h"

namespace ui {
namespace {

// A function-local static is built on first use, so the sink works even when other statics use it
// during their own initialization.
std::function<void(const std::string&)>& Sink() {
  static std::function<void(const std::string&)> sink;
  return sink;
}

bool errorsReported = false;

}  // namespace

void SetTranscriptSink(std::function<void(const std::string&)> sink) { Sink() = std::move(sink); }

bool TranscriptActive() { return static_cast<bool>(Sink()); }

void Transcribe(const std::string& line) {
  if (Sink()) Sink()(line);
}

void ReportError(std::string_view what) {
  errorsReported = true;
  const std::string line = "error " + std::string(what);
  if (Sink()) {
    Sink()(line);
  } else {
    std::fprintf(stderr, "%s\n", line.c_str());
  }
}

bool ErrorsReported() { return errorsReported; }
void ClearErrors() { errorsReported = false; }

const char* ButtonsName(Buttons buttons) {
  switch (buttons) {
    case Buttons::Ok:
      return "ok";
    case Buttons::OkCancel:
      return "okcancel";
    case Buttons::YesNo:
      return "yesno";
  }
  return "?";
}

const char* AnswerName(Answer answer) {
  switch (answer) {
    case Answer::Ok:
      return "ok";
    case Answer::Cancel:
      return "cancel";
    case Answer::Yes:
      return "yes";
    case Answer::No:
      return "no";
  }
  return "?";
}

std::string Quote(std::string_view text) {
  std::string out = "\"";
  for (size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    switch (c) {
      case '"':
        out += "\\\"";
        ++i;
        continue;
      case '\\':
        out += "\\\\";
        ++i;
        continue;
      case '\n':
        out += "\\n";
        ++i;
        continue;
      case '\r':
        out += "\\r";
        ++i;
        continue;
      case '\t':
        out += "\\t";
        ++i;
        continue;
      default:
        break;
    }
    // Length 0 marks a byte to escape. Byte 0x1B becomes \x1B from its two halves, 1 and 11, and
    // only that byte is consumed, so decoding resumes at the very next one. A sequence with a
    // length is copied whole.
    const size_t length =
        (c < 0x20 || c == 0x7F) ? 0 : ::text::ReadUtf8Sequence(text.substr(i)).length;
    if (length == 0) {
      static const char kHex[] = "0123456789ABCDEF";
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 0xF];
      ++i;
    } else {
      out.append(text.substr(i, length));
      i += length;
    }
  }
  out += '"';
  return out;
}

}  // namespace ui
