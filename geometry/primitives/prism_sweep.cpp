// The sweep direction of a prism lined up with its contour plane.
#include "geometry/primitives/prism_sweep.h"

#include <cmath>
#include <utility>

int orient_prism_sweep(const double contour_plane[9], double limit_plane1[9], double limit_plane2[9],
                       double direction[3], double limits[2]) {
  const double* x = contour_plane + 3;
  const double* y = contour_plane + 6;
  double n[3] = {x[1] * y[2] - x[2] * y[1], x[2] * y[0] - x[0] * y[2], x[0] * y[1] - x[1] * y[0]};
  const double nl = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
  const double dl = std::sqrt(direction[0] * direction[0] + direction[1] * direction[1] + direction[2] * direction[2]);
  if (!(nl > 0) || !(dl > 0)) return 0;
  for (double& c : n) c /= nl;
  const double cosine = (n[0] * direction[0] + n[1] * direction[1] + n[2] * direction[2]) / dl;
  if (std::fabs(cosine) < 0.999) return 0;
  for (int i = 0; i < 3; ++i) direction[i] = n[i];
  limits[0] *= cosine;
  limits[1] *= cosine;
  if (limits[0] > limits[1]) {
    std::swap(limits[0], limits[1]);
    for (int i = 0; i < 9; ++i) std::swap(limit_plane1[i], limit_plane2[i]);
  }
  return 0;
}
