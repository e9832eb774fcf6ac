/*
 * Feeds a script to the running program, one action at a time. ReadUntilAction moves through
 * lines_, applying settings, queueing answers in answers_ and stopping with an action in pending_.
 * Step takes that action and carries it out through input_, and prompts opened meanwhile take the
 * front of the queue, reading on when it is empty. Once the lines run out, Step closes dialogs
 * instead. Finish comes last: it reports whatever was not used and settles the exit status.
 */
#include "platform/script/script_driver.h"

#include <algorithm>
#include <utility>

#include "platform/gfx3d/device_settings.h"
#include "platform/script/png_writer.h"
#include "platform/ui/input.h"
#include "platform/ui/transcript.h"

namespace script {
namespace {

// A script text for a transcript line: as written, unless it holds bytes that only the
// transcript's escapes can show.
std::string Shown(const std::string& text) {
  // Builds the text as quoting would give it if just quotes and backslashes needed escapes. If
  // ui::Quote gives the same, the text has nothing else to escape and is returned unquoted;
  // otherwise the quoted form is shown.
  std::string plain = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') plain += '\\';
    plain += c;
  }
  plain += '"';
  const std::string quoted = ui::Quote(text);
  return quoted == plain ? text : quoted;
}

std::string LinePrefix(const Command& command) {
  return "line " + std::to_string(command.line) + ": " + Shown(command.source) + ": ";
}

bool Fits(ui::Answer answer, ui::Buttons buttons) {
  switch (buttons) {
    case ui::Buttons::Ok:
      return answer == ui::Answer::Ok;
    case ui::Buttons::OkCancel:
      return answer == ui::Answer::Ok || answer == ui::Answer::Cancel;
    case ui::Buttons::YesNo:
      return answer == ui::Answer::Yes || answer == ui::Answer::No;
  }
  return false;
}

// What a box with these buttons gives when nobody answers it.
ui::Answer Unanswered(ui::Buttons buttons) {
  // The declining button where the box has one: Cancel or No.
  switch (buttons) {
    case ui::Buttons::Ok:
      return ui::Answer::Ok;
    case ui::Buttons::OkCancel:
      return ui::Answer::Cancel;
    case ui::Buttons::YesNo:
      return ui::Answer::No;
  }
  return ui::Answer::Ok;
}

std::string KindName(ui::ControlKind kind) {
  switch (kind) {
    case ui::ControlKind::Button:
      return "button";
    case ui::ControlKind::CheckBox:
      return "check";
    case ui::ControlKind::RadioButton:
      return "radio";
    case ui::ControlKind::Edit:
      return "edit";
    case ui::ControlKind::ListBox:
      return "list";
    case ui::ControlKind::Label:
      return "label";
    case ui::ControlKind::GroupBox:
      return "group";
  }
  return "label";
}

std::string ShowLine(const ui::Control& control) {
  std::string line = "control " + std::to_string(control.id) + " kind=" + KindName(control.kind) +
                     " text=" + ui::Quote(control.text) +
                     " checked=" + (control.checked ? "1" : "0") +
                     " enabled=" + (control.enabled ? "1" : "0");
  // List boxes get two more fields: one with 3 lines and the second selected ends in "selected=1
  // count=3".
  if (control.kind == ui::ControlKind::ListBox) {
    line += " selected=" + std::to_string(control.selection) +
            " count=" + std::to_string(control.lines.size());
  }
  return line;
}

ui::Window* FirstChild(ui::Window& dialog) {
  // Null without children; the dialog keeps ownership of the window.
  return dialog.children.empty() ? nullptr : dialog.children.front().get();
}

// Why an input on `control` could not happen, worked out before trying it.
std::string InputRefusal(const Command& action, const ui::Control& control) {
  const std::string id = std::to_string(action.id);
  // Carry shows this text when the input returns false. A control of the wrong kind is named
  // first, so the second message of a case stands for a control of the right kind that still
  // refused.
  switch (action.kind) {
    case CommandKind::Type:
      if (control.kind != ui::ControlKind::Edit) return "control " + id + " is not an edit box";
      return "control " + id + " does not take text";
    case CommandKind::Select:
      if (control.kind != ui::ControlKind::ListBox) return "control " + id + " is not a list box";
      return "list " + id + " has no line " + std::to_string(action.index) +
             " (count=" + std::to_string(control.lines.size()) + ")";
    case CommandKind::Focus:
      return "control " + id + " (" + KindName(control.kind) + ") cannot take the focus";
    default:
      return "control " + id + " (" + KindName(control.kind) + ") cannot be clicked";
  }
}

}  // namespace

ScriptDriver::ScriptDriver(std::string_view script) : lines_(SplitLines(script)) {}

// The first action stays in pending_ until the program is idle in a dialog and Step takes it.
void ScriptDriver::Start() { ReadUntilAction(); }

