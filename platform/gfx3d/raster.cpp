// Clipping, set-up and scan conversion. Screen positions are snapped to 1/256 pixel and
// pixel centres lie at integer coordinates; triangles follow the top-left fill rule and
// lines light one pixel per row (or column) where they cross its centre line.
#include "platform/gfx3d/raster.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "platform/gfx3d/spans.h"

namespace gfx3d {

namespace {

constexpr int kSubpixel = 256;
constexpr int kMaxClipped = 12;             // 3 vertices + one per clip plane
constexpr double kFixedOne = 4294967296.0;  // 1.0 in the 32.32 texel coordinates
// Point sampling looks this far right of and below the pixel centre, so that a centre on
// a texel edge takes the texel on the side the fill rule covers: at 1:1 each pixel shows
// exactly its texel, whichever way the quad is turned or mirrored.
constexpr double kPointNudge = 1.0 / 256.0;  // pixels

int64_t FloorDiv(int64_t a, int64_t b) {  // b > 0
  return a >= 0 ? a / b : -((-a + b - 1) / b);
}
int64_t CeilDiv(int64_t a, int64_t b) { return -FloorDiv(-a, b); }

// floor for values already clamped to a range that fits; cheaper than the library call.
int64_t Floor(double value) {
  const int64_t i = static_cast<int64_t>(value);
  return value < static_cast<double>(i) ? i - 1 : i;
}

uint32_t RoundChannel(double c) {  // 0 to 255
  return static_cast<uint32_t>(std::clamp(c, 0.0, 255.0) + 0.5);
}

// Screen extent allowed before geometry is cut at a guard band; keeps the fixed-point
// edge arithmetic far from overflow while never cutting anything visible.
float GuardBand(const DeviceState& d) {
  return std::max(1.0f, 32768.0f / static_cast<float>(std::max(d.width, d.height)));
}

float PlaneDistance(const ClipVertex& v, int plane, float guard) {
  switch (plane) {
    case 0:
      return v.z;  // near: depth 0
    case 1:
      return v.w - v.z;  // far: depth 1
    case 2:
      return v.x + guard * v.w;
    case 3:
      return guard * v.w - v.x;
    case 4:
      return v.y + guard * v.w;
    default:
      return guard * v.w - v.y;
  }
}

ClipVertex Lerp(const ClipVertex& a, const ClipVertex& b, float t) {
  auto l = [t](float p, float q) { return p + (q - p) * t; };
  return {l(a.x, b.x), l(a.y, b.y), l(a.z, b.z), l(a.w, b.w), l(a.a, b.a),
          l(a.r, b.r), l(a.g, b.g), l(a.b, b.b), l(a.u, b.u), l(a.v, b.v)};
}

// Cuts a convex polygon against all clip planes; returns the vertex count left.
int ClipPolygon(ClipVertex* poly, int count, float guard) {
  ClipVertex scratch[kMaxClipped];
  for (int plane = 0; plane < 6 && count > 0; ++plane) {
    int out = 0;
    for (int i = 0; i < count; ++i) {
      const ClipVertex& a = poly[i];
      const ClipVertex& b = poly[(i + 1) % count];
      const float da = PlaneDistance(a, plane, guard);
      const float db = PlaneDistance(b, plane, guard);
      if (da >= 0) scratch[out++] = a;
      if ((da >= 0) != (db >= 0) && out < kMaxClipped) scratch[out++] = Lerp(a, b, da / (da - db));
    }
    count = out;
    std::copy(scratch, scratch + count, poly);
  }
  return count;
}

struct ScreenVertex {
  int64_t x, y;   // 1/256 pixel
  double fx, fy;  // the same, in pixels
  double invW;
  double attr[7];  // z, u, v, a, r, g, b; u..b divided by w when perspective
};

// Whether a clipped vertex can be projected: a w above zero and every value finite (a
// degenerate projection or a caller's NaN draws nothing rather than garbage).
bool Projectable(const ClipVertex& v) {
  const float values[10] = {v.x, v.y, v.z, v.w, v.a, v.r, v.g, v.b, v.u, v.v};
  for (float f : values) {
    if (!std::isfinite(f)) return false;
  }
  return v.w > 1e-20f;
}

ScreenVertex Project(const DeviceState& d, const ClipVertex& v) {
  ScreenVertex s{};
  const double invW = 1.0 / v.w;
  const double sx = (v.x * invW + 1.0) * 0.5 * d.width;
  const double sy = (1.0 - v.y * invW) * 0.5 * d.height;
  s.x = std::llround(sx * kSubpixel);
  s.y = std::llround(sy * kSubpixel);
  s.fx = static_cast<double>(s.x) / kSubpixel;
  s.fy = static_cast<double>(s.y) / kSubpixel;
  s.invW = invW;
  s.attr[0] = v.z * invW;
  const float raw[6] = {v.u, v.v, v.a, v.r, v.g, v.b};
  for (int i = 0; i < 6; ++i) s.attr[i + 1] = raw[i];
  return s;
}

// What every pixel of one primitive shares.
struct Shader {
  DeviceState* d;
  const uint32_t* texels = nullptr;
  int64_t texW = 0, texH = 0;
  bool pow2 = false;
  bool linear = false;
  bool blend = false;
  bool cutout = false;  // the texture's alphas are 0 or 255
  Blend src = Blend::One, dst = Blend::Zero;
  bool depthTest = false, depthWrite = false;
  Compare zfunc = Compare::LessEqual;
  double pointBias = 0;  // texels added to point-sampled coordinates (lines)

