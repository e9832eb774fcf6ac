// Message boxes, the file dialog and debug output: the host answers, the platform
// transcribes.
#include "platform/ui/host.h"
#include "platform/ui/transcript.h"

namespace ui {
namespace {

// Two filters give "A|*.a|B|*.b": descriptions and patterns alternate in one flat list. No filters
// give an empty string.
std::string FilterText(const std::vector<FileFilter>& filters) {
  std::string text;
  for (const FileFilter& filter : filters) {
    if (!text.empty()) text += '|';
    text += filter.description + '|' + filter.pattern;
  }
  return text;
}

}  // namespace

Answer MessageBox(Window* owner, std::string_view text, std::string_view caption, Buttons buttons,
                  Icon icon) {
  // A prompt's own loop delivers the paints that are due, as the desktop's does.
  DeliverPaints();
  const MessageBoxResult result =
      CurrentHost().AskMessageBox({owner, text, caption, buttons, icon});
  // Built after the host has replied, because the line records the answer together with the
  // question.
  if (TranscriptActive()) {
    std::string line = "msgbox owner=" + WindowName(owner) + " caption=" + Quote(caption) +
                       " buttons=" + ButtonsName(buttons);
    if (icon == Icon::Error) line += " icon=error";
    line += " text=" + Quote(text) + " -> " + AnswerName(result.answer);
    if (result.unanswered) line += " (unanswered)";
    Transcribe(line);
  }
  return result.answer;
}

std::optional<std::string> ChooseFile(const FileDialogRequest& request) {
  // Paints go out before the host is asked, so whatever their handlers transcribe stands ahead of
  // this prompt's own line.
  DeliverPaints();
  FileDialogResult result = CurrentHost().AskFile(request);
  if (TranscriptActive()) {
    std::string line = "filedialog owner=" + WindowName(request.owner) +
                       " title=" + Quote(request.title) +
                       " filter=" + Quote(FilterText(request.filters)) +
                       " mustexist=" + (request.mustExist ? "1" : "0") + " -> " +
                       (result.path ? Quote(*result.path) : std::string("cancel"));
    if (result.unanswered) line += " (unanswered)";
    Transcribe(line);
  }
  // The path is a member of a local, not a local itself, so a plain return would copy it.
  return std::move(result.path);
}

void DebugOutput(std::string_view text) {
  // Transcribe drops the line when no sink is set, so no check is needed here. The transcript gets
  // the escaped text, the host the raw one.
  Transcribe("debug " + Quote(text));
  CurrentHost().Debug(text);
}

}  // namespace ui
