#include "platform/script/png_writer.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace script {
namespace {

struct FileCloser {
  void operator()(FILE* file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<FILE, FileCloser>;

// The write and info structs of one PNG, destroyed together.
class PngWriteStruct {
 public:
  explicit PngWriteStruct(std::string& error) {
    png_ = png_create_write_struct(PNG_LIBPNG_VER_STRING, &error, OnError, OnWarning);
    if (png_ != nullptr) info_ = png_create_info_struct(png_);
  }
  ~PngWriteStruct() { png_destroy_write_struct(&png_, info_ != nullptr ? &info_ : nullptr); }
  PngWriteStruct(const PngWriteStruct&) = delete;
  PngWriteStruct& operator=(const PngWriteStruct&) = delete;

  png_structp png() const { return png_; }
  png_infop info() const { return info_; }

 private:
  static void OnError(png_structp png, png_const_charp message) {
    auto* error = static_cast<std::string*>(png_get_error_ptr(png));
    *error = message;
    png_longjmp(png, 1);
  }
  static void OnWarning(png_structp, png_const_charp) {}

  png_structp png_ = nullptr;
  png_infop info_ = nullptr;
};

// libpng reports errors by jumping back here; nothing in this frame needs destroying, the
// caller owns every resource.
bool WriteRows(png_structp png, png_infop info, FILE* file, int width, int height,
               png_bytepp rows) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_init_io(png, file);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  png_write_image(png, rows);
  png_write_end(png, info);
  return true;
}

std::string SystemError(const char* what, const std::string& path) {
  return std::string(what) + " \"" + path + "\": " + std::strerror(errno);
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
  if (surface.pixels.size() != width * height) {
    error = "the surface's pixels do not match its size";
    return false;
  }

  std::vector<uint8_t> bytes(width * height * 3);
  std::vector<png_bytep> rows(height);
  for (size_t y = 0; y < height; ++y) {
    uint8_t* row = bytes.data() + y * width * 3;
    rows[y] = row;
    for (size_t x = 0; x < width; ++x) {
      const uint32_t pixel = surface.pixels[y * width + x];
      row[x * 3 + 0] = static_cast<uint8_t>(pixel >> 16);
      row[x * 3 + 1] = static_cast<uint8_t>(pixel >> 8);
      row[x * 3 + 2] = static_cast<uint8_t>(pixel);
    }
  }

  const std::string temporary = path + ".part";
  bool written = false;
  {
    FilePtr file(std::fopen(temporary.c_str(), "wb"));
    if (!file) {
      error = SystemError("cannot create", temporary);
      return false;
    }
    PngWriteStruct png(error);
    if (png.png() == nullptr || png.info() == nullptr) {
      error = "cannot set up the PNG writer";
    } else if (WriteRows(png.png(), png.info(), file.get(), surface.width, surface.height,
                         rows.data())) {
      written = std::fflush(file.get()) == 0 && std::ferror(file.get()) == 0;
      if (!written) error = SystemError("cannot write", temporary);
    } else if (error.empty()) {
      error = "cannot write the PNG data";
    }
    if (written && std::fclose(file.release()) != 0) {
      written = false;
      error = SystemError("cannot write", temporary);
    }
  }
  if (written && std::rename(temporary.c_str(), path.c_str()) != 0) {
    written = false;
    error = SystemError("cannot rename the file to", path);
  }
  if (!written) std::remove(temporary.c_str());
  return written;
}

}  // namespace script
