// The vertex fixes of the solid fix.
#include "geometry/solidfix/vertex_fixes.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "gco/model/block_references.h"
#include "gco/model/gco_dispatch.h"
#include "gco/records/brep_topology.h"
#include "gco/records/pcurve.h"
#include "gco/records/point_conic_string.h"
#include "gco/records/psurface_plane.h"
#include "geometry/brep/curves/curve_services.h"
#include "geometry/brep/curves/vertex_on_curves.h"
#include "geometry/eval/curve_eval.h"
#include "geometry/eval/curve_intersection.h"
#include "geometry/eval/curve_projection.h"
#include "geometry/eval/pcurve_trim.h"
#include "geometry/eval/reverse.h"
#include "geometry/primitives/geometric_utilities.h"
#include "geometry/solidfix/edge_attachment.h"
#include "geometry/surface/surface_inversion.h"
#include "geometry/surface/surface_trim.h"
#include "math/vectors.h"
#include "runtime/core/progress.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

double dist3(const double* a, const double* b) {
  return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}
// Squared distance, to be compared with squared step limits: 1e-18 stands for a step of 1e-9 and
// 1e-16 for one of 1e-8.
double dist3_sq(const double* a, const double* b) {
  return (a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]);
}
void copy3(const double* src, double* dst) { std::copy(src, src + 3, dst); }

VERTEX* vertex_record(GCO_block_struct* block, int id) {
  return static_cast<VERTEX*>(typed_record(block->gco_data, block->num_ents, id, GCO_VERTEX));
}
const EDGE* edge_record(GCO_block_struct* block, int id) {
  return static_cast<const EDGE*>(typed_record(block->gco_data, block->num_ents, id, GCO_EDGE));
}
bool is_psurface(GCO_block_struct* block, int id) {
  return typed_record(block->gco_data, block->num_ents, id, GCO_PSURFACE) != nullptr;
}
// The slot's entity type, with -1 for a missing entity, so callers test for a negative result
// before they read the slot as a curve.
int slot_type(GCO_block_struct* block, int id) {
  return gco_slot_type(block, id, Slot_type_rules{.missing = -1, .design = true});
}

// The number of curves at the vertex, taken from its block record rather than from the check
// record; 0 when the slot holds no VERTEX.
int vertex_ncurves(GCO_block_struct* block, const VERTEX_CHECK_REC& v) {
  const VERTEX* vx = vertex_record(block, v.vertex_id);
  return vx ? vx->ncurves : 0;
}
// Edges of `type` among the first ns entries of the vertex's edge list.
int count_edges_of_type(GCO_block_struct* block, const VERTEX_CHECK_REC& v, const EDGE_CHECK_REC* edges,
                        int nedges, int type) {
  int count = 0;
  // The limit is the number of surfaces, not of curves, so the count cannot exceed ns: with ns = 3
  // and four curves, the fourth edge is not counted.
  for (const EDGE_CHECK_REC* e : vertex_edges(block, v, edges, nedges, v.ns))
    if (e->type == type) ++count;
  return count;
}
// A negative surface number means there is none. The s >= 0 test keeps two edges that each lack a
// surface from counting as neighbours across it.
bool edge_has_surface(const EDGE_CHECK_REC& e, int s) { return s >= 0 && (e.surface1 == s || e.surface2 == s); }
// Expects s to be one of the edge's two surfaces; for any other s the result is simply surface1.
// The result is negative when the edge has no second surface.
int other_surface(const EDGE_CHECK_REC& e, int s) { return e.surface1 == s ? e.surface2 : e.surface1; }

// The projection of a point onto a surface with the surface normal there
// (the cross product of the two first derivatives, failing below
// normal_tol).  0 or -1.
int foot_on_surface(GCO_block_struct* block, int surface, const double point[3], double tol, int use_start,
                    double uv[2], double foot[3], double normal[3], double normal_tol) {
  // eval takes the point in [0..2] and the two first derivatives in [3..5] and [6..8]. A null
  // normal skips the cross product, so a surface point where the derivatives are parallel fails
  // only those callers that need a normal. With use_start set, the incoming uv is the starting
  // guess, so it must come from an earlier projection onto the same surface.
  double eval[9] = {};
  if (surface_point_to_uv(point, block, surface, tol, use_start, 0, eval, uv) != 0) return -1;
  copy3(eval, foot);
  if (normal && cross_product_tol(eval + 3, eval + 6, normal, normal_tol) != 0) return -1;
  return 0;
}

// The unit tangent of a curve entity at the foot of the point on it.
int curve_tangent_at(GCO_block_struct* block, int curve, const double point[3], double tangent[3],
                     double foot[3] = nullptr) {
  double closest[3] = {}, param = 0, distance = 0;
  if (project_point_gco_curve(block, curve, point, closest, &param, &distance) != 0) return -1;
  double out[6] = {};
  // out holds the curve point in [0..2] and the first derivative in [3..5]. A derivative that
  // cannot be normalised counts as failure, so callers that get 0 can rely on a unit tangent.
  if (eval_curve_points(block, curve, 1, &param, 0, out) != 0) return -1;
  copy3(out + 3, tangent);
  if (normalise_vector(tangent) != 0) return -1;
  if (foot) copy3(closest, foot);
  return 0;
}

// How a walk on three surfaces ended: the step became negligible, the three tangent planes had no
// common point, the steps ran out, or a projection or normal could not be found.
enum class Walk { converged, parallel, unconverged, failed };

// The tangent-plane iteration on three surfaces from P (at most 50 steps;
// projections and normals at 1e-9; converged when a step's square is below
// 1e-18).  `feet` holds the last complete set of projections (have_feet
// tells whether there is one).
Walk walk_three_planes(GCO_block_struct* block, const int s[3], double P[3], double feet[3][3], bool* have_feet) {
  double uv[3][2] = {};
  *have_feet = false;
  // Each step replaces the surfaces by their tangent planes at the feet of P and jumps to the
  // planes' common point. For three flat faces the first step lands on the corner and the second,
  // with no movement left, reports convergence.
  for (int it = 0; it < 50; ++it) {
    double f[3][3] = {}, n[3][3] = {}, u[3][2] = {};
    for (int i = 0; i < 3; ++i) {
      u[i][0] = uv[i][0];
      u[i][1] = uv[i][1];
      if (foot_on_surface(block, s[i], P, 1e-9, it > 0 ? 1 : 0, u[i], f[i], n[i], 1e-9) != 0) return Walk::failed;
    }
    // The results are taken over only after all three projections have worked, so feet and uv
    // belong to one position of P even if a later step fails half way.
    for (int i = 0; i < 3; ++i) {
      copy3(f[i], feet[i]);
      uv[i][0] = u[i][0];
      uv[i][1] = u[i][1];
    }
    *have_feet = true;
    double X[3] = {};
    // On parallel planes P has not moved since its projection, so the distances from P to feet are
    // exact here. After the other outcomes P may already be one step beyond the position the feet
    // were taken from.
    if (intersect_planes_point(f[0], n[0], f[1], n[1], f[2], n[2], X) != 0) return Walk::parallel;
    const double move = dist3_sq(X, P);
    copy3(X, P);
    if (move < 1e-18) return Walk::converged;
  }
  return Walk::unconverged;
}

