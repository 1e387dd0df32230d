// Point and line helpers of the surface modules.
#include "geometry/surface/surface_support.h"

#include <cmath>

#include "gco/records/point_conic_string.h"

double distance_to_line(const double a[3], const double b[3], const double p[3]) {
  double e[3], w[3];
  for (int k = 0; k < 3; ++k) e[k] = b[k] - a[k], w[k] = p[k] - a[k];
  const double s = e[0] * e[0] + e[1] * e[1] + e[2] * e[2];
  if (s < 1e-13) return std::fmin(point_distance(a, p), point_distance(b, p));
  const double t = (w[0] * e[0] + w[1] * e[1] + w[2] * e[2]) / s;
  double f[3];
  for (int k = 0; k < 3; ++k) f[k] = a[k] + t * e[k];
  return point_distance(f, p);
}

bool string_line_points(const STRING* s, double a[3], double b[3]) {
  if (!s || s->nsections != 1 || !s->sections || s->sections[0].npoints != 2 ||
      !s->sections[0].points)
    return false;
  const GCO_XYZ& p = s->sections[0].points[0];
  const GCO_XYZ& q = s->sections[0].points[1];
  a[0] = p.x, a[1] = p.y, a[2] = p.z;
  b[0] = q.x, b[1] = q.y, b[2] = q.z;
  return true;
}