  int64_t Wrap(int64_t i, int64_t n) const {
    if (pow2) return i & (n - 1);
    const int64_t m = i % n;
    return m < 0 ? m + n : m;
  }

  uint32_t Point(double u, double v) const {
    const double s = std::clamp(u * static_cast<double>(texW) + pointBias, -1e9, 1e9);
    const double t = std::clamp(v * static_cast<double>(texH) + pointBias, -1e9, 1e9);
    const int64_t x = Wrap(Floor(s), texW);
    const int64_t y = Wrap(Floor(t), texH);
    return texels[y * texW + x];
  }

  uint32_t Bilinear(double u, double v) const {
    const double s = std::clamp(u * static_cast<double>(texW) - 0.5, -1e9, 1e9);
    const double t = std::clamp(v * static_cast<double>(texH) - 0.5, -1e9, 1e9);
    const int64_t s0 = Floor(s), t0 = Floor(t);
    const uint32_t fx = static_cast<uint32_t>((s - static_cast<double>(s0)) * 256.0 + 0.5);
    const uint32_t fy = static_cast<uint32_t>((t - static_cast<double>(t0)) * 256.0 + 0.5);
    const int64_t x0 = Wrap(s0, texW), x1 = Wrap(x0 + 1, texW);
    const int64_t y0 = Wrap(t0, texH), y1 = Wrap(y0 + 1, texH);
    return Blend4(x0, x1, y0, y1, fx, fy);
  }

  uint32_t Blend4(int64_t x0, int64_t x1, int64_t y0, int64_t y1, uint32_t fx, uint32_t fy) const {
    return BlendTexels(texels[y0 * texW + x0], texels[y0 * texW + x1], texels[y1 * texW + x0],
                       texels[y1 * texW + x1], fx, fy);
  }

  static uint32_t Factor(Blend f, uint32_t srcA, uint32_t dstA) {
    switch (f) {
      case Blend::Zero:
        return 0;
      case Blend::One:
        return 255;
      case Blend::SrcAlpha:
        return srcA;
      case Blend::InvSrcAlpha:
        return 255 - srcA;
      case Blend::DestAlpha:
        return dstA;
      case Blend::InvDestAlpha:
        return 255 - dstA;
    }
    return 0;
  }

  static bool Passes(Compare f, uint16_t z, uint16_t stored) {
    switch (f) {
      case Compare::Never:
        return false;
      case Compare::Less:
        return z < stored;
      case Compare::Equal:
        return z == stored;
      case Compare::LessEqual:
        return z <= stored;
      case Compare::Greater:
        return z > stored;
      case Compare::NotEqual:
        return z != stored;
      case Compare::GreaterEqual:
        return z >= stored;
      case Compare::Always:
        return true;
    }
    return false;
  }

  // Depth test (and write); false when the pixel is hidden.
  bool Depth(size_t index, double z) const {
    if (!depthTest) return true;
    const uint16_t zq = static_cast<uint16_t>(std::clamp(z, 0.0, 1.0) * 65535.0 + 0.5);
    uint16_t& stored = d->depth[index];
    if (zfunc == Compare::LessEqual ? zq > stored : !Passes(zfunc, zq, stored)) return false;
    if (depthWrite) {
      stored = zq;
      d->depthFloor = std::min(d->depthFloor, zq);
    }
    return true;
  }