// The distances of the vertex from all its surfaces (tolerance tol; from
// the given (u, v) when use_start): their largest value and their sum.
int measure_vertex(GCO_block_struct* block, const VERTEX_CHECK_REC& v, const double P[3], double tol,
                   int use_start, std::vector<double>& uv, double* largest, double* sum) {
  // uv keeps one pair for each surface of the vertex. A first call fills it and a second call with
  // use_start set continues from it, so both calls must use the same vertex record.
  uv.resize(static_cast<std::size_t>(2 * std::max(v.ns, 0)));
  *largest = 0;
  *sum = 0;
  for (int i = 0; i < v.ns; ++i) {
    double foot[3] = {};
    if (foot_on_surface(block, v.surfaces[i], P, tol, use_start, &uv[2 * static_cast<std::size_t>(i)], foot, nullptr,
                        0) != 0)
      return -1;
    const double d = dist3(P, foot);
    *largest = std::max(*largest, d);
    *sum += d;
  }
  return 0;
}

// The position of a surface in the vertex's list, or -1.
int surface_index(const VERTEX_CHECK_REC& v, int surface) {
  for (int i = 0; i < v.ns; ++i)
    if (v.surfaces[i] == surface) return i;
  return -1;
}

// The three-surface point of a loose vertex, written when it improves.
int place_if_improved(GCO_block_struct* block, const VERTEX_CHECK_REC& v, const int s[3], double y) {
  VERTEX* vx = vertex_record(block, v.vertex_id);
  if (!vx) return -1;
  double P[3] = {}, d[3] = {};
  copy3(vx->org, P);
  // No common point is not an error here: the vertex stays where it is and 0 is returned. Only a
  // missing vertex record gives -1.
  if (vertex_on_three_surfaces(block, s[0], s[1], s[2], P, d, y) != 0) return 0;
  double gain = 0;
  for (int i = 0; i < 3; ++i) {
    const int k = surface_index(v, s[i]);
    if (k < 0) continue;
    // v.distances must run parallel to v.surfaces and hold the values from before the move. Old
    // distances of 0.03, 0.02 and 0.01 with new ones of 0 give a gain of 0.06, and the point is
    // written; a gain of exactly 0 leaves the vertex alone.
    const double old = v.distances[k];
    if (d[i] <= y || old > y) gain += old - d[i];
  }
  if (gain > 0) copy3(P, vx->org);
  return 0;
}

// A candidate of fix_vertex_org2: the surface S shared by a non-sharp edge
// and a sharp edge, the sharp edge's other surface T and the non-sharp
// edge's curve C.
struct Org2_candidate {
  int S = -1, T = -1, C = -1;
};

// Tries each pair of a non-sharp and a sharp edge that share a surface. With compare set, the pair
// whose curve C crosses T most squarely wins, since a curve running along T gives a poorly fixed
// crossing point: measures of 0.2, -0.9 and 0.5 choose the second. Without compare the first pair
// is kept. Returns -1 when no pair shares a surface.
int org2_candidate(GCO_block_struct* block, const VERTEX_CHECK_REC& v, const EDGE_CHECK_REC* edges, int nedges,
                   bool compare, Org2_candidate* chosen) {
  const VERTEX* vx = vertex_record(block, v.vertex_id);
  if (!vx) return -1;
  const auto list = vertex_edges(block, v, edges, nedges, vx->ncurves);
  bool found = false;
  double best = 0;
  for (const EDGE_CHECK_REC* ns : list) {
    if (ns->type == EDGE_SHARP) continue;
    const EDGE* ne = edge_record(block, ns->edge_id);
    if (!ne) continue;
    for (const EDGE_CHECK_REC* sh : list) {
      if (sh->type != EDGE_SHARP) continue;
      int S = -1;
      if (edge_has_surface(*sh, ns->surface1))
        S = ns->surface1;
      else if (edge_has_surface(*sh, ns->surface2))
        S = ns->surface2;
      if (S < 0) continue;
      const Org2_candidate c{S, other_surface(*sh, S), ne->curvid};
      if (found && !compare) continue;
      // The crossing measure: T's normal against C's tangent at the vertex.
      double measure = 0, uv[2] = {}, foot[3] = {}, normal[3] = {}, tangent[3] = {};
      // A failed projection or tangent leaves the measure at 0, so such a pair can still be taken
      // when it comes first, but any later pair with a nonzero measure replaces it.
      if (foot_on_surface(block, c.T, vx->org, 1e-8, 0, uv, foot, normal, 1e-8) == 0 &&
          curve_tangent_at(block, c.C, vx->org, tangent) == 0)
        measure = vector_dot(normal, tangent);
      // Only the size of the measure counts, because the signs of the normal and the tangent
      // depend on how the surface and the curve are oriented. On equal sizes the earlier pair
      // stays.
      if (!found || std::fabs(measure) > std::fabs(best)) {
        *chosen = c;
        best = measure;
        found = true;
      }
    }
  }
  return found ? 0 : -1;
}

// One step of fix_vertex_org2 from P: the point where the line through P's
// foot on S along C's tangent meets T's tangent plane, with the squared gap
// between P's feet on T and on S.
int org2_step(GCO_block_struct* block, const Org2_candidate& c, const double P[3], double uvT[2], double uvS[2],
              int use_start, double X[3], double* gap_sq) {
  // The line starts at the foot on S and not at P, so each step also pulls the point back to S
  // while it closes in on T. The gap returned describes P, the position before the step, not the
  // new point X.
  double fT[3] = {}, nT[3] = {}, tangent[3] = {}, fS[3] = {};
  if (foot_on_surface(block, c.T, P, 1e-8, use_start, uvT, fT, nT, 1e-8) != 0) return -1;
  if (curve_tangent_at(block, c.C, P, tangent) != 0) return -1;
  if (foot_on_surface(block, c.S, P, 1e-8, use_start, uvS, fS, nullptr, 0) != 0) return -1;
  *gap_sq = dist3_sq(fT, fS);
  return intersect_line_plane(fS, tangent, fT, nT, X) == 0 ? 0 : -1;
}

// Writes only when the debug flag of the fix is set. The format must take exactly one int, the
// vertex number.
void trace_vertex(const char* format, int vertex) {
  if (fix_debug_flag) log_debug(format, vertex);
}
void info_vertex(const char* format, int vertex) {
  if (fix_debug_flag) log_info(format, vertex);
}

}  // namespace

// The check records of the vertex's edges, at most `limit` of them, in the order of its edge list.
// Entries outside 0..nedges-1 are left out, so the list can be shorter than the limit and its
// positions need not match those in v.edges. The pointers refer to the caller's edge array and are
// valid only as long as that is.
std::vector<const EDGE_CHECK_REC*> vertex_edges(GCO_block_struct* block, const VERTEX_CHECK_REC& v,
                                                const EDGE_CHECK_REC* edges, int nedges, int limit) {
  std::vector<const EDGE_CHECK_REC*> list;
  const VERTEX* vx = vertex_record(block, v.vertex_id);
  if (!vx || !v.edges || !edges) return list;
  const int n = std::min(vx->ncurves, limit);
  for (int k = 0; k < n; ++k)
    if (v.edges[k] >= 0 && v.edges[k] < nedges) list.push_back(&edges[v.edges[k]]);
  return list;
}

