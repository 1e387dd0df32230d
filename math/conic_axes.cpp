// Orthonormalisation of a conic's orientation matrix, applied to every conic
// the model creates.
#include "math/conic_axes.h"

#include "math/vectors.h"

int orthonormalise_conic_axes(double orient[3][3]) {
  double x[3] = {orient[0][0], orient[1][0], orient[2][0]};
  double y[3];
  double z[3] = {orient[0][2], orient[1][2], orient[2][2]};
  constexpr double tol = 1e-9;
  // A right-handed orthonormal frame already is kept as it is, so that the
  // repair gives the same bits when it runs again on its own result.
  double xy[3];
  const double y_in[3] = {orient[0][1], orient[1][1], orient[2][1]};
  vector_cross(x, y_in, xy);
  if (is_orthonormal_pair(x, y_in) && is_orthonormal_pair(y_in, z) && is_orthonormal_pair(z, x) &&
      vector_dot(xy, z) > 0.5)
    return 0;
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