  // Texture colour x diffuse colour, texture alpha; the diffuse colour without a texture.
  uint32_t Colour(uint32_t t, uint32_t diffuse) const {
    if (diffuse == 0xFFFFFFFFu) return t;
    uint32_t colour = t & 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8) {
      const uint32_t c = ((t >> shift) & 255) * ((diffuse >> shift) & 255);
      colour |= ((c + 127) / 255) << shift;
    }
    return colour;
  }

  // Blends into the back buffer, which keeps no alpha: it reads as opaque.
  void Write(size_t index, uint32_t colour) const {
    uint32_t& target = d->colour[index];
    if (!blend) {
      target = colour | 0xFF000000u;
      return;
    }
    const uint32_t srcA = colour >> 24, dstA = target >> 24;
    const uint32_t fs = Factor(src, srcA, dstA), fd = Factor(dst, srcA, dstA);
    if (fs == 255 && fd == 0) {
      target = colour | 0xFF000000u;
      return;
    }
    if (fs == 0 && fd == 255) return;
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
      const uint32_t c = ((colour >> shift) & 255) * fs + ((target >> shift) & 255) * fd;
      out |= std::min<uint32_t>(255, (c + 127) / 255) << shift;
    }
    target = out | 0xFF000000u;
  }

  // One pixel: depth test, texture x diffuse, blend, write. diffuse is 0xAARRGGBB.
  void Pixel(size_t index, double z, double u, double v, uint32_t diffuse) const {
    if (!Depth(index, z)) return;
    if (texels == nullptr) {
      Write(index, diffuse);
      return;
    }
    Write(index, Colour(linear ? Bilinear(u, v) : Point(u, v), diffuse));
  }

  // Whether a triangle with one colour, no perspective, these vertices and these
  // gradients (z, u, v first) can go to the fast row loops, and their set-up if so.
  bool PrepareRows(const ScreenVertex* const v[3], const double* base, const double* ddx,
                   const double* ddy, uint32_t diffuse, TexturedSpans* spans) const {
    if (texels == nullptr || !pow2) return false;
    if (blend && !(src == Blend::SrcAlpha && dst == Blend::InvSrcAlpha)) return false;
    if (depthTest && !(zfunc == Compare::LessEqual && ddx[0] == 0.0 && ddy[0] == 0.0)) return false;
    const double w = static_cast<double>(texW), h = static_cast<double>(texH);
    const double ds = ddx[1] * w, dt = ddx[2] * h;
    if (!(std::abs(ds) <= 4 && std::abs(dt) <= 4)) return false;
    // Every row start lies between the vertices' coordinates: keep them in 32.32 range.
    for (int i = 0; i < 3; ++i) {
      if (!(std::abs(v[i]->attr[1] * w) < 1e8 && std::abs(v[i]->attr[2] * h) < 1e8)) return false;
    }
    spans->colour = d->colour.data();
    spans->texels = texels;
    spans->widthShift = std::countr_zero(static_cast<uint64_t>(texW));
    spans->maskX = texW - 1;
    spans->maskY = texH - 1;
    spans->ds = static_cast<int64_t>(ds * kFixedOne);
    spans->dt = static_cast<int64_t>(dt * kFixedOne);
    spans->bilinear = linear;
    spans->diffuse = diffuse;
    spans->blend = blend;
    spans->cutout = cutout;
    if (depthTest) {
      const uint16_t z = static_cast<uint16_t>(std::clamp(base[0], 0.0, 1.0) * 65535.0 + 0.5);
      spans->z = z;
      spans->depthWrite = depthWrite;
      spans->depthPasses = z <= d->depthFloor;  // nearer than everything stored
      if (depthWrite) d->depthFloor = std::min(d->depthFloor, z);
      if (depthWrite || !spans->depthPasses) spans->depth = d->depth.data();
    }
    return true;
  }