const Command* ScriptDriver::ReadUntilAction() {
  while (!pending_ && next_ < lines_.size()) {
    const int number = static_cast<int>(next_) + 1;
    ParsedLine parsed = ParseLine(lines_[next_++], number);
    if (parsed.status == ParsedLine::Status::Blank) continue;
    if (parsed.status == ParsedLine::Status::Error) {
      ui::ReportError("line " + std::to_string(number) + ": " + parsed.error);
      continue;
    }
    Command& command = parsed.command;
    if (IsSetting(command.kind)) {
      Apply(command);
    } else if (IsAnswer(command.kind)) {
      answers_.push_back(std::move(command));
    } else {
      pending_ = std::move(command);
    }
  }
  // The pointer is into pending_ and holds until that is reset.
  return pending_ ? &*pending_ : nullptr;
}

void ScriptDriver::Apply(const Command& setting) {
  // The settings are changed in place and outlast this call. Failures add up, as nothing here
  // clears one, while a later size or format replaces the earlier one.
  gfx3d::DeviceSettings& settings = gfx3d::Settings();
  switch (setting.kind) {
    case CommandKind::GfxFail:
      settings.fail[static_cast<int>(setting.failure)] = true;
      break;
    case CommandKind::GfxMaxTexture:
      settings.maxTextureWidth = setting.width;
      settings.maxTextureHeight = setting.height;
      break;
    case CommandKind::GfxFormat:
      settings.forcedFormat = setting.format;
      break;
    default:
      break;
  }
}

// A head of the queue that does not fit the prompt is an error. An answer for the other kind
// of prompt stays queued for it; a reply with the wrong button is used up. Either way the
// prompt takes its unanswered default.
ui::MessageBoxResult ScriptDriver::AnswerMessageBox(ui::Buttons buttons) {
  // Reads on just when the queue is empty. If an action is already pending, the read adds nothing
  // and the box goes unanswered.
  if (answers_.empty()) ReadUntilAction();
  ui::MessageBoxResult result;
  // Filled in with the default first, so each early return below gives a complete result.
  result.answer = Unanswered(buttons);
  result.unanswered = true;
  if (answers_.empty()) return result;

  const Command& head = answers_.front();
  const std::string where = "line " + std::to_string(head.line) + ": " + Shown(head.source);
  if (head.kind != CommandKind::Reply) {
    ui::ReportError(where + " does not answer a message box");
    return result;
  }
  if (!Fits(head.answer, buttons)) {
    ui::ReportError(where + " does not fit buttons=" + ui::ButtonsName(buttons));
    answers_.pop_front();
    return result;
  }
  // head refers to the front of the queue, so the answer is copied before pop_front destroys it.
  result.answer = head.answer;
  result.unanswered = false;
  answers_.pop_front();
  return result;
}

ui::FileDialogResult ScriptDriver::AnswerFile() {
  if (answers_.empty()) ReadUntilAction();
  ui::FileDialogResult result;
  result.unanswered = true;
  if (answers_.empty()) return result;

  const Command& head = answers_.front();
  if (head.kind != CommandKind::File) {
    ui::ReportError("line " + std::to_string(head.line) + ": " + Shown(head.source) +
                    " does not answer a file dialog");
    return result;
  }
  // Cancelling is an answer too: the path stays as constructed, but unanswered becomes false.
  if (!head.cancel) result.path = head.path;
  result.unanswered = false;
  answers_.pop_front();
  return result;
}

void ScriptDriver::Step(ui::Window& dialog) {
  ui::Window* active = ui::ActiveDialog();
  // The active dialog takes the action even when the host names another; the host's is used when
  // none is active.
  ui::Window& target = active != nullptr ? *active : dialog;
  if (ReadUntilAction() == nullptr) {
    CloseAtEnd(target);
    return;
  }
  // Carrying out the action may run nested dialogs that read further lines.
  const Command action = std::move(*pending_);
  // An optional that was moved from still counts as holding a value. Without the reset, a nested
  // Step would carry out the emptied command.
  pending_.reset();
  Carry(target, action);
}

// Sends one close request for each idle call. With kCloseAttempts at 3, the first three calls
// raise the count to 1, 2 and 3, and a fourth on the same dialog reports an error and ends it with
// 2. Turning to another dialog starts the count again.
void ScriptDriver::CloseAtEnd(ui::Window& dialog) {
  if (closing_ != &dialog) {
    closing_ = &dialog;
    closeAttempts_ = 0;
  }
  if (closeAttempts_ >= kCloseAttempts) {
    ui::ReportError("dialog " + ui::WindowName(&dialog) + " still open after " +
                    std::to_string(kCloseAttempts) +
                    " close requests at the end of the script; closing it with 2");
    closing_ = nullptr;
    closeAttempts_ = 0;
    ui::EndDialog(&dialog, 2);
    return;
  }
  // Counted before sending, because the request may close the dialog and lead to DialogClosing,
  // which sets the count back to 0.
  ++closeAttempts_;
  input_->CloseBox(dialog);
}

void ScriptDriver::DialogClosing(ui::Window& dialog) {
  // Dialogs are told apart by address, so a new one placed where a closed one was would otherwise
  // inherit its count.
  if (closing_ == &dialog) {
    closing_ = nullptr;
    closeAttempts_ = 0;
  }
}

