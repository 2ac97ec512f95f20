// Linear mapping of a value between two ranges, as sampled functions and
// image decode arrays use it.
#pragma once

#include <cmath>

namespace paglex::internal::imageutil {

// ymin + (x - xmin)(ymax - ymin) / (xmax - xmin), multiplied before
// dividing; ymin when the input range is narrower than 1e-6. Not clamped:
// x outside [xmin, xmax] extrapolates.
inline double LinearInterpolate(double x, double xmin, double xmax, double ymin, double ymax) {
  if (std::fabs(xmax - xmin) < 1e-6) return ymin;
  return ymin + ((x - xmin) * (ymax - ymin)) / (xmax - xmin);
}

}  // namespace paglex::internal::imageutil
