// celltool bitmap: what paint programs export (PNG, any BMP) as the one bitmap layout the
// editors read, and the editors' bitmaps back as palette PNGs that show what the editors show.
// One file, or a character's image1 .. image12 at once.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "celldata/bitmap8_writer.h"
#include "platform/png/png_encoder.h"
#include "tools/celltool/celltool.h"
#include "tools/celltool/editor_bitmap.h"
#include "tools/celltool/files.h"

namespace celltool {
namespace {

constexpr int kSlots = 12;

// Only ASCII letters change, so the bytes of UTF-8 names pass through untouched and the locale has
// no effect.
std::string Lower(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

bool EndsWith(const std::string& text, const std::string& end) {
  // The size test must come first: the subtraction would wrap for a text shorter than the ending,
  // and compare would throw.
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

enum class Written { Bmp, Png };

// The kind of file an output path asks for: .png, or .bmp (standard output too).
bool OutputKind(const std::string& path, Written& kind) {
  // Case does not matter: OUT.PNG is a PNG. For an unknown ending kind is still set to Bmp, so
  // callers must go by the return value.
  const std::string lower = Lower(path);
  if (EndsWith(lower, ".png")) {
    kind = Written::Png;
    return true;
  }
  kind = Written::Bmp;
  return EndsWith(lower, ".bmp") || IsStandardOutput(path);
}

std::string Encode(const EditorBitmap& bitmap, Written kind) {
  if (kind == Written::Bmp)
    return bitmap8::EncodeFile(bitmap.width, bitmap.height, bitmap.palette, bitmap.indices.data());
  // Only the PNG gets the palette with transparency; the BMP branch writes the palette as it is.
  const png::IndexedPalette palette{PaletteWithTransparency(bitmap.palette)};
  return png::EncodeIndexed(bitmap.width, bitmap.height, palette, bitmap.indices.data(),
                            png::Compression::Best);
}

// One file converted in memory: its output's bytes, or why not.
struct Converted {
  std::string bytes;
  // Empty means success. The other fields count only then, so callers test this first.
  std::string problem;
  int width = 0, height = 0;
  uint64_t blackPixels = 0;
  int colours = 0;
};

Converted Convert(const std::string& path, Written kind, const BitmapOptions& options) {
  Converted result;
  // The decoded image lives only for this call, so a set being converted holds just the encoded
  // files in memory.
  SourceImage image;
  if (!ReadSourceFile(path, image, result.problem)) return result;
  const BitmapConversion conversion = ToEditorBitmap(image, options);
  if (!conversion.converted) {
    result.problem = conversion.problem;
    return result;
  }
  result.bytes = Encode(conversion.bitmap, kind);
  // The encoders' empty result is the sign of failure, turned here into a reason the callers can
  // print.
  if (result.bytes.empty()) result.problem = "too large to write as a bitmap";
  result.width = conversion.bitmap.width;
  result.height = conversion.bitmap.height;
  result.blackPixels = conversion.blackPixels;
  result.colours = conversion.colours;
  return result;
}

// The warning of pure black that shows transparent; true when there is some.
bool WarnOfBlack(const std::string& path, const Converted& converted,
                 const BitmapOptions& options) {
  if (converted.blackPixels == 0 || options.liftBlack) return false;
  const bool one = converted.blackPixels == 1;
  std::fprintf(stderr, "celltool: %s: %llu visible %s pure black and will show transparent\n",
               path.c_str(), static_cast<unsigned long long>(converted.blackPixels),
               one ? "pixel is" : "pixels are");
  return true;
}

bool ParseOptions(const Args& args, BitmapOptions& options) {
  options.liftBlack = args.Has("--lift-black");
  // Without the option the default in BitmapOptions stands. False means only a bad number, such as
  // 256 or "1x".
  if (!args.Has("--transparent-index")) return true;
  int index = 0;
  if (!ParseInt(args.Get("--transparent-index"), 0, 255, index)) return false;
  options.transparentIndex = index;
  return true;
}

int ConvertOne(const Args& args, const BitmapOptions& options) {
  const std::string& in = args.positional[0];
  const std::string out = args.Get("-o");
  Written kind;
  // The output name is checked before the input is read, so a wrong ending costs no conversion.
  if (!OutputKind(out, kind)) return Fail("-o must name a .bmp or .png file, or - for a .bmp");
  const Converted converted = Convert(in, kind, options);
  if (!converted.problem.empty()) return FailFile(in, converted.problem);
  const int written = WriteOutputOrFail(out, converted.bytes);
  if (written != kExitOk) return written;
  // The file has been written even when kExitFound is returned; that code reports the black
  // pixels, not a failure.
  return WarnOfBlack(in, converted, options) ? kExitFound : kExitOk;
}

// A character's bitmap slot in a folder: image<slot> with .png or .bmp in any case. A PNG
// is preferred, as the picture a .bmp beside it is made from.
struct SlotFile {
  int slot = 0;
  // A slot returned by FindSlots has either a path or a problem, not both.
  std::string path;     // "" when the folder has none
  std::string problem;  // two files that differ only in case
};

std::vector<SlotFile> FindSlots(const std::string& folder, std::string& reason) {
  std::vector<SlotFile> slots;
  std::error_code error;
  std::filesystem::directory_iterator entries(PathOf(folder), error);
  if (error) {
    reason = PathExists(folder) ? "not a folder that can be read" : "no such folder";
    return slots;
  }
  std::vector<std::string> names;
  for (const auto& entry : entries) {
    // u8string gives UTF-8 whatever the platform's own path encoding is.
    const std::u8string name = entry.path().filename().u8string();
    names.emplace_back(name.begin(), name.end());
  }
  // Going by slot number rather than by directory order, which is unspecified, keeps jobs and
  // messages in the order 1 to 12.
  for (int slot = 1; slot <= kSlots; ++slot) {
    SlotFile file;
    file.slot = slot;
    // The first extension with a match ends the search. Two clashing PNGs end it too, so the clash
    // is reported even when a .bmp for that slot exists.
    for (const char* extension : {".png", ".bmp"}) {
      const std::string wanted = "image" + std::to_string(slot) + extension;
      std::vector<std::string> found;
      for (const std::string& name : names) {
        if (name == wanted) found = {name};  // the name the editors open wins
        // An exact name replaces earlier finds and blocks later ones. IMAGE3.PNG and Image3.png
        // alone are a clash, but with image3.png present only that one is kept. Whole names are
        // compared, so image1 does not match image10.png.
        if (Lower(name) == wanted && (found.empty() || found[0] != wanted)) found.push_back(name);
      }
      if (found.size() > 1) {
        file.problem = found[0] + " and " + found[1] + " differ only in case";
        break;
      }
      if (!found.empty()) {
        file.path = AsFolder(folder) + found[0];
        break;
      }
    }
    // Slots with no file are left out, so a character may have gaps in its numbering.
    if (!file.path.empty() || !file.problem.empty()) slots.push_back(std::move(file));
  }
  return slots;
}

int ConvertSet(const Args& args, const BitmapOptions& options) {
  const std::string folder = args.Get("--set");
  const std::string outFolder = args.Get("-o");
  if (IsStandardOutput(outFolder)) return Fail("--set writes a folder: -o OUTDIR");
  std::string reason;
  const std::vector<SlotFile> slots = FindSlots(folder, reason);
  if (!reason.empty()) return FailFile(folder, reason);
  if (slots.empty()) return FailFile(folder, "no image1 .. image12 (.png or .bmp) in it");
  struct Job {
    SlotFile file;
    std::string out;
    Converted converted;
  };
  // The whole set is converted in memory before anything is written, so that a failure can still
  // leave the output folder untouched.
  std::vector<Job> jobs;
  int failed = 0;
  for (const SlotFile& slot : slots) {
    // The output name is built from the slot number, not the input name: Image3.PNG becomes
    // image3.bmp.
    Job job{slot, AsFolder(outFolder) + "image" + std::to_string(slot.slot) + ".bmp", {}};
    if (slot.problem.empty())
      job.converted = Convert(slot.path, Written::Bmp, options);
    else
      job.converted.problem = slot.problem;
    if (!job.converted.problem.empty()) {
      // A slot with clashing names has no path, so the message names the folder. The loop goes on,
      // so one run reports all the bitmaps that fail.
      FailFile(slot.path.empty() ? folder : slot.path, job.converted.problem);
      ++failed;
    }
    jobs.push_back(std::move(job));
  }
  if (failed > 0 && !args.Has("--keep-going"))
    return FailFile(folder, std::to_string(failed) + " of " + std::to_string(jobs.size()) +
                                " bitmaps do not convert; nothing written (--keep-going writes "
                                "the others)");
  std::error_code error;
  // Made only after the check above, so a refused set leaves no empty folder behind.
  std::filesystem::create_directories(PathOf(outFolder), error);
  bool black = false;
  for (const Job& job : jobs) {
    if (!job.converted.problem.empty()) continue;
    if (WriteOutputOrFail(job.out, job.converted.bytes) != kExitOk) {
      // A failed write does not stop the remaining ones, with or without --keep-going, but it does
      // decide the exit code.
      ++failed;
      continue;
    }
    const Converted& c = job.converted;
    std::printf("%s -> %s: %d x %d, %d colours\n", job.file.path.c_str(), job.out.c_str(), c.width,
                c.height, c.colours);
    // |= calls WarnOfBlack for each bitmap; a short-circuiting || with black first would silence
    // the warnings after the first.
    black |= WarnOfBlack(job.file.path, job.converted, options);
  }
  // Failure outranks black pixels, so with --keep-going a partly converted set still returns
  // kExitFailed.
  if (failed > 0) return kExitFailed;
  return black ? kExitFound : kExitOk;
}

}  // namespace

// Arguments are fully checked here, before any file is touched; ConvertOne relies on it when it
// takes positional[0].
int Bitmap(const Args& args) {
  BitmapOptions options;
  if (!ParseOptions(args, options)) return Fail("--transparent-index must be 0..255");
  if (!args.Has("-o")) return Fail("bitmap needs -o OUT.bmp (or -o OUTDIR with --set)");
  if (args.Has("--set")) {
    if (!args.positional.empty()) return Fail("--set DIR takes no IN file");
    return ConvertSet(args, options);
  }
  if (args.positional.empty()) return Fail("bitmap needs IN (or --set DIR)");
  if (args.Has("--keep-going")) return Fail("--keep-going is for --set");
  return ConvertOne(args, options);
}

}  // namespace celltool
