/*
 * Builds a Shader from the device's current states and decides whether its texturing can be
 * stepped in fixed point. PrepareRows judges a whole triangle and Stepping a single row; both
 * refuse a missing texture, sizes that are not powers of two and steps over four texels.
 * PrepareRows also lowers the device's depthFloor, which later triangles are compared with.
 */
#include "platform/gfx3d/shader.h"

#include <bit>
#include <cmath>

namespace gfx3d {

// Every refusal comes before the first write, so false leaves spans and depthFloor as they were.
// Pass fresh spans: depth is not cleared here.
bool Shader::PrepareRows(const TexturePoint corners[3], const double* base, const double* ddx,
                         const double* ddy, uint32_t diffuse, TexturedSpans* spans) const {
  if (sampler.texels == nullptr || !sampler.pow2) return false;
  if (blend && !(src == Blend::SrcAlpha && dst == Blend::InvSrcAlpha)) return false;
  if (depthTest && !(zfunc == Compare::LessEqual && ddx[kZ] == 0.0 && ddy[kZ] == 0.0)) return false;
  const double w = static_cast<double>(sampler.width), h = static_cast<double>(sampler.height);
  const double ds = ddx[kU] * w, dt = ddx[kV] * h;
  // The negated form also refuses a NaN step.
  if (!(std::abs(ds) <= 4 && std::abs(dt) <= 4)) return false;
  // Every row start lies between the vertices' coordinates: keep them in 32.32 range.
  for (int i = 0; i < 3; ++i) {
    if (!(std::abs(corners[i].u * w) < 1e8 && std::abs(corners[i].v * h) < 1e8)) return false;
  }
  spans->colour = d->colour.data();
  spans->pixels = d->colour.size();
  spans->texels = sampler.texels;
  spans->widthShift = std::countr_zero(static_cast<uint64_t>(sampler.width));
  spans->maskX = sampler.width - 1;
  spans->maskY = sampler.height - 1;
  spans->ds = static_cast<int64_t>(ds * kFixedOne);
  spans->dt = static_cast<int64_t>(dt * kFixedOne);
  spans->bilinear = sampler.linear;
  spans->diffuse = diffuse;
  spans->blend = blend;
  spans->cutout = sampler.cutout;
  if (depthTest) {
    const uint16_t z = QuantizeDepth(base[kZ]);
    spans->z = z;
    spans->depthWrite = depthWrite;
    // Must be read before the floor drops to z, or every triangle would pass. With a floor of 500,
    // z 400 passes and lowers it to 400; z 600 needs the per-pixel test.
    spans->depthPasses = z <= d->depthFloor;  // nearer than everything stored
    if (depthWrite) d->depthFloor = std::min(d->depthFloor, z);
    // Left null when all pixels pass and nothing is written, so DepthOf gives None.
    if (depthWrite || !spans->depthPasses) spans->depth = d->depth.data();
  }
  return true;
}

TexelSteps Shader::Stepping(double u, double v, const double* ddx) const {
  TexelSteps steps;
  if (sampler.texels == nullptr || !sampler.pow2) return steps;
  const double w = static_cast<double>(sampler.width), h = static_cast<double>(sampler.height);
  // Serves the range check only; At subtracts its own half texel.
  const double centre = sampler.linear ? 0.5 : 0.0;  // bilinear weights count from centres
  const double ds = ddx[kU] * w, dt = ddx[kV] * h;
  if (!(std::abs(ds) <= 4 && std::abs(dt) <= 4 && std::abs(u * w - centre) < 1e9 &&
        std::abs(v * h - centre) < 1e9)) {
    return steps;
  }
  const SpanRow first = TextureStarts().At(0, 0, u, v);
  return {true, first.s, first.t, static_cast<int64_t>(ds * kFixedOne),
          static_cast<int64_t>(dt * kFixedOne)};
}

Shader MakeShader(DeviceState& d, bool minify) {
  Shader s;
  s.d = &d;
  s.sampler = MakeSampler(d, minify);
  s.blend = d.State(RenderState::AlphaBlendEnable) != 0;
  s.src = static_cast<Blend>(d.State(RenderState::SrcBlend));
  s.dst = static_cast<Blend>(d.State(RenderState::DestBlend));
  s.depthTest = !d.depth.empty() && d.State(RenderState::ZEnable) != 0;
  // Has no effect while depthTest is off, since Depth returns before storing.
  s.depthWrite = d.State(RenderState::ZWriteEnable) != 0;
  s.zfunc = static_cast<Compare>(d.State(RenderState::ZFunc));
  return s;
}

}  // namespace gfx3d
