#include "tools/celltool/editor_bitmap.h"

#include <array>
#include <bitset>
#include <cstring>
#include <memory>

namespace celltool {
namespace {

constexpr uint32_t kRgb = 0x00FFFFFF;
constexpr uint32_t kLiftedBlack = 0x000001;  // looks black, and the editors keep it opaque

bool Opaque(uint32_t argb) { return (argb >> 24) >= 128; }
bool PureBlack(uint32_t argb) { return (argb & kRgb) == 0; }

std::string TooManyColours(uint64_t count) {
  return std::to_string(count) +
         " visible colours; an editor bitmap holds 255 and index 255 is transparent";
}

// The entries' pixel counts after the move to 255, and the rules' outcome: where each
// entry of the picture goes, and which output entries are seen.
struct IndexPlan {
  std::array<uint8_t, 256> to{};
  std::array<bool, 256> visible{};
  std::array<uint64_t, 256> pixels{};  // pixels of each output entry
  bool backgroundKept = false;         // entry 255 was transparent already: its colour stays
};

// The output entry for each picture entry: transparent ones to 255 (or, in the editors'
// layout, pure-black ones in place), a visible colour at 255 to the lowest index left unused.
bool PlanIndices(const SourceImage& image, const BitmapOptions& options,
                 const std::array<uint64_t, 256>& counts, IndexPlan& plan, std::string& problem) {
  const size_t entries = image.palette.size();
  // Indices past a short colour table are black, as the editors' loader reads them.
  auto colour = [&](size_t i) { return i < entries ? image.palette[i] : 0xFF000000u; };
  auto transparent = [&](size_t i) {
    if (!Opaque(colour(i)) || options.transparentIndex == static_cast<int>(i)) return true;
    // The editors' own bitmap: 255 is their background, unless another index is named.
    return i == kTransparentIndex && image.backgroundAt255 && !options.transparentIndex;
  };
  const bool editorsLayout = transparent(kTransparentIndex);
  plan.backgroundKept = editorsLayout;
  for (size_t i = 0; i < 256; ++i) {
    const bool stays = transparent(i) && editorsLayout && PureBlack(colour(i));
    plan.to[i] = transparent(i) && !stays ? kTransparentIndex : static_cast<uint8_t>(i);
    plan.visible[plan.to[i]] |= !transparent(i) && counts[i] > 0;
    plan.pixels[plan.to[i]] += counts[i];
  }
  if (!plan.visible[kTransparentIndex]) return true;
  // A colour seen at 255: the lowest index without pixels takes it.
  uint64_t seen = 0;
  int free = -1;
  for (int i = kTransparentIndex - 1; i >= 0; --i) {
    if (plan.pixels[i] == 0) free = i;
    seen += plan.visible[i];
  }
  if (free < 0) {
    problem = TooManyColours(seen + 1);
    return false;
  }
  // Only the visible entry at 255 moves; transparent ones sent there stay there.
  plan.to[kTransparentIndex] = static_cast<uint8_t>(free);
  plan.visible[free] = true;
  plan.pixels[free] = counts[kTransparentIndex];
  plan.pixels[kTransparentIndex] -= counts[kTransparentIndex];
  plan.visible[kTransparentIndex] = false;
  return true;
}

// Visible pure-black entries become a black the editors keep opaque.
void LiftBlack(EditorBitmap& bitmap, const std::array<bool, 256>& visible) {
  for (size_t i = 0; i < kTransparentIndex; ++i)
    if (visible[i] && bitmap.palette[i] == 0) bitmap.palette[i] = kLiftedBlack;
}

// Pixels of each index. Drawn art is mostly runs of one index: eight pixels at a time that
// continue the run only lengthen it; the others are counted in four tables that take turns,
// so that neighbouring pixels of one index do not wait on each other's count.
std::array<uint64_t, 256> CountIndices(const std::vector<uint8_t>& indices) {
  constexpr uint64_t kEach = 0x0101010101010101u;
  std::array<std::array<uint64_t, 256>, 4> part{};
  const uint8_t* in = indices.data();
  const size_t size = indices.size();
  uint8_t run = size > 0 ? in[0] : 0;
  uint64_t runLength = 0;
  size_t p = 0;
  for (; p + 8 <= size; p += 8) {
    uint64_t word;
    std::memcpy(&word, in + p, 8);
    if (word == run * kEach) {
      runLength += 8;
      continue;
    }
    part[0][run] += runLength;
    for (size_t i = 0; i < 8; i += 4) {
      ++part[0][in[p + i]];
      ++part[1][in[p + i + 1]];
      ++part[2][in[p + i + 2]];
      ++part[3][in[p + i + 3]];
    }
    run = in[p + 7];
    runLength = 0;
  }
  part[0][run] += runLength;
  for (; p < size; ++p) ++part[0][in[p]];
  std::array<uint64_t, 256> counts{};
  for (size_t i = 0; i < 256; ++i) counts[i] = part[0][i] + part[1][i] + part[2][i] + part[3][i];
  return counts;
}

// out[p] = table[in[p]]. Most tables move only a few entries (the transparent ones to 255):
// those are compared for in a loop the compiler makes vector code of; other tables are
// looked up pixel by pixel, through a local copy that the stores cannot touch.
void Remap(const uint8_t* in, size_t size, const std::array<uint8_t, 256>& table, uint8_t* out) {
  constexpr int kFew = 4;
  std::array<uint8_t, kFew> from{}, to{};
  int moved = 0;
  for (int i = 0; i < 256 && moved <= kFew; ++i) {
    if (table[i] == i) continue;
    if (moved < kFew) {
      from[moved] = static_cast<uint8_t>(i);
      to[moved] = table[i];
    }
    ++moved;
  }
  if (moved == 0) {
    if (size > 0) std::memcpy(out, in, size);
    return;
  }
  if (moved <= kFew) {
    for (int j = moved; j < kFew; ++j) from[j] = from[0], to[j] = to[0];  // repeats change nothing
    const uint8_t f0 = from[0], f1 = from[1], f2 = from[2], f3 = from[3];
    const uint8_t t0 = to[0], t1 = to[1], t2 = to[2], t3 = to[3];
    for (size_t p = 0; p < size; ++p) {
      const uint8_t v = in[p];
      uint8_t o = v == f0 ? t0 : v;
      o = v == f1 ? t1 : o;
      o = v == f2 ? t2 : o;
      out[p] = v == f3 ? t3 : o;
    }
    return;
  }
  const std::array<uint8_t, 256> local = table;
  for (size_t p = 0; p < size; ++p) out[p] = local[in[p]];
}

BitmapConversion FromIndexed(const SourceImage& image, const BitmapOptions& options) {
  BitmapConversion result;
  const std::array<uint64_t, 256> counts = CountIndices(image.indices);
  IndexPlan plan;
  if (!PlanIndices(image, options, counts, plan, result.problem)) return result;
  EditorBitmap& out = result.bitmap;
  for (size_t i = 0; i < kTransparentIndex; ++i)
    out.palette[i] = i < image.palette.size() ? image.palette[i] & kRgb : 0;
  const uint32_t at255 =
      image.palette.size() > kTransparentIndex ? image.palette[kTransparentIndex] & kRgb : 0;
  if (plan.to[kTransparentIndex] != kTransparentIndex)
    out.palette[plan.to[kTransparentIndex]] = at255;
  // The editors show 255 transparent whatever it holds; a file already in their layout keeps
  // its colour there, so that converting it again changes nothing.
  out.palette[kTransparentIndex] = plan.backgroundKept ? at255 : 0;
  out.indices.resize(image.indices.size());
  Remap(image.indices.data(), image.indices.size(), plan.to, out.indices.data());
  for (size_t i = 0; i < kTransparentIndex; ++i) {
    if (!plan.visible[i]) continue;
    ++result.colours;
    if (PureBlack(out.palette[i])) result.blackPixels += plan.pixels[i];
  }
  if (options.liftBlack) LiftBlack(out, plan.visible);
  return result;
}

// Colours to indices in the order they first appear: a small open-addressed table, as a
// picture that fits holds 255 colours at most.
class ColourIndex {
 public:
  // The colour's index, a new one for a colour not seen; -1 when 255 are taken.
  int Find(uint32_t rgb) {
    size_t slot = (rgb * 2654435761u) >> (32 - kBits);
    while (true) {
      if (keys_[slot] == (rgb | kUsed)) return values_[slot];
      if (keys_[slot] == 0) break;
      slot = (slot + 1) & (kSlots - 1);
    }
    if (count_ == kTransparentIndex) return -1;
    keys_[slot] = rgb | kUsed;
    values_[slot] = static_cast<uint8_t>(count_);
    colours_[count_] = rgb;
    return count_++;
  }
  int count() const { return count_; }
  uint32_t colour(int index) const { return colours_[index]; }

