#include "tools/celltool/png_image.h"

#include <png.h>
#include <zlib.h>

#include <csetjmp>

namespace celltool {
namespace {

void Append(png_structp png, png_bytep data, png_size_t size) {
  static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), size);
}
void Flush(png_structp) {}

// The write and info structs of one PNG, destroyed together.
class Writer {
 public:
  Writer() {
    png_ = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (png_ != nullptr) info_ = png_create_info_struct(png_);
  }
  ~Writer() { png_destroy_write_struct(&png_, info_ != nullptr ? &info_ : nullptr); }
  Writer(const Writer&) = delete;
  Writer& operator=(const Writer&) = delete;
  png_structp png() const { return png_; }
  png_infop info() const { return info_; }

 private:
  png_structp png_ = nullptr;
  png_infop info_ = nullptr;
};

// libpng reports errors by jumping back here; this frame owns nothing that needs destroying.
bool Write(png_structp png, png_infop info, const Picture& picture, const PngOptions& options,
           const std::vector<png_bytep>& rows, std::string& out) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_write_fn(png, &out, Append, Flush);
  if (options.fast) {
    png_set_compression_level(png, 1);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
  }
  png_set_IHDR(png, info, static_cast<png_uint_32>(picture.width),
               static_cast<png_uint_32>(picture.height), 8,
               options.alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (options.offset) {
    png_set_oFFs(png, info, options.offset->first, options.offset->second, PNG_OFFSET_PIXEL);
  }
  png_write_info(png, info);
  png_write_image(png, const_cast<png_bytepp>(rows.data()));
  png_write_end(png, info);
  return true;
}

}  // namespace

std::string EncodePng(const Picture& picture, const PngOptions& options) {
  if (picture.width <= 0 || picture.height <= 0 ||
      picture.pixels.size() != static_cast<size_t>(picture.width) * picture.height)
    return {};
  const size_t channels = options.alpha ? 4 : 3;
  const size_t width = static_cast<size_t>(picture.width);
  std::vector<png_byte> bytes(width * static_cast<size_t>(picture.height) * channels);
  std::vector<png_bytep> rows(static_cast<size_t>(picture.height));
  for (size_t y = 0; y < rows.size(); ++y) {
    png_bytep row = bytes.data() + y * width * channels;
    rows[y] = row;
    const uint32_t* source = picture.pixels.data() + y * width;
    for (size_t x = 0; x < width; ++x) {
      const uint32_t p = source[x];
      row[0] = static_cast<png_byte>(p >> 16);
      row[1] = static_cast<png_byte>(p >> 8);
      row[2] = static_cast<png_byte>(p);
      if (options.alpha) row[3] = static_cast<png_byte>(p >> 24);
      row += channels;
    }
  }
  Writer writer;
  if (writer.png() == nullptr || writer.info() == nullptr) return {};
  std::string out;
  if (!Write(writer.png(), writer.info(), picture, options, rows, out)) return {};
  return out;
}

}  // namespace celltool
