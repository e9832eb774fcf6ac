#include "platform/gfx3d/sampling.h"

namespace gfx3d {

bool Minified(const TextureGradient& gradient, uint32_t width, uint32_t height) {
  const double w = width, h = height;
  const double ux = gradient.dudx * w, vx = gradient.dvdx * h;
  const double uy = gradient.dudy * w, vy = gradient.dvdy * h;
  // Texels a pixel along the faster screen axis, squared; a little over one still
  // magnifies, so that float noise at 1:1 keeps the point filter.
  const double rho2 = std::max(ux * ux + vx * vx, uy * uy + vy * vy);
  return rho2 > 1.002;
}

Sampler MakeSampler(DeviceState& d, bool minify) {
  Sampler s;
  if (d.texture == nullptr || d.texture->locked) return s;
  s.texels = d.texture->Decoded();
  s.cutout = d.texture->cutout;
  s.width = d.texture->width;
  s.height = d.texture->height;
  s.inverseWidth = 1.0 / static_cast<double>(s.width);
  s.inverseHeight = 1.0 / static_cast<double>(s.height);
  s.pow2 = (s.width & (s.width - 1)) == 0 && (s.height & (s.height - 1)) == 0;
  const Filter filter = static_cast<Filter>(
      d.StageState(minify ? TextureStageState::MinFilter : TextureStageState::MagFilter));
  s.linear = filter == Filter::Linear;
  return s;
}

}  // namespace gfx3d
