// celltool bitmap over a character's twelve 2048 x 2048 pictures, against reading and decoding
// the same PNGs alone: drawn-art-like pictures (flat fills, outlines, shading, some dither,
// 40 to 194 colours on a transparent background), once as palette PNGs with tRNS and once as
// RGBA. They are written with libpng's own writer at its default level and filters, as paint
// programs write them. The files' bytes are in memory for every benchmark, so the file
// system is measured by none of them.
#include <benchmark/benchmark.h>
#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "celldata/bitmap8_writer.h"
#include "platform/png/png_encoder.h"
#include "tools/celltool/editor_bitmap.h"
#include "tools/celltool/source_image.h"

namespace {

constexpr int kSide = 2048;
constexpr int kPictures = 12;
constexpr uint8_t kBackground = 0;  // the palette's transparent entry, as paint programs put it
constexpr uint8_t kOutline = 1;

// One picture as palette indices and its palette (0xAARRGGBB).
struct Art {
  std::vector<uint8_t> indices;
  std::vector<uint32_t> palette;
};

// Ellipses of flat colour with a dark outline, a darker crescent of shade, and some filled
// with a 2 x 2 dither of two colours, over the middle of a transparent picture.
Art Draw(int seed) {
  std::mt19937 random(static_cast<uint32_t>(seed) * 7919u + 1u);
  const int colours = 40 + seed * 14;
  Art art;
  art.palette.push_back(0x00000000u);  // transparent
  art.palette.push_back(0xFF202028u);  // outline
  while (static_cast<int>(art.palette.size()) < colours) {
    const uint32_t rgb = (random() & 0xFFFFFFu) | 0x010101u;  // never pure black
    if (std::find(art.palette.begin(), art.palette.end(), 0xFF000000u | rgb) == art.palette.end())
      art.palette.push_back(0xFF000000u | rgb);
  }
  art.indices.assign(size_t{kSide} * kSide, kBackground);
  const int blobs = std::max(60, colours);
  for (int b = 0; b < blobs; ++b) {
    const double cx = 400 + random() % 1248, cy = 250 + random() % 1548;
    const double rx = 30 + random() % 220, ry = 30 + random() % 260;
    const auto fill = static_cast<uint8_t>(2 + (2 * b) % (colours - 2));
    const auto shade = static_cast<uint8_t>(2 + (2 * b + 1) % (colours - 2));
    const bool dither = b % 7 == 3;
    const double inner = (1 - 3 / std::min(rx, ry)) * (1 - 3 / std::min(rx, ry));
    const int x0 = std::max(0, static_cast<int>(cx - rx)), x1 = std::min(kSide - 1, int(cx + rx));
    const int y0 = std::max(0, static_cast<int>(cy - ry)), y1 = std::min(kSide - 1, int(cy + ry));
    for (int y = y0; y <= y1; ++y) {
      for (int x = x0; x <= x1; ++x) {
        const double dx = (x - cx) / rx, dy = (y - cy) / ry;
        const double d = dx * dx + dy * dy;
        if (d > 1) continue;
        uint8_t index = fill;
        if (d > inner) {
          index = kOutline;
        } else {
          const double sx = dx + 0.35, sy = dy + 0.35;  // the lit part, up and to the left
          if (sx * sx + sy * sy > 1.1)
            index = shade;
          else if (dither && ((x >> 1) + (y >> 1)) % 2 == 1)
            index = shade;
        }
        art.indices[size_t{static_cast<size_t>(y)} * kSide + x] = index;
      }
    }
  }
  return art;
}

void OnWrite(png_structp png, png_bytep data, png_size_t length) {
  static_cast<std::string*>(png_get_io_ptr(png))
      ->append(reinterpret_cast<const char*>(data), length);
}

void OnFlush(png_structp) {}

// libpng writes rows (rowBytes apart) as a PNG of colour type type into out. libpng reports
// errors by longjmp: nothing here has a destructor, and a failure ends the program.
void WritePng(const Art& art, int type, const unsigned char* rows, size_t rowBytes,
              std::string& out) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    std::fprintf(stderr, "libpng could not write a picture\n");
    std::abort();
  }
  png_set_write_fn(png, &out, OnWrite, OnFlush);
  png_set_IHDR(png, info, kSide, kSide, 8, type, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  if (type == PNG_COLOR_TYPE_PALETTE) {
    png_color colours[256];
    png_byte alphas[256];
    const int count = static_cast<int>(art.palette.size());
    for (int i = 0; i < count; ++i) {
      const uint32_t c = art.palette[i];
      colours[i] = {static_cast<png_byte>(c >> 16), static_cast<png_byte>(c >> 8),
                    static_cast<png_byte>(c)};
      alphas[i] = static_cast<png_byte>(c >> 24);
    }
    png_set_PLTE(png, info, colours, count);
    png_set_tRNS(png, info, alphas, 1, nullptr);  // only entry 0 is transparent
  }
  png_write_info(png, info);
  for (int y = 0; y < kSide; ++y) png_write_row(png, rows + static_cast<size_t>(y) * rowBytes);
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
}

std::string IndexedPng(const Art& art) {
  std::string out;
  WritePng(art, PNG_COLOR_TYPE_PALETTE, art.indices.data(), kSide, out);
  return out;
}

std::string RgbaPng(const Art& art) {
  std::vector<unsigned char> rgba(art.indices.size() * 4);
  for (size_t p = 0; p < art.indices.size(); ++p) {
    const uint32_t c = art.palette[art.indices[p]];
    rgba[4 * p] = static_cast<unsigned char>(c >> 16);
    rgba[4 * p + 1] = static_cast<unsigned char>(c >> 8);
    rgba[4 * p + 2] = static_cast<unsigned char>(c);
    rgba[4 * p + 3] = static_cast<unsigned char>(c >> 24);
  }
  std::string out;
  WritePng(art, PNG_COLOR_TYPE_RGB_ALPHA, rgba.data(), size_t{kSide} * 4, out);
  return out;
}

