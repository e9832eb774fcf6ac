// The rasterizer's fast row loops against a plain pixel-by-pixel reference, over random
// triangles' rows of every kind: sampling, vertex colour, blending, depth, lengths with and
// without a tail of fewer than four pixels.
#include "platform/gfx3d/spans.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "platform/gfx3d/pixel_rules.h"

namespace {

using gfx3d::SpanRow;
using gfx3d::TexturedSpans;

// Byte i counted from the lowest: 0 is blue, 1 green, 2 red and 3 alpha, so Channel(0xFF804020, 1)
// is 0x40.
uint32_t Channel(uint32_t c, int i) { return (c >> (8 * i)) & 255; }

// Samples at s, t, which are texel coordinates with 32 fraction bits: 3.5 texels is 0x380000000.
// Returns either the texel holding the point or the weighted mix of four neighbours, alpha
// included.
uint32_t ReferenceSample(const TexturedSpans& span, int64_t s, int64_t t) {
  const int64_t width = span.maskX + 1;
  auto texel = [&](int64_t x, int64_t y) {
    // The masks wrap coordinates on both sides, which works only because the sizes are powers of
    // two: with maskX = 7, x = 8 reads column 0 and x = -1 reads column 7.
    return span.texels[(y & span.maskY) * width + (x & span.maskX)];
  };
  // The shift rounds down, not towards zero, so half a texel left of the origin is texel -1 and
  // wraps to the last column.
  const int64_t x = s >> 32, y = t >> 32;
  if (!span.bilinear) return texel(x, y);
  const gfx3d::CornerWeights w =
      gfx3d::BilinearWeights(gfx3d::BilinearFraction(s), gfx3d::BilinearFraction(t));
  // The corners must stand in the same order as the weights below: w10 belongs to the right
  // neighbour, w01 to the one underneath. Neighbours past the edge wrap as well.
  const uint32_t corners[4] = {texel(x, y), texel(x + 1, y), texel(x, y + 1), texel(x + 1, y + 1)};
  const uint32_t weights[4] = {w.w00, w.w10, w.w01, w.w11};
  uint32_t out = 0;
  for (int c = 0; c < 4; ++c) {
    uint32_t sum = 0;
    for (int k = 0; k < 4; ++k) sum += Channel(corners[k], c) * weights[k];
    // Rounded once a channel, after all four products are summed; rounding each product would give
    // other values.
    out |= gfx3d::RoundWeighted(sum) << (8 * c);
  }
  return out;
}

// The plain definition of a row that the loops are held to. It never reads cutout, covered or
// pixels, so to match it those fields may change how the loops work but not the colours and depths
// they leave, except where the last test accounts for covered pixels itself.
void ReferenceRow(const TexturedSpans& span, const SpanRow& row) {
  for (int64_t n = 0; n < row.count; ++n) {
    const size_t at = row.offset + static_cast<size_t>(n);
    if (span.depth != nullptr) {
      // A pixel that fails the depth test leaves both buffers alone. With depthPasses set the
      // comparison is skipped altogether.
      if (!span.depthPasses &&
          !gfx3d::DepthPasses(gfx3d::Compare::LessEqual, span.z, span.depth[at])) {
        continue;
      }
      // depthPasses stores the depth even when depthWrite is false. This happens before the texel
      // is looked at, so a fully transparent pixel takes the row's depth too.
      if (span.depthPasses || span.depthWrite) span.depth[at] = span.z;
    }
    uint32_t colour = ReferenceSample(span, row.s + n * span.ds, row.t + n * span.dt);
    // Alpha comes from the texture alone: the loop below covers blue, green and red, and the alpha
    // byte of diffuse has no effect.
    uint32_t modulated = colour & 0xFF000000u;
    for (int c = 0; c < 3; ++c) {
      modulated |= gfx3d::ModulateChannel(Channel(colour, c), Channel(span.diffuse, c)) << (8 * c);
    }
    uint32_t& target = span.colour[at];
    // Without blending the texel's alpha is dropped and the pixel becomes opaque, even over a
    // clear texel.
    if (!span.blend) {
      target = modulated | 0xFF000000u;
      continue;
    }
    // The new colour is weighted by a and the old one by 255 - a, while the target's own alpha is
    // set to 255 whatever it was.
    const uint32_t a = modulated >> 24;
    uint32_t out = 0xFF000000u;
    for (int c = 0; c < 3; ++c) {
      out |= gfx3d::BlendChannel(Channel(modulated, c), a, Channel(target, c), 255 - a) << (8 * c);
    }
    target = out;
  }
}

// Rows over texels of 2^widthShift x 2^heightShift; everything else as a record starts.
TexturedSpans OverTexels(const std::vector<uint32_t>& texels, int widthShift, int heightShift) {
  TexturedSpans span;
  // The span only points at the texels, so the vector must outlive it and must not be resized
  // meanwhile.
  span.texels = texels.data();
  span.widthShift = widthShift;
  // A shift of 3 gives the mask 7; a shift of 0 gives 0, so that every x falls on the single
  // column.
  span.maskX = (int64_t{1} << widthShift) - 1;
  span.maskY = (int64_t{1} << heightShift) - 1;
  return span;
}

// A texel step a pixel anywhere in the loops' range, -4 to 4 texels.
int64_t AnyStep(std::mt19937& random) {
  return static_cast<int64_t>(random() % (int64_t{8} << 32)) - (int64_t{4} << 32);
}

// One row drawn over copies of the same buffers by the loops and by the reference.
struct OneRow {
  // Both start as copies of one background, so comparing them whole also catches a write outside
  // the row.
  std::vector<uint32_t> expected, actual;
  std::vector<uint16_t> expectedDepths, actualDepths;
};
// The row must lie inside background, and depths must be as long. The two spans differ only in the
// buffers they point at. When depthTested is false the depth pointers are null and both depth
// copies must come back as they were.
OneRow DrawOneRow(TexturedSpans span, const SpanRow& row, const std::vector<uint32_t>& background,
                  const std::vector<uint16_t>& depths, bool depthTested) {
  OneRow r{background, background, depths, depths};
  TexturedSpans reference = span;
  reference.colour = r.expected.data();
  reference.depth = depthTested ? r.expectedDepths.data() : nullptr;
  span.colour = r.actual.data();
  span.depth = depthTested ? r.actualDepths.data() : nullptr;
  ReferenceRow(reference, row);
  gfx3d::DrawTexturedSpans(span, &row, 1);
  return r;
}

TEST(SpansTest, FastLoopsGiveTheReferencePixels) {
  // The seed is fixed, so the round number in a failure message leads to the same data on every
  // run.
  std::mt19937 random(20261220);
  // Gives 0 to n - 1; n must not be zero.
  auto below = [&](uint32_t n) { return static_cast<uint32_t>(random() % n); };
  for (int round = 0; round < 3000; ++round) {
    const int widthShift = static_cast<int>(below(6)), heightShift = static_cast<int>(below(6));
    const int64_t width = int64_t{1} << widthShift, height = int64_t{1} << heightShift;
    std::vector<uint32_t> texels(static_cast<size_t>(width * height));
    const uint32_t alphaKind = below(3);  // all opaque or clear, or any alpha
    for (uint32_t& t : texels) {
      t = static_cast<uint32_t>(random()) & 0x00FFFFFFu;
      // Kinds 0 and 1 make about one texel in four clear and the rest opaque; kind 2 gives any
      // alpha. The cutout flag further down has to agree with this choice.
      const uint32_t a = alphaKind == 2 ? below(256) : (below(4) == 0 ? 0 : 255);
      t |= a << 24;
    }
    // Up to three rows side by side in one buffer, with a pixel between them that no row
    // may touch.
    std::vector<SpanRow> rows(below(4));
    // Starting at 1 and adding one after each row leaves a guard pixel at both ends and between
    // rows: counts of 5 and 3 give offsets 1 and 7 and a buffer of 11. A count of zero is allowed.
    size_t end = 1;
    for (SpanRow& row : rows) {
      row.offset = end;
      row.count = below(40);
      end += static_cast<size_t>(row.count) + 1;
    }
    std::vector<uint32_t> background(end);
    for (uint32_t& b : background) b = static_cast<uint32_t>(random()) | 0xFF000000u;
    std::vector<uint16_t> depths(end);
    // Depths and span.z are drawn from the same three values, 0, 30000 and 60000, so nearer, equal
    // and farther all come up often. Equality would hardly ever occur among free 16-bit values.
    for (uint16_t& d : depths) d = static_cast<uint16_t>(below(3) * 30000);

    TexturedSpans span;
    span.z = static_cast<uint16_t>(below(3) * 30000);
    span.depthWrite = below(2) == 0;
    span.depthPasses = below(4) == 0;
    span.texels = texels.data();
    span.widthShift = widthShift;
    span.maskX = width - 1;
    span.maskY = height - 1;
    auto coordinate = [&](int64_t size) {
      // A start inside the texture in steps of 1/256 texel: for size 8 the random number stays
      // below 2048, and shifted by 24 it stays below 8 texels.
      return static_cast<int64_t>(below(static_cast<uint32_t>(size) << 8)) << 24;
    };
    auto step = [&] {
      // One texel forward, one back, none and half a texel: unscaled, mirrored, constant and
      // doubled rows, exact steps that random numbers would rarely hit.
      const int64_t steps[] = {int64_t{1} << 32, -(int64_t{1} << 32), 0, int64_t{1} << 31};
      return below(2) == 0 ? steps[below(4)] : AnyStep(random);
    };
    for (SpanRow& row : rows) {
      row.s = coordinate(width);
      row.t = coordinate(height);
    }
    span.ds = step();
    span.dt = step();
    span.bilinear = below(2) == 0;
    span.diffuse = below(2) == 0 ? 0xFFFFFFFFu : static_cast<uint32_t>(random());
    span.blend = below(2) == 0;
    // A statement about the texture, true only when its alphas are all 0 or 255, so it must follow
    // alphaKind.
    span.cutout = alphaKind != 2;
    const bool depthTested = below(2) == 0;

    std::vector<uint32_t> expected = background, actual = background;
    std::vector<uint16_t> expectedDepths = depths, actualDepths = depths;
    // Copied before the buffer pointers are set, so that each side draws into its own buffers.
    TexturedSpans reference = span;
    reference.colour = expected.data();
    reference.depth = depthTested ? expectedDepths.data() : nullptr;
    span.colour = actual.data();
    span.depth = depthTested ? actualDepths.data() : nullptr;
    for (const SpanRow& row : rows) ReferenceRow(reference, row);
    // The loops get all the rows in one call, possibly none, while the reference takes them one by
    // one. The rows do not overlap, so their order cannot matter.
    gfx3d::DrawTexturedSpans(span, rows.data(), rows.size());
    ASSERT_EQ(actual, expected) << "round " << round;
    ASSERT_EQ(actualDepths, expectedDepths) << "round " << round;
  }
}

// Single rows over textures up to 64 texels a side, at any step: the reference pixels. The
// test command runs these tests once with each build of the loops (CELL_GFX3D_ISA).
TEST(SpansTest, SingleRowsGiveTheReferencePixels) {
  std::mt19937 random(1221);
  auto below = [&](uint32_t n) { return static_cast<uint32_t>(random() % n); };
  for (int round = 0; round < 2000; ++round) {
    const int widthShift = static_cast<int>(below(7)), heightShift = static_cast<int>(below(7));
    std::vector<uint32_t> texels(size_t{1} << (widthShift + heightShift));
    const bool cutout = below(2) == 0;
    for (uint32_t& t : texels) {
      t = static_cast<uint32_t>(random());
      // Reduces the alpha to 0 or 255, as the cutout flag set from the same variable promises.
      if (cutout) t = (t & 0x00FFFFFFu) | (below(2) == 0 ? 0u : 0xFF000000u);
    }
    SpanRow row;
    // With the buffer two pixels longer than the row, one guard pixel stands on each side.
    row.offset = 1;
    row.count = below(70);
    // The start ranges from under one texel, when the shift is 0, to just under 128 texels at a
    // shift of 7, so even a texture 64 wide has to wrap.
    row.s = static_cast<int64_t>(random()) << below(8);
    row.t = static_cast<int64_t>(random()) << below(8);
    std::vector<uint32_t> background(static_cast<size_t>(row.count) + 2);
    for (uint32_t& b : background) b = static_cast<uint32_t>(random()) | 0xFF000000u;
    std::vector<uint16_t> depths(background.size());
    for (uint16_t& d : depths) d = static_cast<uint16_t>(below(3) * 30000);
    TexturedSpans span = OverTexels(texels, widthShift, heightShift);
    span.ds = AnyStep(random);
    span.dt = AnyStep(random);
    span.bilinear = below(2) == 0;
    span.diffuse = below(2) == 0 ? 0xFFFFFFFFu : static_cast<uint32_t>(random());
    span.blend = below(2) == 0;
    span.cutout = cutout;
    span.z = static_cast<uint16_t>(below(3) * 30000);
    span.depthWrite = below(2) == 0;
    span.depthPasses = below(4) == 0;
    const bool depthTested = below(2) == 0;
    const OneRow drawn = DrawOneRow(span, row, background, depths, depthTested);
    ASSERT_EQ(drawn.actual, drawn.expected) << "round " << round;
    ASSERT_EQ(drawn.actualDepths, drawn.expectedDepths) << "round " << round;
  }
}

// Where the buffers reach past a row's end, its last pixels are drawn as part of a whole
// group of pixels: the pixels past the row keep their colours and depths, whether the group
// fits in the buffers or not.
TEST(SpansTest, LastPixelsOfARowAsOneGroupKeepThePixelsPastIt) {
  std::mt19937 random(77);
  auto below = [&](uint32_t n) { return static_cast<uint32_t>(random() % n); };
  for (int round = 0; round < 3000; ++round) {
    const int widthShift = static_cast<int>(below(7)), heightShift = static_cast<int>(below(7));
    std::vector<uint32_t> texels(size_t{1} << (widthShift + heightShift));
    const uint32_t alphaKind = below(3);
    for (uint32_t& t : texels) {
      t = static_cast<uint32_t>(random());
      if (alphaKind != 2) t = (t & 0x00FFFFFFu) | (below(2) == 0 ? 0u : 0xFF000000u);
    }
    // A row ending 0 to 9 pixels before the buffers' end.
    SpanRow row;
    row.offset = below(3);
    row.count = below(40);
    row.s = static_cast<int64_t>(random()) << below(8);
    row.t = static_cast<int64_t>(random()) << below(8);
    // Up to nine spare pixels follow the row. All three terms can be zero, which leaves empty
    // buffers and nothing to draw.
    std::vector<uint32_t> background(row.offset + static_cast<size_t>(row.count) + below(10));
    for (uint32_t& b : background) b = static_cast<uint32_t>(random()) | 0xFF000000u;
    std::vector<uint16_t> depths(background.size());
    for (uint16_t& d : depths) d = static_cast<uint16_t>(below(3) * 30000);
    TexturedSpans span = OverTexels(texels, widthShift, heightShift);
    span.ds = AnyStep(random);
    // Half the rows keep t constant and so read along a single texture row, or two when filtered.
    span.dt = below(2) == 0 ? 0 : AnyStep(random);
    span.bilinear = below(3) == 0;
    span.diffuse = below(2) == 0 ? 0xFFFFFFFFu : static_cast<uint32_t>(random());
    span.blend = below(3) != 0;
    span.cutout = alphaKind != 2;
    span.z = static_cast<uint16_t>(below(3) * 30000);
    span.depthWrite = below(2) == 0;
    span.depthPasses = below(3) == 0;
    // Gives the length of the buffers, which the two tests above leave unset. It must not exceed
    // the real size, as the loops may go by it when they reach past the row's end.
    span.pixels = background.size();
    const bool depthTested = below(3) != 0;
    const OneRow drawn = DrawOneRow(span, row, background, depths, depthTested);
    ASSERT_EQ(drawn.actual, drawn.expected) << "round " << round;
    ASSERT_EQ(drawn.actualDepths, drawn.expectedDepths) << "round " << round;
  }
}

// Rows that replace pixels, drawn with a cover buffer: a covered pixel keeps its colour and
// depth, the others get the reference pixels, and each pixel the rows write is marked. Rows
// of every width up to three groups and a tail, with runs of covered pixels of any length.
TEST(SpansTest, CoveredPixelsAreLeftAndTheWrittenOnesMarked) {
  std::mt19937 random(4242);
  auto below = [&](uint32_t n) { return static_cast<uint32_t>(random() % n); };
  for (int round = 0; round < 3000; ++round) {
    const int widthShift = static_cast<int>(below(7)), heightShift = static_cast<int>(below(7));
    std::vector<uint32_t> texels(size_t{1} << (widthShift + heightShift));
    for (uint32_t& t : texels) {
      // About a third of the texels are clear and the rest opaque, with nothing between, which is
      // why cutout can be true in every round here.
      t = (static_cast<uint32_t>(random()) & 0x00FFFFFFu) | (below(3) == 0 ? 0u : 0xFF000000u);
    }
    std::vector<SpanRow> rows(1 + below(3));
    // Gaps of 0 to 2 pixels mean that rows may touch, so a group reaching past one row can fall on
    // pixels of the next.
    size_t end = below(3);
    for (SpanRow& row : rows) {
      row.offset = end;
      row.count = below(90);
      row.s = static_cast<int64_t>(random()) << below(8);
      row.t = static_cast<int64_t>(random()) << below(8);
      end += static_cast<size_t>(row.count) + below(3);
    }
    const size_t size = end + below(10);
    std::vector<uint32_t> background(size);
    for (uint32_t& b : background) b = static_cast<uint32_t>(random()) | 0xFF000000u;
    std::vector<uint16_t> depths(size);
    for (uint16_t& d : depths) d = static_cast<uint16_t>(below(3) * 30000);
    // Runs of covered and open pixels.
    std::vector<uint8_t> cover(size);
    for (size_t i = 0; i < size;) {
      // Half the runs are 1 to 4 pixels long and half 1 to 40, so the cover changes within a group
      // as well as spanning whole ones. Neighbouring runs may share a value and merge.
      const size_t run = 1 + below(below(2) == 0 ? 4 : 40);
      const uint8_t value = below(2) == 0 ? 0xFF : 0;
      for (size_t k = 0; k < run && i < size; ++k) cover[i++] = value;
    }

    TexturedSpans span = OverTexels(texels, widthShift, heightShift);
    span.ds = AnyStep(random);
    span.dt = AnyStep(random);
    span.blend = below(3) != 0;
    span.cutout = true;
    // Filtering between a clear and an opaque texel gives an alpha in between, and blending that
    // would need the colour underneath. Without blending the alpha is dropped, so filtering is
    // allowed.
    span.bilinear = !span.blend && below(3) == 0;  // opaque writes may filter
    span.diffuse = below(2) == 0 ? 0xFFFFFFFFu : static_cast<uint32_t>(random());
    span.z = static_cast<uint16_t>(below(3) * 30000);
    span.depthWrite = true;
    span.depthPasses = true;
    span.pixels = below(2) == 0 ? size : 0;
    const bool depthWritten = below(2) == 0;
    // Guards the settings above: should a change to them let a pixel depend on what lies beneath
    // it, the test stops here instead of comparing a case it was not written for.
    ASSERT_TRUE(gfx3d::ReplacesPixels(span));
    // What covered a pixel wrote the rows' depth there already.
    if (depthWritten) {
      // Makes the data consistent: a covered pixel already holds span.z, so its expected depth is
      // that same value.
      for (size_t i = 0; i < size; ++i) {
        if (cover[i] != 0) depths[i] = span.z;
      }
    }

    std::vector<uint32_t> drawn = background, actual = background;
    std::vector<uint16_t> drawnDepths = depths, actualDepths = depths;
    // The reference knows nothing of cover, so it draws every pixel into separate buffers, and the
    // loop below takes over only those that were open.
    TexturedSpans reference = span;
    reference.colour = drawn.data();
    reference.depth = depthWritten ? drawnDepths.data() : nullptr;
    for (const SpanRow& row : rows) ReferenceRow(reference, row);
    std::vector<uint32_t> expected = background;
    std::vector<uint16_t> expectedDepths = depths;
    std::vector<uint8_t> expectedCover = cover;
    for (const SpanRow& row : rows) {
      for (int64_t n = 0; n < row.count; ++n) {
        const size_t at = row.offset + static_cast<size_t>(n);
        if (cover[at] != 0) continue;
        expected[at] = drawn[at];
        // Taken over for clear texels too: their colour stays as it was, but the row's depth is
        // stored.
        expectedDepths[at] = drawnDepths[at];
        const uint32_t alpha =
            ReferenceSample(span, row.s + n * span.ds, row.t + n * span.dt) >> 24;
        // When blending, only an opaque texel closes the pixel; a clear one leaves it open for a
        // later draw. Without blending every open pixel in the row is written and marked, whatever
        // its alpha.
        if (!span.blend || alpha == 255) expectedCover[at] = 0xFF;
      }
    }
    span.colour = actual.data();
    span.depth = depthWritten ? actualDepths.data() : nullptr;
    // The loops both read and mark this buffer, so expectedCover had to be copied and worked out
    // before the call.
    span.covered = cover.data();
    gfx3d::DrawTexturedSpans(span, rows.data(), rows.size());
    ASSERT_EQ(actual, expected) << "round " << round;
    ASSERT_EQ(actualDepths, expectedDepths) << "round " << round;
    ASSERT_EQ(cover, expectedCover) << "round " << round;
  }
}

}  // namespace