 private:
  static constexpr int kBits = 10;
  static constexpr size_t kSlots = size_t{1} << kBits;
  static constexpr uint32_t kUsed = 0x01000000;
  std::array<uint32_t, kSlots> keys_{};
  std::array<uint8_t, kSlots> values_{};
  std::array<uint32_t, 256> colours_{};
  int count_ = 0;
};

// The visible colours of a picture that has too many, for its message.
uint64_t CountColours(const SourceImage& image) {
  const auto seen = std::make_unique<std::bitset<1u << 24>>();
  uint64_t count = 0;
  for (const uint32_t p : image.pixels) {
    if (!Opaque(p) || seen->test(p & kRgb)) continue;
    seen->set(p & kRgb);
    ++count;
  }
  return count;
}

BitmapConversion FromColours(const SourceImage& image, const BitmapOptions& options) {
  BitmapConversion result;
  if (image.pixels.empty()) return result;
  EditorBitmap& out = result.bitmap;
  out.indices.resize(image.pixels.size());
  ColourIndex index;
  // Runs of one colour are common in drawn art: the last answer is kept.
  uint32_t last = image.pixels[0] ^ 1;
  uint8_t lastIndex = 0;
  for (size_t p = 0; p < image.pixels.size(); ++p) {
    const uint32_t pixel = image.pixels[p];
    if (pixel != last) {
      last = pixel;
      if (!Opaque(pixel)) {
        lastIndex = kTransparentIndex;
      } else {
        const int found = index.Find(pixel & kRgb);
        if (found < 0) {
          result.problem = TooManyColours(CountColours(image));
          return result;
        }
        lastIndex = static_cast<uint8_t>(found);
      }
    }
    out.indices[p] = lastIndex;
    if (lastIndex != kTransparentIndex && PureBlack(pixel)) ++result.blackPixels;
  }
  std::array<bool, 256> visible{};
  for (int i = 0; i < index.count(); ++i) {
    out.palette[i] = index.colour(i);
    visible[i] = true;
  }
  result.colours = index.count();
  if (options.liftBlack) LiftBlack(out, visible);
  return result;
}

}  // namespace

BitmapConversion ToEditorBitmap(const SourceImage& image, const BitmapOptions& options) {
  if (!image.indexed && options.transparentIndex) {
    BitmapConversion refused;
    refused.problem = "--transparent-index is for palette pictures; this one has colours";
    return refused;
  }
  BitmapConversion result =
      image.indexed ? FromIndexed(image, options) : FromColours(image, options);
  if (!result.problem.empty()) return result;
  result.bitmap.width = image.width;
  result.bitmap.height = image.height;
  result.converted = true;
  return result;
}

std::vector<uint32_t> PaletteWithTransparency(const bitmap8::Palette& palette) {
  std::vector<uint32_t> entries(palette.size());
  for (size_t i = 0; i < palette.size(); ++i) {
    const bool transparent = i == kTransparentIndex || PureBlack(palette[i]);
    entries[i] = (palette[i] & kRgb) | (transparent ? 0u : 0xFF000000u);
  }
  return entries;
}

}  // namespace celltool
