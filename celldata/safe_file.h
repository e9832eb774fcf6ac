// Crash-safe replacement of a file: everything goes to a temporary file beside the target,
// which is flushed to disk and then renamed over it. Until Commit the target is untouched;
// a writer that is destroyed without Commit removes its temporary file.
#pragma once

#include <cstddef>
#include <string>

class SafeFileWriter {
 public:
  enum class Tail { Discard, Keep };  // Keep: bytes of the old target past what was written stay

  SafeFileWriter() = default;
  SafeFileWriter(const SafeFileWriter&) = delete;
  SafeFileWriter& operator=(const SafeFileWriter&) = delete;
  ~SafeFileWriter();

  // Opens the temporary file. False when the target cannot be written (it exists and is not
  // writable, it is a folder, or its folder does not take new files).
  bool Open(const std::string& target, Tail tail);
  // Writes all of the bytes; false on any failure.
  bool Write(const void* data, size_t size);
  // Copies the kept tail, flushes, carries the permission bits over and renames the file
  // over the target. False on any failure, the target then unchanged.
  bool Commit();

 private:
  void Discard();

  std::string target_;
  std::string temporary_;
  int fd_ = -1;
  Tail tail_ = Tail::Discard;
  size_t written_ = 0;
};
