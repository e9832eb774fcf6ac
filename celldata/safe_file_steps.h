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

// What the saves ask before each step.
class SafeFileSteps {
 public:
  // 0 lets the step run; an error number (errno on POSIX, a system error code on Windows)
  // makes it fail as its system call would with that error.
  virtual int Before(SafeFileStep step) = 0;

 protected:
  ~SafeFileSteps() = default;
};

// While it lives, every save of the process asks `steps` before each step; the steps that
// were installed before come back when it ends. `steps` must outlive it.
class ScopedSafeFileSteps {
 public:
  explicit ScopedSafeFileSteps(SafeFileSteps& steps);
  ~ScopedSafeFileSteps();
  ScopedSafeFileSteps(const ScopedSafeFileSteps&) = delete;
  ScopedSafeFileSteps& operator=(const ScopedSafeFileSteps&) = delete;

 private:
  SafeFileSteps* previous_;
};
