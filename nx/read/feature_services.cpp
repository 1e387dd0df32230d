// Plane and B-surface records of the NX reader.
#include "nx/read/feature_services.h"

#include <cmath>
#include <new>
#include <vector>

#include "gco/records/psurface_plane.h"
#include "geometry/surface/surface_trim.h"

// Drops the component of smallest magnitude, swaps the other two and negates one, which makes the
// dot product with v zero. Leaving out the smallest keeps the length well above zero for a nonzero
// v: (0, 0, 1) drops y and gives (-1, 0, 0).
int perpendicular_unit_vector(const double v[3], double out[3]) {
  const double ax = std::fabs(v[0]), ay = std::fabs(v[1]), az = std::fabs(v[2]);
  int smallest;  // 0 x, 1 y, 2 z
  if (ay > ax) smallest = ax < az ? 0 : 2;
  else smallest = ay < az ? 1 : 2;
  double p[3];
  if (smallest == 0) {
    p[0] = 0, p[1] = -v[2], p[2] = v[1];
  } else if (smallest == 1) {
    p[0] = -v[2], p[1] = 0, p[2] = v[0];
  } else {
    p[0] = -v[1], p[1] = v[0], p[2] = 0;
  }
  const double length = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
  // Written as a negated test so that a NaN length fails too; out is untouched on failure.
  if (!(length >= 1e-10)) return -1;
  for (int k = 0; k < 3; ++k) out[k] = p[k] / length;
  return 0;
}

// v is normal x u, so u, v and normal are right-handed; v has unit length only when normal does. d
// puts origin on the plane: origin (0, 0, 5) with normal (0, 0, 1) gives -5.
int create_plane_record(const double origin[3], const double normal[3], PLANE** record) {
  *record = nullptr;
  double u[3];
  if (perpendicular_unit_vector(normal, u) != 0) return -2;
  const double v[3] = {normal[1] * u[2] - normal[2] * u[1], normal[2] * u[0] - normal[0] * u[2],
                       normal[0] * u[1] - normal[1] * u[0]};
  const double d = -(origin[0] * normal[0] + origin[1] * normal[1] + origin[2] * normal[2]);
  *record = create_plane(PLANE_MODE_VALUES, normal[0], normal[1], normal[2], d, origin, u, v);
  return *record ? 0 : -1;
}

int create_psurface_from_poles(int n_u, int n_v, int order_u, int order_v, int trim_u, int trim_v,
                               const double* u_knots, const double* v_knots, const double* poles,
                               PSURFACE** surface) {
  *surface = nullptr;
  if (n_u < 1 || n_v < 1 || order_u < 1 || order_v < 1 || !u_knots || !v_knots || !poles) return -2;
  const long count = static_cast<long>(n_u) * n_v;
  std::vector<double> relative;
  try {
    relative.resize(static_cast<std::size_t>(count) * 4);
  } catch (const std::bad_alloc&) {
    return -1;
  }
  const double origin[3] = {poles[0], poles[1], poles[2]};
  const double w0 = poles[3];
  short rational = 0;
  for (long i = 0; i < count; ++i) {
    const double* p = poles + 4 * i;
    const double w = p[3];
    // Positions are divided by their weight and stored relative to origin, and weights are scaled
    // by the first one: weights 2, 2, 4 become 1, 1, 2 and set rational, while 2, 2, 2 become ones
    // and do not.
    for (int k = 0; k < 3; ++k) relative[4 * i + k] = p[k] / w - origin[k];
    relative[4 * i + 3] = w / w0;
    if (w != w0) rational = 1;
  }
  PSURFACE* s = create_psurface(PSURFACE_MODE_NURBS, static_cast<short>(order_u - 1), static_cast<short>(order_v - 1),
                                static_cast<short>(n_u), static_cast<short>(n_v), relative.data(), 0.0,
                                u_knots + 1, v_knots + 1, origin, static_cast<short>(0), static_cast<short>(0),
                                rational, static_cast<short>(0), static_cast<short>(0), static_cast<short>(0),
                                static_cast<short>(0));
  if (!s) return -2;
  // The domain runs from knot order - 1 to knot n: with order 4 and 6 poles, from knot 3 to knot
  // 6.
  if ((trim_u == 1 && trim_surface_u_range(s, u_knots[order_u - 1], u_knots[n_u]) != 0) ||
      (trim_v == 1 && trim_surface_v_range(s, v_knots[order_v - 1], v_knots[n_v]) != 0)) {
    free_psurface(&s);
    return -3;
  }
  *surface = s;
  return 0;
}
