// Triangles: clipping, projection, set-up and scan conversion. Triangles follow the
// top-left fill rule.
#include "platform/gfx3d/raster.h"

#include <algorithm>
#include <cmath>

#include "platform/gfx3d/pixel_rules.h"
#include "platform/gfx3d/sampling.h"
#include "platform/gfx3d/screen.h"
#include "platform/gfx3d/shader.h"
#include "platform/gfx3d/spans.h"

namespace gfx3d {

namespace {

// The planes of a triangle's attributes over the screen: value = base + ddx x + ddy y, x and
// y in pixels from the first vertex. Attributes are those of the vertices and then 1/w;
// with perspective, u to b are divided by w and divided back at each pixel.
constexpr int kInvW = kAttributes;
constexpr int kPlanes = kAttributes + 1;

struct Planes {
  bool perspective = false;
  double base[kPlanes], ddx[kPlanes], ddy[kPlanes];
  double centroidX = 0, centroidY = 0;  // from the first vertex
  bool flatColour = false;              // every vertex has the same colour:
  uint32_t flat = 0;                    // this one

  double At(int i, double x, double y) const { return base[i] + ddx[i] * x + ddy[i] * y; }

  // Samples the texture this many pixels right of and below each pixel centre.
  void NudgeTexture(double pixels) {
    for (int i : {int{kU}, int{kV}, kInvW}) base[i] += pixels * (ddx[i] + ddy[i]);
  }

  // The change of u and v a pixel at the centroid.
  TextureGradient GradientAtCentroid() const {
    const double cx = centroidX, cy = centroidY;
    const double w = perspective ? 1.0 / At(kInvW, cx, cy) : 1.0;
    auto derivative = [&](int i, const double* grad) {
      if (!perspective) return grad[i];
      return (grad[i] - At(i, cx, cy) * w * grad[kInvW]) * w;
    };
    return {derivative(kU, ddx), derivative(kV, ddx), derivative(kU, ddy), derivative(kV, ddy)};
  }
};

Planes SetUpPlanes(const ScreenVertex* const v[3], int64_t area2) {
  Planes p;
  p.perspective = !(v[0]->invW == v[1]->invW && v[1]->invW == v[2]->invW);
  const double e1x = v[1]->fx - v[0]->fx, e1y = v[1]->fy - v[0]->fy;
  const double e2x = v[2]->fx - v[0]->fx, e2y = v[2]->fy - v[0]->fy;
  const double inv = static_cast<double>(kSubpixel) * kSubpixel / static_cast<double>(area2);
  for (int i = 0; i < kPlanes; ++i) {
    auto value = [&](const ScreenVertex* s) {
      if (i == kInvW) return s->invW;
      return (p.perspective && i > kZ) ? s->attr[i] * s->invW : s->attr[i];
    };
    const double a0 = value(v[0]), a1 = value(v[1]) - a0, a2 = value(v[2]) - a0;
    p.base[i] = a0;
    p.ddx[i] = (a1 * e2y - a2 * e1y) * inv;
    p.ddy[i] = (a2 * e1x - a1 * e2x) * inv;
  }
  p.centroidX = (e1x + e2x) / 3.0;
  p.centroidY = (e1y + e2y) / 3.0;
  p.flatColour = true;
  for (int i = kA; i <= kB; ++i) {
    p.flatColour = p.flatColour && v[0]->attr[i] == v[1]->attr[i] && v[1]->attr[i] == v[2]->attr[i];
  }
  p.flat = PackColour(v[0]->attr[kA], v[0]->attr[kR], v[0]->attr[kG], v[0]->attr[kB]);
  return p;
}

// The pixels a triangle's bounding box covers on the target.
struct Box {
  int64_t rowFirst, rowLast, colFirst, colLast;
};

Box ScreenBox(const DeviceState& d, const ScreenVertex* const v[3]) {
  const int64_t minY = std::min({v[0]->y, v[1]->y, v[2]->y});
  const int64_t maxY = std::max({v[0]->y, v[1]->y, v[2]->y});
  const int64_t minX = std::min({v[0]->x, v[1]->x, v[2]->x});
  const int64_t maxX = std::max({v[0]->x, v[1]->x, v[2]->x});
  return {std::max<int64_t>(0, CeilDiv(minY, kSubpixel)),
          std::min<int64_t>(d.height - 1, FloorDiv(maxY, kSubpixel)),
          std::max<int64_t>(0, CeilDiv(minX, kSubpixel)),
          std::min<int64_t>(d.width - 1, FloorDiv(maxX, kSubpixel))};
}

// A sloped edge walked down the rows: the column it bounds each row at, kept as quotient
// and remainder.
struct EdgeWalk {
  int64_t quotient = 0, remainder = 0, divisor = 1, stepQuotient = 0, stepRemainder = 0;

