// When paints arrive, and what 2D drawing does to a child window's surface.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "platform/ui/draw.h"
#include "platform/ui/input.h"
#include "platform/ui/ui.h"
#include "tests/platform/ui/fake_host.h"

namespace {

std::vector<std::string> events;
// Set while the dialog is being initialised. The tests use it only inside steps, when the dialog
// and its child exist.
ui::Window* child = nullptr;

// Messages without a case leave no event, the button's release among them; tests that index into
// the events depend on this.
intptr_t ChildProc(ui::Window* window, const ui::Message& message) {
  switch (message.type) {
    case ui::MessageType::Create:
      events.push_back("create");
      break;
    case ui::MessageType::Size:
      events.push_back("size");
      break;
    case ui::MessageType::Paint:
      events.push_back("child paint");
      break;
    case ui::MessageType::Destroy:
      events.push_back("destroy");
      break;
    case ui::MessageType::LButtonDown:
      events.push_back("down " + std::to_string(ui::PointerX(message)) + "," +
                       std::to_string(ui::PointerY(message)));
      break;
    case ui::MessageType::VScroll:
      // The request is logged as its number, so ThumbPosition appears as 5.
      events.push_back("vscroll " + std::to_string(static_cast<int>(message.request)) + " " +
                       std::to_string(message.thumb));
      break;
    default:
      break;
  }
  (void)window;
  return 0;
}

bool DialogProc(ui::Window* dialog, const ui::Message& message) {
  if (message.type == ui::MessageType::InitDialog) {
    // The child is 40 wide and 30 high, with a white background that the erase test looks for.
    ui::ChildWindowSpec layout{"child", "child", 5, 5, 40, 30, false, true, ui::Rgb(255, 255, 255)};
    child = ui::CreateChildWindow(dialog, layout, &ChildProc);
    ui::ShowWindow(child);
    return true;
  }
  if (message.type == ui::MessageType::Paint) {
    events.push_back("dialog paint");
    ui::PaintContext dc(dialog);
    // The host's transcript gets this text with its window and rectangle, which is how a test can
    // check it without looking at pixels.
    dc.DrawText({190, 380, 240, 430}, "5");
  }
  if (message.type == ui::MessageType::Command && message.id == 2) ui::EndDialog(dialog, 0);
  return true;
}

const std::array<ui::ControlTemplate, 0> kNoControls{};
const ui::DialogTemplate kDialog{101, "paint", "font", 9, 100, 100, kNoControls};

class Painting : public ::testing::Test {
 protected:
  void SetUp() override { events.clear(); }
  FakeHost host;
};

TEST_F(Painting, FirstShowPaintsOnceThenOnlyAfterInvalidation) {
  host.steps.push_back([](ui::Window&) {
    events.push_back("idle");
    ui::Invalidate(child, nullptr, false);
    ui::Invalidate(child, nullptr, true);  // two invalidations, one paint
  });
  host.steps.push_back([](ui::Window&) {
    events.push_back("idle");
    ui::WindowContext dc(child);  // drawing outside paint causes no paint
    dc.MoveTo(0, 0);
    dc.LineTo(5, 0);
  });
  host.steps.push_back([](ui::Window&) { events.push_back("idle"); });
  ui::RunDialog(kDialog, nullptr, &DialogProc);
  // The host delivers paints at the start of each turn, before it takes a step. So both first
  // paints come before the first "idle", the two invalidations give one child paint before the
  // second, and drawing in the second step gives none before the third.
  EXPECT_EQ(events, (std::vector<std::string>{"create", "size", "dialog paint", "child paint",
                                              "idle", "child paint", "idle", "idle", "destroy"}));
  EXPECT_EQ(host.transcript[1], "drawtext window=101 rect=190,380,240,430 \"5\"");
}

TEST_F(Painting, ChildSurfaceIsTheClientAreaAndEraseFillsTheBackground) {
  host.steps.push_back([](ui::Window&) {
    ui::Surface& surface = *ui::WindowSurface(child);
    // FakeHost answers 17 for every system metric, so 40 - 17 leaves a client width of 23.
    EXPECT_EQ(ui::ClientSize(child).width, 40 - 17) << "the vertical scroll bar takes its room";
    EXPECT_EQ(surface.width, 23);
    EXPECT_EQ(surface.height, 30);
    surface.At(3, 3) = ui::Rgb(1, 2, 3);
    const ui::Rect area{0, 0, 2, 2};
    ui::Invalidate(child, &area, true);
    // Written after the invalidation, yet gone in the next step: erasing waits until the paint is
    // delivered. ChildProc draws nothing, so the white can only come from the erase.
    surface.At(1, 1) = ui::Rgb(1, 2, 3);
  });
  host.steps.push_back([](ui::Window&) {
    const ui::Surface& surface = *ui::WindowSurface(child);
    EXPECT_EQ(surface.At(1, 1), ui::Rgb(255, 255, 255)) << "erased before the paint";
    EXPECT_EQ(surface.At(3, 3), ui::Rgb(1, 2, 3)) << "outside the invalid area";
  });
  ui::RunDialog(kDialog, nullptr, &DialogProc);
}

TEST_F(Painting, MouseAndScrollInputReachTheChild) {
  host.steps.push_back([](ui::Window&) {
    ui::input::Mouse(*child, ui::input::MouseAction::Down, 12, 24);
    EXPECT_FALSE(ui::input::Mouse(*child, ui::input::MouseAction::Down, -1, 2));
    EXPECT_FALSE(ui::input::Mouse(*child, ui::input::MouseAction::Up, 23, 2)) << "past the client";
    // The client area is 23 by 30, so 22,29 is its last point. The release is accepted but
    // ChildProc does not log it.
    EXPECT_TRUE(ui::input::Mouse(*child, ui::input::MouseAction::Up, 22, 29));
    ui::input::Scroll(*child, ui::ScrollBar::Vertical, ui::ScrollRequest::ThumbPosition, 9);
  });
  ui::RunDialog(kDialog, nullptr, &DialogProc);
  // Entries 0 to 3 are create, size and the two first paints.
  EXPECT_EQ(events[4], "down 12,24");
  EXPECT_EQ(events[5], "vscroll 5 9") << "points outside the client area are not seen";
}

TEST_F(Painting, ScrollInfoIsKeptWithinItsRange) {
  host.steps.push_back([](ui::Window&) {
    // The range 0 to 100 with a page of 30 allows positions up to 100 - 30 + 1 = 71, so 500
    // becomes 71.
    ui::SetScrollInfo(child, ui::ScrollBar::Vertical, {0, 100, 30, 500}, true);
    const ui::ScrollInfo info = ui::GetScrollInfo(child, ui::ScrollBar::Vertical);
    EXPECT_EQ(info.page, 30);
    EXPECT_EQ(info.position, 71);
    // The range 0 to 10 holds 11 values, so the page of 400 becomes 11. That leaves 10 - 11 + 1 =
    // 0 as the only position.
    ui::SetScrollInfo(child, ui::ScrollBar::Vertical, {0, 10, 400, -3}, true);
    EXPECT_EQ(ui::GetScrollInfo(child, ui::ScrollBar::Vertical).position, 0);
    EXPECT_EQ(ui::GetScrollInfo(child, ui::ScrollBar::Vertical).page, 11);
  });
  ui::RunDialog(kDialog, nullptr, &DialogProc);
}

// Drawing on a bare surface window made by the test.
class Drawing : public ::testing::Test {
 protected:
  // The window has no dialog and no procedure. An all-white surface makes every drawn pixel
  // countable.
  void SetUp() override {
    window.kind = ui::WindowKind::Child;
    window.surface.Resize(16, 12, kWhite);
  }
  // Looks at the whole surface, so a stray pixel anywhere makes a count wrong.
  int Count(uint32_t colour) const {
    int n = 0;
    for (uint32_t p : window.surface.pixels) n += (p == colour);
    return n;
  }
  static constexpr uint32_t kWhite = ui::Rgb(255, 255, 255);
  // The colour of lines when no pen has been chosen; the tests below set none.
  static constexpr uint32_t kBlack = ui::Rgb(0, 0, 0);
  FakeHost host;
  ui::Window window;
};

TEST_F(Drawing, LinesLeaveOutTheirEndPoint) {
  ui::WindowContext dc(&window);
  dc.MoveTo(2, 3);
  dc.LineTo(6, 3);
  EXPECT_EQ(window.surface.At(2, 3), kBlack);
  EXPECT_EQ(window.surface.At(5, 3), kBlack);
  EXPECT_EQ(window.surface.At(6, 3), kWhite);
  // Columns 2 to 5.
  EXPECT_EQ(Count(kBlack), 4);
  dc.LineTo(6, 9);  // continues from the end point
  EXPECT_EQ(window.surface.At(6, 3), kBlack);
  // The second line adds rows 3 to 8 of column 6, six more pixels. Its first pixel is the one the
  // first line left out.
  EXPECT_EQ(Count(kBlack), 10);
}

TEST_F(Drawing, InvertedRectangleOutlineDrawnTwiceDisappears) {
  window.surface.At(4, 4) = ui::Rgb(10, 20, 30);
  const std::vector<uint32_t> before = window.surface.pixels;
  ui::WindowContext dc(&window);
  // Inverts what is on the surface instead of writing a colour, so a pixel hit twice is back to
  // its old value.
  dc.SetRasterOp(ui::RasterOp::Not);
  for (int pass = 0; pass < 2; ++pass) {
    dc.MoveTo(4, 4);
    dc.LineTo(4, 8);
    dc.LineTo(10, 8);
    dc.LineTo(10, 4);
    dc.LineTo(4, 4);
    if (pass == 0) {
      // Each part is taken from 255: 10, 20, 30 become 245, 235, 225. If lines drew their end
      // points, the corners would be inverted twice and stay unchanged.
      EXPECT_EQ(window.surface.At(4, 4), ui::Rgb(245, 235, 225)) << "the corner once";
      EXPECT_EQ(window.surface.At(10, 8), kBlack);
      // The outline has 20 pixels, each hit once. The corner at 4,4 was not white and so does not
      // turn black, which leaves 19.
      EXPECT_EQ(Count(kBlack), 2 * (4 + 6) - 1);
    }
  }
  EXPECT_EQ(window.surface.pixels, before);
}

TEST_F(Drawing, EllipseStaysInsideItsBoxAndIsSymmetric) {
  ui::WindowContext dc(&window);
  dc.Ellipse(2, 1, 13, 12);  // 11 x 11: columns 2..12, rows 1..11
  // Start values outside the surface, so an ellipse that drew nothing would fail the checks below.
  int minX = 99, maxX = -1, minY = 99, maxY = -1;
  for (int y = 0; y < window.surface.height; ++y) {
    for (int x = 0; x < window.surface.width; ++x) {
      if (window.surface.At(x, y) != kBlack) continue;
      minX = std::min(minX, x), maxX = std::max(maxX, x);
      minY = std::min(minY, y), maxY = std::max(maxY, y);
      // Mirrored columns add up to 2 + 12 = 14, and mirrored rows to 1 + 11 = 12.
      EXPECT_EQ(window.surface.At(14 - x, y), kBlack) << x << "," << y;
      EXPECT_EQ(window.surface.At(x, 12 - y), kBlack) << x << "," << y;
    }
  }
  EXPECT_EQ(minX, 2);
  EXPECT_EQ(maxX, 12);
  EXPECT_EQ(minY, 1);
  EXPECT_EQ(maxY, 11);
  EXPECT_EQ(window.surface.At(7, 6), kWhite) << "not filled";
}

TEST_F(Drawing, BitmapRowsAreStoredBottomFirst) {
  // 3 x 2 bitmap, stride 4: bottom row indices 0 1 2, top row 3 4 255.
  const std::array<uint8_t, 8> rows = {0, 1, 2, 0, 3, 4, 255, 0};
  // Four bytes for each colour, the fourth left at zero.
  std::array<uint8_t, 256 * 4> colours{};
  // The casts wrap at 256, so index 255 has blue 255, green 0 and red 1.
  for (int i = 0; i < 256; ++i) {
    colours[i * 4 + 0] = static_cast<uint8_t>(i);      // blue
    colours[i * 4 + 1] = static_cast<uint8_t>(i + 1);  // green
    colours[i * 4 + 2] = static_cast<uint8_t>(i + 2);  // red
  }
  const ui::Bitmap8View bitmap{3, 2, rows, colours};
  ui::WindowContext dc(&window);
  dc.DrawBitmap8(1, 1, 3, 2, bitmap, 0, 0);
  // The pixel has index 3, so blue 3, green 4 and red 5. The first stored row, with index 0, shows
  // up one line lower.
  EXPECT_EQ(window.surface.At(1, 1), ui::Rgb(5, 4, 3)) << "top row first on the screen";
  EXPECT_EQ(window.surface.At(3, 1), ui::Rgb(1, 0, 255));
  EXPECT_EQ(window.surface.At(1, 2), ui::Rgb(2, 1, 0));
  EXPECT_EQ(window.surface.At(4, 1), kWhite);
  // Starting one row up and one column in: just the top row's last two pixels.
  window.surface.Resize(16, 12, kWhite);
  dc.DrawBitmap8(0, 0, 5, 5, bitmap, 1, 1);
  // Source rows count from the bottom, and the source's start falls on the lowest line of the 5 by
  // 5 target, row 4. Only one source row is left from there, so the lines above stay white. Its
  // pixels are indices 4 and 255, neither of them white.
  EXPECT_EQ(window.surface.At(0, 4), ui::Rgb(6, 5, 4));
  EXPECT_EQ(Count(kWhite), 16 * 12 - 2);
}

}  // namespace
