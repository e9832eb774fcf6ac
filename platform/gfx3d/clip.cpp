#include "platform/gfx3d/clip.h"

#include <algorithm>

namespace gfx3d {

namespace {

constexpr ClipPlane kPlanes[] = {ClipPlane::Near,  ClipPlane::Far,    ClipPlane::Left,
                                 ClipPlane::Right, ClipPlane::Bottom, ClipPlane::Top};

// How far inside the plane a vertex lies; negative outside.
float Distance(const ClipVertex& v, ClipPlane plane, float guard) {
  switch (plane) {
    case ClipPlane::Near:
      return v.z;  // depth 0
    case ClipPlane::Far:
      return v.w - v.z;  // depth 1
    case ClipPlane::Left:
      return v.x + guard * v.w;
    case ClipPlane::Right:
      return guard * v.w - v.x;
    case ClipPlane::Bottom:
      return v.y + guard * v.w;
    case ClipPlane::Top:
      break;
  }
  return guard * v.w - v.y;
}

ClipVertex Lerp(const ClipVertex& a, const ClipVertex& b, float t) {
  auto l = [t](float p, float q) { return p + (q - p) * t; };
  return {l(a.x, b.x), l(a.y, b.y), l(a.z, b.z), l(a.w, b.w), l(a.a, b.a),
          l(a.r, b.r), l(a.g, b.g), l(a.b, b.b), l(a.u, b.u), l(a.v, b.v)};
}

// Keeps what lies inside one plane of a chain of vertices, closed (a polygon, its last
// vertex joined to its first) or open (a line); returns the vertex count of the result.
int ClipAgainst(ClipPlane plane, float guard, bool closed, const ClipVertex* in, int count,
                ClipVertex* out) {
  const int edges = closed ? count : count - 1;
  int n = 0;
  for (int i = 0; i < count; ++i) {
    const ClipVertex& a = in[i];
    const float da = Distance(a, plane, guard);
    if (da >= 0) out[n++] = a;
    if (i >= edges) continue;
    const ClipVertex& b = in[(i + 1) % count];
    const float db = Distance(b, plane, guard);
    if ((da >= 0) != (db >= 0) && n < kMaxClipped) out[n++] = Lerp(a, b, da / (da - db));
  }
  return n;
}

int Clip(ClipVertex* chain, int count, float guard, bool closed) {
  ClipVertex scratch[kMaxClipped];
  for (ClipPlane plane : kPlanes) {
    if (count == 0) break;
    count = ClipAgainst(plane, guard, closed, chain, count, scratch);
    std::copy(scratch, scratch + count, chain);
  }
  return count;
}

}  // namespace

float GuardBand(int width, int height) {
  return std::max(1.0f, 32768.0f / static_cast<float>(std::max(width, height)));
}

int ClipPolygon(ClipVertex* polygon, int count, float guard) {
  return Clip(polygon, count, guard, true);
}

bool ClipLine(ClipVertex ends[2], float guard) { return Clip(ends, 2, guard, false) == 2; }

}  // namespace gfx3d
