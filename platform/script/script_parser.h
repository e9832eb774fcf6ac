// The script language of the script host: one command a line, words split at blanks,
// double-quoted words with escapes, '#' to the end of the line a comment.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gfx3d/device_settings.h"
#include "platform/ui/input.h"
#include "platform/ui/ui.h"

namespace script {

enum class CommandKind {
  // Answers: queued for the prompts to come.
  File,   // `path`, or `cancel`
  Reply,  // `answer`
  // Settings: applied when read.
  GfxFail,        // `failure`
  GfxMaxTexture,  // `width`, `height`
  GfxFormat,      // `format`
  // Actions: carried out on the active dialog.
  Click,       // `id`
  Type,        // `id`, `text`
  Focus,       // `id`
  Key,         // `key`
  Close,       //
  Select,      // `id`, `index`
  Mouse,       // `mouse`, `x`, `y`
  Scroll,      // `bar`, `request`, `thumb`
  Show,        // `id`
  List,        // `id`
  Snap,        // `path`
  SnapWindow,  // `path`
};

enum class Key { Enter, Escape };

// One script line. Only the fields of its kind mean anything.
struct Command {
  CommandKind kind = CommandKind::Close;
  int line = 0;        // 1-based line number in the script
  std::string source;  // the line as written, without its comment and outer blanks

  int id = 0;                          // control id
  std::string text;                    // Type
  std::string path;                    // File (unless cancel), Snap, SnapWindow
  bool cancel = false;                 // File
  ui::Answer answer = ui::Answer::Ok;  // Reply
  Key key = Key::Enter;
  int index = 0;  // Select: -1 for none
  ui::input::MouseAction mouse = ui::input::MouseAction::Move;
  int x = 0, y = 0;
  ui::ScrollBar bar = ui::ScrollBar::Vertical;
  ui::ScrollRequest request = ui::ScrollRequest::LineDown;
  int thumb = 0;  // Scroll: track and position
  gfx3d::FailurePoint failure = gfx3d::FailurePoint::Create;
  uint32_t width = 0, height = 0;  // GfxMaxTexture
  uint32_t format = 0;             // GfxFormat
};

bool IsAnswer(CommandKind kind);
bool IsSetting(CommandKind kind);
bool IsAction(CommandKind kind);

struct Word {
  std::string text;     // escapes resolved
  bool quoted = false;  // written in double quotes
};

struct SplitResult {
  bool ok = true;
  std::vector<Word> words;
  size_t end = 0;     // where the comment starts (or the line's length)
  std::string error;  // when !ok
};

// Splits a line into words. Escapes in quoted words: \" \\ \n \t \r \xNN.
SplitResult SplitWords(std::string_view line);

struct ParsedLine {
  enum class Status { Blank, Command, Error };
  Status status = Status::Blank;
  Command command;
  std::string error;  // Status::Error: what is wrong, without the line number
};

// Parses one line (without its line feed); `number` becomes the command's line number.
ParsedLine ParseLine(std::string_view line, int number);

// Splits a script into lines at line feeds, dropping a carriage return before each.
std::vector<std::string> SplitLines(std::string_view script);

}  // namespace script