// Moves `point` to the common point of three surfaces and leaves it unchanged on failure. The
// distances are written in both cases, as zeros when not even one set of projections was found, so
// a caller must look at the return value before using them.
int vertex_on_three_surfaces(GCO_block_struct* block, int s1, int s2, int s3, double point[3],
                             double distances[3], double t) {
  if (!block || !point) return -1;
  const int s[3] = {s1, s2, s3};
  double P[3] = {}, feet[3][3] = {};
  copy3(point, P);
  bool have_feet = false;
  const Walk walk = walk_three_planes(block, s, P, feet, &have_feet);
  if (!have_feet) {
    if (distances) std::fill(distances, distances + 3, 0.0);
    return -1;
  }
  double d[3] = {};
  for (int i = 0; i < 3; ++i) d[i] = dist3(P, feet[i]);
  if (distances) copy3(d, distances);
  bool converged = walk == Walk::converged;
  // A converged walk is accepted whatever the distances; any other ending needs all three within
  // t. With t = 0.01, distances of 0.002, 0.004 and 0.009 pass even on parallel planes, while a
  // single 0.02 makes the call fail.
  if (walk == Walk::parallel) converged = d[0] <= t && d[1] <= t && d[2] <= t;
  if (!converged && (d[0] > t || d[1] > t || d[2] > t)) return -1;
  copy3(P, point);
  return 0;
}

// With t = 1e-9 there is practically no allowance for a walk that did not converge, so a failure
// here is the sign to try another method.
int vertex_on_three_surfaces_fine(GCO_block_struct* block, int s1, int s2, int s3, double point[3]) {
  double d[3] = {};
  return vertex_on_three_surfaces(block, s1, s2, s3, point, d, 1e-9);
}

// Moves the vertex onto its first two surfaces by the shortest way, without sliding it along their
// intersection curve. in_place, which may be null, tells the caller that the vertex was already
// close enough and has not been moved.
int vertex_on_two_surfaces(GCO_block_struct* block, VERTEX_CHECK_REC v, double y, int* in_place) {
  if (in_place) *in_place = 0;
  if (!block || v.ns < 2 || !v.surfaces) return -1;
  VERTEX* vx = vertex_record(block, v.vertex_id);
  if (!vx) return -1;
  const int s1 = v.surfaces[0], s2 = v.surfaces[1];
  double P[3] = {};
  copy3(vx->org, P);
  double uv1[2] = {}, uv2[2] = {};
  bool converged = false;
  for (int it = 0; it < 10; ++it) {
    double f1[3] = {}, f2[3] = {}, n1[3] = {}, n2[3] = {};
    if (foot_on_surface(block, s1, P, 1e-9, it > 0, uv1, f1, n1, 1e-9) != 0 ||
        foot_on_surface(block, s2, P, 1e-9, it > 0, uv2, f2, n2, 1e-9) != 0)
      return -1;
    double w1[3] = {}, w2[3] = {};
    vec_sub(P, f1, w1);
    vec_sub(P, f2, w2);
    // Signed offsets of P from the two tangent planes, measured along the normals.
    const double d1 = vector_dot(n1, w1), d2 = vector_dot(n2, w2);
    // Tested only before the first move: a vertex within half of y of both surfaces keeps its
    // exact coordinates, so curves that already end there need not be changed.
    if (it == 0 && std::fabs(d1) < 0.5 * y && std::fabs(d2) < 0.5 * y) {
      if (in_place) *in_place = 1;
      return 0;
    }
    // Rounding can bring the product of two unit normals slightly above 1, so it is capped. s is
    // the squared sine of the angle between the surfaces; below 0.01, an angle under about 6
    // degrees, the division by s further down would throw the point far along the surfaces.
    const double c = std::min(vector_dot(n1, n2), 1.0);
    const double s = 1 - c * c;
    if (s < 0.01) {
      // Nearly tangent surfaces: onto the one that is not a psurface, else
      // half way between the two.
      const bool p1 = is_psurface(block, s1), p2 = is_psurface(block, s2);
      if (p1 != p2)
        copy3(p1 ? f2 : f1, P);
      else
        for (int i = 0; i < 3; ++i) P[i] = 0.5 * (f1[i] + f2[i]);
      break;
    }
    double move[3] = {};
    // The combination of the two normals that cancels both offsets at once: its product with n1 is
    // -d1 and with n2 is -d2. For square surfaces c = 0 and s = 1, so offsets of 0.3 and -0.1 give
    // the move -0.3 n1 + 0.1 n2.
    for (int i = 0; i < 3; ++i) move[i] = n1[i] * (c * d2 - d1) / s + n2[i] * (c * d1 - d2) / s;
    vec_add(P, move, P);
    if (vector_dot(move, move) < 1e-16) {
      converged = true;
      break;
    }
  }
  double shift[3] = {};
  vec_sub(P, vx->org, shift);
  // The position is written even when ten steps did not converge or the nearly tangent case ended
  // the loop; only a failed projection leaves the vertex as it was.
  copy3(P, vx->org);
  if (fix_debug_flag && (std::fabs(shift[0]) > 5e-9 || std::fabs(shift[1]) > 5e-9 || std::fabs(shift[2]) > 5e-9))
    log_info("vertex %d surfs %d %d type4 %s shift %-.8f  %-.8f  %-.8f\n", v.vertex_id, s1, s2,
             converged ? "converged" : "unconverged", shift[0], shift[1], shift[2]);
  return 0;
}

// Puts the vertex on its first three surfaces. Failure to find the point is only traced and still
// returns 0; -1 means that the vertex record is missing or has fewer than three surfaces.
int fix_vertex_org3(GCO_block_struct* block, VERTEX_CHECK_REC v, const EDGE_CHECK_REC*, int, double y) {
  VERTEX* vx = block ? vertex_record(block, v.vertex_id) : nullptr;
  if (!vx || v.ns < 3) return -1;
  double P[3] = {}, d[3] = {};
  copy3(vx->org, P);
  if (vertex_on_three_surfaces(block, v.surfaces[0], v.surfaces[1], v.surfaces[2], P, d, y) == 0) {
    copy3(P, vx->org);
    trace_vertex("fix_vertex_org3 vertex %d intersect\n", v.vertex_id);
  } else {
    trace_vertex("fix_vertex_org3 vertex %d failed\n", v.vertex_id);
  }
  return 0;
}