  // The row of count pixels at index whose first pixel has the texture coordinates u, v.
  SpanRow Row(size_t index, int64_t count, double u, double v) const {
    const double w = static_cast<double>(texW), h = static_cast<double>(texH);
    const double centre = linear ? 0.5 : 0.0;  // bilinear weights count from texel centres
    const double s0 = u * w - centre, t0 = v * h - centre;
    // Wrapped into the texture; the sizes are powers of two, so their inverses are exact.
    auto wrapped = [](double c, double size) {
      return static_cast<int64_t>((c - static_cast<double>(Floor(c * (1.0 / size))) * size) *
                                  kFixedOne);
    };
    return {index, count, wrapped(s0, w), wrapped(t0, h)};
  }

  // A run of pixels with one colour and texture coordinates linear along it (no
  // perspective). attr and step hold z, u, v.
  void FlatSpan(size_t index, int64_t count, const double* attr, const double* step,
                uint32_t diffuse) {
    const double w = static_cast<double>(texW), h = static_cast<double>(texH);
    const double centre = linear ? 0.5 : 0.0;  // bilinear weights count from texel centres
    const double s0 = attr[1] * w - centre, ds = step[1] * w;
    const double t0 = attr[2] * h - centre, dt = step[2] * h;
    // Texel coordinates step in 32.32 fixed point when the texture wraps by masking and
    // the steps are small, from a start wrapped into the texture.
    const bool stepped = texels != nullptr && pow2 && std::abs(ds) <= 4 && std::abs(dt) <= 4 &&
                         std::abs(s0) < 1e9 && std::abs(t0) < 1e9;
    if (texels == nullptr || (linear && !stepped)) {
      for (int64_t n = 0; n < count; ++n, ++index) {
        const double k = static_cast<double>(n);
        Pixel(index, attr[0] + step[0] * k, attr[1] + step[1] * k, attr[2] + step[2] * k, diffuse);
      }
      return;
    }
    int64_t sf = 0, tf = 0, dsf = 0, dtf = 0;
    if (stepped) {
      const SpanRow first = Row(index, count, attr[1], attr[2]);
      sf = first.s;
      tf = first.t;
      dsf = static_cast<int64_t>(ds * kFixedOne);
      dtf = static_cast<int64_t>(dt * kFixedOne);
    }
    // Other blending or a sloped depth (the usual triangles go to DrawTexturedSpans).
    const int64_t maskX = texW - 1, maskY = texH - 1;
    for (int64_t n = 0; n < count; ++n, ++index, sf += dsf, tf += dtf) {
      const double k = static_cast<double>(n);
      if (!Depth(index, attr[0] + step[0] * k)) continue;
      uint32_t colour;
      if (linear) {
        const int64_t x0 = (sf >> 32) & maskX, y0 = (tf >> 32) & maskY;
        const uint32_t fx = static_cast<uint32_t>(((sf & 0xFFFFFFFF) + (1 << 23)) >> 24);
        const uint32_t fy = static_cast<uint32_t>(((tf & 0xFFFFFFFF) + (1 << 23)) >> 24);
        colour = Blend4(x0, (x0 + 1) & maskX, y0, (y0 + 1) & maskY, fx, fy);
      } else if (stepped) {
        colour = texels[((tf >> 32) & maskY) * texW + ((sf >> 32) & maskX)];
      } else {
        colour = texels[Wrap(Floor(std::clamp(t0 + dt * k, -1e9, 1e9)), texH) * texW +
                        Wrap(Floor(std::clamp(s0 + ds * k, -1e9, 1e9)), texW)];
      }
      Write(index, Colour(colour, diffuse));
    }
  }
};

uint32_t PackColour(double a, double r, double g, double b) {
  return (RoundChannel(a) << 24) | (RoundChannel(r) << 16) | (RoundChannel(g) << 8) |
         RoundChannel(b);
}

Shader MakeShader(DeviceState& d, bool minify) {
  Shader s;
  s.d = &d;
  if (d.texture != nullptr && !d.texture->locked) {
    s.texels = d.texture->Decoded();
    s.cutout = d.texture->cutout;
    s.texW = d.texture->width;
    s.texH = d.texture->height;
    s.pow2 = (s.texW & (s.texW - 1)) == 0 && (s.texH & (s.texH - 1)) == 0;
    const TextureStageState which =
        minify ? TextureStageState::MinFilter : TextureStageState::MagFilter;
    s.linear = d.stageStates[static_cast<int>(which)] == static_cast<uint32_t>(Filter::Linear);
  }
  s.blend = d.State(RenderState::AlphaBlendEnable) != 0;
  s.src = static_cast<Blend>(d.State(RenderState::SrcBlend));
  s.dst = static_cast<Blend>(d.State(RenderState::DestBlend));
  s.depthTest = !d.depth.empty() && d.State(RenderState::ZEnable) != 0;
  s.depthWrite = d.State(RenderState::ZWriteEnable) != 0;
  s.zfunc = static_cast<Compare>(d.State(RenderState::ZFunc));
  return s;
}

