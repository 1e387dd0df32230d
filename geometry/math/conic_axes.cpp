// Orthonormalisation of a conic's orientation matrix, applied to every conic
// the model creates.
#include "geometry/math/conic_axes.h"

#include "geometry/math/vectors.h"

int orthonormalise_conic_axes(double orient[3][3]) {
  double x[3] = {orient[0][0], orient[1][0], orient[2][0]};
  double y[3];
  double z[3] = {orient[0][2], orient[1][2], orient[2][2]};
  constexpr double tol = 1e-9;
  if (cross_product_tol(z, x, y, tol) != 0) return -1;
  if (cross_product_tol(y, z, x, tol) != 0) return -1;
  if (cross_product_tol(x, y, z, tol) != 0) return -1;
  for (int i = 0; i < 3; ++i) {
    orient[i][0] = x[i];
    orient[i][1] = y[i];
    orient[i][2] = z[i];
  }
  return 0;
}