// Tries the exact common point of the three surfaces first. When that cannot be reached, as with
// surfaces that meet nearly tangentially, the vertex is found along the curve of the non-sharp
// edge instead, under the check that reverts a worse result.
int fix_vertex_org2a(GCO_block_struct* block, VERTEX_CHECK_REC v, const EDGE_CHECK_REC* edges, int nedges,
                     double y) {
  VERTEX* vx = block ? vertex_record(block, v.vertex_id) : nullptr;
  if (!vx || v.ns < 3) return -1;
  double P[3] = {};
  copy3(vx->org, P);
  if (vertex_on_three_surfaces_fine(block, v.surfaces[0], v.surfaces[1], v.surfaces[2], P) == 0) {
    copy3(P, vx->org);
    trace_vertex("fix_vertex_org2a vertex %d intersect\n", v.vertex_id);
  } else if (check_fix_vertex_org2(block, v, edges, nedges, y) != 0) {
    trace_vertex("fix_vertex_org2 vertex %d failed\n", v.vertex_id);
  }
  return 0;
}

// For a vertex that is within tolerance but not close: the common point of its three surfaces
// replaces it only when the distances improve in total.
int fix_vertex_three_sharp(GCO_block_struct* block, VERTEX_CHECK_REC v, const EDGE_CHECK_REC*, int, double y) {
  if (!block || v.ns < 3) return -1;
  const int s[3] = {v.surfaces[0], v.surfaces[1], v.surfaces[2]};
  return place_if_improved(block, v, s, y);
}

// Picks three of the vertex's surfaces to intersect and places the vertex when that improves it.
// Surfaces that are no psurface, or have corner code 0, come first; psurfaces with a code from 5
// to 8 fill up, and those with other codes enter only across an edge or when nothing else was
// chosen. Returns -1 when the choice does not come to exactly three.
int fix_vertex_four_sharp(GCO_block_struct* block, VERTEX_CHECK_REC v, const EDGE_CHECK_REC* edges, int nedges,
                          double y) {
  if (!block || !v.surfaces) return -1;
  std::vector<int> inner, side;
  // The chosen surfaces (at most three).
  int chosen[3] = {-1, -1, -1};
  int nchosen = 0;
  for (int i = 0; i < v.ns; ++i) {
    const int s = v.surfaces[i];
    const int corner = v.corners ? v.corners[i] : 0;
    if (!is_psurface(block, s) || corner == 0)
      inner.push_back(s);
    else if (corner >= 5 && corner <= 8)
      side.push_back(s);
  }
  if (inner.size() > 3) return -1;
  const auto list = vertex_edges(block, v, edges, nedges, vertex_ncurves(block, v));
  // Ignores missing surfaces, repeats and anything after the third, so the callers below can offer
  // surfaces freely and only the order in which they do so matters.
  auto add = [&](int s) {
    if (s >= 0 && nchosen < 3 && std::find(chosen, chosen + nchosen, s) == chosen + nchosen) chosen[nchosen++] = s;
  };
  // With one surface chosen: the surfaces across its edges.
  auto across_edges = [&]() {
    const int first = chosen[0];
    for (const EDGE_CHECK_REC* e : list)
      if (edge_has_surface(*e, first)) add(other_surface(*e, first));
  };
  // With two: the surface across the first edge beside the first that is
  // not the second.
  auto across_first_edge = [&]() {
    for (const EDGE_CHECK_REC* e : list) {
      if (!edge_has_surface(*e, chosen[0])) continue;
      const int o = other_surface(*e, chosen[0]);
      if (o != chosen[1] && o >= 0) {
        add(o);
        return;
      }
    }
  };
  // Three inner surfaces decide the point alone. With more than three candidates, a single inner
  // surface takes its neighbours across its edges, two take the first side surface, and none
  // leaves the first three sides. With three candidates or fewer all are taken, and the gaps are
  // filled from the edges.
  if (inner.size() == 3) {
    for (int s : inner) add(s);
  } else if (inner.size() + side.size() > 3) {
    for (int s : inner) add(s);
    if (inner.size() == 1)
      across_edges();
    else if (inner.size() == 2)
      add(side[0]);
    else
      for (int s : side) add(s);
  } else {
    for (int s : inner) add(s);
    for (int s : side) add(s);
    if (nchosen == 1)
      across_edges();
    else if (nchosen == 2)
      across_first_edge();
    else if (nchosen == 0)
      for (int i = 0; i < v.ns; ++i) add(v.surfaces[i]);
  }
  if (nchosen != 3) return -1;
  return place_if_improved(block, v, chosen, y);
}

// Finds the vertex from the first sharp edge and a later sharp edge that meets it in one surface.
// Unlike the general three-surface solution, it accepts a walk that ran out of steps under no
// circumstances, and the vertex stays unchanged on every -1.
int fix_vertex_org3a(GCO_block_struct* block, VERTEX_CHECK_REC v, const EDGE_CHECK_REC* edges, int nedges,
                     double y) {
  VERTEX* vx = block ? vertex_record(block, v.vertex_id) : nullptr;
  if (!vx) return -1;
  const auto list = vertex_edges(block, v, edges, nedges, vx->ncurves);
  int s[3] = {-1, -1, -1};
  for (std::size_t i = 0; i < list.size() && s[2] < 0; ++i) {
    if (list[i]->type != EDGE_SHARP) continue;
    const EDGE_CHECK_REC& first = *list[i];
    for (std::size_t j = i + 1; j < list.size(); ++j) {
      const EDGE_CHECK_REC& later = *list[j];
      if (later.type != EDGE_SHARP) continue;
      const bool a = edge_has_surface(later, first.surface1), b = edge_has_surface(later, first.surface2);
      // The later edge must share exactly one surface: with both shared it brings no third
      // surface, with none it is not a neighbour. After a first edge 10|11, an edge 12|13 is
      // passed over and 11|12 gives the triple 10, 11, 12.
      if (a == b) continue;
      s[0] = first.surface1;
      s[1] = first.surface2;
      s[2] = other_surface(later, a ? first.surface1 : first.surface2);
      break;
    }
    // Only the first sharp edge serves as a start; when no later edge fits it, the triple stays
    // incomplete and the call fails.
    break;
  }
  if (s[0] < 0 || s[1] < 0 || s[2] < 0) return -1;
  double P[3] = {}, feet[3][3] = {};
  copy3(vx->org, P);
  bool have_feet = false;
  const Walk walk = walk_three_planes(block, s, P, feet, &have_feet);
  // Parallel tangent planes are tolerable only while the point reached lies within y of all three
  // surfaces.
  if (walk == Walk::parallel) {
    for (int i = 0; i < 3; ++i)
      if (dist3(P, feet[i]) > y) return -1;
    copy3(P, vx->org);
    info_vertex("fix_vertex_org3a but vertex %d fixed with surfaces parallel\n", v.vertex_id);
    return 0;
  }
  if (walk != Walk::converged) return -1;
  copy3(P, vx->org);
  info_vertex("fix_vertex_org3a vertex %d fixed\n", v.vertex_id);
  return 0;
}

