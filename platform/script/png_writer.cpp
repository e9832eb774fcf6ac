/*
 * Encodes a surface in memory, writes the bytes to a temporary file and renames that to the final
 * path. Each step that fails ends the call with its reason, and a failed write or rename also
 * removes the temporary file.
 */
#include "platform/script/png_writer.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "platform/png/png_encoder.h"

namespace script {
namespace {

// Paths are UTF-8 on every system.
std::filesystem::path PathOf(const std::string& path) {
  // The char8_t string makes the path constructor read the bytes as UTF-8; a plain string would be
  // read in the system's own narrow encoding.
  return std::filesystem::path(std::u8string(path.begin(), path.end()));
}

std::string SystemError(const char* what, const std::string& path, int code) {
  return std::string(what) + " \"" + path + "\": " + std::strerror(code);
}

}  // namespace

bool WritePng(const std::string& path, const ui::Surface& surface, std::string& error) {
  error.clear();
  if (surface.width <= 0 || surface.height <= 0) {
    error = "the surface is empty";
    return false;
  }
  const size_t width = static_cast<size_t>(surface.width);
  const size_t height = static_cast<size_t>(surface.height);
  // The row callback copies width pixels from y * width without checking, so a 4 by 3 surface must
  // hold exactly 12.
  if (surface.pixels.size() != width * height) {
    error = "the surface's pixels do not match its size";
    return false;
  }
  png::EncodeOptions options;
  options.alpha = false;
  const std::string bytes =
      png::Encode(surface.width, surface.height, options, [&](int y, uint32_t* row) {
        std::memcpy(row, surface.pixels.data() + static_cast<size_t>(y) * width,
                    width * sizeof(uint32_t));
      });
  if (bytes.empty()) {
    error = "cannot encode the PNG data";
    return false;
  }

  const std::string temporary = path + ".part";
  const std::filesystem::path temporaryPath = PathOf(temporary);
  {
    // Streams need not set errno, so a stale value could name the wrong cause. If it stays 0, EIO
    // is reported.
    errno = 0;
    std::ofstream file(temporaryPath, std::ios::binary | std::ios::trunc);
    if (!file) {
      error = SystemError("cannot create", temporary, errno != 0 ? errno : EIO);
      return false;
    }
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffer, so a late write error shows in the test below, and the file is
    // no longer open when it is renamed or removed.
    file.close();
    if (!file) {
      error = SystemError("cannot write", temporary, errno != 0 ? errno : EIO);
      std::error_code ignored;
      std::filesystem::remove(temporaryPath, ignored);
      return false;
    }
  }
  // Replaces an existing file on every system.
  std::error_code renamed;
  std::filesystem::rename(temporaryPath, PathOf(path), renamed);
  if (renamed) {
    error = "cannot rename the file to \"" + path + "\": " + renamed.message();
    std::error_code ignored;
    std::filesystem::remove(temporaryPath, ignored);
    return false;
  }
  return true;
}

}  // namespace script
