// A host for tests of the platform itself: runs a queue of steps as the user's input and
// answers prompts from a list, recording the transcript.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/host.h"
#include "platform/ui/input.h"
#include "platform/ui/transcript.h"

class FakeHost : public ui::Host {
 public:
  using Step = std::function<void(ui::Window& dialog)>;

  FakeHost() {
    ui::SetHost(this);
    ui::ClearErrors();
    ui::SetTranscriptSink([this](const std::string& line) { transcript.push_back(line); });
  }
  ~FakeHost() override {
    ui::SetTranscriptSink(nullptr);
    ui::SetHost(nullptr);
  }

  // Steps run one per idle turn of the innermost modal loop; when none are left the
  // dialog gets command 2, as at the end of a script.
  std::deque<Step> steps;
  std::deque<ui::Answer> answers;
  std::deque<std::optional<std::string>> files;
  std::vector<std::string> transcript;
  int paintsQueued = 0;

  void RunModalLoop(ui::Window& dialog) override {
    for (int turns = 0; !dialog.ended && turns < 1000; ++turns) {
      ui::DeliverPaints();
      if (dialog.ended) break;
      if (steps.empty()) {
        ui::input::CloseBox(dialog);
        continue;
      }
      Step step = std::move(steps.front());
      steps.pop_front();
      step(dialog);
    }
  }
  ui::MessageBoxResult AskMessageBox(const ui::MessageBoxRequest&) override {
    if (answers.empty()) return {ui::Answer::Ok, true};
    const ui::Answer answer = answers.front();
    answers.pop_front();
    return {answer, false};
  }
  ui::FileDialogResult AskFile(const ui::FileDialogRequest&) override {
    if (files.empty()) return {std::nullopt, true};
    auto file = files.front();
    files.pop_front();
    return {file, false};
  }
  int SystemMetric(ui::Metric) override { return 17; }
  ui::Rect DesktopRect() override { return {0, 0, 1920, 1080}; }
  void PaintQueued(ui::Window&) override { ++paintsQueued; }
};
