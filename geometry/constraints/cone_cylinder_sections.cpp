// The cylinder and cone sections by a plane.
#include "geometry/constraints/cone_cylinder_sections.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "gco/model/gco_alloc.h"
#include "gco/model/gco_block.h"
#include "gco/records/analytic_solids.h"
#include "gco/records/point_conic_string.h"
#include "gco/records/psurface_plane.h"
#include "gco/records/swept_surfaces.h"
#include "geometry/brep/curves/analytic_conversions.h"
#include "math/vectors.h"

namespace {

bool unit_cross(const double a[3], const double b[3], double out[3], double tol) {
  return cross_product_tol(a, b, out, tol) == 0;
}

// The centre line point, direction, radius and half angle of the analytic
// surface the surface of revolution is; false for another surface.
bool cone_or_cylinder(const SREVOLUTION* s, double point[3], double axis[3], double* radius, double* alpha) {
  void* record = nullptr;
  int type = 0, sense = 0;
  if (srev_to_analytic(s, 5e-5, &record, &type, &sense) != 0 || !record) return false;
  bool ok = true;
  if (type == GCO_CONE) {
    auto* cone = static_cast<CONE*>(record);
    vec_copy(cone->centre_point, point);
    vec_copy(cone->centre_vector, axis);
    *radius = cone->radius;
    *alpha = cone->angle;
    free_cone(&cone);
  } else if (type == GCO_CYLINDER) {
    auto* cylinder = static_cast<CYLINDER*>(record);
    vec_copy(cylinder->centre_point, point);
    vec_copy(cylinder->centre_vector, axis);
    *radius = cylinder->radius;
    *alpha = 0;
    free_cylinder(&cylinder);
  } else {
    ok = false;
    gco_free(record);
  }
  return ok;
}

}  // namespace

int recognise_cone_cylinder(const SREVOLUTION* srevolution, const PLANE* plane, CONIC** conic) {
  if (!srevolution || !plane || !conic || !srevolution->generator ||
      srevolution->generator->gen_type != GCO_STRING)
    return -1;
  double point[3], d[3], r = 0, alpha = 0;
  if (!cone_or_cylinder(srevolution, point, d, &r, &alpha)) return -1;
  double n[3];
  if (!unit_cross(plane->uvec, plane->vvec, n, 1e-5) || normalise_vector(d) != 0) return -1;
  if (vector_dot(d, n) < 0) {
    scale_vector(d, -1);
    alpha = -alpha;
  }
  double w[3], theta = 0;
  vector_cross(d, n, w);
  if (vector_length(w) < 5e-8) {
    if (!unit_cross(d, plane->uvec, w, 1e-8)) vec_copy(plane->vvec, w);
  } else {
    scale_vector(w, 1 / vector_length(w));
    theta = std::acos(std::clamp(vector_dot(n, d), -1.0, 1.0));
  }
  double m[3], f[3], g[3];
  if (!unit_cross(w, d, m, 1e-5) || !unit_cross(w, n, f, 1e-5) || !unit_cross(n, f, g, 1e-5)) return -1;
  if (vector_dot(n, m) < 0) theta = -theta;
  double rel[3];
  vec_sub(plane->org, point, rel);
  const double h = vector_dot(n, rel), t = std::tan(alpha), c = std::cos(theta), s = std::sin(theta);
  const double a = c * c - (s * t) * (s * t);
  if (std::fabs(a) < 1e-6 || a <= 0) return -1;
  const double b1 = c * h * t + r;
  const double v = (b1 * t + c * h) * s;
  const double b2 = b1 * b1 - (s * h) * (s * h) + v * v / a;
  if (b2 < 0) return -1;
  const double major = std::sqrt(b2 / a), minor = std::sqrt(b2), offset = -v / a;
  double centre[3];
  for (int i = 0; i < 3; ++i) centre[i] = point[i] + f[i] * offset + n[i] * h;
  double local[3], orient[3][3];
  if (make_axis_system(centre, f, g, local, orient) != 0) return -1;
  CONIC* made = create_conic(CONIC_MODE_ARC, local, major, 0.0, 2 * std::numbers::pi, &orient[0][0]);
  if (!made) return -1;
  if (std::fabs(major - minor) > 1e-5) {
    made->type = 'e';
    made->hmajor = major;
    made->hminor = minor;
    made->theta = 0;
  }
  *conic = made;
  return 0;
}
