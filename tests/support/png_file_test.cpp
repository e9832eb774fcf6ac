// The PNG encoder's files read back by the tests' reader of this system (libpng or zlib),
// and damaged files that the reader must refuse.
#include "tests/support/png_file.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/png/png_encoder.h"
#include "tests/support/temp_dir.h"

namespace {

// Pixels that compress badly (a stream of several IDAT chunks when large), opaque or clear.
std::vector<uint32_t> Noise(int width, int height, bool someClear) {
  std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
  // A fixed seed gives the same pixels on every run, so a failure can be repeated.
  uint32_t state = 12345;
  for (uint32_t& p : pixels) {
    state = state * 1664525u + 1013904223u;
    // The upper 24 bits of the state become the colour, under an opaque alpha.
    p = (state >> 8) | 0xFF000000u;
    // True for about one pixel in four. Bits 4 and 5 are shifted out of the colour above, and the
    // colour stays under the zero alpha, so a reader that ignored alpha would show it instead of
    // black.
    if (someClear && (state & 0x30) == 0) p &= 0x00FFFFFFu;
  }
  return pixels;
}

std::string Encode(int width, int height, const std::vector<uint32_t>& pixels,
                   const png::EncodeOptions& options) {
  return png::Encode(width, height, options, [&](int y, uint32_t* row) {
    for (int x = 0; x < width; ++x) row[x] = pixels[static_cast<size_t>(y) * width + x];
  });
}

std::string Big32(uint32_t value) {
  return {static_cast<char>(value >> 24), static_cast<char>(value >> 16),
          static_cast<char>(value >> 8), static_cast<char>(value)};
}

// Puts the right CRC back on the chunk whose type starts at `type`, after a change to it.
void Reseal(std::string& file, size_t type) {
  // The length is the four big-endian bytes before the type. The casts to uint8_t stop a byte of
  // 0x80 or more from being sign-extended into the higher ones.
  const uint32_t length = static_cast<uint32_t>(static_cast<uint8_t>(file[type - 4])) << 24 |
                          static_cast<uint32_t>(static_cast<uint8_t>(file[type - 3])) << 16 |
                          static_cast<uint32_t>(static_cast<uint8_t>(file[type - 2])) << 8 |
                          static_cast<uint8_t>(file[type - 1]);
  // A chunk's CRC covers its type and data but not its length: for the 13 bytes of IHDR that is 17
  // bytes, and the CRC itself starts at type + 17.
  const uint32_t crc = png::Crc32(0, file.data() + type, 4 + size_t{length});
  file.replace(type + 4 + length, 4, Big32(crc));
}

TEST(PngFile, EncodedPicturesReadBackPixelForPixel) {
  struct Case {
    const char* name;
    int width, height;
    bool alpha;
    png::Compression compression;
    std::optional<std::pair<int, int>> offset;
  };
  using enum png::Compression;
  const std::vector<Case> cases = {
      {"RgbBest", 40, 30, false, Best, std::nullopt},
      {"RgbaFast", 33, 7, true, Fast, std::nullopt},
      {"WithOffset", 5, 9, true, Best, std::pair{-7, 12}},
      {"SeveralIdatChunks", 700, 500, true, Fast, std::nullopt},
      {"OnePixel", 1, 1, false, Best, std::nullopt},
  };
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    png::EncodeOptions options;
    options.alpha = c.alpha;
    options.compression = c.compression;
    options.offset = c.offset;
    const std::vector<uint32_t> pixels = Noise(c.width, c.height, options.alpha);
    const std::string file = Encode(c.width, c.height, pixels, options);
    ASSERT_FALSE(file.empty());
    dir.Write("p.png", file);
    const PngPicture png = ReadPng(dir.File("p.png"));
    ASSERT_TRUE(png.ok);
    EXPECT_EQ(png.format, c.alpha ? kPngFormatRgba : kPngFormatRgb);
    ASSERT_EQ(png.width, c.width);
    ASSERT_EQ(png.height, c.height);
    int wrong = 0;
    for (int y = 0; y < c.height; ++y) {
      for (int x = 0; x < c.width; ++x) {
        const uint32_t p = pixels[static_cast<size_t>(y) * c.width + x];
        // Composited onto black, a clear pixel reads as 0 whatever colour it carries; an opaque
        // one keeps its colour.
        const uint32_t shown = options.alpha && (p >> 24) == 0 ? 0 : p & 0xFFFFFFu;
        // Counted rather than expected one by one, so a wrong picture gives one failure and not up
        // to 350,000.
        wrong += png.At(x, y) != shown;
      }
    }
    EXPECT_EQ(wrong, 0);
    const size_t offs = file.find("oFFs");
    if (options.offset) {
      ASSERT_NE(offs, std::string::npos);
      // The chunk's data is x and y as big-endian two's complement, then a unit byte, 0 for
      // pixels: -7 is stored as FF FF FF F9.
      EXPECT_EQ(file.substr(offs + 4, 9), Big32(static_cast<uint32_t>(options.offset->first)) +
                                              Big32(static_cast<uint32_t>(options.offset->second)) +
                                              '\0');
    } else {
      EXPECT_EQ(offs, std::string::npos);
    }
    // Reached by the 700 x 500 case alone. Its noise colours take 350,000 * 3 = 1,050,000 bytes,
    // just over 1 MiB (1,048,576), so one chunk cannot hold them.
    if (c.width * c.height > 300000) {
      EXPECT_NE(file.find("IDAT", file.find("IDAT") + 1), std::string::npos) << "chunks of 1 MiB";
    }
  }
}

