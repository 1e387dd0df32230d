#include "geometry/primitives/primitive_curves.h"

#include "gco/records/brep_topology.h"
#include "math/knots.h"

std::vector<double> stored_pcurve_knots(const PCURVE* curve) {
  const int count = curve->npoints + curve->degree - 1;
  std::vector<double> knots(count > 0 ? count : 0);
  if (count <= 0) return knots;
  if (curve->form == 'n' && curve->knots)
    knots.assign(curve->knots, curve->knots + count);
  else
    make_uniform_knots(curve->degree, count, knots.data());
  return knots;
}

PCURVE* uv_line(double ua, double va, double ub, double vb) {
  const double poles[2][4] = {{ua, va, 0, 1}, {ub, vb, 0, 1}};
  const double knots[2] = {0, 1};
  const double origin[3] = {0, 0, 0};
  const double extents[2] = {0, 1};
  return create_pcurve(PCURVE_MODE_NURBS, 1, 2, &poles[0][0], knots, origin, 0, extents, 0, 0,
                       0, 0, 0);
}

bool fill_lateral_loop(FACE* face, const int edges[4], double u0, double u1, double v0, double v1) {
  const double corners[4][2] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
  static const int directions[4] = {1, 1, -1, -1};
  face->nedges[0] = 4;
  for (int k = 0; k < 4; ++k) {
    face->edgeptr[k] = edges[k];
    face->direction[k] = directions[k];
    const double* a = corners[k];
    const double* b = corners[(k + 1) % 4];
    if (!(face->edgecurve[k] = uv_line(a[0], a[1], b[0], b[1]))) return false;
  }
  return true;
}
