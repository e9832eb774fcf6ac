// The clipping stage: primitives in clip space are cut against the near and far planes and
// a guard band far outside the viewport, so that what goes on to be projected stays within
// the reach of the rasterizer's fixed-point arithmetic while nothing visible is cut.
#pragma once

namespace gfx3d {

// A vertex after the transforms, in clip space, with its colour as floats.
struct ClipVertex {
  float x, y, z, w;
  float a, r, g, b;
  float u, v;
};

enum class ClipPlane { Near, Far, Left, Right, Bottom, Top };

// The most vertices a clipped triangle can have: 3, and one more per plane.
inline constexpr int kMaxClipped = 12;

// The guard band of a target of this size, as a multiple of w.
float GuardBand(int width, int height);

// Cuts a triangle (or any convex polygon) of count vertices in place against every plane;
// returns how many vertices are left (fewer than 3: nothing to draw).
int ClipPolygon(ClipVertex* polygon, int count, float guard);

// Cuts a line in place against every plane; false when nothing of it is left.
bool ClipLine(ClipVertex ends[2], float guard);

}  // namespace gfx3d
