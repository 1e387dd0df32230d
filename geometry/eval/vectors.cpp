// Vector and 3x3 matrix helpers shared by the records and the geometry code:
// lengths, products, normalisation and the tolerant cross product.
#include "geometry/eval/vectors.h"

#include <cmath>

double vector_length(const double v[3]) { return std::sqrt(vector_dot(v, v)); }

double vector_dot(const double a[3], const double b[3]) {
  return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

void vector_cross(const double a[3], const double b[3], double out[3]) {
  const double x = a[1] * b[2] - a[2] * b[1];
  const double y = a[2] * b[0] - a[0] * b[2];
  const double z = a[0] * b[1] - a[1] * b[0];
  out[0] = x;
  out[1] = y;
  out[2] = z;
}

bool is_unit_vector(const double v[3]) {
  return std::fabs(vector_dot(v, v) - 1.0) <= UNIT_ROUNDING;
}

bool is_orthonormal_pair(const double a[3], const double b[3]) {
  return is_unit_vector(a) && is_unit_vector(b) && std::fabs(vector_dot(a, b)) <= UNIT_ROUNDING;
}

int normalise_vector(double v[3]) {
  const double squared = vector_dot(v, v);
  if (squared < 1e-10) return -1;
  if (is_unit_vector(v)) return 0;
  const double length = std::sqrt(squared);
  v[0] /= length;
  v[1] /= length;
  v[2] /= length;
  return 0;
}

int cross_product_tol(const double a[3], const double b[3], double out[3], double tol) {
  const double aa = vector_dot(a, a);
  const double bb = vector_dot(b, b);
  if (tol * tol > aa || tol * tol > bb) return -1;
  double c[3];
  vector_cross(a, b, c);
  const double length = vector_length(c);
  out[0] = c[0];
  out[1] = c[1];
  out[2] = c[2];
  if (length / std::sqrt(aa * bb) < tol) return -1;
  out[0] /= length;
  out[1] /= length;
  out[2] /= length;
  return 0;
}

void mat3_mul_point(const double m[9], const double p[3], double out[3]) {
  const double x = m[0] * p[0] + m[1] * p[1] + m[2] * p[2];
  const double y = m[3] * p[0] + m[4] * p[1] + m[5] * p[2];
  const double z = m[6] * p[0] + m[7] * p[1] + m[8] * p[2];
  out[0] = x;
  out[1] = y;
  out[2] = z;
}