// The fallback for a vertex where no single triple of surfaces can be preferred. It averages the
// solutions of several triples, then draws the point towards all surfaces at once. Returns 0 even
// when neither stage moved the vertex; -1 only without a vertex record.
int fix_vertex_org5(GCO_block_struct* block, VERTEX_CHECK_REC v, const EDGE_CHECK_REC* edges, int nedges,
                    double y) {
  VERTEX* vx = block ? vertex_record(block, v.vertex_id) : nullptr;
  if (!vx) return -1;
  const auto list = vertex_edges(block, v, edges, nedges, vx->ncurves);
  // The triples of the sharp edges: an edge's two surfaces and the far
  // surface of the first later sharp edge beside each of them.
  double sum[3] = {0, 0, 0};
  int solved = 0;
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (list[i]->type != EDGE_SHARP) continue;
    const int own[2] = {list[i]->surface1, list[i]->surface2};
    for (int side = 0; side < 2; ++side) {
      for (std::size_t j = i + 1; j < list.size(); ++j) {
        if (list[j]->type != EDGE_SHARP || !edge_has_surface(*list[j], own[side])) continue;
        double P[3] = {}, d[3] = {};
        copy3(vx->org, P);
        if (vertex_on_three_surfaces(block, own[0], own[1], other_surface(*list[j], own[side]), P, d, y) == 0) {
          vec_add(sum, P, sum);
          ++solved;
        }
        // Stops at the first later neighbour on this side, solved or not, so one sharp edge
        // contributes at most two points to the mean.
        break;
      }
    }
  }
  if (solved > 0) {
    // The plain mean is written at once and stays even if the refinement below brings nothing: x
    // values of 1.00, 1.02 and 1.04 give 1.02.
    for (int i = 0; i < 3; ++i) vx->org[i] = sum[i] / solved;
    info_vertex("fix_vertex_org5 vertex %d initial fix\n", v.vertex_id);
  }

  // The refinement: five moves by the mean offset to the projections.
  double P[3] = {};
  copy3(vx->org, P);
  std::vector<double> uv(static_cast<std::size_t>(2 * std::max(v.ns, 0)), 0.0);
  double first_sum = 0, fifth_sum = 0;
  bool fifth = false, last_empty = false;
  for (int it = 0; it < 5; ++it) {
    double offset[3] = {0, 0, 0}, dsum = 0;
    int n = 0;
    for (int i = 0; i < v.ns; ++i) {
      double foot[3] = {};
      if (foot_on_surface(block, v.surfaces[i], P, 1e-9, it > 0, &uv[2 * static_cast<std::size_t>(i)], foot, nullptr,
                          0) != 0)
        continue;
      // A surface that cannot be projected onto is left out of this round, and n counts the
      // others. Two surfaces with x offsets of 0.2 and 0 move the point by 0.1.
      for (int c = 0; c < 3; ++c) offset[c] += foot[c] - P[c];
      dsum += dist3(P, foot);
      ++n;
    }
    if (n == 0) {
      last_empty = true;
      break;
    }
    if (it == 0) first_sum = dsum;
    if (it == 4) {
      fifth_sum = dsum;
      fifth = true;
    }
    for (int c = 0; c < 3; ++c) P[c] += offset[c] / n;
  }
  // The sums are those measured before the first and before the fifth move. The refined point is
  // kept only if the distances shrank between them; otherwise the vertex keeps the mean, or its
  // old place when no triple was solved.
  if (fifth && first_sum > fifth_sum) {
    copy3(P, vx->org);
    info_vertex("fix_vertex_org5 vertex %d initial fix\n", v.vertex_id);
  } else if (last_empty) {
    info_vertex("fix_vertex_org5 vertex %d failed\n", v.vertex_id);
  }
  return 0;
}

// Used where the edges give no usable construction: the vertex is left alone and only a trace is
// written.
int fix_vertex_org0(GCO_block_struct*, VERTEX_CHECK_REC v, const EDGE_CHECK_REC*, int, double) {
  trace_vertex("fix_vertex_org0 vertex %d no solution\n", v.vertex_id);
  return 0;
}

// Finds the vertex where the curve of a non-sharp edge crosses the far surface of a sharp edge,
// for corners where two of the surfaces meet too smoothly to be intersected. The vertex is written
// only at the end, so the retry starts again from the original position.
int fix_vertex_org2(GCO_block_struct* block, VERTEX_CHECK_REC v, const EDGE_CHECK_REC* edges, int nedges,
                    double y) {
  VERTEX* vx = block ? vertex_record(block, v.vertex_id) : nullptr;
  if (!vx) return -1;
  Org2_candidate c;
  if (org2_candidate(block, v, edges, nedges, true, &c) != 0) return -1;
  double P[3] = {}, uvT[2] = {}, uvS[2] = {};
  copy3(vx->org, P);
  bool converged = false;
  int steps = 0;
  for (int it = 0; it < 50; ++it) {
    double X[3] = {}, gap_sq = 0;
    if (org2_step(block, c, P, uvT, uvS, it > 0, X, &gap_sq) != 0) break;
    ++steps;
    const double move = dist3_sq(X, P);
    copy3(X, P);
    if (move < 1e-16) {
      converged = true;
      break;
    }
  }
  // Without convergence the point is still good enough when its feet on T and S are within 0.1 y
  // of each other. Otherwise the damped variant takes over, unless not even one step could be
  // made, which would fail there too.
  if (!converged) {
    // The gap between the point's feet on T and on S.
    double fT[3] = {}, fS[3] = {}, u1[2] = {uvT[0], uvT[1]}, u2[2] = {uvS[0], uvS[1]};
    const bool feet = steps > 0 && foot_on_surface(block, c.T, P, 1e-8, 1, u1, fT, nullptr, 0) == 0 &&
                      foot_on_surface(block, c.S, P, 1e-8, 1, u2, fS, nullptr, 0) == 0;
    if (!feet || dist3(fT, fS) > 0.1 * y) {
      if (steps == 0) return -1;
      return fix_vertex_org2_retry(block, v, edges, nedges, y);
    }
  }
  copy3(P, vx->org);
  trace_vertex("fix_vertex_org2 vertex %d fixed\n", v.vertex_id);
  return 0;
}

// The same iteration with damping, using the first edge pair found instead of the best crossing. A
// step is kept only if it does not widen the gap between the two surfaces' feet; otherwise a
// shorter one is tried from the last accepted point.
int fix_vertex_org2_retry(GCO_block_struct* block, VERTEX_CHECK_REC v, const EDGE_CHECK_REC* edges, int nedges,
                          double y) {
  VERTEX* vx = block ? vertex_record(block, v.vertex_id) : nullptr;
  if (!vx) return -1;
  Org2_candidate c;
  if (org2_candidate(block, v, edges, nedges, false, &c) != 0) return -1;
  double P[3] = {}, accepted[3] = {}, step[3] = {0, 0, 0}, uvT[2] = {}, uvS[2] = {};
  copy3(vx->org, P);
  copy3(P, accepted);
  double accepted_gap = 0, factor = 1;
  int rejections = 0;
  bool converged = false;
  for (int it = 0; it < 50; ++it) {
    double X[3] = {}, gap_sq = 0;
    if (org2_step(block, c, P, uvT, uvS, it > 0, X, &gap_sq) != 0) return -1;
    // gap_sq belongs to the point reached by the previous step, so that step is judged here, one
    // pass later. The first pass has nothing to compare with and is always accepted.
    if (it == 0 || gap_sq <= accepted_gap) {
      accepted_gap = gap_sq;
      copy3(P, accepted);
      vec_sub(X, P, step);
      copy3(X, P);
      rejections = 0;
      factor = 1;
      if (vector_dot(step, step) < 1e-16) {
        converged = true;
        break;
      }
    } else {
      ++rejections;
      // The rejected step is shortened to 0.2, 0.04, 0.008 and so on of its length, measured from
      // the accepted point each time. After five rejections with the accepted gap below half of y,
      // the point goes back to the accepted position.
      factor *= 0.2;
      if (rejections >= 5 && accepted_gap < 0.25 * y * y) {
        copy3(accepted, P);
      } else {
        for (int i = 0; i < 3; ++i) P[i] = accepted[i] + step[i] * factor;
      }
    }
  }
  // step is the last full step taken from an accepted point. If it is still longer than 0.1 y the
  // iteration was not settling, and the vertex is left as it was.
  if (!converged && std::sqrt(vector_dot(step, step)) > 0.1 * y) return -1;
  copy3(P, vx->org);
  if (fix_debug_flag) log_debug("fix_vertex_org2_retry vertex %d fixed to %f\n", v.vertex_id, std::sqrt(accepted_gap));
  return 0;
}

