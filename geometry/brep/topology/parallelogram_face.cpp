// The plane face of a parallelogram.
#include "geometry/brep/topology/parallelogram_face.h"

#include <algorithm>
#include <cmath>

#include "gco/records/pcurve.h"
#include "gco/records/psurface_plane.h"
#include "gco/records/topology.h"
#include "math/vectors.h"
#include "runtime/core/progress.h"

namespace {

// The degree-1 (u, v) curve from `start` along `side`, its start as origin.
PCURVE* uv_side(const double start[2], const double side[2]) {
  // The poles are offsets from the origin, so the first is zero and the second is the side vector:
  // the side from (2, 0) to (2.5, 0.866) has origin (2, 0) and second pole (0.5, 0.866).
  const double poles[2][4] = {{0, 0, 0, 1}, {side[0], side[1], 0, 1}};
  const double knots[2] = {0, 1};
  const double origin[3] = {start[0], start[1], 0};
  const double extents[2] = {0, 1};
  return create_pcurve(PCURVE_MODE_NURBS, 1, 2, &poles[0][0], knots, origin, 0, extents, 0, 0,
                       0, 0, 0);
}

}  // namespace

int create_parallelogram_face(const double corner[3], const double u[3], const double v[3],
                              double l1, double l2, int solid, int surfid, const int edges[4],
                              int dirn, PLANE** plane, FACE** face) {
  if (!corner || !u || !v || !edges || !plane || !face) return -1;
  double n[3];
  vector_cross(u, v, n);
  const double nn = vector_dot(n, n);
  if (nn < 1e-7) {
    log_error("  Degenerate plane defined\n");
    log_error("  uvec  %f %f %f\n", u[0], u[1], u[2]);
    log_error("  vvec  %f %f %f\n", v[0], v[1], v[2]);
    log_error("  norm  %f %f %f\n", n[0], n[1], n[2]);
    return -1;
  }
  // For unit u and v, nn is the squared sine of their angle. Rounding can lift it just over 1 near
  // a right angle, and the root of 1 - s2 below would then be NaN.
  const double s2 = std::min(nn, 1.0);
  const double sine = std::sqrt(s2);
  // The cosine keeps the sign of u . v, so that an obtuse pair of
  // directions gives the parallelogram they span.
  const double cosine = std::copysign(std::sqrt(1.0 - s2), vector_dot(u, v));
  double vperp[3];
  // With u of unit length, n x u is v less its part along u and has length sine, so one division
  // makes it a unit vector.
  vector_cross(n, u, vperp);
  for (double& c : vperp) c /= sine;

  PLANE* new_plane = create_plane(PLANE_MODE_VALUES, n[0], n[1], n[2], -vector_dot(corner, n),
                                  corner, u, vperp);
  FACE* new_face = create_face(CREATE_FACE_FULL, solid, surfid, 1, 4, dirn);
  bool ok = new_plane && new_face;
  if (ok) {
    new_face->nedges[0] = 4;
    // Directions 60 degrees apart with l1 = 2 and l2 = 1 have cosine 0.5 and sine 0.866, which
    // gives (0, 0), (2, 0), (2.5, 0.866), (0.5, 0.866).
    const double corners[4][2] = {
        {0, 0}, {l1, 0}, {l1 + l2 * cosine, l2 * sine}, {l2 * cosine, l2 * sine}};
    static const int directions[4] = {1, 1, -1, -1};
    for (int k = 0; ok && k < 4; ++k) {
      new_face->edgeptr[k] = edges[k];
      new_face->direction[k] = directions[k];
      const double* a = corners[k];
      const double* b = corners[(k + 1) % 4];
      const double side[2] = {b[0] - a[0], b[1] - a[1]};
      ok = (new_face->edgecurve[k] = uv_side(a, side)) != nullptr;
    }
  }
  // One record may exist without the other, so each is tested before it is freed; *plane and *face
  // stay unwritten on failure.
  if (!ok) {
    if (new_plane) free_plane(&new_plane);
    if (new_face) free_face(&new_face);
    return -1;
  }
  *plane = new_plane;
  *face = new_face;
  return 0;
}
