// Save steps that behave as a test says, installed for the process's saves while they live.
#pragma once

#include <functional>
#include <utility>

#include "celldata/safe_file_steps.h"

class ForcedSteps final : public SafeFileSteps {
 public:
  // `before` gives each step's verdict (0 lets it run); without one every step runs.
  explicit ForcedSteps(std::function<int(SafeFileStep)> before)
      : before_(std::move(before)), scope_(*this) {}
  ForcedSteps(const ForcedSteps&) = delete;
  ForcedSteps& operator=(const ForcedSteps&) = delete;

  int Before(SafeFileStep step) override { return before_ ? before_(step) : 0; }

 private:
  std::function<int(SafeFileStep)> before_;
  ScopedSafeFileSteps scope_;  // last, so that it goes first
};