// Runs fix_vertex_org2 and takes its result back unless it is at least as good on all surfaces of
// the vertex. A failed fix is restored and reported as 0; -1 means that the distances could not be
// measured.
int check_fix_vertex_org2(GCO_block_struct* block, VERTEX_CHECK_REC v, const EDGE_CHECK_REC* edges, int nedges,
                          double y) {
  VERTEX* vx = block ? vertex_record(block, v.vertex_id) : nullptr;
  if (!vx) return -1;
  double kept[3] = {};
  copy3(vx->org, kept);
  std::vector<double> uv;
  double largest = 0, sum = 0;
  if (measure_vertex(block, v, kept, 0.001 * y, 0, uv, &largest, &sum) != 0) return -1;
  if (fix_vertex_org2(block, v, edges, nedges, y) != 0) {
    copy3(kept, vx->org);
    return 0;
  }
  double new_largest = 0, new_sum = 0;
  if (measure_vertex(block, v, vx->org, 0.001 * y, 1, uv, &new_largest, &new_sum) != 0) {
    copy3(kept, vx->org);
    return -1;
  }
  // Both the sum and the largest distance must not grow. Distances of 0.03 and 0.01 that become
  // 0.035 and 0 have a smaller sum, yet the vertex is reverted because the worst surface got
  // worse.
  if (new_sum > sum || new_largest > largest) {
    copy3(kept, vx->org);
    trace_vertex("check_fix_vertex_org2 vertex %d reverted as no improvement\n", v.vertex_id);
  }
  return 0;
}

// For a vertex with a single surface: it is first checked against its curves, then projected onto
// the surface. The projection comes last so that the final position lies on the surface.
int fix_vertex_one_surface(GCO_block_struct* block, VERTEX_CHECK_REC v, const EDGE_CHECK_REC* edges, int nedges,
                           double y) {
  VERTEX* vx = block ? vertex_record(block, v.vertex_id) : nullptr;
  if (!vx || v.ns != 1) return -1;
  check_vertex_on_curves(block, v.vertex_id, y);
  const auto list = vertex_edges(block, v, edges, nedges, 1);
  if (list.empty()) return -1;
  double uv[2] = {}, foot[3] = {};
  if (foot_on_surface(block, list[0]->surface1, vx->org, 1e-8, 0, uv, foot, nullptr, 0) != 0) return -1;
  copy3(foot, vx->org);
  return 0;
}