enum class Kind { Indexed, Rgba };

// The twelve files of one kind, made once.
const std::vector<std::string>& Files(Kind kind) {
  static const auto sets = [] {
    std::vector<std::vector<std::string>> made(2);
    for (int i = 0; i < kPictures; ++i) {
      const Art art = Draw(i);
      made[0].push_back(IndexedPng(art));
      made[1].push_back(RgbaPng(art));
    }
    return made;
  }();
  return sets[kind == Kind::Indexed ? 0 : 1];
}

void CountBytes(benchmark::State& state, const std::vector<std::string>& files) {
  size_t bytes = 0;
  for (const std::string& file : files) bytes += file.size();
  state.counters["png_MB"] = static_cast<double>(bytes) / 1e6;
}

// The baseline: libpng's reading and decoding of all twelve, as celltool's reader does it.
void BM_DecodeTwelve(benchmark::State& state, Kind kind) {
  const std::vector<std::string>& files = Files(kind);
  for (auto _ : state) {
    for (const std::string& file : files) {
      celltool::SourceImage image;
      std::string problem;
      if (!celltool::ReadPngImage(file, image, problem)) state.SkipWithError(problem.c_str());
      benchmark::DoNotOptimize(image.indices.data());
      benchmark::DoNotOptimize(image.pixels.data());
    }
  }
  CountBytes(state, files);
}
BENCHMARK_CAPTURE(BM_DecodeTwelve, indexed, Kind::Indexed)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DecodeTwelve, rgba, Kind::Rgba)->Unit(benchmark::kMillisecond);

// What celltool bitmap does for each file after reading it: decode, the editors' bitmap,
// the .bmp file's bytes.
void BM_ConvertTwelve(benchmark::State& state, Kind kind) {
  const std::vector<std::string>& files = Files(kind);
  const celltool::BitmapOptions options;
  for (auto _ : state) {
    for (const std::string& file : files) {
      celltool::SourceImage image;
      std::string problem;
      if (!celltool::ReadSourceImage(file, image, problem)) state.SkipWithError(problem.c_str());
      const celltool::BitmapConversion conversion = celltool::ToEditorBitmap(image, options);
      if (!conversion.converted) state.SkipWithError(conversion.problem.c_str());
      const celltool::EditorBitmap& b = conversion.bitmap;
      const std::string bmp = bitmap8::EncodeFile(b.width, b.height, b.palette, b.indices.data());
      benchmark::DoNotOptimize(bmp.data());
    }
  }
  CountBytes(state, files);
}
BENCHMARK_CAPTURE(BM_ConvertTwelve, indexed, Kind::Indexed)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ConvertTwelve, rgba, Kind::Rgba)->Unit(benchmark::kMillisecond);

// The parts after the decoding, for information: the editors' bitmaps from decoded pictures,
// and their .bmp files' bytes.
void BM_ToEditorBitmapTwelve(benchmark::State& state, Kind kind) {
  std::vector<celltool::SourceImage> images(kPictures);
  std::string problem;
  for (int i = 0; i < kPictures; ++i) celltool::ReadSourceImage(Files(kind)[i], images[i], problem);
  for (auto _ : state) {
    for (const celltool::SourceImage& image : images) {
      const celltool::BitmapConversion conversion = celltool::ToEditorBitmap(image, {});
      benchmark::DoNotOptimize(conversion.bitmap.indices.data());
    }
  }
}
BENCHMARK_CAPTURE(BM_ToEditorBitmapTwelve, indexed, Kind::Indexed)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ToEditorBitmapTwelve, rgba, Kind::Rgba)->Unit(benchmark::kMillisecond);

// The twelve palette pictures as editor bitmaps, made once.
const std::vector<celltool::EditorBitmap>& EditorBitmaps() {
  static const std::vector<celltool::EditorBitmap> bitmaps = [] {
    std::vector<celltool::EditorBitmap> made;
    for (const std::string& file : Files(Kind::Indexed)) {
      celltool::SourceImage image;
      std::string problem;
      celltool::ReadSourceImage(file, image, problem);
      made.push_back(celltool::ToEditorBitmap(image, {}).bitmap);
    }
    return made;
  }();
  return bitmaps;
}

void BM_EncodeBmpTwelve(benchmark::State& state) {
  const std::vector<celltool::EditorBitmap>& bitmaps = EditorBitmaps();
  for (auto _ : state) {
    for (const celltool::EditorBitmap& b : bitmaps) {
      const std::string bmp = bitmap8::EncodeFile(b.width, b.height, b.palette, b.indices.data());
      benchmark::DoNotOptimize(bmp.data());
    }
  }
}
BENCHMARK(BM_EncodeBmpTwelve)->Unit(benchmark::kMillisecond);

// The way back, for information: the twelve editor bitmaps as palette PNGs (what celltool
// bitmap writes for an OUT.png).
void BM_ToPngTwelve(benchmark::State& state) {
  const std::vector<celltool::EditorBitmap>& bitmaps = EditorBitmaps();
  for (auto _ : state) {
    for (const celltool::EditorBitmap& b : bitmaps) {
      const png::IndexedPalette palette{celltool::PaletteWithTransparency(b.palette)};
      const std::string out =
          png::EncodeIndexed(b.width, b.height, palette, b.indices.data(), png::Compression::Best);
      if (out.empty()) state.SkipWithError("not encoded");
      benchmark::DoNotOptimize(out.data());
    }
  }
}
BENCHMARK(BM_ToPngTwelve)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
