/*
 * Measures the angle between two edges at a vertex. The vertex is projected onto each edge's
 * curve, and the unit tangent at the foot is turned to point away from the vertex. The two
 * directions then give the angle, which is written only when both could be had.
 */
#include "geometry/brep/topology/edge_angles.h"

#include <cmath>

#include "gco/records/brep_topology.h"
#include "geometry/brep/topology/brep_slots.h"
#include "geometry/eval/curve_eval.h"
#include "geometry/eval/curve_projection.h"
#include "runtime/core/run_state.h"

namespace {

// The unit tangent of the edge's curve at the foot of `point`, pointing
// away from the end the foot lies nearer; false when it cannot be had.
bool tangent_away(GCO_block_struct* block, int edge, const double point[3], double tol, double out[3]) {
  const EDGE* e = brep_record<EDGE>(block, edge, GCO_EDGE);
  if (!e || e->curvid <= 0) return false;
  double foot[3] = {0, 0, 0}, param = 0, distance = 0;
  if (project_point_gco_curve_tol(block, e->curvid, point, tol, foot, &param, &distance) != 0) return false;
  double start = 0, end = 0;
  if (get_curve_extents(block, e->curvid, &start, &end) != 0) return false;
  double eval[6] = {0, 0, 0, 0, 0, 0};
  if (eval_curve_points(block, e->curvid, 1, &param, 0, eval) != 0) return false;
  // The tangent follows the rising parameter, so it already leaves the start and is reversed at
  // the end; a tie counts as the start.
  const double sense = std::fabs(param - start) <= std::fabs(end - param) ? 1.0 : -1.0;
  const double length = std::sqrt(eval[3] * eval[3] + eval[4] * eval[4] + eval[5] * eval[5]);
  // Written as a negation so that a NaN length fails too.
  if (!(length > 1e-12)) return false;
  for (int k = 0; k < 3; ++k) out[k] = sense * eval[3 + k] / length;
  return true;
}

}  // namespace

int edge_angle_at_vertex(GCO_block_struct* block, int vertex, int edge1, int edge2, double* angle) {
  if (!block || !angle) return -1;
  const VERTEX* v = brep_record<VERTEX>(block, vertex, GCO_VERTEX);
  if (!v) return -1;
  const double units = run_settings.units > 0 ? run_settings.units : 1.0;
  const double tol = 0.001 / units;
  double a[3], b[3];
  if (!tangent_away(block, edge1, v->org, tol, a) || !tangent_away(block, edge2, v->org, tol, b)) return -1;
  const double cross[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
  // The sine is never negative, so atan2 gives 0 to pi, and it stays accurate near both limits,
  // where an arc cosine would not.
  const double sine = std::sqrt(cross[0] * cross[0] + cross[1] * cross[1] + cross[2] * cross[2]);
  const double cosine = a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
  *angle = std::atan2(sine, cosine);
  return 0;
}