namespace {

// The new curve of a one-face edge along a boundary or iso line of its
// surface: the iso line through the vertex, oriented and cut between the
// vertex and the far vertex.
int rebuild_iso_edge_curve(GCO_block_struct* block, const EDGE_CHECK_REC& e, const double here[3],
                           const double far[3], bool here_is_start) {
  const EDGE* edge = edge_record(block, e.edge_id);
  if (!edge) return -8;
  const int curve_id = edge->curvid;
  double uv_here[2] = {}, uv_far[2] = {}, foot[3] = {};
  if (foot_on_surface(block, e.surface1, here, 1e-8, 0, uv_here, foot, nullptr, 0) != 0) return -7;
  if (foot_on_surface(block, e.surface1, far, 1e-8, 0, uv_far, foot, nullptr, 0) != 0) return -8;
  // With u held the iso line runs in v, so uv_here[0] fixes the line and the v values serve as
  // curve parameters; with v held it is the other way round.
  const bool along_u_held = e.form1 == FORM_U_MIN || e.form1 == FORM_U_MAX || e.form1 == FORM_U_ISO;
  const int direction = along_u_held ? 1 : 2;
  int type = 0;
  void* curve = nullptr;
  if (surface_iso_curve(block, e.surface1, direction, along_u_held ? uv_here[0] : uv_here[1], 0, &type, &curve) != 0 ||
      !curve)
    return -8;
  const int old_type = slot_type(block, curve_id);
  // An iso conic may run opposite to the conic it replaces. For types 'a' and 'e' the normals, the
  // third columns of the two orientations, are compared and the new one is reversed if they point
  // apart. This has to be done before the old entity is freed below.
  if (type == GCO_CONIC && old_type == GCO_CONIC) {
    auto* made = static_cast<CONIC*>(curve);
    const auto* old = static_cast<const CONIC*>(block->gco_data[curve_id].entity);
    if (old && (old->type == 'a' || old->type == 'e')) {
      double n_new = 0;
      for (int i = 0; i < 3; ++i) n_new += made->orient[i][2] * old->orient[i][2];
      if (n_new < 0) reverse_conic(&made);
      curve = made;
    }
  }
  // The curve's parameters at the two vertices.
  const double fallback_here = along_u_held ? uv_here[1] : uv_here[0];
  const double fallback_far = along_u_held ? uv_far[1] : uv_far[0];
  double t_here = 0, t_far = 0, distance = 0;
  // When a projection fails, a string falls back to 0 at this vertex and 1 at the far one, and
  // other curves to the surface parameter that varies along the iso line.
  if (project_point_to_curve(curve, type, here, foot, &t_here, &distance) != 0)
    t_here = type == GCO_STRING ? 0.0 : fallback_here;
  if (project_point_to_curve(curve, type, far, foot, &t_far, &distance) != 0)
    t_far = type == GCO_STRING ? 1.0 : fallback_far;
  double t_first = here_is_start ? t_here : t_far;
  double t_second = here_is_start ? t_far : t_here;
  // An arc across the zero angle would otherwise be cut to its complement: from 5.5 to 0.5 the
  // second angle becomes about 6.78.
  if (type == GCO_CONIC && t_second < t_first) t_second += 2 * kPi;

  // The new curve takes over the slot of the old one, so the edge's curve number stays valid. The
  // slot then owns the new data, and its header type must follow because later calls choose the
  // curve's form by it.
  free_entity_data(block->gco_data, curve_id);
  block->gco_data[curve_id].entity = curve;
  if (block->gco_data[curve_id].header) block->gco_data[curve_id].header->entity_type = type;
  // The range is set in ascending order; a curve that has to run from the higher to the lower
  // parameter is cut first and reversed afterwards, so that it still starts at the edge's start
  // vertex.
  if (set_gco_curve_range(block, curve_id, std::min(t_first, t_second), std::max(t_first, t_second)) != 0)
    return -9;
  if (t_first > t_second) reverse_curve(&block->gco_data[curve_id]);
  return 0;
}

// A one-face edge curve that lies along no boundary: its end at the vertex
// moved onto it (a string's end point, a pcurve's end pole with the next
// poles following by half, a quarter, ...); a pcurve edge that lay within
// y of its surface is then refitted onto it.
int reshape_edge_curve_end(GCO_block_struct* block, const EDGE_CHECK_REC& e, const double here[3],
                           VERTEX_CHECK_REC* vertices, double y) {
  const EDGE* edge = edge_record(block, e.edge_id);
  if (!edge) return 0;
  const int curve_id = edge->curvid;
  const int type = slot_type(block, curve_id);
  void* record = block->gco_data[curve_id].entity;
  if (!record) return 0;
  if (type == GCO_STRING) {
    auto* string = static_cast<STRING*>(record);
    double foot[3] = {}, t = 0, distance = 0;
    if (string->nsections < 1 || !string->sections) return 0;
    // The end to move is chosen by the parameter of the vertex's foot, the last point from 0.5
    // upwards. A failed projection picks the first point.
    const int first_or_last = project_point_to_string(string, here, foot, &t, &distance) == 0 && t >= 0.5 ? 1 : 0;
    STRING_SECTION& sec = string->sections[first_or_last ? string->nsections - 1 : 0];
    if (sec.npoints < 1 || !sec.points) return 0;
    GCO_XYZ& p = sec.points[first_or_last ? sec.npoints - 1 : 0];
    p.x = here[0];
    p.y = here[1];
    p.z = here[2];
  } else if (type == GCO_PCURVE) {
    auto* pcurve = static_cast<PCURVE*>(record);
    // Trimming comes first so that the end poles compared below are the ends of the part in use.
    // It may hand back another record, which is why the slot is set again.
    if (trim_pcurve(&pcurve) != 0) return -10;
    block->gco_data[curve_id].entity = pcurve;
    const int n = pcurve->npoints;
    if (n < 1 || !pcurve->poles) return 0;
    double head[3] = {}, tail[3] = {};
    for (int i = 0; i < 3; ++i) {
      head[i] = pcurve->poles[0][i] + pcurve->origin[i];
      tail[i] = pcurve->poles[n - 1][i] + pcurve->origin[i];
    }
    const bool at_end = dist3(tail, here) < dist3(head, here);
    const int first = at_end ? n - 1 : 0;
    double offset[3] = {};
    for (int i = 0; i < 3; ++i) offset[i] = here[i] - (at_end ? tail[i] : head[i]);
    // At most degree poles follow, and never the pole at the far end: with degree 3 and eight
    // poles, three move by 1, 1/2 and 1/4 of the offset; with two poles only the end pole moves.
    const int moved = std::min(pcurve->degree - 1, n - 2) + 1;
    double factor = 1;
    for (int k = 0; k < moved; ++k) {
      const int index = at_end ? first - k : first + k;
      if (index < 0 || index >= n) break;
      for (int i = 0; i < 3; ++i) pcurve->poles[index][i] += offset[i] * factor;
      factor *= 0.5;
    }
    // The cached data was made from the old poles and must go before the curve is evaluated again.
    free_pcurve_cache(&pcurve->cache);
    if (e.distance1 < y && e.distance2 < y && e.gap < y) fit_open_edge_curve(block, 0.95 * y, e, vertices);
  }
  return 0;
}

}  // namespace

// Settles a vertex with two surfaces, one shared edge and two one-face edges, adapts the curves of
// the open edges to it and passes on to the vertices at their far ends. It thus works its way
// along an open border by recursion. A negative result can come after this vertex, and others,
// have already been moved.
int vertex_org_s2(GCO_block_struct* block, VERTEX_CHECK_REC* vertices, int nvertices, int position,
                  const EDGE_CHECK_REC* edges, int nedges, double y) {
  if (!block || !vertices || position < 0 || position >= nvertices) return -1;
  VERTEX_CHECK_REC& v = vertices[position];
  // Ends the recursion when the walk along a closed border comes back to a vertex already settled.
  if (v.status == VERTEX_ORG_S2_DONE) return 0;
  VERTEX* vx = vertex_record(block, v.vertex_id);
  if (!vx || v.ns != 2 || vx->ncurves != 3) return -1;
  const auto list = vertex_edges(block, v, edges, nedges, 3);
  std::vector<const EDGE_CHECK_REC*> open;
  const EDGE_CHECK_REC* shared = nullptr;
  for (const EDGE_CHECK_REC* e : list) {
    if (e->type == EDGE_ONE_FACE)
      open.push_back(e);
    else
      shared = e;
  }
  if (open.size() != 2 || !shared) return -2;

  int far[2], state[2];
  for (int k = 0; k < 2; ++k) {
    const EDGE_CHECK_REC& e = *open[static_cast<std::size_t>(k)];
    far[k] = e.start_vertex == position ? e.end_vertex : e.start_vertex;
    if (far[k] < 0 || far[k] >= nvertices) return -1;
    // State 0 is an edge whose curve can be bent freely; 1 an edge on an iso line with its far
    // vertex still open; 2 an iso line already settled from its far vertex. The comparison relies
    // on the order of the status values.
    if (e.form1 == FORM_GENERAL)
      state[k] = 0;
    else
      state[k] = vertices[far[k]].status < VERTEX_ORG_S2_DONE ? 1 : 2;
  }
  // Both open edges are already fixed by their far ends, so no freedom is left to place this
  // vertex.
  if (state[0] == 2 && state[1] == 2) return -3;

  double before[3] = {};
  copy3(vx->org, before);
  bool process[2] = {true, true};
  int in_place = 0;
  // With no settled iso line the vertex may go to the nearest point on both surfaces. The two
  // projections that follow only confirm that it can be found on each of them.
  if (state[0] != 2 && state[1] != 2) {
    vertex_on_two_surfaces(block, v, y, &in_place);
    double uv[2] = {}, foot[3] = {};
    if (foot_on_surface(block, shared->surface1, vx->org, 1e-8, 0, uv, foot, nullptr, 0) != 0) return -7;
    uv[0] = uv[1] = 0;
    if (foot_on_surface(block, shared->surface2, vx->org, 1e-8, 0, uv, foot, nullptr, 0) != 0) return -8;
  } else {
    // The settled edge must not be changed again, as its far vertex depends on it. The vertex
    // therefore goes to where that curve meets the shared edge's curve, and only the other open
    // edge is processed.
    const int done = state[0] == 2 ? 0 : 1;
    process[done] = false;
    const EDGE* a = edge_record(block, shared->edge_id);
    const EDGE* b = edge_record(block, open[static_cast<std::size_t>(done)]->edge_id);
    if (!a || !b) return -6;
    const int ta = slot_type(block, a->curvid), tb = slot_type(block, b->curvid);
    if (ta < 0 || tb < 0) return -6;
    double point[3] = {}, param = 0;
    copy3(vx->org, point);
    if (intersect_curve_by_type(block->gco_data[a->curvid].entity, ta, block->gco_data[b->curvid].entity, tb, point,
                                0.01 * y, &param) != 0)
      return -6;
    copy3(point, vx->org);
  }
  // Marked before the neighbours are visited, since they read this status and the recursion would
  // otherwise not end.
  v.status = VERTEX_ORG_S2_DONE;
  if (fix_debug_flag) {
    const double d[3] = {vx->org[0] - before[0], vx->org[1] - before[1], vx->org[2] - before[2]};
    if (std::fabs(d[0]) > 1e-8 || std::fabs(d[1]) > 1e-8 || std::fabs(d[2]) > 1e-8)
      log_debug("vertex_org_s2 vertex %d surfs %d %d shift %.8f %.8f %.8f\n", v.vertex_id, v.surfaces[0],
                v.surfaces[1], d[0], d[1], d[2]);
  }

  for (int k = 0; k < 2; ++k) {
    if (!process[k]) continue;
    const EDGE_CHECK_REC& e = *open[static_cast<std::size_t>(k)];
    VERTEX* far_vx = vertex_record(block, vertices[far[k]].vertex_id);
    if (!far_vx) return -8;
    // Edges on iso lines are rebuilt even if the vertex stayed in place; general edges are
    // reshaped only when it may have moved. in_place stays 0 when the vertex came from a curve
    // intersection.
    if (e.form1 >= FORM_U_MIN && e.form1 <= FORM_V_ISO) {
      const int r = rebuild_iso_edge_curve(block, e, vx->org, far_vx->org, e.start_vertex == position);
      if (r != 0) return r;
    } else if (!in_place) {
      const int r = reshape_edge_curve_end(block, e, vx->org, vertices, y);
      if (r != 0) return r;
    }
    // The curve to the far vertex has changed, so a far vertex of the same kind is settled now,
    // and one with a single surface that was fixed earlier is fitted again.
    VERTEX_CHECK_REC& next = vertices[far[k]];
    const int next_curves = vertex_ncurves(block, next);
    if (next.ns == 2 && next_curves == 3) {
      const int r = vertex_org_s2(block, vertices, nvertices, far[k], edges, nedges, y);
      if (r != 0) return r;
    } else if (next.ns == 1 && next.status == VERTEX_ONE_SURFACE_FIXED) {
      const int r = fix_vertex_one_surface(block, next, edges, nedges, y);
      if (r != 0) return r;
    }
  }
  return 0;
}

