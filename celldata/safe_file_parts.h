// What the saves of every system share (safe_file.cpp): the hidden names of temporary files,
// which names count as a killed save's leftover, and the installed steps' verdict on a step.
// The system's own calls are in safe_file_posix.cpp and safe_file_win32.cpp.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "celldata/safe_file.h"
#include "celldata/safe_file_steps.h"

namespace safe_file {

constexpr size_t kSuffixLength = 6;

// The hidden name of a target's temporary files without its suffix: "." + name + ".". A very
// long name is shortened, at a character's boundary, so that the temporary name still fits
// where the target's fits.
std::string HiddenPrefix(std::string_view name);

// The suffix of a temporary name made from random bytes (the system's random source).
std::string SuffixOf(const unsigned char (&random)[kSuffixLength]);

// Whether a folder entry is named as one of the target's temporary files (prefix and six
// letters of the suffixes' alphabet) and is not the running save's own (ownName, may be empty).
bool IsTemporaryName(std::string_view name, std::string_view prefix, std::string_view ownName);

// Writes all of the bytes to the open file of a save (the system's own handle); false on
// any failure.
bool WriteToFile(intptr_t handle, const void* data, size_t size);

// The installed steps' verdict before a step (safe_file_steps.h): 0 to go on, else the
// error the step fails with.
int StepError(SafeFileStep step);

}  // namespace safe_file
