// The rounding of a double to float that the stored scales go through. Beyond the range of
// float the conversion itself is undefined, so that part of IEEE round-to-nearest is spelt
// out; the cell editor and the converter round by this one rule.
#pragma once

namespace single_float {

// The single-precision value nearest to value, as the hardware rounds it. From the
// midpoint between FLT_MAX and 2^128 on (a tie goes to the even neighbour, infinity) the
// result is infinite, below it FLT_MAX, with the sign of value. NaN stays NaN, with its
// sign.
float Nearest(double value);

}  // namespace single_float
