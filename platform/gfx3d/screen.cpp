#include "platform/gfx3d/screen.h"

#include <cmath>

namespace gfx3d {

bool Project(const DeviceState& d, const ClippedVertex& v, ScreenVertex* s) {
  // A w above zero and every value finite: a degenerate projection draws nothing rather
  // than garbage.
  const double values[10] = {v.x, v.y, v.z, v.w, v.a, v.r, v.g, v.b, v.u, v.v};
  for (double f : values) {
    if (!std::isfinite(f)) return false;
  }
  if (!(v.w > static_cast<double>(1e-20f))) return false;
  const double invW = 1.0 / v.w;
  const double sx = (v.x * invW + 1.0) * 0.5 * d.width;
  const double sy = (1.0 - v.y * invW) * 0.5 * d.height;
  // The clipper keeps vertices inside the guard band, well within this.
  if (!(std::abs(sx) <= kScreenReach && std::abs(sy) <= kScreenReach)) return false;
  *s = {};
  s->x = std::llround(sx * kSubpixel);
  s->y = std::llround(sy * kSubpixel);
  s->fx = static_cast<double>(s->x) / kSubpixel;
  s->fy = static_cast<double>(s->y) / kSubpixel;
  s->invW = invW;
  s->attr[kZ] = v.z * invW;
  const double given[] = {v.u, v.v, v.a, v.r, v.g, v.b};
  for (int i = kU; i < kAttributes; ++i) s->attr[i] = given[i - kU];
  return true;
}

}  // namespace gfx3d