// Chooses the fix for each vertex by its number of surfaces ns and of sharp edges k. Most results
// are only logged, so one failure does not stop the others, and the return value is 0 throughout.
// The distances in the records must be measured beforehand; this loop does not renew them after a
// move.
int fix_solid_vertices(GCO_block_struct* block, double y, int nvertices, VERTEX_CHECK_REC* vertices,
                       const EDGE_CHECK_REC* edges, int nedges) {
  if (!block || !vertices) return 0;
  for (int i = 0; i < nvertices; ++i) {
    VERTEX_CHECK_REC& v = vertices[i];
    const VERTEX* vx = vertex_record(block, v.vertex_id);
    if (!vx || (v.ns > 0 && (!v.surfaces || !v.distances))) continue;
    const int ns = v.ns, ncurves = vx->ncurves;
    bool off = false, loose = false;
    for (int s = 0; s < ns; ++s) {
      // Two limits: with y = 0.01 a distance of 0.004 makes the vertex loose but not off, and 0.02
      // makes it both.
      if (v.distances[s] > y) off = true;
      if (v.distances[s] > 0.1 * y) loose = true;
    }
    const int k = count_edges_of_type(block, v, edges, nedges, EDGE_SHARP);
    const int m = count_edges_of_type(block, v, edges, nedges, EDGE_MIXED);
    // A vertex within tolerance that has a surface for each curve is at most polished, by methods
    // that keep the old position unless the new one is better. One with fewer surfaces than curves
    // goes on to the full fixes even if it is within tolerance.
    if (!off && ns >= ncurves) {
      if (!loose) continue;
      if (ns == 3 && k == 3)
        fix_vertex_three_sharp(block, v, edges, nedges, y);
      else if (k == 4)
        fix_vertex_four_sharp(block, v, edges, nedges, y);
      else if (ns == 3 && k == 2)
        check_fix_vertex_org2(block, v, edges, nedges, y);
      continue;
    }
    if (ns == 2) {
      if (ncurves == 3) {
        // This call may also settle vertices later in the array; when the loop reaches those,
        // their status makes the call return at once.
        vertex_org_s2(block, vertices, nvertices, i, edges, nedges, y);
      } else {
        int in_place = 0;
        vertex_on_two_surfaces(block, v, y, &in_place);
      }
    } else if (ns == 3) {
      if (k == 3)
        fix_vertex_org3(block, v, edges, nedges, y);
      else if (k == 2 && m == 1)
        fix_vertex_org2a(block, v, edges, nedges, y);
      else if (k == 2 || k == 1) {
        if (check_fix_vertex_org2(block, v, edges, nedges, y) != 0)
          info_vertex("fix_vertex_org2 vertex %d failed\n", v.vertex_id);
      } else {
        fix_vertex_org0(block, v, edges, nedges, y);
      }
    } else if (ns == 4) {
      if (k == 3) {
        if (fix_vertex_org3a(block, v, edges, nedges, y) != 0)
          info_vertex("fix_vertex_org3a vertex %d failed\n", v.vertex_id);
      } else if (k == 2) {
        if (check_fix_vertex_org2(block, v, edges, nedges, y) != 0)
          info_vertex("fix_vertex_org2 vertex %d failed\n", v.vertex_id);
      } else if (k == 0) {
        fix_vertex_org0(block, v, edges, nedges, y);
      } else {
        // k counts among the first four edges, so what remains here is one or four sharp edges.
        if (fix_debug_flag) log_info("Vertex %d fix for ninter %d in 4 surfs case required\n", v.vertex_id, k);
        fix_vertex_org5(block, v, edges, nedges, y);
      }
    } else if (ns == 1) {
      fix_vertex_one_surface(block, v, edges, nedges, y);
      // Set whether or not the fix succeeded; it lets vertex_org_s2 fit this vertex again after
      // changing one of its curves.
      v.status = VERTEX_ONE_SURFACE_FIXED;
    } else if (k == 4) {
      if (fix_vertex_four_sharp(block, v, edges, nedges, y) != 0) {
        if (fix_debug_flag) log_info("Vertex %d fix for ninter %d in %d surfs case failed\n", v.vertex_id, 4, ns);
        fix_vertex_org5(block, v, edges, nedges, y);
      }
    } else {
      if (fix_debug_flag) log_info("Vertex %d fix for ninter %d in %d surfs case required\n", v.vertex_id, k, ns);
      fix_vertex_org5(block, v, edges, nedges, y);
    }
  }
  return 0;
}
