#include "tools/celltool/bitmap_problem.h"

#include <cstdint>
#include <string>
#include <string_view>

#include "celldata/bitmap8.h"
#include "celldata/input_file.h"
#include "tools/celltool/editor_bitmap.h"
#include "tools/celltool/files.h"
#include "tools/celltool/source_image.h"

namespace celltool {
namespace {

std::string Number(int64_t value) { return std::to_string(value); }

// The header fields in the order the loader tests them.
std::string InfoProblem(const bitmap8::InfoHeader& info) {
  if (!bitmap8::HasInfoSize(info))
    return "its info header is " + Number(info.size) + " bytes; the editors need 40";
  if (!bitmap8::IsEightBit(info))
    return Number(info.bitsPerPixel) + " bits a pixel; the editors need 8";
  if (!bitmap8::IsUncompressed(info)) {
    // 1 and 2 are the two run-length codings of the format.
    if (info.compression == 1 || info.compression == 2)
      return "RLE-compressed; the editors need it uncompressed";
    return "compressed (method " + Number(info.compression) + "); the editors need it uncompressed";
  }
  if (!bitmap8::ColourCountFits(info))
    return "its palette claims " + Number(info.coloursUsed) +
           " colours; 8 bits a pixel address 256 at most";
  return "";
}

std::string SizeProblem(const bitmap8::InfoHeader& info, bitmap8::RowLayout* layout) {
  switch (bitmap8::CheckSize(info, layout)) {
    case bitmap8::SizeCheck::Fits:
      return "";
    case bitmap8::SizeCheck::NoWidth:
      return "its width is " + Number(info.width) + "; it needs at least 1 pixel";
    case bitmap8::SizeCheck::NoHeight:
      return "its height is 0";
    case bitmap8::SizeCheck::TooLarge:
      break;
  }
  return "its size " + Number(info.width) + " x " + Number(info.height) + " is too large";
}

// A path as a shell takes it, quoted when it holds anything but the plain characters.
std::string ShellWord(const std::string& path) {
  for (const char c : path) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       std::string_view("_-./:\\+,=@").find(c) != std::string_view::npos;
    if (!plain) return "\"" + path + "\"";
  }
  return path;
}

// celltool bitmap from source to the bitmap at target, when it converts source as it is.
std::string FixCommand(const std::string& source, const std::string& target) {
  std::string reason;
  SourceImage image;
  if (!ReadSourceFile(source, image, reason)) return "";
  if (!ToEditorBitmap(image, BitmapOptions{}).converted) return "";
  return "celltool bitmap " + ShellWord(source) + " -o " + ShellWord(target);
}

}  // namespace

std::string BitmapProblem(const std::string& path) {
  ::InputFile file(path);  // the data module's reader, not celltool's
  if (!file.IsOpen()) return UnopenableReason(path);
  const bitmap8::FileHeader header = bitmap8::ReadFileHeader(file);
  if (!header.isBitmap) return "not a BMP file";
  if (!header.read) return "the file ends inside its headers";
  bitmap8::InfoHeader info{};
  if (!bitmap8::ReadInfoHeader(file, &info)) return "the file ends inside its headers";
  std::string problem = InfoProblem(info);
  if (!problem.empty()) return problem;
  bitmap8::RowLayout layout;
  problem = SizeProblem(info, &layout);
  if (!problem.empty()) return problem;
  // The palette follows the info header and the rows follow the palette, as the loader
  // reads them; the lengths are compared with what the file holds, nothing is allocated.
  const uint64_t paletteBytes = uint64_t{info.coloursUsed} * 4;
  const uint64_t left = file.BytesLeft();
  if (left < paletteBytes) return "the file ends inside the palette";
  if (left - paletteBytes < layout.bytes) return "the file ends inside the pixel rows";
  return "";
}

std::string UnusableReason(const std::string& folder, const BitmapStatus& status) {
  const std::string path = folder + status.file;
  const std::string problem = BitmapProblem(path);
  const std::string fix = FixCommand(path, path);
  return (problem.empty() ? "refused by the editors' loader" : problem) +
         (fix.empty() ? "" : ": " + fix);
}

std::string MissingReason(const std::string& folder, const BitmapStatus& status) {
  const std::string stem = status.file.substr(0, status.file.rfind('.'));
  for (const char* png : {".png", ".PNG"}) {
    const std::string source = folder + stem + png;
    if (!PathExists(source)) continue;
    const std::string fix = FixCommand(source, folder + status.file);
    if (!fix.empty()) return "missing; " + stem + png + " is there: " + fix;
  }
  return "missing";
}

}  // namespace celltool
