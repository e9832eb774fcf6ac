// The near and far planes cut in float arithmetic from each edge's first vertex. The guard
// band cuts in double arithmetic from each edge's inside vertex and puts the cut exactly on
// its plane: a primitive reaching 1e30 beyond the screen then still leaves vertices on the
// band rather than wherever float rounding would carry them. A primitive that stays inside
// the band keeps exactly the vertices the float arithmetic gives.
#include "platform/gfx3d/clip.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <iterator>

namespace gfx3d {

namespace {

template <typename T>
T Distance(const ClipVertexOf<T>& v, ClipPlane plane, T guard) {  // negative outside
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

template <typename T>
ClipVertexOf<T> Lerp(const ClipVertexOf<T>& a, const ClipVertexOf<T>& b, T t) {
  auto l = [t](T p, T q) { return p + (q - p) * t; };
  return {l(a.x, b.x), l(a.y, b.y), l(a.z, b.z), l(a.w, b.w), l(a.a, b.a),
          l(a.r, b.r), l(a.g, b.g), l(a.b, b.b), l(a.u, b.u), l(a.v, b.v)};
}

// Where the edge from a to b crosses the plane.
ClipVertex Cut(const ClipVertex& a, float da, const ClipVertex& b, float db, ClipPlane, float) {
  return Lerp(a, b, da / (da - db));
}
ClippedVertex Cut(const ClippedVertex& a, double da, const ClippedVertex& b, double db,
                  ClipPlane plane, double guard) {
  ClippedVertex c = da >= 0 ? Lerp(a, b, da / (da - db)) : Lerp(b, a, db / (db - da));
  switch (plane) {
    case ClipPlane::Left:
      c.x = -guard * c.w;
      break;
    case ClipPlane::Right:
      c.x = guard * c.w;
      break;
    case ClipPlane::Bottom:
      c.y = -guard * c.w;
      break;
    case ClipPlane::Top:
      c.y = guard * c.w;
      break;
    default:
      break;
  }
  return c;
}

// Keeps what lies inside one plane of a chain of vertices, closed (a polygon, its last
// vertex joined to its first) or open (a line); returns the vertex count of the result.
template <typename T>
int ClipAgainst(ClipPlane plane, T guard, bool closed, const ClipVertexOf<T>* in, int count,
                ClipVertexOf<T>* out) {
  const int edges = closed ? count : count - 1;
  int n = 0;
  for (int i = 0; i < count; ++i) {
    const ClipVertexOf<T>& a = in[i];
    const T da = Distance(a, plane, guard);
    if (da >= 0) out[n++] = a;
    if (i >= edges) continue;
    const ClipVertexOf<T>& b = in[(i + 1) % count];
    const T db = Distance(b, plane, guard);
    if ((da >= 0) != (db >= 0) && n < kMaxClipped) out[n++] = Cut(a, da, b, db, plane, guard);
  }
  return n;
}

template <typename T>
int ClipAgainst(std::initializer_list<ClipPlane> planes, T guard, bool closed,
                ClipVertexOf<T>* chain, int count) {
  ClipVertexOf<T> scratch[kMaxClipped];
  for (ClipPlane plane : planes) {
    if (count == 0) break;
    count = ClipAgainst(plane, guard, closed, chain, count, scratch);
    std::copy(scratch, scratch + count, chain);
  }
  return count;
}

bool Finite(const ClipVertex& v) {
  const float values[] = {v.x, v.y, v.z, v.w, v.a, v.r, v.g, v.b, v.u, v.v};
  return std::all_of(std::begin(values), std::end(values),
                     [](float f) { return std::isfinite(f); });
}

ClippedVertex Widen(const ClipVertex& v) {
  return {v.x, v.y, v.z, v.w, v.a, v.r, v.g, v.b, v.u, v.v};
}

int Clip(const ClipVertex* in, int count, float guard, bool closed, ClippedVertex* out) {
  if (!std::all_of(in, in + count, Finite)) return 0;
  ClipVertex chain[kMaxClipped];
  std::copy(in, in + count, chain);
  count = ClipAgainst({ClipPlane::Near, ClipPlane::Far}, guard, closed, chain, count);
  std::transform(chain, chain + count, out, Widen);
  return ClipAgainst({ClipPlane::Left, ClipPlane::Right, ClipPlane::Bottom, ClipPlane::Top},
                     static_cast<double>(guard), closed, out, count);
}

}  // namespace

float GuardBand(int width, int height) {
  return std::max(1.0f, 32768.0f / static_cast<float>(std::max(width, height)));
}

int ClipTriangle(const ClipVertex& v0, const ClipVertex& v1, const ClipVertex& v2, float guard,
                 ClippedVertex out[kMaxClipped]) {
  const ClipVertex triangle[3] = {v0, v1, v2};
  return Clip(triangle, 3, guard, true, out);
}

bool ClipLine(const ClipVertex& v0, const ClipVertex& v1, float guard, ClippedVertex out[2]) {
  const ClipVertex line[2] = {v0, v1};
  return Clip(line, 2, guard, false, out) == 2;
}

}  // namespace gfx3d
