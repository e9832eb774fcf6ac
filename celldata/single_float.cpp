#include "celldata/single_float.h"

#include <cfloat>
#include <cmath>
#include <limits>

namespace single_float {

float Nearest(double value) {
  if (std::isnan(value)) return std::copysign(std::numeric_limits<float>::quiet_NaN(), value);
  if (std::fabs(value) > FLT_MAX) {
    // Half a unit of the last place above FLT_MAX rounds up to infinity.
    const double overflow = std::ldexp(1.0, 128) - std::ldexp(1.0, 103);
    const float magnitude =
        std::fabs(value) >= overflow ? std::numeric_limits<float>::infinity() : FLT_MAX;
    return std::copysign(magnitude, static_cast<float>(std::signbit(value) ? -1 : 1));
  }
  return static_cast<float>(value);
}

}  // namespace single_float
