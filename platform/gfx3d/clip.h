// The clipping stage: primitives in clip space are cut against the near and far planes and
// a guard band far outside the viewport. What it hands on lies inside the band whatever
// the coordinates were, so that its projection stays within the reach of the rasterizer's
// fixed-point arithmetic, while nothing visible is cut.
#pragma once

namespace gfx3d {

// A vertex in clip space with its colour channels (0 to 255) and texture coordinates.
template <typename T>
struct ClipVertexOf {
  T x, y, z, w;
  T a, r, g, b;
  T u, v;
};
using ClipVertex = ClipVertexOf<float>;      // as the transforms give it
using ClippedVertex = ClipVertexOf<double>;  // as the clipper hands it on

enum class ClipPlane { Near, Far, Left, Right, Bottom, Top };

// The most vertices a clipped triangle can have: 3, and one more per plane.
inline constexpr int kMaxClipped = 12;

// The guard band of a target of this size, as a multiple of w.
float GuardBand(int width, int height);

// Cuts a triangle into a convex polygon inside every plane; returns its vertex count (fewer
// than 3: nothing to draw). A triangle with a value that is not finite draws nothing.
int ClipTriangle(const ClipVertex& v0, const ClipVertex& v1, const ClipVertex& v2, float guard,
                 ClippedVertex out[kMaxClipped]);

// Cuts a line to what lies inside every plane; false when nothing of it is left.
bool ClipLine(const ClipVertex& v0, const ClipVertex& v1, float guard, ClippedVertex out[2]);

}  // namespace gfx3d
