// The steps of a save (SafeFileWriter) and the seam through which tests stop a save part way
// or make one step fail. The programs install nothing, so their saves run every step.
#pragma once

// Windows makes no unnamed files, so there a save has no CreateUnnamed and no Link step.
enum class SafeFileStep {
  CreateUnnamed,  // the unnamed file in the folder
  CreateNamed,    // the named temporary file (where no unnamed one could be made)
  SyncFile,       // the whole content written, before its flush to disk
  Link,           // the flushed unnamed file gets its hidden name
  Rename,         // the temporary file replaces the target
  SyncFolder,     // the confirmation that the rename reached the disk
};

// What the saves ask before each step: 0 lets the step run; an error number (errno on POSIX,
// a system error code on Windows) makes it fail as its system call would with that error.
using SafeFileStepCheck = int (*)(SafeFileStep step);

// While it lives, every save of the process asks `check` before each step (none: every step
// runs); the check that was installed before comes back when it ends.
class ScopedSafeFileSteps {
 public:
  explicit ScopedSafeFileSteps(SafeFileStepCheck check);
  ~ScopedSafeFileSteps();
  ScopedSafeFileSteps(const ScopedSafeFileSteps&) = delete;
  ScopedSafeFileSteps& operator=(const ScopedSafeFileSteps&) = delete;

 private:
  SafeFileStepCheck previous_;
};
