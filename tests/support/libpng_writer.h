// PNG files through libpng's own writer, for the kinds the project's encoder does not make:
// packed depths below 8 bits, 16-bit samples, grey, palette alphas or a colour key in tRNS,
// interlacing. Header-only, for the tests and the fuzz seed maker alike.
#pragma once

#include <png.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

// What the writer is given: rows as the file stores them (packed below 8 bits, 16-bit samples
// big-endian).
struct LibpngPicture {
  int width = 1, height = 1;
  int colourType = PNG_COLOR_TYPE_PALETTE;
  int bitDepth = 8;
  bool interlaced = false;
  std::vector<png_color> palette = {};
  std::vector<png_byte> alphas = {};     // palette alphas
  std::vector<uint8_t> rows = {};        // height rows of equal length
  std::optional<png_color_16> key = {};  // the transparent colour of a grey or RGB picture
};

// The picture is the caller's own: an error in it is the caller's fault, and ends the process.
[[noreturn]] inline void LibpngWriteFailed(png_structp, png_const_charp message) {
  std::fprintf(stderr, "libpng write: %s\n", message);
  std::abort();
}

inline void LibpngAppend(png_structp png, png_bytep data, png_size_t length) {
  static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<char*>(data), length);
}

inline std::string WriteLibpng(const LibpngPicture& w) {
  std::string out;
  png_structp png =
      png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, LibpngWriteFailed, nullptr);
  png_infop info = png_create_info_struct(png);
  png_set_write_fn(png, &out, LibpngAppend, nullptr);
  png_set_IHDR(png, info, static_cast<png_uint_32>(w.width), static_cast<png_uint_32>(w.height),
               w.bitDepth, w.colourType, w.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (!w.palette.empty())
    png_set_PLTE(png, info, w.palette.data(), static_cast<int>(w.palette.size()));
  if (!w.alphas.empty())
    png_set_tRNS(png, info, w.alphas.data(), static_cast<int>(w.alphas.size()), nullptr);
  if (w.key) png_set_tRNS(png, info, nullptr, 0, &*w.key);
  png_write_info(png, info);
  const size_t rowBytes = w.rows.size() / static_cast<size_t>(w.height);
  std::vector<png_bytep> rows;
  for (int y = 0; y < w.height; ++y)
    rows.push_back(const_cast<png_bytep>(w.rows.data()) + static_cast<size_t>(y) * rowBytes);
  png_write_image(png, rows.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}
