// PNG files through libpng: palette pictures keep their indices (1, 2 and 4 bits are unpacked
// to a byte a pixel) with the palette's alphas from tRNS; every other kind (grey, grey with
// alpha, RGB, RGBA, 16 bits a channel, a tRNS colour key) becomes 8-bit RGBA.
//
// libpng reports errors by longjmp, so the two steps that call it (the header, the rows) are
// functions that own nothing with a destructor; the buffers they fill are made around them.
#include <png.h>

#include <bit>
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include "tools/celltool/source_image.h"

namespace celltool {
namespace {

// What libpng's callbacks see: the input and the first error's text.
struct Reading {
  const unsigned char* data;
  size_t size;
  size_t at;
  bool rowsRead;  // every pixel arrived: what follows them may be cut off
  char error[200];
};

[[noreturn]] void OnError(png_structp png, png_const_charp message) {
  auto* reading = static_cast<Reading*>(png_get_error_ptr(png));
  std::snprintf(reading->error, sizeof reading->error, "%s", message);
  png_longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp) {}

void OnRead(png_structp png, png_bytep out, png_size_t length) {
  auto* reading = static_cast<Reading*>(png_get_io_ptr(png));
  if (length > reading->size - reading->at) png_error(png, "the file ends early");
  std::memcpy(out, reading->data + reading->at, length);
  reading->at += length;
}

// libpng's read and info structures, destroyed together.
class PngReader {
 public:
  explicit PngReader(Reading* reading)
      : png_(png_create_read_struct(PNG_LIBPNG_VER_STRING, reading, OnError, OnWarning)) {
    if (png_ != nullptr) info_ = png_create_info_struct(png_);
  }
  ~PngReader() { png_destroy_read_struct(&png_, info_ != nullptr ? &info_ : nullptr, nullptr); }
  PngReader(const PngReader&) = delete;
  PngReader& operator=(const PngReader&) = delete;

  bool Made() const { return png_ != nullptr && info_ != nullptr; }
  png_structp png() const { return png_; }
  png_infop info() const { return info_; }