  void Next() {
    quotient += stepQuotient;
    remainder += stepRemainder;
    const bool carry = remainder >= divisor;
    remainder -= carry ? divisor : 0;
    quotient += carry;
  }
};

// A pixel centre (px, py) is inside an edge from (x0, y0) when
//   c = (py*256 - y0) dx - (px*256 - x0) dy - bias >= 0,
// the bias giving the top-left rule. A sloped edge bounds each row at the column
// floor(c0 / (256 |dy|)), with c0 the value at px = 0: it grows by 256 dx a row, and is
// walked as quotient and remainder so that no row needs a division.
struct Edge {
  int64_t dy = 0;
  EdgeWalk walk;             // a sloped edge's
  int64_t c0 = 0, step = 0;  // c0 itself, for a horizontal edge
};

// The rows from first to last of the box, bounded by kLefts edges on the left and kRights on
// the right (or by lefts and rights of those sizes when they are 0), into rows; returns how
// many have pixels. The walks are copies, so that they stay in registers.
template <int kLefts, int kRights>
size_t WalkSloped(const EdgeWalk* lefts, int leftCount, const EdgeWalk* rights, int rightCount,
                  const Box& box, int64_t first, int64_t last, RowSpan* rows) {
  const int nLefts = kLefts != 0 ? kLefts : leftCount,
            nRights = kRights != 0 ? kRights : rightCount;
  EdgeWalk l[3], r[3];
  for (int i = 0; i < nLefts; ++i) l[i] = lefts[i];
  for (int i = 0; i < nRights; ++i) r[i] = rights[i];
  size_t count = 0;
  for (int64_t py = box.rowFirst; py <= last; ++py) {
    int64_t left = box.colFirst, right = box.colLast;
    for (int i = 0; i < nLefts; ++i) {
      left = std::max(left, -l[i].quotient);
      l[i].Next();
    }
    for (int i = 0; i < nRights; ++i) {
      right = std::min(right, r[i].quotient);
      r[i].Next();
    }
    rows[count] = {static_cast<int32_t>(py), static_cast<int32_t>(left),
                   static_cast<int32_t>(right - left + 1)};
    count += (left <= right) & (py >= first);
  }
  return count;
}

// The rows of the box the three edges leave pixels in, into rows (room for every row of
// the box); returns how many. A horizontal edge keeps the rows on one side of it, a run at
// one end of the box, so it trims the box's rows; the sloped ones bound each row's columns.
size_t WalkRows(const Edge (&edges)[3], const Box& box, RowSpan* rows) {
  int64_t first = box.rowFirst, last = box.rowLast;
  EdgeWalk lefts[3], rights[3];
  int leftCount = 0, rightCount = 0;
  for (const Edge& e : edges) {
    if (e.dy != 0) {
      if (e.dy > 0) {
        rights[rightCount++] = e.walk;
      } else {
        lefts[leftCount++] = e.walk;
      }
      continue;
    }
    // Row k of the box lies inside where c0 + k step >= 0.
    if (e.step > 0) {
      if (e.c0 < 0) first = std::max(first, box.rowFirst + CeilDiv(-e.c0, e.step));
    } else if (e.c0 < 0) {
      return 0;
    } else if (e.step < 0) {
      last = std::min(last, box.rowFirst + FloorDiv(e.c0, -e.step));
    }
  }
  if (first > last) return 0;
  if (leftCount == 1 && rightCount == 2) {
    return WalkSloped<1, 2>(lefts, 1, rights, 2, box, first, last, rows);
  }
  if (leftCount == 2 && rightCount == 1) {
    return WalkSloped<2, 1>(lefts, 2, rights, 1, box, first, last, rows);
  }
  if (leftCount == 1 && rightCount == 1) {
    return WalkSloped<1, 1>(lefts, 1, rights, 1, box, first, last, rows);
  }
  return WalkSloped<0, 0>(lefts, leftCount, rights, rightCount, box, first, last, rows);
}

// The edge from a to b, at the first row.
Edge SetUpEdge(const ScreenVertex& a, const ScreenVertex& b, int64_t rowFirst) {
  const int64_t dx = b.x - a.x, dy = b.y - a.y;
  const bool topLeft = dy < 0 || (dy == 0 && dx > 0);
  Edge e;
  e.dy = dy;
  e.c0 = (rowFirst * kSubpixel - a.y) * dx + a.x * dy - (topLeft ? 0 : 1);
  e.step = kSubpixel * dx;
  if (dy != 0) {
    EdgeWalk& w = e.walk;
    w.divisor = kSubpixel * std::llabs(dy);
    w.quotient = FloorDiv(e.c0, w.divisor);
    w.remainder = e.c0 - w.quotient * w.divisor;
    w.stepQuotient = FloorDiv(e.step, w.divisor);
    w.stepRemainder = e.step - w.stepQuotient * w.divisor;
  }
  return e;
}

// One row of count pixels from index through the exact per-pixel path; lx and ry locate its
// first pixel from the first vertex. Without perspective, texel coordinates step along the
// row in 32.32 fixed point where the texture allows (Shader::Stepping), as the fast loops'
// do, so that a triangle samples the same texels whichever path draws it.
void ShadeRow(const Shader& shader, const Planes& p, size_t index, int64_t count, double lx,
              double ry) {
  double start[kPlanes];
  for (int i = 0; i < kPlanes; ++i) start[i] = p.At(i, lx, ry);
  const double* ddx = p.ddx;
  TexelSteps steps = p.perspective ? TexelSteps{} : shader.Stepping(start[kU], start[kV], ddx);
  for (int64_t n = 0; n < count; ++n, ++index) {
    const double k = static_cast<double>(n);
    const double z = start[kZ] + ddx[kZ] * k;
    auto channel = [&](int i) { return start[i] + ddx[i] * k; };
    uint32_t colour = p.flat;
    if (steps.on) {
      if (!p.flatColour) colour = PackColour(channel(kA), channel(kR), channel(kG), channel(kB));
      shader.SteppedPixel(index, z, steps.s, steps.t, colour);
      steps.s += steps.ds;
      steps.t += steps.dt;
      continue;
    }
    double u = channel(kU), v = channel(kV);
    if (p.perspective) {
      const double w = 1.0 / channel(kInvW);
      u *= w;
      v *= w;
      if (!p.flatColour) {
        colour = PackColour(channel(kA) * w, channel(kR) * w, channel(kG) * w, channel(kB) * w);
      }
    } else if (!p.flatColour) {
      colour = PackColour(channel(kA), channel(kR), channel(kG), channel(kB));
    }
    shader.Pixel(index, z, u, v, colour);
  }
}

// One triangle on the screen, wound clockwise (positive area): plane set-up, filter choice,
// edge set-up, rows. The usual triangle goes to the fast loops, held back when it replaces
// pixels; every other one through the exact per-pixel path.
void ScanTriangle(DeviceState& d, const ScreenVertex* const v[3], int64_t area2) {
  Planes planes = SetUpPlanes(v, area2);
  const bool minify = d.texture != nullptr &&
                      Minified(planes.GradientAtCentroid(), d.texture->width, d.texture->height);
  const Shader shader = MakeShader(d, minify);
  if (shader.sampler.texels != nullptr && !shader.sampler.linear) planes.NudgeTexture(kPointNudge);

  const Box box = ScreenBox(d, v);
  if (box.rowFirst > box.rowLast) return;
  Edge edges[3];
  for (int i = 0; i < 3; ++i) edges[i] = SetUpEdge(*v[i], *v[(i + 1) % 3], box.rowFirst);
  std::vector<RowSpan>& rowSpans = d.rowSpans;
  const size_t boxRows = static_cast<size_t>(box.rowLast - box.rowFirst + 1);
  if (rowSpans.size() < boxRows) rowSpans.resize(boxRows);
  const size_t rowCount = WalkRows(edges, box, rowSpans.data());
  if (rowCount == 0) return;

  TexturedSpans spans;
  const TexturePoint corners[3] = {{v[0]->attr[kU], v[0]->attr[kV]},
                                   {v[1]->attr[kU], v[1]->attr[kV]},
                                   {v[2]->attr[kU], v[2]->attr[kV]}};
  const bool fast =
      !planes.perspective && planes.flatColour &&
      shader.PrepareRows(corners, planes.base, planes.ddx, planes.ddy, planes.flat, &spans);
  auto starts = [&] {
    return shader.Starts(planes.base, planes.ddx, planes.ddy, v[0]->fx, v[0]->fy);
  };
  if (fast && OpaqueRun::Takes(spans)) {
    d.run.Add(spans, starts(), rowSpans.data(), rowCount, d.width, d.texture);
    return;
  }
  // Drawn now, over what is held: that goes first.
  d.run.Draw();
  auto indexOf = [&](const RowSpan& row) {
    return static_cast<size_t>(row.y) * d.width + static_cast<size_t>(row.left);
  };
  if (!fast) {
    for (size_t i = 0; i < rowCount; ++i) {
      const RowSpan& row = rowSpans[i];
      const double ry = static_cast<double>(row.y) - v[0]->fy;
      const double lx = static_cast<double>(row.left) - v[0]->fx;
      ShadeRow(shader, planes, indexOf(row), row.count, lx, ry);
    }
    return;
  }
  const RowStarts rowStarts = starts();
  std::vector<SpanRow>& rows = d.rows;
  rows.clear();
  for (size_t i = 0; i < rowCount; ++i) {
    const RowSpan& row = rowSpans[i];
    rows.push_back(rowStarts.Row(indexOf(row), row.count, row.left, row.y));
  }
  DrawTexturedSpans(spans, rows.data(), rows.size());
}

}  // namespace

void DrawTriangle(DeviceState& d, const ClipVertex& v0, const ClipVertex& v1,
                  const ClipVertex& v2) {
  ClippedVertex polygon[kMaxClipped];
  const int count = ClipTriangle(v0, v1, v2, GuardBand(d.width, d.height), polygon);
  if (count < 3) return;
  ScreenVertex s[kMaxClipped];
  for (int i = 0; i < count; ++i) {
    if (!Project(d, polygon[i], &s[i])) return;
  }
  const Cull cull = static_cast<Cull>(d.State(RenderState::CullMode));
  for (int i = 1; i + 1 < count; ++i) {
    const ScreenVertex* tri[3] = {&s[0], &s[i], &s[i + 1]};
    // Twice the area in 1/256-pixel units; positive when clockwise on the screen.
    int64_t area2 = (tri[1]->x - tri[0]->x) * (tri[2]->y - tri[0]->y) -
                    (tri[2]->x - tri[0]->x) * (tri[1]->y - tri[0]->y);
    if (area2 == 0) continue;
    if (cull == Cull::CounterClockwise && area2 < 0) continue;
    if (cull == Cull::Clockwise && area2 > 0) continue;
    if (area2 < 0) {
      std::swap(tri[1], tri[2]);
      area2 = -area2;
    }
    ScanTriangle(d, tri, area2);
  }
}

}  // namespace gfx3d
