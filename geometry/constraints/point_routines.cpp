// The point routines of the constraint fixer's solvers.
#include "geometry/constraints/point_routines.h"

#include <cmath>

#include "gco/records/brep_topology.h"
#include "gco/records/point_conic_string.h"
#include "geometry/brep/topology/brep_slots.h"
#include "geometry/constraints/pair_comparisons.h"
#include "geometry/eval/curve_eval.h"
#include "geometry/eval/curve_projection.h"
#include "geometry/surface/surface_inversion.h"
#include "math/vectors.h"
#include "runtime/core/progress.h"

namespace {

bool near(double a, double b, double x) { return std::fabs(a - b) <= x; }

}  // namespace

int intersect_curve_surface_near(GCO_block_struct* block, int curve, int surface, double point[3], double t) {
  if (!block || !point) return -1;
  double foot[3], c = 0, distance = 0;
  if (project_point_gco_curve(block, curve, point, foot, &c, &distance) != 0) return -1;
  double uv[2] = {0, 0};
  for (int step = 0; step < 50; ++step) {
    double eval[9];
    if (surface_point_to_uv(point, block, surface, 1e-8, step > 0 ? 1 : 0, 1, eval, uv) != 0) return -1;
    double normal[3];
    if (cross_product_tol(eval + 3, eval + 6, normal, 1e-8) != 0) return -1;
    double curve_eval[6];
    if (eval_curve_points(block, curve, 1, &c, 0, curve_eval) != 0) return -1;
    const double* at = curve_eval;
    const double* tangent = curve_eval + 3;
    double cut[3];
    if (intersect_line_plane(at, tangent, eval, normal, cut) != 0) return -1;
    const double move[3] = {cut[0] - point[0], cut[1] - point[1], cut[2] - point[2]};
    vec_copy(cut, point);
    if (vector_dot(move, move) < t * t) return 0;
    const double along[3] = {cut[0] - at[0], cut[1] - at[1], cut[2] - at[2]};
    const double tt = vector_dot(tangent, tangent);
    if (tt <= 0) return -1;
    c += vector_dot(along, tangent) / tt;
  }
  return -1;
}

int place_vertex_curve_surface(GCO_block_struct* block, SURF_CONSTRAINT constraint, VERTEX_CHECK_REC* vertices) {
  if (!block || !vertices || constraint.face_id < 0) return -1;
  VERTEX_CHECK_REC& record = vertices[constraint.face_id];
  VERTEX* vertex = brep_record<VERTEX>(block, record.vertex_id, GCO_VERTEX);
  if (!vertex) return -1;
  const int curve = static_cast<int>(constraint.value1);
  const int surface = static_cast<int>(constraint.value2);
  double point[3];
  vec_copy(vertex->org, point);
  if (fix_debug_flag) {
    log_debug("vertex %d constraint type 1 curve %d surface %d\n", record.vertex_id, curve, surface);
    log_debug("orig   %-.8f %-.8f %-.8f\n", point[0], point[1], point[2]);
  }
  if (intersect_curve_surface_near(block, curve, surface, point, 1e-9) != 0) return -1;
  if (fix_debug_flag) log_debug("modded %-.8f %-.8f %-.8f\n", point[0], point[1], point[2]);
  vec_copy(point, vertex->org);
  record.ctype = 2;
  record.ctype_curve = curve;
  record.ctype_surface = surface;
  return 0;
}

int conics_equal(const CONIC* a, const CONIC* b, double x) {
  if (!a || !b || a->type != b->type || !near(a->hmajor, b->hmajor, x)) return 0;
  if (a->type != 'a' && !near(a->hminor, b->hminor, x)) return 0;
  const Conic_frame fa = conic_frame(a), fb = conic_frame(b);
  const double k = vector_dot(fa.normal, fb.normal);
  if (!points_within(fa.centre, fb.centre, x) || std::fabs(1 - std::fabs(k)) > x || std::fabs(1 - k) > x) return 0;
  if (!points_within(fa.first, fb.first, x) || !points_within(fa.second, fb.second, x)) return 0;
  return near(a->start_angle, b->start_angle, x) && near(a->end_angle, b->end_angle, x) ? 1 : 0;
}
