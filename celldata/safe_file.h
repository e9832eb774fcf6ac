// Crash-safe replacement of a file. The new content goes to an unnamed file in the target's
// folder, which is flushed to disk, given a hidden name beside the target (.NAME.XXXXXX) and
// renamed over it: a process killed before that link leaves nothing behind. Where the file
// system makes no unnamed files, and on Windows, the temporary file has its hidden name from
// the start (Windows then replaces the target with ReplaceFileW, keeping its attributes and
// ACL, or moves a new one into place with MoveFileExW). Either way a successful save removes the
// leftovers of earlier saves of the same target that were killed (see RemoveLeftovers in the source
// for what counts as one).
//
// A target with more than one hard link, or one whose folder takes no new file, is instead
// overwritten in place, since a rename would cut the other links or is impossible: the whole
// image is kept in memory until Commit and then written over the file from its first byte.
//
// Until Commit the target is untouched; a writer destroyed without Commit leaves nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class SafeFileWriter {
 public:
  enum class Tail { Discard, Keep };  // Keep: bytes of the old target past what was written stay

  SafeFileWriter() = default;
  SafeFileWriter(const SafeFileWriter&) = delete;
  SafeFileWriter& operator=(const SafeFileWriter&) = delete;
  ~SafeFileWriter();

  // Paths are the system's own; on Windows they are UTF-8, as everywhere in the program.
  // Prepares the save. False when the target cannot be written (it exists and is not
  // writable, it is a folder, or it is new and its folder takes no new files).
  bool Open(const std::string& target, Tail tail);
  // Writes all of the bytes; false on any failure.
  bool Write(const void* data, size_t size);
  // Copies the kept tail, flushes, carries the permission bits over and renames the file
  // over the target (or overwrites it in place). False on any failure; the target is then
  // unchanged, except in place, where it holds the image as far as Stored() says.
  bool Commit();

  // After a successful Commit: false when the new content is in place but could not be
  // confirmed on disk (the folder or, in place, the file did not sync), so that a power cut
  // may still lose it.
  bool Durable() const { return durable_; }
  // The bytes of the image that reached the file: everything written so far, or after a
  // failed in-place Commit, where the overwrite stopped.
  size_t Stored() const { return stored_; }
  // Whether the save overwrites the target in place (known once Open succeeded).
  bool InPlace() const { return mode_ == Mode::InPlace; }

 private:
  enum class Mode { None, Unnamed, Named, InPlace };

  // What each system's implementation (safe_file_posix.cpp, safe_file_win32.cpp) keeps of
  // the file between the calls, in types every system has.
  struct SystemState {
    static constexpr intptr_t kNoHandle = -1;
    intptr_t handle = kNoHandle;  // the file written: a descriptor or a system handle
    int64_t start = 0;            // when Open began, on the clock and in the units of file times
    uint64_t owner = 0;           // the existing target's owner, where files have one
    uint32_t attributes = 0;      // the existing target's attributes, where files have them
  };

  bool OpenInPlace();
  bool CommitInPlace();
  void Discard();

  Mode mode_ = Mode::None;
  std::string target_;
  std::string temporary_;  // the hidden name, once there is one
  SystemState system_;
  Tail tail_ = Tail::Discard;
  size_t stored_ = 0;
  bool durable_ = true;
  std::vector<char> image_;  // in place: the image until Commit
};
