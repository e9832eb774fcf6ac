// The files of the README's RectEditor picture, drawn by this code:
//   recteditor_demo FOLDER
// writes FOLDER/demo.mxb and FOLDER/image1.bmp (a few coloured shapes on the background
// index 255) with RECT# 1 cut around one of them. The picture is then taken with
//   QT_QPA_PLATFORM=offscreen build/recteditor/RectEditor --ui-script - --ui-host qt
// and this script (F the folder):
//   file F/demo.mxb
//   click 1000
//   type 1014 1
//   mouse down 292 62
//   mouse move 360 120
//   mouse move 428 198
//   snapwindow docs/images/recteditor-main.png
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>

#include "tests/recteditor/bmp_image.h"
#include "tests/support/file_images.h"

namespace {

enum Index : uint8_t { kSun = 1, kLeaf, kSea, kStem, kStone, kBackground = 255 };

uint8_t Shape(int x, int y) {
  const auto within = [](double dx, double dy, double r) { return dx * dx + dy * dy <= r * r; };
  if (within(x - 150, y - 130, 70)) return kSun;
  if (x >= 300 && x < 420 && y >= 70 && y < 190) return kLeaf;
  // A triangle standing on its base.
  if (y >= 215 && y < 375 && std::abs(x - 440) <= (y - 215) * 0.5) return kSea;
  if (x >= 120 && x < 180 && y >= 260 && y < 420) return kStem;
  if (within((x - 290) * 0.7, y - 335, 35)) return kStone;
  return kBackground;
}

bool Save(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: recteditor_demo FOLDER\n");
    return 2;
  }
  const std::string folder = argv[1];
  BmpImage image = Picture(720, 480, Shape);
  image.palette = std::vector<uint32_t>(256, 0xFFFFFF);
  image.palette[kSun] = 0xF2B632;
  image.palette[kLeaf] = 0x3FA34D;
  image.palette[kSea] = 0x2E86C1;
  image.palette[kStem] = 0x8E5B3A;
  image.palette[kStone] = 0xA0A4A8;
  CellFileImage file;
  file.BlankScales().Rect(1, 0, 75, 55, 225, 205, 75, 140);
  const bool ok =
      Save(folder + "/image1.bmp", image.Bytes()) && Save(folder + "/demo.mxb", file.bytes());
  return ok ? 0 : 1;
}
