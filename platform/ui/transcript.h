// The transcript: one line for every event a user would have seen. Written only while a
// script runs the program.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/ui/ui.h"

namespace ui {

// Receives whole lines without their line feed; null turns the transcript off.
void SetTranscriptSink(std::function<void(const std::string&)> sink);
bool TranscriptActive();
void Transcribe(const std::string& line);

// A problem in the run itself (a script line that cannot be carried out, a program that
// addresses a control it does not have): transcribed as "error ..." and remembered.
void ReportError(std::string_view what);
bool ErrorsReported();
void ClearErrors();

// A string in double quotes with the escapes \" \\ \n \r \t and \xNN for other control
// bytes and bytes that are not UTF-8.
std::string Quote(std::string_view text);

// The words transcripts use for a message box's buttons and its answer.
const char* ButtonsName(Buttons buttons);
const char* AnswerName(Answer answer);

}  // namespace ui
