#include "celldata/safe_file.h"

#include "celldata/safe_file_parts.h"

SafeFileWriter::~SafeFileWriter() { Discard(); }

namespace safe_file {
namespace {

// The check installed by the innermost live ScopedSafeFileSteps; none in the programs.
SafeFileStepCheck installedCheck = nullptr;

constexpr std::string_view kSuffixLetters =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

bool IsSuffixLetter(char c) { return kSuffixLetters.find(c) != std::string_view::npos; }

// A UTF-8 byte that continues a character rather than starting one.
bool ContinuesCharacter(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

}  // namespace

std::string HiddenPrefix(std::string_view name) {
  size_t length = name.size() < 128 ? name.size() : 128;
  // A name cut inside a character would not be a name on a system of UTF-16 names.
  while (length > 0 && length < name.size() && ContinuesCharacter(name[length])) --length;
  std::string prefix = ".";
  prefix.append(name.substr(0, length));
  prefix += '.';
  return prefix;
}

std::string SuffixOf(const unsigned char (&random)[kSuffixLength]) {
  std::string suffix;
  for (unsigned char byte : random) suffix += kSuffixLetters[byte % kSuffixLetters.size()];
  return suffix;
}

bool IsTemporaryName(std::string_view name, std::string_view prefix, std::string_view ownName) {
  if (name.size() != prefix.size() + kSuffixLength || name.substr(0, prefix.size()) != prefix ||
      name == ownName) {
    return false;
  }
  for (char c : name.substr(prefix.size())) {
    if (!IsSuffixLetter(c)) return false;
  }
  return true;
}

int StepError(SafeFileStep step) { return installedCheck != nullptr ? installedCheck(step) : 0; }

}  // namespace safe_file

ScopedSafeFileSteps::ScopedSafeFileSteps(SafeFileStepCheck check)
    : previous_(safe_file::installedCheck) {
  safe_file::installedCheck = check;
}

ScopedSafeFileSteps::~ScopedSafeFileSteps() { safe_file::installedCheck = previous_; }

bool SafeFileWriter::Write(const void* data, size_t size) {
  if (system_.handle == SystemState::kNoHandle) return false;
  if (mode_ == Mode::InPlace) {
    const char* bytes = static_cast<const char*>(data);
    image_.insert(image_.end(), bytes, bytes + size);
    stored_ += size;
    return true;
  }
  if (!safe_file::WriteToFile(system_.handle, data, size)) {
    Discard();
    return false;
  }
  stored_ += size;
  return true;
}
