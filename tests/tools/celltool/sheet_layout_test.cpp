// The sheet's pages: where LayOut puts frames (apart, inside the border, on as few and as small
// pages as it can) and what EncodePage draws there, read back from the PNG.
#include "tools/celltool/sheet_layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/png_file.h"
#include "tests/support/temp_dir.h"

namespace celltool {
namespace {

struct Size {
  int w, h;
};

// Opaque pixels that tell frame, column and row apart, and never black (what transparency
// reads back as).
uint32_t Colour(int frame, int x, int y) {
  // Blue is at least 0x80, which rules out black. Colour(1, 2, 3) is 0xff010283. Frames and
  // columns repeat after 256 and rows after 128, so larger pictures hold equal pixels.
  return 0xff000000u | uint32_t(frame & 0xff) << 16 | uint32_t(x & 0xff) << 8 |
         uint32_t(0x80 | (y & 0x7f));
}

std::vector<Picture> Pictures(const std::vector<Size>& sizes) {
  std::vector<Picture> pictures;
  for (size_t i = 0; i < sizes.size(); ++i) {
    Picture p{sizes[i].w, sizes[i].h, {}};
    p.pixels.resize(size_t(p.width) * size_t(p.height));
    for (int y = 0; y < p.height; ++y) {
      for (int x = 0; x < p.width; ++x) p.At(x, y) = Colour(int(i), x, y);
    }
    pictures.push_back(std::move(p));
  }
  return pictures;
}

// The pointers are good only while the vector lives and is not resized, so callers keep it in a
// named variable.
std::vector<const Picture*> Pointers(const std::vector<Picture>& pictures) {
  std::vector<const Picture*> out;
  for (const Picture& p : pictures) out.push_back(&p);
  return out;
}

// Sizes from a fixed sequence, so that every run packs the same frames.
std::vector<Size> Mixed(int count, int low, int high) {
  std::vector<Size> sizes;
  // The arithmetic wraps at 2^32 by design. Bits from 16 up are used because the low bits of such
  // a generator repeat after short cycles. Results run from `low` to `high`, both included.
  uint32_t state = 12345;
  auto next = [&] {
    state = state * 1103515245u + 12345u;
    return low + int((state >> 16) % uint32_t(high - low + 1));
  };
  for (int i = 0; i < count; ++i) {
    // The width is drawn before the height. Another order would change the sizes, and with them
    // the area that the three-page test depends on.
    const int w = next();
    sizes.push_back({w, next()});
  }
  return sizes;
}

// Every frame on a page, inside it less the border, apart from every other by the padding
// (extrusions included); every page used, within maxSize, and (without rounding) no larger
// than its frames and border.
void ExpectSound(const std::vector<Size>& sizes, const LayoutOptions& o, const Layout& layout) {
  // A failed ASSERT leaves this helper but not the test that called it. This one also protects the
  // indexing of `places` below.
  ASSERT_EQ(layout.places.size(), sizes.size());
  // A place is the corner of the frame itself, and the extrusion lies outside it, `e` pixels on
  // each side.
  const int e = o.extrude;
  std::vector<Size> extent(layout.pages.size(), Size{0, 0});
  for (size_t i = 0; i < sizes.size(); ++i) {
    const FramePlace& a = layout.places[i];
    ASSERT_GE(a.page, 0);
    ASSERT_LT(size_t(a.page), layout.pages.size());
    const PageSize page = layout.pages[size_t(a.page)];
    EXPECT_GE(a.x - e, o.border) << i;
    EXPECT_GE(a.y - e, o.border) << i;
    EXPECT_LE(a.x + sizes[i].w + e + o.border, page.width) << i;
    EXPECT_LE(a.y + sizes[i].h + e + o.border, page.height) << i;
    // The farthest right and bottom edges reached on the page, extrusions included. They are
    // measured from the page's corner, so the left and top borders are already in them.
    Size& used = extent[size_t(a.page)];
    used = {std::max(used.w, a.x + sizes[i].w + e), std::max(used.h, a.y + sizes[i].h + e)};
    for (size_t j = 0; j < i; ++j) {
      const FramePlace& b = layout.places[j];
      if (b.page != a.page) continue;
      // A gap along one axis is enough, and the four lines try the four sides. Both extrusions
      // count: with padding 2 and extrusion 2, the frames' own pixels are at least 6 apart.
      const bool apart = a.x + sizes[i].w + e + o.padding <= b.x - e ||
                         b.x + sizes[j].w + e + o.padding <= a.x - e ||
                         a.y + sizes[i].h + e + o.padding <= b.y - e ||
                         b.y + sizes[j].h + e + o.padding <= a.y - e;
      EXPECT_TRUE(apart) << "frames " << j << " and " << i;
    }
  }
  for (size_t p = 0; p < layout.pages.size(); ++p) {
    // An extent still at zero means that no place named this page.
    EXPECT_GT(extent[p].w, 0) << "page " << p << " holds no frame";
    EXPECT_LE(layout.pages[p].width, o.maxSize);
    EXPECT_LE(layout.pages[p].height, o.maxSize);
    // A rounded page may be larger than its contents, so the exact size is checked only without
    // rounding.
    if (!o.powerOfTwo) {
      EXPECT_EQ(layout.pages[p].width, extent[p].w + o.border) << p;
      EXPECT_EQ(layout.pages[p].height, extent[p].h + o.border) << p;
    }
  }
}

// The page as the tests' reader sees it: RGB over black.
PngPicture Decode(const std::string& png) {
  // ReadPng takes a path, so the bytes have to pass through a file.
  TempDir dir;
  dir.Write("page.png", png);
  return ReadPng(dir.File("page.png"));
}

TEST(SheetLayout, FramesLieApartInsideTheBorder) {
  // The small pages force more than one page. In the last case 30 frames of at least 12 x 12 with
  // their extrusion need 4320 pixels, and a page of 64 less its borders has 60 x 60 = 3600.
  const struct {
    int padding, border, extrude, maxSize, count, low, high;
    bool powerOfTwo;
  } cases[] = {
      {0, 0, 0, 256, 40, 1, 40, false}, {1, 1, 0, 4096, 120, 1, 90, false},
      {2, 3, 2, 256, 60, 1, 50, false}, {4, 1, 3, 512, 200, 5, 60, true},
      {0, 2, 1, 64, 30, 10, 20, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "padding " << c.padding << " border " << c.border
                                    << " extrude " << c.extrude << " max " << c.maxSize);
    const LayoutOptions o{c.padding, c.border, c.extrude, c.maxSize, c.powerOfTwo};
    const std::vector<Size> sizes = Mixed(c.count, c.low, c.high);
    const std::vector<Picture> pictures = Pictures(sizes);
    Layout layout;
    size_t tooLarge = 99;
    ASSERT_TRUE(LayOut(Pointers(pictures), o, layout, tooLarge));
    ExpectSound(sizes, o, layout);
  }
}

TEST(SheetLayout, OneFramePageHasItsExtrusionAndBorder) {
  const std::vector<Picture> pictures = Pictures({{2, 2}});
  const LayoutOptions o{.padding = 0, .border = 1, .extrude = 1, .maxSize = 64};
  Layout layout;
  size_t tooLarge = 0;
  ASSERT_TRUE(LayOut(Pointers(pictures), o, layout, tooLarge));
  ASSERT_EQ(layout.pages.size(), 1u);
  // Two pixels of frame, one of extrusion on both sides and one of border on both sides make 6,
  // and the frame itself begins after border and extrusion, at 2.
  EXPECT_EQ(layout.pages[0].width, 6);
  EXPECT_EQ(layout.pages[0].height, 6);
  EXPECT_EQ(layout.places[0].x, 2);
  EXPECT_EQ(layout.places[0].y, 2);
  const PngPicture png = Decode(EncodePage(Pointers(pictures), layout, 0, 1));
  ASSERT_TRUE(png.ok);
  ASSERT_EQ(png.width, 6);
  ASSERT_EQ(png.height, 6);
  // The reader returns RGB without alpha, so the top byte is masked off before comparing.
  const uint32_t a = Colour(0, 0, 0) & 0xffffff, b = Colour(0, 1, 0) & 0xffffff;
  const uint32_t c = Colour(0, 0, 1) & 0xffffff, d = Colour(0, 1, 1) & 0xffffff;
  // In a 2 x 2 frame every pixel is a corner, so an extrusion of 1 turns each into a 2 x 2 block.
  const uint32_t expected[6][6] = {
      {0, 0, 0, 0, 0, 0}, {0, a, a, b, b, 0}, {0, a, a, b, b, 0},
      {0, c, c, d, d, 0}, {0, c, c, d, d, 0}, {0, 0, 0, 0, 0, 0},
  };
  for (int y = 0; y < 6; ++y) {
    for (int x = 0; x < 6; ++x) EXPECT_EQ(png.At(x, y), expected[y][x]) << x << "," << y;
  }
  // Page 1 is past the only page, and the answer is an empty string.
  EXPECT_TRUE(EncodePage(Pointers(pictures), layout, 1, 1).empty());
}

// Every pixel of a crowded page: a frame's own pixel, its nearest edge pixel within the
// extrusion, black (transparent) elsewhere, the border and padding included.
TEST(SheetLayout, PagePixelsAreFramesAndTheirExtrusions) {
  const std::vector<Size> sizes = Mixed(40, 1, 12);
  const std::vector<Picture> pictures = Pictures(sizes);
  const LayoutOptions o{.padding = 1, .border = 2, .extrude = 2, .maxSize = 64};
  Layout layout;
  size_t tooLarge = 0;
  ASSERT_TRUE(LayOut(Pointers(pictures), o, layout, tooLarge));
  ASSERT_GE(layout.pages.size(), 2u);  // frames apart on other pages draw nothing here
  for (int page = 0; page < int(layout.pages.size()); ++page) {
    const PageSize size = layout.pages[size_t(page)];
    std::vector<uint32_t> expected(size_t(size.width) * size_t(size.height), 0);
    for (size_t i = 0; i < sizes.size(); ++i) {
      const FramePlace& at = layout.places[i];
      if (at.page != page) continue;
      // The ranges include the extrusions. Padding keeps these rectangles from overlapping, so the
      // order in which frames are drawn here does not matter.
      for (int y = at.y - o.extrude; y < at.y + sizes[i].h + o.extrude; ++y) {
        for (int x = at.x - o.extrude; x < at.x + sizes[i].w + o.extrude; ++x) {
          // Clamping finds the nearest pixel of the frame, at the corners too. For a frame 5 wide
          // with extrusion 2, x - at.x runs from -2 to 6 and is held within 0 to 4.
          const int sx = std::clamp(x - at.x, 0, sizes[i].w - 1);
          const int sy = std::clamp(y - at.y, 0, sizes[i].h - 1);
          expected[size_t(y) * size_t(size.width) + size_t(x)] = Colour(int(i), sx, sy) & 0xffffff;
        }
      }
    }
    const PngPicture png = Decode(EncodePage(Pointers(pictures), layout, page, o.extrude));
    ASSERT_TRUE(png.ok) << page;
    ASSERT_EQ(png.width, size.width);
    ASSERT_EQ(png.height, size.height);
    int wrong = 0;
    for (int y = 0; y < size.height; ++y) {
      for (int x = 0; x < size.width; ++x) {
        const uint32_t want = expected[size_t(y) * size_t(size.width) + size_t(x)];
        // All wrong pixels are counted, but only the first five of a page are reported, so that a
        // shifted frame does not flood the output.
        if (png.At(x, y) != want && ++wrong <= 5)
          ADD_FAILURE() << "page " << page << " pixel " << x << "," << y;
      }
    }
    EXPECT_EQ(wrong, 0);
  }
}

TEST(SheetLayout, FramesNeedingThreePagesTakeThree) {
  const std::vector<Size> sizes = Mixed(100, 100, 210);
  const LayoutOptions o{.padding = 1, .border = 1, .extrude = 0, .maxSize = 1024};
  int64_t area = 0;
  // A frame is counted with one pixel of padding at its right and one at its bottom.
  for (const Size& s : sizes) area += int64_t{s.w + 1} * (s.h + 1);
  // Inside its borders a page is 1022 wide. The last frame of a row needs no padding after it,
  // which gives 1023 when padding is counted with every frame.
  ASSERT_GT(area, 2 * int64_t{1023} * 1023);  // two pages cannot hold them
  const std::vector<Picture> pictures = Pictures(sizes);
  Layout layout;
  size_t tooLarge = 0;
  ASSERT_TRUE(LayOut(Pointers(pictures), o, layout, tooLarge));
  // The area rules out two pages, so three is the best possible result and the packing must not
  // waste enough to need a fourth.
  EXPECT_EQ(layout.pages.size(), 3u);
  ExpectSound(sizes, o, layout);
}

TEST(SheetLayout, FrameTooLargeForAPageIsNamed) {
  // On a page of 64 with border 1 and extrusion 2, a frame of 58 fits and one of 59 does not.
  const LayoutOptions o{.padding = 9, .border = 1, .extrude = 2, .maxSize = 64};
  const struct {
    std::vector<Size> sizes;
    bool fits;
    size_t tooLarge;
  } cases[] = {
      {{{58, 58}}, true, 0},
      {{{10, 10}, {59, 10}, {70, 70}}, false, 1},
      {{{10, 10}, {10, 10}, {10, 59}}, false, 2},
      {{{2147483647, 1}}, false, 0},
  };
  for (const auto& c : cases) {
    std::vector<Picture> pictures(c.sizes.size());
    for (size_t i = 0; i < c.sizes.size(); ++i) {
      pictures[i].width = c.sizes[i].w;  // LayOut reads only the sizes
      pictures[i].height = c.sizes[i].h;
    }
    Layout layout;
    // 99 is not the index of any frame here, so a failure that leaves it unset is noticed.
    size_t tooLarge = 99;
    EXPECT_EQ(LayOut(Pointers(pictures), o, layout, tooLarge), c.fits) << c.sizes.size();
    if (c.fits) continue;
    EXPECT_EQ(tooLarge, c.tooLarge);
    // Nothing is kept on failure, not even places for the frames that would have fitted.
    EXPECT_TRUE(layout.places.empty());
    EXPECT_TRUE(layout.pages.empty());
  }
}

TEST(SheetLayout, PowerOfTwoRoundsEachSideUp) {
  // Rounding applies to the whole side, border included: 31 + 2 = 33 becomes 64, while 30 + 2 = 32
  // stays. A height of 1 is already a power of two. The 100 wide frame rounds to 128, exactly the
  // largest side allowed.
  const struct {
    Size frame;
    int border;
    PageSize tight, rounded;
  } cases[] = {
      {{33, 17}, 0, {33, 17}, {64, 32}}, {{64, 64}, 0, {64, 64}, {64, 64}},
      {{100, 1}, 0, {100, 1}, {128, 1}}, {{30, 14}, 1, {32, 16}, {32, 16}},
      {{31, 2}, 1, {33, 4}, {64, 4}},
  };
  for (const auto& c : cases) {
    for (const bool powerOfTwo : {false, true}) {
      const std::vector<Picture> pictures = Pictures({c.frame});
      // With a single frame the padding of 3 adds nothing to the page.
      LayoutOptions o{.padding = 3, .border = c.border, .extrude = 0, .maxSize = 128};
      o.powerOfTwo = powerOfTwo;
      Layout layout;
      size_t tooLarge = 0;
      ASSERT_TRUE(LayOut(Pointers(pictures), o, layout, tooLarge));
      ASSERT_EQ(layout.pages.size(), 1u);
      const PageSize want = powerOfTwo ? c.rounded : c.tight;
      EXPECT_EQ(layout.pages[0].width, want.width) << c.frame.w << " x " << c.frame.h;
      EXPECT_EQ(layout.pages[0].height, want.height) << c.frame.w << " x " << c.frame.h;
    }
  }
}

// Equal frames are laid out in their order (a sort that kept ties in no particular order
// would swap them), and the same frames again give the same layout.
TEST(SheetLayout, LayoutIsTheSameEveryTime) {
  const LayoutOptions o{.padding = 0, .border = 0, .extrude = 0, .maxSize = 64};
  const std::vector<Picture> four = Pictures({{10, 10}, {10, 10}, {10, 10}, {10, 10}});
  Layout layout;
  size_t tooLarge = 0;
  ASSERT_TRUE(LayOut(Pointers(four), o, layout, tooLarge));
  // The four squares fill a 20 x 20 block row by row, although a single row of 40 would also fit
  // within 64.
  const int places[4][2] = {{0, 0}, {10, 0}, {0, 10}, {10, 10}};
  ASSERT_EQ(layout.places.size(), 4u);
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(layout.places[i].x, places[i][0]) << i;
    EXPECT_EQ(layout.places[i].y, places[i][1]) << i;
  }

  const LayoutOptions many{.padding = 2, .border = 1, .extrude = 1, .maxSize = 256};
  const std::vector<Size> sizes = Mixed(150, 1, 40);
  // The two sets hold equal frames at different addresses, so a layout that depended on the
  // pointers could differ between them.
  const std::vector<Picture> first = Pictures(sizes), second = Pictures(sizes);
  Layout a, b;
  ASSERT_TRUE(LayOut(Pointers(first), many, a, tooLarge));
  ASSERT_TRUE(LayOut(Pointers(second), many, b, tooLarge));
  ASSERT_EQ(a.places.size(), b.places.size());
  for (size_t i = 0; i < a.places.size(); ++i) {
    EXPECT_EQ(a.places[i].page, b.places[i].page) << i;
    EXPECT_EQ(a.places[i].x, b.places[i].x) << i;
    EXPECT_EQ(a.places[i].y, b.places[i].y) << i;
  }
  ASSERT_EQ(a.pages.size(), b.pages.size());
  for (size_t p = 0; p < a.pages.size(); ++p) {
    EXPECT_EQ(a.pages[p].width, b.pages[p].width);
    EXPECT_EQ(a.pages[p].height, b.pages[p].height);
  }
}

}  // namespace
}  // namespace celltool
