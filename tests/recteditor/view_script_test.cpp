// The bitmap view under both hosts: the slots' statuses as the view shows them, scrolling,
// the rectangle that "決定" takes after scrolling, and centre clicks.
#include <string>
#include <vector>

#include "tests/recteditor/rect_script.h"

namespace rect_test {
namespace {

using RectViewScriptTest = RectScriptTest;

BmpImage Pattern(int width, int height) { return Picture(width, height, PatternIndex); }

// A mouse press and release one pixel apart, then "決定": the band shows where the view is.
std::string Probe() { return Mouse("down", 0, 0) + Mouse("up", 1, 1) + Click(kCommit); }
// The band after a probe with the view at (h, v).
std::string Probed(int h, int v) { return Defined(0, h, v, h + 1, v + 1, 0, 0); }

TEST_F(RectViewScriptTest, EverySlotShowsItsStatusOrItsBitmap) {
  const BmpImage good = Pattern(20, 10);
  auto broken = [&](auto change) {
    BmpImage image = good;
    change(image);
    return image;
  };
  WriteBitmap("a/image1.bmp", good);
  dir_.Write("a/image2.bmp", "just some text\n");
  WriteBitmap("a/image3.bmp", broken([](BmpImage& i) { i.bitsPerPixel = 24; }));
  dir_.Write("a/image4.bmp", good.Bytes(14 + 40 + 1024 + 100));  // cut inside the rows
  WriteBitmap("a/image5.bmp", broken([](BmpImage& i) { i.coloursUsed = 0; }));
  WriteBitmap("a/image6.bmp", broken([](BmpImage& i) { i.coloursUsed = 300; }));
  WriteBitmap("a/image7.bmp", broken([](BmpImage& i) { i.width = 0; }));
  WriteBitmap("a/image8.bmp", broken([](BmpImage& i) { i.height = -10; }));
  dir_.Write("a/image9.bmp", broken([](BmpImage& i) {
                               i.width = 100000;
                               i.height = 100000;
                             }).Bytes(14 + 40 + 1024));
  // image10.bmp is missing.
  WriteBitmap("a/image11.bmp", broken([](BmpImage& i) { i.compression = 1; }));
  dir_.Write("a/image12.bmp", "BM");
  Write("a/m.mxb", Fresh());
  // Another character: image2.bmp only.
  WriteBitmap("b/image2.bmp", good);
  Write("b/m.mxb", Fresh());

  const std::vector<const char*> statuses = {"",          kNotBitmap,  kBadHeader, kReadFailed,
                                             "",          kBadHeader,  kBadHeader, "",
                                             kReadFailed, kOpenFailed, kBadHeader, kReadFailed};
  std::string script, body;
  // Before the first load every slot says so.
  for (int n = 0; n < 12; ++n) {
    script += Click(BitmapRadio(n));
    body += Paint(Undefined());
  }
  script += LoadLines("a/m.mxb");
  body += Opened("a/m.mxb") + Paint(Undefined(), statuses[11]);
  for (int n = 0; n < 12; ++n) {
    script += Click(BitmapRadio(n));
    body += Paint(Undefined(), statuses[n]);
  }
  // Every slot is reloaded from the new folder: a bitmap missing there is gone.
  script +=
      LoadLines("b/m.mxb") + Click(BitmapRadio(0)) + Click(BitmapRadio(1)) + Click(BitmapRadio(2));
  body += Opened("b/m.mxb") + Paint(Undefined(), kOpenFailed) + Paint(Undefined(), kOpenFailed) +
          Paint(Undefined(), "") + Paint(Undefined(), kOpenFailed);
  RunBoth(script, body);
}

// Lines of 3 pixels, pages of the view's size less the scroll bar, the thumb only where it
// is released; the position stays within 0 .. size - page. The page depends on the host's
// scroll bar, so each host gets its own numbers.
TEST_F(RectViewScriptTest, ScrollRequestsMoveTheViewWithinTheBitmap) {
  WriteBitmap("image1.bmp", Pattern(800, 600));
  Write("m.mxb", Fresh());
  for (const HostCase& host : HostCases()) {
    const int hLast = 800 - host.ViewWidth(), vLast = 600 - host.ViewHeight();
    struct Step {
      std::string lines;
      int h, v;
    };
    const std::vector<Step> steps = {
        {Scroll("h", "linedown") + Scroll("h", "linedown") + Scroll("h", "linedown"), 9, 0},
        {Scroll("h", "lineup"), 6, 0},
        {Scroll("h", "lineup") + Scroll("h", "lineup") + Scroll("h", "lineup"), 0, 0},
        {Scroll("h", "pagedown"), hLast, 0},
        {Scroll("h", "linedown"), hLast, 0},
        {Scroll("h", "pageup"), 0, 0},
        {Scroll("h", "track 200"), 0, 0},
        {Scroll("h", "position 200"), 200, 0},
        {Scroll("h", "position 5000"), hLast, 0},
        {Scroll("h", "position 0") + Scroll("v", "linedown"), 0, 3},
        {Scroll("v", "position 50"), 0, 50},
        {Scroll("v", "pagedown"), 0, vLast},
        {Scroll("v", "pagedown") + Scroll("v", "linedown"), 0, vLast},
        {Scroll("v", "pageup") + Scroll("v", "lineup"), 0, 0},
        {Scroll("h", "pagedown") + Scroll("h", "pageup") + Scroll("h", "position 12") +
             Scroll("v", "track 40"),
         12, 0},
        // A change of bitmap or edit mode puts both positions back to 0.
        {Scroll("v", "position 30") + Click(kBitmap1), 0, 0},
        {Scroll("h", "position 30") + Click(kModeRect), 0, 0},
    };
    std::string script = LoadLines("m.mxb"), body = Opened("m.mxb") + Undefined();
    std::string band = Undefined();
    for (const Step& step : steps) {
      script += step.lines + Probe();
      // A radio shows the entry as the last probe left it.
      if (step.lines.find("click") != std::string::npos) body += band;
      band = Probed(step.h, step.v);
      body += band;
    }
    RunOn(host, script, body);
  }
}

// A bitmap within one page, and a slot without a bitmap, do not scroll at all.
TEST_F(RectViewScriptTest, NothingScrollsWhereTheBitmapFitsOrIsMissing) {
  WriteBitmap("image1.bmp", Pattern(100, 50));
  Write("m.mxb", Fresh());
  std::string requests;
  for (const char* bar : {"h", "v"}) {
    for (const char* request : {"linedown", "pagedown", "position 40", "lineup", "pageup"}) {
      requests += Scroll(bar, request);
    }
  }
  RunBoth(LoadLines("m.mxb") + requests + Probe() + Click(BitmapRadio(1)) + requests + Probe(),
          Opened("m.mxb") + Undefined() + Probed(0, 0) + Paint(Probed(0, 0), kOpenFailed) +
              Paint(Defined(1, 0, 0, 1, 1, 0, 0), kOpenFailed));
}

// The rectangle is taken with the scroll positions of its release: later scrolling does
// not move it.
TEST_F(RectViewScriptTest, CommitAfterScrollingTakesThePositionsOfTheRelease) {
  WriteBitmap("image1.bmp", Pattern(800, 600));
  Write("m.mxb", Fresh());
  RunBoth(LoadLines("m.mxb") + Scroll("h", "position 100") + Scroll("v", "position 50") +
              Drag(10, 20, 110, 70) + Click(kCommit) + Drag(110, 70, 10, 20) +
              Scroll("h", "linedown") + Scroll("v", "position 0") + Click(kCommit),
          Opened("m.mxb") + Undefined() + Defined(0, 110, 70, 210, 120, 0, 0) +
              Defined(0, 110, 70, 210, 120, 0, 0));
}

// A failed or cancelled load leaves the tables and the bitmaps alone, yet puts the view
// back to its top-left corner.
TEST_F(RectViewScriptTest, AFailedLoadKeepsTablesAndBitmapsButResetsScrolling) {
  WriteBitmap("a/image1.bmp", Pattern(800, 600));
  const CellFileImage good = Fresh().Rect(1, 0, 1, 1, 5, 5, 2, 2).Name(3, "ok");
  Write("a/m.mxb", good);
  Write("b/m.mxb", Fresh().Version(701));
  CellFileImage expected = good;
  expected.Rect(1, 0, 0, 0, 1, 1, 2, 2);
  RunBoth(
      LoadLines("a/m.mxb") + Scroll("h", "position 30") + Scroll("v", "position 20") +
          "file $DIR/b/m.mxb\nreply ok\n" + Click(kLoad) + Scroll("h", "position 30") +
          "file cancel\n" + Click(kLoad) + Probe() + SaveLines("out.mxb"),
      Opened("a/m.mxb") + Defined(0, 1, 1, 5, 5, 2, 2) + Opened("b/m.mxb") +
          "msgbox owner=101 caption=\"\" buttons=ok text=\"読込に失敗しました\" -> ok\n" +
          R"T(filedialog owner=101 title="開く" filter="データ(*.mxb)|*.mxb|すべて(*.*)|*.*" mustexist=1 -> cancel
)T" + Defined(0, 0, 0, 1, 1, 2, 2) +
          Saved("out.mxb"),
      [&] { ExpectFile("out.mxb", expected); });
}

// In mode 重心編集 a press on a defined entry sets its centre relative to its top-left
// corner, through the scroll positions and whatever bitmap is shown; an undefined entry is
// left alone. Presses there leave the last drag for "決定".
TEST_F(RectViewScriptTest, CentreClicksSetTheCentreOfDefinedEntriesOnly) {
  WriteBitmap("image1.bmp", Pattern(800, 600));
  const CellFileImage input =
      Fresh().Rect(1, 3, 100, 50, 200, 120, 0, 0).Rect(2, 0, 5, 5, 5, 5, 7, 8).Name(0, "c");
  Write("m.mxb", input);
  CellFileImage expected = input;
  expected.Rect(1, 0, 10, 20, 30, 40, 90, 70);
  RunBoth(
      LoadLines("m.mxb") + Drag(10, 20, 30, 40) + Click(kModeCenter) + Scroll("h", "position 60") +
          Scroll("v", "position 30") + Mouse("down", 130, 90) + Mouse("move", 300, 300) +
          Mouse("up", 300, 300) + Click(kNext) + Drag(200, 200, 250, 250) + Click(kPrev) +
          Click(kModeRect) + Click(kCommit) + SaveLines("out.mxb"),
      Opened("m.mxb") + Defined(3, 100, 50, 200, 120, 0, 0) + Defined(3, 100, 50, 200, 120, 0, 0) +
          Defined(3, 100, 50, 200, 120, 90, 70) + Undefined() +
          Defined(3, 100, 50, 200, 120, 90, 70) + Defined(3, 100, 50, 200, 120, 90, 70) +
          Defined(0, 10, 20, 30, 40, 90, 70) + Saved("out.mxb"),
      [&] { ExpectFile("out.mxb", expected); });
}

}  // namespace
}  // namespace rect_test
