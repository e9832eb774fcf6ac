// Lines: clipping, projection and a walk along the major axis. A line lights one pixel per
// row (or column) where it crosses the row's centre line, leaving out its last end.
#include <cstdlib>

#include "platform/gfx3d/pixel_rules.h"
#include "platform/gfx3d/raster.h"
#include "platform/gfx3d/sampling.h"
#include "platform/gfx3d/screen.h"
#include "platform/gfx3d/shader.h"

namespace gfx3d {

namespace {

// A line walked along its major axis from its first end: every centre line crossed before
// the last end lights the pixel nearest to the crossing on the minor axis.
struct LineWalk {
  bool yMajor = false;
  int64_t major0 = 0, minor0 = 0;         // the first end, 1/256 pixel
  int64_t dMajor = 0, dMinor = 0;         // to the last end
  int64_t first = 0, last = 0, step = 0;  // the centre lines on the target, in walking order

  // 1/256 pixels from the first end to centre line m along the major axis.
  int64_t Along(int64_t m) const { return m * kSubpixel - major0; }

  // The pixel on the minor axis at centre line m:
  //   floor((minor0 + along * dMinor / dMajor) / 256 + 1/2)
  int64_t Minor(int64_t m) const {
    const int64_t sign = dMajor > 0 ? 1 : -1;
    const int64_t num = (minor0 + kSubpixel / 2) * dMajor + Along(m) * dMinor;
    return FloorDiv(num * sign, kSubpixel * dMajor * sign);
  }
};

// The walk of the line from s0 to s1 over the target; false when it lights nothing.
bool SetUpWalk(const DeviceState& d, const ScreenVertex& s0, const ScreenVertex& s1,
               LineWalk* walk) {
  const int64_t dx = s1.x - s0.x, dy = s1.y - s0.y;
  if (dx == 0 && dy == 0) return false;
  LineWalk& w = *walk;
  w.yMajor = std::llabs(dy) >= std::llabs(dx);
  w.major0 = w.yMajor ? s0.y : s0.x;
  w.minor0 = w.yMajor ? s0.x : s0.y;
  w.dMajor = w.yMajor ? dy : dx;
  w.dMinor = w.yMajor ? dx : dy;
  const int64_t limit = (w.yMajor ? d.height : d.width) - 1;
  if (w.dMajor > 0) {
    w.first = std::max<int64_t>(CeilDiv(w.major0, kSubpixel), 0);
    w.last = std::min(CeilDiv(w.major0 + w.dMajor, kSubpixel) - 1, limit);
    w.step = 1;
  } else {
    w.first = std::min(FloorDiv(w.major0, kSubpixel), limit);
    w.last = std::max<int64_t>(FloorDiv(w.major0 + w.dMajor, kSubpixel) + 1, 0);
    w.step = -1;
  }
  return (w.last - w.first) * w.step >= 0;
}

// The line's pixel t of the way from s0 to s1 (of its screen length), through the general
// path.
void LinePixel(const Shader& shader, const ScreenVertex& s0, const ScreenVertex& s1, double t,
               size_t index) {
  auto mix = [t](double p, double q) { return p + (q - p) * t; };
  const double z = mix(s0.attr[kZ], s1.attr[kZ]);
  double p[kAttributes];
  if (s0.invW != s1.invW) {  // perspective
    const double w = 1.0 / mix(s0.invW, s1.invW);
    for (int i = kU; i < kAttributes; ++i)
      p[i] = mix(s0.attr[i] * s0.invW, s1.attr[i] * s1.invW) * w;
  } else {
    for (int i = kU; i < kAttributes; ++i) p[i] = mix(s0.attr[i], s1.attr[i]);
  }
  shader.Pixel(index, z, p[kU], p[kV], PackColour(p[kA], p[kR], p[kG], p[kB]));
}

}  // namespace

void DrawLine(DeviceState& d, const ClipVertex& v0, const ClipVertex& v1) {
  ClippedVertex ends[2];
  if (!ClipLine(v0, v1, GuardBand(d.width, d.height), ends)) return;
  ScreenVertex s0, s1;
  if (!Project(d, ends[0], &s0) || !Project(d, ends[1], &s1)) return;
  LineWalk walk;
  if (!SetUpWalk(d, s0, s1, &walk)) return;
  Shader shader = MakeShader(d, false);
  shader.sampler.pointBias = kPointNudge;
  const int64_t limitMinor = (walk.yMajor ? d.width : d.height) - 1;
  for (int64_t m = walk.first;; m += walk.step) {
    const int64_t minor = walk.Minor(m);
    if (minor >= 0 && minor <= limitMinor) {
      const int64_t x = walk.yMajor ? minor : m, y = walk.yMajor ? m : minor;
      const double t = static_cast<double>(walk.Along(m)) / static_cast<double>(walk.dMajor);
      LinePixel(shader, s0, s1, t, static_cast<size_t>(y) * d.width + static_cast<size_t>(x));
    }
    if (m == walk.last) break;
  }
}

}  // namespace gfx3d