// One triangle in screen space, wound clockwise on the screen (positive area).
void ScanTriangle(DeviceState& d, const ScreenVertex* v[3], int64_t area2) {
  // Attribute planes: value = base + dx * (x - x0) + dy * (y - y0), x and y in pixels.
  const bool perspective = !(v[0]->invW == v[1]->invW && v[1]->invW == v[2]->invW);
  const double e1x = v[1]->fx - v[0]->fx, e1y = v[1]->fy - v[0]->fy;
  const double e2x = v[2]->fx - v[0]->fx, e2y = v[2]->fy - v[0]->fy;
  const double inv = static_cast<double>(kSubpixel) * kSubpixel / static_cast<double>(area2);
  double base[8], ddx[8], ddy[8];
  for (int i = 0; i < 8; ++i) {
    auto value = [&](const ScreenVertex* s) {
      if (i == 7) return s->invW;
      return (perspective && i > 0) ? s->attr[i] * s->invW : s->attr[i];
    };
    const double a0 = value(v[0]), a1 = value(v[1]) - a0, a2 = value(v[2]) - a0;
    base[i] = a0;
    ddx[i] = (a1 * e2y - a2 * e1y) * inv;
    ddy[i] = (a2 * e1x - a1 * e2x) * inv;
  }
  const bool flatColour = v[0]->attr[3] == v[1]->attr[3] && v[1]->attr[3] == v[2]->attr[3] &&
                          v[0]->attr[4] == v[1]->attr[4] && v[1]->attr[4] == v[2]->attr[4] &&
                          v[0]->attr[5] == v[1]->attr[5] && v[1]->attr[5] == v[2]->attr[5] &&
                          v[0]->attr[6] == v[1]->attr[6] && v[1]->attr[6] == v[2]->attr[6];
  const uint32_t flat = PackColour(v[0]->attr[3], v[0]->attr[4], v[0]->attr[5], v[0]->attr[6]);

  // Magnify or minify: texels per pixel along the screen axes at the centroid.
  bool minify = false;
  if (d.texture != nullptr) {
    const double cx = (e1x + e2x) / 3.0, cy = (e1y + e2y) / 3.0;
    const double w = perspective ? 1.0 / (base[7] + ddx[7] * cx + ddy[7] * cy) : 1.0;
    auto derivative = [&](int i, const double* grad) {
      if (!perspective) return grad[i];
      const double value = base[i] + ddx[i] * cx + ddy[i] * cy;
      return (grad[i] - value * w * grad[7]) * w;
    };
    const double tw = d.texture->width, th = d.texture->height;
    const double ux = derivative(1, ddx) * tw, vx = derivative(2, ddx) * th;
    const double uy = derivative(1, ddy) * tw, vy = derivative(2, ddy) * th;
    const double rho2 = std::max(ux * ux + vx * vx, uy * uy + vy * vy);
    minify = rho2 > 1.002;
  }
  Shader shader = MakeShader(d, minify);
  if (shader.texels != nullptr && !shader.linear) {
    for (int i : {1, 2, 7}) base[i] += kPointNudge * (ddx[i] + ddy[i]);
  }

  const int64_t minY = std::min({v[0]->y, v[1]->y, v[2]->y});
  const int64_t maxY = std::max({v[0]->y, v[1]->y, v[2]->y});
  const int64_t minX = std::min({v[0]->x, v[1]->x, v[2]->x});
  const int64_t maxX = std::max({v[0]->x, v[1]->x, v[2]->x});
  const int64_t rowFirst = std::max<int64_t>(0, CeilDiv(minY, kSubpixel));
  const int64_t rowLast = std::min<int64_t>(d.height - 1, FloorDiv(maxY, kSubpixel));
  const int64_t colFirst = std::max<int64_t>(0, CeilDiv(minX, kSubpixel));
  const int64_t colLast = std::min<int64_t>(d.width - 1, FloorDiv(maxX, kSubpixel));

  // A pixel centre (px, py) is inside an edge from (x0, y0) when
  //   c = (py*256 - y0) dx - (px*256 - x0) dy - bias >= 0,
  // the bias giving the top-left rule. A sloped edge bounds each row at the column
  // floor(c0 / (256 |dy|)), with c0 the value at px = 0: it grows by 256 dx a row, and is
  // walked as quotient and remainder so that no row needs a division.
  struct Edge {
    int64_t dy = 0;
    int64_t quotient = 0, remainder = 0, divisor = 1, stepQuotient = 0, stepRemainder = 0;
    int64_t c0 = 0, step = 0;  // c0 itself, for a horizontal edge
  } edges[3];
  for (int i = 0; i < 3; ++i) {
    const ScreenVertex* a = v[i];
    const ScreenVertex* b = v[(i + 1) % 3];
    const int64_t dx = b->x - a->x, dy = b->y - a->y;
    const bool topLeft = dy < 0 || (dy == 0 && dx > 0);
    Edge& e = edges[i];
    e.dy = dy;
    e.c0 = (rowFirst * kSubpixel - a->y) * dx + a->x * dy - (topLeft ? 0 : 1);
    e.step = kSubpixel * dx;
    if (dy != 0) {
      e.divisor = kSubpixel * std::llabs(dy);
      e.quotient = FloorDiv(e.c0, e.divisor);
      e.remainder = e.c0 - e.quotient * e.divisor;
      e.stepQuotient = FloorDiv(e.step, e.divisor);
      e.stepRemainder = e.step - e.stepQuotient * e.divisor;
    }
  }
  TexturedSpans spans;
  const bool batched =
      !perspective && flatColour && shader.PrepareRows(v, base, ddx, ddy, flat, &spans);
  std::vector<SpanRow>& rows = d.rows;
  rows.clear();
  for (int64_t py = rowFirst; py <= rowLast; ++py) {
    int64_t left = colFirst, right = colLast;
    for (Edge& e : edges) {
      if (e.dy > 0) {
        right = std::min(right, e.quotient);
      } else if (e.dy < 0) {
        left = std::max(left, -e.quotient);
      } else if (e.c0 < 0) {
        left = right + 1;
      }
      e.c0 += e.step;
      e.quotient += e.stepQuotient;
      e.remainder += e.stepRemainder;
      if (e.remainder >= e.divisor) {
        e.remainder -= e.divisor;
        ++e.quotient;
      }
    }
    if (left > right) continue;
    const double ry = static_cast<double>(py) - v[0]->fy;
    const double lx = static_cast<double>(left) - v[0]->fx;
    size_t index = static_cast<size_t>(py) * d.width + static_cast<size_t>(left);
    if (batched) {
      rows.push_back(shader.Row(index, right - left + 1, base[1] + ddx[1] * lx + ddy[1] * ry,
                                base[2] + ddx[2] * lx + ddy[2] * ry));
      continue;
    }
    double start[8];
    for (int i = 0; i < 8; ++i) start[i] = base[i] + ddx[i] * lx + ddy[i] * ry;
    if (!perspective && flatColour) {
      shader.FlatSpan(index, right - left + 1, start, ddx, flat);
      continue;
    }
    for (int64_t n = 0; n <= right - left; ++n, ++index) {
      const double k = static_cast<double>(n);
      const double z = start[0] + ddx[0] * k;
      double u = start[1] + ddx[1] * k, vv = start[2] + ddx[2] * k;
      uint32_t colour = flat;
      if (perspective) {
        const double w = 1.0 / (start[7] + ddx[7] * k);
        u *= w;
        vv *= w;
        if (!flatColour) {
          colour = PackColour((start[3] + ddx[3] * k) * w, (start[4] + ddx[4] * k) * w,
                              (start[5] + ddx[5] * k) * w, (start[6] + ddx[6] * k) * w);
        }
      } else if (!flatColour) {
        colour = PackColour(start[3] + ddx[3] * k, start[4] + ddx[4] * k, start[5] + ddx[5] * k,
                            start[6] + ddx[6] * k);
      }
      shader.Pixel(index, z, u, vv, colour);
    }
  }
  if (!rows.empty()) DrawTexturedSpans(spans, rows.data(), rows.size());
}

}  // namespace