// Carries out one action on the dialog. An action that cannot be done is reported with its script
// line, and the script goes on with the next one.
void ScriptDriver::Carry(ui::Window& dialog, const Command& action) {
  const std::string where = LinePrefix(action);
  const std::string id = std::to_string(action.id);
  const std::string noControl = "dialog " + ui::WindowName(&dialog) + " has no control " + id;

  switch (action.kind) {
    case CommandKind::Click:
    case CommandKind::Type:
    case CommandKind::Focus:
    case CommandKind::Select: {
      const ui::Control* control = dialog.FindControl(action.id);
      if (control == nullptr) {
        ui::ReportError(where + noControl);
        return;
      }
      if (!control->enabled) {
        ui::ReportError(where + "control " + id + " is disabled");
        return;
      }
      // Worked out before the input, which may run program code that changes the list's lines or
      // closes the dialog. After it, control is not used again.
      const std::string refusal = InputRefusal(action, *control);
      bool done = false;
      if (action.kind == CommandKind::Click) {
        done = input_->Click(dialog, action.id);
      } else if (action.kind == CommandKind::Type) {
        done = input_->Type(dialog, action.id, action.text);
      } else if (action.kind == CommandKind::Focus) {
        done = input_->Focus(dialog, action.id);
      } else {
        done = input_->Select(dialog, action.id, action.index);
      }
      if (!done) ui::ReportError(where + refusal);
      return;
    }
    case CommandKind::Key:
      if (action.key == Key::Enter) {
        input_->Enter(dialog);
      } else {
        input_->Escape(dialog);
      }
      return;
    case CommandKind::Close:
      input_->CloseBox(dialog);
      return;
    case CommandKind::Show:
    case CommandKind::List: {
      const ui::Control* control = dialog.FindControl(action.id);
      if (control == nullptr) {
        ui::ReportError(where + noControl);
        return;
      }
      if (action.kind == CommandKind::Show) {
        ui::Transcribe(ShowLine(*control));
        return;
      }
      if (control->kind != ui::ControlKind::ListBox) {
        ui::ReportError(where + "control " + id + " is not a list box");
        return;
      }
      // Lines are numbered from 0, and an empty list writes nothing.
      for (size_t i = 0; i < control->lines.size(); ++i) {
        ui::Transcribe("list " + id + " " + std::to_string(i) + " " + ui::Quote(control->lines[i]));
      }
      return;
    }
    case CommandKind::Mouse:
    case CommandKind::Scroll:
    case CommandKind::Snap: {
      // These actions name no control; they go to the dialog's first child window.
      ui::Window* child = FirstChild(dialog);
      if (child == nullptr) {
        ui::ReportError(where + "dialog " + ui::WindowName(&dialog) + " has no child window");
        return;
      }
      if (action.kind == CommandKind::Mouse) {
        input_->Mouse(*child, action.mouse, action.x, action.y);
      } else if (action.kind == CommandKind::Scroll) {
        input_->Scroll(*child, action.bar, action.request, action.thumb);
      } else if (std::string error; !WritePng(action.path, child->surface, error)) {
        ui::ReportError(where + error);
      }
      return;
    }
    case CommandKind::SnapWindow:
      if (snapWindow_) {
        snapWindow_(dialog, action);
      } else {
        ui::Transcribe("snapwindow " + ui::Quote(action.path) + " unsupported by the script host");
      }
      return;
    // Settings and answers are dealt with in ReadUntilAction and do not become a pending action.
    default:
      return;
  }
}

int ScriptDriver::Finish(int result) {
  struct Leftover {
    int line;
    // A copy, since answers_ and pending_ are emptied before the list is reported.
    std::string source;
  };
  std::vector<Leftover> leftovers;
  for (const Command& answer : answers_) leftovers.push_back({answer.line, answer.source});
  answers_.clear();
  if (pending_) leftovers.push_back({pending_->line, pending_->source});
  pending_.reset();
  for (; next_ < lines_.size(); ++next_) {
    const int number = static_cast<int>(next_) + 1;
    const ParsedLine parsed = ParseLine(lines_[next_], number);
    // Settings and lines that do not parse count as left over too; they are neither applied nor
    // reported with their parse error here.
    if (parsed.status != ParsedLine::Status::Blank) {
      leftovers.push_back({number, parsed.command.source});
    }
  }
  std::stable_sort(leftovers.begin(), leftovers.end(),
                   [](const Leftover& a, const Leftover& b) { return a.line < b.line; });
  for (const Leftover& leftover : leftovers) {
    ui::ReportError("line " + std::to_string(leftover.line) +
                    " left over: " + Shown(leftover.source));
  }
  ui::Transcribe("exit " + std::to_string(result));
  // The transcript keeps the entry's own result: an entry that returns 0 after a reported error
  // gives "exit 0" but status 2.
  return ui::ErrorsReported() ? 2 : result;
}

}  // namespace script