 private:
  png_structp png_ = nullptr;
  png_infop info_ = nullptr;
};

// The header's facts, read before any buffer is made.
struct Header {
  uint32_t width, height;
  bool indexed;
  int passes;
  uint64_t fileRowBytes;  // a row as the file stores it, before the transformations
  png_color palette[256];
  int paletteSize;
  png_byte alphas[256];
  int alphaCount;
};

bool SizeFits(uint64_t width, uint64_t height) {
  return width <= kMaxSourceSide && height <= kMaxSourceSide && width * height <= kMaxSourcePixels;
}

// Reads the chunks up to the pixels and sets the transformations. False with reading.error.
// A picture too large to read stops before its transformations.
bool ReadHeader(const PngReader& reader, Header& header) {
  png_structp png = reader.png();
  png_infop info = reader.info();
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_read_fn(png, png_get_error_ptr(png), OnRead);
  png_set_user_limits(png, 0x7FFFFFFF, 0x7FFFFFFF);
  png_read_info(png, info);
  header.width = png_get_image_width(png, info);
  header.height = png_get_image_height(png, info);
  // A hostile header stops here, before libpng makes its row buffers.
  if (!SizeFits(header.width, header.height)) return true;
  header.indexed = png_get_color_type(png, info) == PNG_COLOR_TYPE_PALETTE;
  header.fileRowBytes = png_get_rowbytes(png, info);
  header.paletteSize = 0;
  header.alphaCount = 0;
  if (header.indexed) {
    png_colorp colours = nullptr;
    int count = 0;
    if (png_get_PLTE(png, info, &colours, &count) == 0) png_error(png, "it has no palette");
    header.paletteSize = count < 256 ? count : 256;
    std::memcpy(header.palette, colours, sizeof(png_color) * header.paletteSize);
    png_bytep alphas = nullptr;
    int alphaCount = 0;
    if (png_get_tRNS(png, info, &alphas, &alphaCount, nullptr) != 0 && alphas != nullptr) {
      header.alphaCount = alphaCount < header.paletteSize ? alphaCount : header.paletteSize;
      std::memcpy(header.alphas, alphas, header.alphaCount);
    }
    png_set_packing(png);
  } else {
    // Everything else as RGBA, 8 bits a channel.
    png_set_expand(png);
    png_set_scale_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    // Blue, green, red, alpha: a 0xAARRGGBB word as a little-endian machine stores it.
    png_set_bgr(png);
  }
  header.passes = png_set_interlace_handling(png);
  png_read_update_info(png, info);
  return true;
}

// Reads every row (every pass of an interlaced file) into rows, rowBytes apart. The chunks
// after the pixels are read too, but a file cut off after its pixels is still a picture.
bool ReadRows(const PngReader& reader, const Header& header, unsigned char* rows, size_t rowBytes) {
  png_structp png = reader.png();
  auto* reading = static_cast<Reading*>(png_get_error_ptr(png));
  if (setjmp(png_jmpbuf(png))) return reading->rowsRead;
  for (int pass = 0; pass < header.passes; ++pass)
    for (uint32_t y = 0; y < header.height; ++y) png_read_row(png, rows + y * rowBytes, nullptr);
  reading->rowsRead = true;
  png_read_end(png, nullptr);
  return true;
}

// The bytes of the file's IDAT chunks, by their lengths (libpng checks the rest).
uint64_t CompressedPixelBytes(const std::string& bytes) {
  uint64_t total = 0;
  for (uint64_t at = 8; at + 12 <= bytes.size();) {
    uint64_t length = 0;
    for (size_t i = 0; i < 4; ++i) length = length << 8 | static_cast<unsigned char>(bytes[at + i]);
    if (bytes.compare(at + 4, 4, "IDAT") == 0) total += length;
    at += 12 + length;
  }
  return total;
}

// Whether the IDAT data can hold the rows at all: deflate makes at most 1032 bytes of every
// byte it reads, so a short file is refused before its picture is allocated.
bool PixelDataCanFill(const std::string& bytes, const Header& header) {
  const uint64_t filtered = (header.fileRowBytes + 1) * header.height;
  return CompressedPixelBytes(bytes) * 1032 + 1024 >= filtered;
}

bool IsPng(const std::string& bytes) {
  return bytes.size() >= 8 &&
         png_sig_cmp(reinterpret_cast<png_const_bytep>(bytes.data()), 0, 8) == 0;
}

}  // namespace

bool ReadPngImage(const std::string& bytes, SourceImage& image, std::string& problem) {
  if (!IsPng(bytes)) {
    problem = "not a PNG file";
    return false;
  }
  Reading reading{reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), 0, false, ""};
  PngReader reader(&reading);
  if (!reader.Made()) {
    problem = "out of memory";
    return false;
  }
  Header header{};
  if (!ReadHeader(reader, header)) {
    problem = std::string("unreadable PNG: ") + reading.error;
    return false;
  }
  if (!SizeFits(header.width, header.height)) {
    problem = "its size " + std::to_string(header.width) + " x " + std::to_string(header.height) +
              " is larger than celltool reads (32768 a side, 2^28 pixels)";
    return false;
  }
  if (!PixelDataCanFill(bytes, header)) {
    problem = "the file ends inside the pixel rows";
    return false;
  }
  const size_t pixels = size_t{header.width} * header.height;
  image = SourceImage{};
  image.width = static_cast<int>(header.width);
  image.height = static_cast<int>(header.height);
  image.indexed = header.indexed;
  bool read;
  if (header.indexed) {
    image.indices.resize(pixels);
    read = ReadRows(reader, header, image.indices.data(), header.width);
    for (int i = 0; i < header.paletteSize; ++i) {
      const png_color& c = header.palette[i];
      const uint32_t alpha = i < header.alphaCount ? header.alphas[i] : 0xFF;
      image.palette.push_back(alpha << 24 | uint32_t{c.red} << 16 | uint32_t{c.green} << 8 |
                              c.blue);
    }
  } else {
    // BGRA bytes straight into the words; turned around where words are stored big end first.
    image.pixels.resize(pixels);
    auto* bgra = reinterpret_cast<unsigned char*>(image.pixels.data());
    read = ReadRows(reader, header, bgra, size_t{header.width} * 4);
    if constexpr (std::endian::native == std::endian::big) {
      for (uint32_t& p : image.pixels)
        p = p >> 24 | (p >> 8 & 0xFF00) | (p << 8 & 0xFF0000) | p << 24;
    }
  }
  if (!read) {
    problem = std::string("unreadable PNG: ") + reading.error;
    image = SourceImage{};
    return false;
  }
  return true;
}

}  // namespace celltool