void DrawTriangle(DeviceState& d, const ClipVertex& v0, const ClipVertex& v1,
                  const ClipVertex& v2) {
  ClipVertex poly[kMaxClipped] = {v0, v1, v2};
  const int count = ClipPolygon(poly, 3, GuardBand(d));
  if (count < 3) return;
  ScreenVertex s[kMaxClipped];
  for (int i = 0; i < count; ++i) {
    if (!Projectable(poly[i])) return;
    s[i] = Project(d, poly[i]);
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

void DrawLine(DeviceState& d, const ClipVertex& v0, const ClipVertex& v1) {
  const float guard = GuardBand(d);
  ClipVertex a = v0, b = v1;
  for (int plane = 0; plane < 6; ++plane) {
    const float da = PlaneDistance(a, plane, guard), db = PlaneDistance(b, plane, guard);
    if (da < 0 && db < 0) return;
    const ClipVertex from = a, to = b;
    if (da < 0) a = Lerp(from, to, da / (da - db));
    if (db < 0) b = Lerp(from, to, da / (da - db));
  }
  if (!Projectable(a) || !Projectable(b)) return;
  const ScreenVertex s0 = Project(d, a), s1 = Project(d, b);
  const bool perspective = s0.invW != s1.invW;
  Shader shader = MakeShader(d, false);
  shader.pointBias = kPointNudge;
  const int64_t dx = s1.x - s0.x, dy = s1.y - s0.y;
  if (dx == 0 && dy == 0) return;
  const bool yMajor = std::llabs(dy) >= std::llabs(dx);
  // Walk the major axis from the first end: every centre line crossed before the last end
  // lights the pixel nearest to the crossing on the minor axis.
  const int64_t major0 = yMajor ? s0.y : s0.x, minor0 = yMajor ? s0.x : s0.y;
  const int64_t dMajor = yMajor ? dy : dx, dMinor = yMajor ? dx : dy;
  const int64_t limit = (yMajor ? d.height : d.width) - 1;
  const int64_t limitMinor = (yMajor ? d.width : d.height) - 1;
  int64_t first, last, step;
  if (dMajor > 0) {
    first = CeilDiv(major0, kSubpixel);
    last = CeilDiv(major0 + dMajor, kSubpixel) - 1;
    step = 1;
    first = std::max<int64_t>(first, 0);
    last = std::min(last, limit);
  } else {
    first = FloorDiv(major0, kSubpixel);
    last = FloorDiv(major0 + dMajor, kSubpixel) + 1;
    step = -1;
    first = std::min(first, limit);
    last = std::max<int64_t>(last, 0);
  }
  if ((last - first) * step < 0) return;
  const int64_t sign = dMajor > 0 ? 1 : -1;
  for (int64_t m = first;; m += step) {
    const int64_t along = m * kSubpixel - major0;  // 1/256 pixel from the first end
    // minor = floor((minor0 + along * dMinor / dMajor) / 256 + 1/2)
    const int64_t num = (minor0 + kSubpixel / 2) * dMajor + along * dMinor;
    const int64_t minor = FloorDiv(num * sign, kSubpixel * dMajor * sign);
    if (minor >= 0 && minor <= limitMinor) {
      const double t = static_cast<double>(along) / static_cast<double>(dMajor);
      auto mix = [t](double p, double q) { return p + (q - p) * t; };
      const double z = mix(s0.attr[0], s1.attr[0]);
      double w = 1.0, p[6];
      if (perspective) {
        w = 1.0 / mix(s0.invW, s1.invW);
        for (int i = 0; i < 6; ++i)
          p[i] = mix(s0.attr[i + 1] * s0.invW, s1.attr[i + 1] * s1.invW) * w;
      } else {
        for (int i = 0; i < 6; ++i) p[i] = mix(s0.attr[i + 1], s1.attr[i + 1]);
      }
      const int64_t x = yMajor ? minor : m, y = yMajor ? m : minor;
      shader.Pixel(static_cast<size_t>(y) * d.width + static_cast<size_t>(x), z, p[0], p[1],
                   PackColour(p[2], p[3], p[4], p[5]));
    }
    if (m == last) break;
  }
}

}  // namespace gfx3d
