/*
 * Feeds LinearInterpolate a table of ranges and expects the line through (xmin, ymin) and (xmax,
 * ymax), so 1 in 0..3 onto 0..1 gives 1/3, with ymin as the answer when the input range has almost
 * no width.
 */
#include "paglex/internal/imageutil/interpolate.h"

#include <gtest/gtest.h>

namespace paglex::internal::imageutil {
namespace {

TEST(LinearInterpolate, Table) {
  struct row {
    double x, xmin, xmax, ymin, ymax, want;
  } rows[] = {
      {5, 2, 2, 7, 9, 7},             // empty input range
      {5, 2, 2.0000005, 7, 9, 7},     // narrower than 1e-6
      {5, 0, 10, 0, 100, 50},
      {20, 0, 10, 0, 100, 200},       // extrapolates
      {-5, 0, 10, 0, 100, -50},
      {0, 0, 255, 255, 0, 255},       // an inverting decode pair
      {255, 0, 255, 255, 0, 0},
      {1, 0, 3, 0, 1, 1.0 / 3},
  };
  for (const row& r : rows) {
    EXPECT_DOUBLE_EQ(LinearInterpolate(r.x, r.xmin, r.xmax, r.ymin, r.ymax), r.want) << r.x << " " << r.xmin;
  }
}

}  // namespace
}  // namespace paglex::internal::imageutil