TEST(PngFile, EncoderRefusesPicturesItCannotDescribe) {
  // Fails the test if called: the size must be refused before the first row is requested.
  const auto never = [](int, uint32_t*) { FAIL() << "no rows asked for"; };
  for (const auto& [width, height] : std::vector<std::pair<int, int>>{
           {0, 5}, {5, 0}, {-1, 5}, {(1 << 24) + 1, 1}, {1, (1 << 24) + 1}}) {
    SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
    EXPECT_EQ(png::Encode(width, height, {}, never), "");
  }
}

TEST(PngFile, DamagedFilesAreRefused) {
  const std::vector<uint32_t> pixels = Noise(6, 4, false);
  png::EncodeOptions rgb;
  rgb.alpha = false;
  const std::string good = Encode(6, 4, pixels, rgb);
  // Both are offsets of the type: the chunk's length lies four bytes before it, its data four
  // bytes after.
  const size_t ihdr = good.find("IHDR"), idat = good.find("IDAT");
  struct Case {
    const char* name;
    std::string file;
  };
  std::vector<Case> cases;
  const auto changed = [&](const char* name, auto change) {
    std::string file = good;
    change(file);
    cases.push_back({name, file});
  };
  changed("NoSignature", [](std::string& f) { f[1] = 'Q'; });
  // The third data byte, just past zlib's two-byte header. The CRC is left as it was, so it no
  // longer matches.
  changed("PixelsChangedUnderTheirCrc", [&](std::string& f) { f[idat + 6] ^= 0x01; });
  // Type (4) plus header data (13) puts the first CRC byte at 17.
  changed("HeaderCrc", [&](std::string& f) { f[ihdr + 17] ^= 0x40; });
  changed("TooWide", [&](std::string& f) {
    // The width is the first header field. With the CRC made right again, the value itself has to
    // be what the reader refuses.
    f.replace(ihdr + 4, 4, Big32(0x7FFFFFFFu));
    Reseal(f, ihdr);
  });
  changed("TallerThanItsPixels", [&](std::string& f) {
    // The header now promises 40 rows while the stream still holds 4.
    f.replace(ihdr + 8, 4, Big32(40));
    Reseal(f, ihdr);
  });
  changed("SixteenBits", [&](std::string& f) {
    // The bit depth follows the two four-byte sides. A row of 6 RGB pixels would now need 36 bytes
    // after its filter byte, where the stream has 18.
    f[ihdr + 12] = 16;
    Reseal(f, ihdr);
  });
  // Not resealed: the claimed 1 MiB runs past the end of the string, where there is no CRC to
  // replace.
  changed("ChunkRunsPastTheEnd",
          [&](std::string& f) { f.replace(idat - 4, 4, Big32(0x00100000u)); });
  // Cuts inside the signature, inside the header's data, inside the IDAT type, and past the 12
  // bytes of IEND into the chunk before it.
  for (const size_t cut : {size_t{4}, size_t{20}, idat + 2, good.size() - 20}) {
    cases.push_back({"CutShort", good.substr(0, cut)});
  }
  TempDir dir;
  dir.Write("good.png", good);
  // Shows that the undamaged file is readable, so the refusals below come from the damage.
  ASSERT_TRUE(ReadPng(dir.File("good.png")).ok);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dir.Write("bad.png", c.file);
    EXPECT_FALSE(ReadPng(dir.File("bad.png")).ok);
  }
  EXPECT_FALSE(ReadPng(dir.File("missing.png")).ok);
}

}  // namespace
