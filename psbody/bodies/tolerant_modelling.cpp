// Tolerant modelling: gaps measured on the GCO side, tolerances given to
// the kernel.
#include "psbody/bodies/tolerant_modelling.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "gco/access/attribute_access.h"
#include "gco/access/attribute_rows.h"
#include "gco/records/brep_topology.h"
#include "geometry/brep/topology/brep_slots.h"
#include "geometry/brep/curves/curve_services.h"
#include "geometry/brep/analysis/edge_tolerances.h"
#include "geometry/brep/analysis/viewer_tolerances.h"
#include "geometry/eval/curve_eval.h"
#include "geometry/eval/curve_intersection.h"
#include "geometry/eval/curve_projection.h"
#include "geometry/facets/surface_ranges.h"
#include "geometry/surface/surface_boxes.h"
#include "geometry/surface/surface_inversion.h"
#include "math/vectors.h"
#include "platform/os/os_env.h"
#include "platform/parasolid/api/kernel_enquiry.h"
#include "platform/parasolid/api/kernel_topology.h"
#include "platform/parasolid/core/kernel_codes.h"
#include "platform/parasolid/core/kernel_lists.h"
#include "platform/parasolid/core/kernel_session.h"
#include "psbody/bodies/ps_topology.h"
#include "geometry/facets/facet_settings.h"
#include "psbody/bodies/tolerant_short_edges.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {


// Measures gaps at edges and vertices, stores them as tolerance attributes in model lengths, and
// later asks the kernel for them in kernel lengths. compute_tolmod_tolerances writes the
// attributes; check_vertex_edge_gap widens those of vertices whose edges cross early, through a
// multiplier that apply_vertex_tol_mult folds in. The set_ps functions read the attributes, so
// they do nothing for an entity that has none yet. Requests go through apply_tolerance, which may
// change the caller's tag. retry_ps_tolerances applies them again after a roll back.
bool tolm_diags() { return run_settings.parasolid.tolm_diags != 0; }
// Already in kernel lengths: it is compared with attribute values only after those have been
// divided by kernel_length_divisor().
double min_kernel_tol() { return run_settings.parasolid.pstolmin; }

// The row number is carried from one lookup to the next, starting at -1, so the search goes on
// after the last hit until none is left.
std::vector<int> rows_of(GCO_block_struct* block, int id, int code) {
  std::vector<int> rows;
  int row = -1;
  while (find_attribute_key(block, id, code, &row) == 0) rows.push_back(row);
  return rows;
}

// Asks for a single real. A row that can be read but holds no value also counts as a failure.
bool row_value(GCO_block_struct* block, int id, int row, double* value) {
  int n = 1;
  return get_attribute_reals(block, id, row, &n, value) == 0 && n >= 1;
}

// The first row's value of the code, or -1 when there is none.
double first_value(GCO_block_struct* block, int id, int code, int* row_out = nullptr) {
  const std::vector<int> rows = rows_of(block, id, code);
  double v = -1;
  if (rows.empty() || !row_value(block, id, rows.front(), &v)) return -1;
  // Written only on success. Callers preset their row to -1 and use it to tell a missing row from
  // a stored value.
  if (row_out) *row_out = rows.front();
  return v;
}

// Gives the entity type of any slot, surfaces included, and -1 for an id out of range or a slot
// without header or entity.
int curve_type(GCO_block_struct* block, int id) {
  if (id < 0 || id >= block->num_ents || !block->gco_data[id].header || !block->gco_data[id].entity) return -1;
  return block->gco_data[id].header->entity_type;
}

// One kernel tolerance request: 0 when accepted (the entity's tag then
// follows the list SETLEN handed back), else the kernel's fault.
int apply_tolerance(int* tag, double tolerance, const char* line) {
  int replacing = 0, ifail = 0;
  SETLEN(tag, &tolerance, &replacing, &ifail);
  if (ifail == 0) {
    if (tolm_diags()) {
      int id = 0, fail = 0;
      OUIDEN(tag, &id, &fail);
      log_info(line, tolerance, *tag, id);
    }
    int first = 0, fail = 0;
    const int position = 1, one = 1;
    // With no list handed back the tag stays as it is. Otherwise the first entry becomes the
    // caller's tag, and it must be read before the list is deleted.
    if (replacing) GTTGLI(&replacing, &position, &one, &first, &fail);
    if (replacing && fail == 0 && first) *tag = first;
    if (replacing) DELENT(&replacing, &fail);
  }
  return ifail;
}

// A failed enquiry gives 0, so callers then treat the entity as having no tolerance yet.
double present_tolerance(int tag) {
  double tol = 0;
  int ifail = 0;
  OUTLEN(&tag, &tol, &ifail);
  return ifail == 0 ? tol : 0;
}

// The use's curve data at the foot of a point: foot, parameter, tangent.
bool foot_and_tangent(GCO_block_struct* block, int curve, const double p[3], double foot[3], double* t,
                      double tangent[3]) {
  double d = 0;
  if (project_point_gco_curve(block, curve, p, foot, t, &d) != 0) return false;
  double out[6];
  if (eval_curve_points(block, curve, 1, t, 0, out) != 0) return false;
  // The foot is taken again from the evaluation, so that foot and tangent belong to the same
  // parameter. The tangent is the first derivative and is not scaled to unit length.
  std::copy(out, out + 3, foot);
  std::copy(out + 3, out + 6, tangent);
  return true;
}

// start goes in as the first guess, and callers read the meeting point from it afterwards. They
// pass a copy of their own point for that reason. *ta is the parameter on curve a.
bool curve_intersection_from(GCO_block_struct* block, int a, int b, double start[3], double tol, double* ta) {
  const int type_a = curve_type(block, a), type_b = curve_type(block, b);
  if (type_a < 0 || type_b < 0) return false;
  return intersect_curve_by_type(block->gco_data[a].entity, type_a, block->gco_data[b].entity, type_b, start, tol,
                                 ta) == 0;
}

}  // namespace

int extend_ranges_to_vertices(GCO_block_struct* block, std::vector<Tol_vertex_record>& vertices,
                              const std::vector<Tol_edge_record>& edges) {
  for (size_t iv = 0; iv < vertices.size(); ++iv) {
    Tol_vertex_record& vr = vertices[iv];
    const VERTEX* v = brep_record<VERTEX>(block, vr.id, GCO_VERTEX);
    if (!v) continue;
    const double* P = v->org;
    for (int k = 0; k < vr.count && k < static_cast<int>(vr.surface.size()); ++k) {
      const int s = vr.surface[k];
      // Planes are left alone, and a slot without a type cannot be asked for a range.
      if (curve_type(block, s) == GCO_PLANE || curve_type(block, s) < 0) continue;
      int du = 0, dv = 0;
      double box[4] = {0, 0, 0, 0};
      get_gco_surface_uv_range(block, s, &du, &dv, box);
      double eval[9] = {0, 0, 0, 0, 0, 0, 0, 0, 0}, uv[2] = {0, 0};
      if (surface_point_to_uv(P, block, s, 1e-7, 0, 0, eval, uv) != 0) continue;
      for (int dir = 0; dir < 2; ++dir) {
        // box holds the low u and v, then the high u and v, so dir picks u or v and dir + 2 its
        // upper end.
        double lo = box[dir], hi = box[dir + 2];
        const double span = hi - lo, x = uv[dir];
        bool changed = false;
        // Only a vertex outside by less than 1 percent of the span moves an end, and then by at
        // least 2e-6 of the span. For a range 0 to 10, a vertex at 10.05 moves the end to 10.05,
        // one at 10.000001 moves it to 10.00002, and one at 10.2 changes nothing.
        if (x < lo - 1e-11 && x > lo - 0.01 * span) {
          lo = std::min(x, lo - 2e-6 * span);
          changed = true;
        } else if (x > hi + 1e-11 && x < hi + 0.01 * span) {
          hi = std::max(x, hi + 2e-6 * span);
          changed = true;
        }
        if (!changed) continue;
        if (dir == 0) set_gco_surface_u_range(block, s, lo, hi);
        else set_gco_surface_v_range(block, s, lo, hi);
      }
    }
    for (size_t j = 0; j < vr.edge_index.size(); ++j) {
      const int index = vr.edge_index[j];
      if (index < 0 || index >= static_cast<int>(edges.size())) {
        log_debug("ERROR : vertex_data[%d].edges[%d] = %d\n", static_cast<int>(iv), static_cast<int>(j), index);
        continue;
      }
      const EDGE* e = brep_record<EDGE>(block, edges[static_cast<size_t>(index)].id, GCO_EDGE);
      if (!e) continue;
      double b = 0, c = 0;
      if (get_curve_extents(block, e->curvid, &b, &c) != 0) continue;
      double foot[3], t = 0, d = 0;
      if (project_point_gco_curve(block, e->curvid, P, foot, &t, &d) != 0) continue;
      // The gap to the edge curve is kept in the vertex record, where compute_tolmod_tolerances
      // picks it up. The ranges must therefore be extended before the vertex tolerances are
      // written.
      if (!vr.distance.empty() && d > vr.distance[0]) vr.distance[0] = d;
      const double margin = 0.01 * (c - b);
      // Near either end the parameter takes one step along the tangent, which can carry it past
      // the end. For a straight curve of length 10 over 0 to 1, with the vertex 0.05 beyond the
      // end, the step from t = 1 is 0.05 * 10 / 100 = 0.005, and the range then ends at 1.005. The
      // test on q avoids dividing by a vanishing derivative.
      if (std::fabs(t - b) < margin || std::fabs(t - c) < margin) {
        double out[6];
        if (eval_curve_points(block, e->curvid, 1, &t, 0, out) == 0) {
          const double* C1 = out + 3;
          const double q = C1[0] * C1[0] + C1[1] * C1[1] + C1[2] * C1[2];
          if (q > 1e-9) t += ((P[0] - out[0]) * C1[0] + (P[1] - out[1]) * C1[1] + (P[2] - out[2]) * C1[2]) / q;
        }
      }
      // One end moves at most, and only by less than 1 percent of the range. A parameter inside
      // the range or farther out leaves the curve as it is.
      if (b - margin < t && t < b) set_gco_curve_range(block, e->curvid, t, c);
      else if (c < t && t < c + margin) set_gco_curve_range(block, e->curvid, b, t);
    }
  }
  return 0;
}

int compute_tolmod_tolerances(GCO_block_struct* block, int solid, double* largest) {
  Solid_topology topology;
  if (collect_solid_topology(block, solid, &topology) != 0) return 1;
  std::vector<Tol_edge_record> edges;
  std::vector<Tol_vertex_record> vertices;
  int errors = 0;
  if (eval_solid_edge_tolerances(block, topology.edges, edges) != 0) ++errors;
  if (compute_vertex_tolerances(block, topology.vertices, vertices) != 0) ++errors;
  if (link_edge_vertex_data(block, vertices, edges) != 0) ++errors;
  // Ranges are touched only when the three passes before succeeded, since the extension relies on
  // the vertex and edge links. The attributes below are written either way, and the return value
  // counts the failed passes.
  if (errors == 0) extend_ranges_to_vertices(block, vertices, edges);
  const bool report = os_getenv("VXC_PS_EDGES") != nullptr;
  // The caller's value is the starting point, so one variable can gather the maximum over several
  // solids.
  double worst = largest ? *largest : 0;
  for (Tol_edge_record& e : edges) {
    // The inner maximum with 0 keeps d from going negative. The result is written back to face_gap
    // because the vertex loop below reads it from there.
    const double d = std::max({std::max(e.gap_surface[0], 0.0), e.gap_surface[1], e.face_gap});
    e.face_gap = d;
    if (report && d > 1e-9) log_error("edge %d error %.9f\n", e.id, d);
    // The attribute is 10 percent above the measured gap: 0.002 is stored as 0.0022. *largest
    // reports the plain gap without this margin.
    add_real_attribute_value(block, e.id, EDGE_TOL_CODE, "EDGE_TOL", 1.1 * d);
    worst = std::max(worst, d);
  }
  for (const Tol_vertex_record& v : vertices) {
    // A vertex takes the larger of its own distances and the gaps of its linked edges, so the
    // value stored here is no smaller than theirs. The edge loop must have run first.
    double f = 0;
    for (int k = 0; k < v.count && k < static_cast<int>(v.distance.size()); ++k) f = std::max(f, v.distance[k]);
    for (int index : v.edge_index)
      if (index >= 0 && index < static_cast<int>(edges.size())) f = std::max(f, edges[static_cast<size_t>(index)].face_gap);
    if (report && f > 1e-9) log_error("vertex %d error %.9f\n", v.id, f);
    add_real_attribute_value(block, v.id, VERTEX_TOL_CODE, "VERTEX_TOL", 1.1 * f);
    worst = std::max(worst, f);
  }
  if (largest) *largest = worst;
  return errors;
}

// Looks for two consecutive uses that cross before they reach their common vertex, and makes the
// vertex tolerance cover the distance to the crossing. It returns -1 when a record or a projection
// is missing, and 0 otherwise, whether or not an attribute was changed.
int check_vertex_edge_gap(GCO_block_struct* block, const FACE* face, int use, int next) {
  const double g = 0.1 / run_settings.units, eps = 1e-6 * g;
  const EDGE* ei = brep_record<EDGE>(block, face->edgeptr[use], GCO_EDGE);
  const EDGE* ej = brep_record<EDGE>(block, face->edgeptr[next], GCO_EDGE);
  if (!ei || !ej) return -1;
  const int si = face->direction[use] < 0 ? -1 : 1, sj = face->direction[next] < 0 ? -1 : 1;
  // The vertex where the first use ends: the edge's second vertex when it runs forward, its first
  // when reversed.
  const int vertex = si > 0 ? ei->vertid[1] : ei->vertid[0];
  const VERTEX* V = brep_record<VERTEX>(block, vertex, GCO_VERTEX);
  if (!V) return -1;
  const double* P = V->org;
  double Qi[3], Qj[3], Ti[3], Tj[3], ti = 0, tj = 0;
  if (!foot_and_tangent(block, ei->curvid, P, Qi, &ti, Ti) || !foot_and_tangent(block, ej->curvid, P, Qj, &tj, Tj))
    return -1;
  double s = 0, r = 0, X[3];
  double w = 0;
  if (intersect_lines_3d(Qi, Ti, Qj, Tj, &s, &r, X) == 1) {
    // The crossing of the tangent lines matters only when it lies back along the first use and
    // ahead along the next one. Anywhere else the uses do not overlap there, and nothing is to be
    // done.
    if ((si > 0 ? s >= 0 : s <= 0) || (sj > 0 ? r <= 0 : r >= 0)) return 0;
    w = point_distance(P, X);
    // Far from the vertex the tangent lines say little about curved edges, so the curves
    // themselves are intersected, starting from X. Closer in, the distance to X is good enough.
    if (w > 0.1 * g) {
      double start[3] = {X[0], X[1], X[2]}, tstar = 0, range[2];
      if (!curve_intersection_from(block, ei->curvid, ej->curvid, start, eps, &tstar) ||
          edge_param_range(block, face->edgeptr[use], range) != 0)
        return 0;
      const double mid = 0.5 * (range[0] + range[1]);
      // The crossing has to lie in the half of the edge next to the vertex; beyond its middle it
      // belongs to another meeting of the curves. Minimum and maximum make the test work for both
      // directions.
      if (!(std::min(mid, ti) < tstar && tstar < std::max(mid, ti))) return 0;
      w = point_distance(P, start);
    }
  } else {
    // Without a line crossing, uses that run on in the same direction join smoothly and need
    // nothing. Only a use that doubles back on the one before it goes on.
    if (sj * si * (Ti[0] * Tj[0] + Ti[1] * Tj[1] + Ti[2] * Tj[2]) > 0) return 0;
    w = point_distance(P, Qi);
    double range[2];
    if (w < 1e-11 || edge_param_range(block, face->edgeptr[use], range) != 0) return 0;
    // Puts the vertex end in range[0], so that the samples below walk away from the vertex.
    if (si > 0) std::swap(range[0], range[1]);
    bool accepted = false;
    for (int k = 0; k < 10; ++k) {
      // Ten samples cover the first 45 percent of the edge, in steps of 5 percent from the vertex.
      const double t = range[0] + 0.05 * k * (range[1] - range[0]);
      double p[3];
      if (eval_gco_curve(block, ei->curvid, 1, &t, 0, p) != 0) break;
      double foot[3], tt = 0, gap = 0;
      if (project_point_gco_curve(block, ej->curvid, p, foot, &tt, &gap) != 0) break;
      // Samples within g of the next curve still count as lying along it. The first one farther
      // off decides alone: the curves must cross between it and the vertex, or the pair is
      // dropped.
      if (gap <= g) continue;
      double start[3] = {p[0], p[1], p[2]}, tstar = 0;
      if (curve_intersection_from(block, ei->curvid, ej->curvid, start, eps, &tstar) &&
          std::min(t, ti) < tstar && tstar < std::max(t, ti)) {
        w = point_distance(P, p);
        accepted = true;
      }
      break;
    }
    if (!accepted) return 0;
  }
  // With units at 1, g is 0.1 and only distances between 0.000001 and 0.1 go on. Smaller ones are
  // negligible, and larger ones are not bridged by a tolerance.
  if (!(1e-5 * g < w && w < g)) return 0;

  int tol_row = -1, mult_row = -1;
  double E = first_value(block, vertex, VERTEX_TOL_CODE, &tol_row);
  const double F = first_value(block, vertex, VERTEX_CURVE_TOL_CODE);
  const double D = first_value(block, vertex, VERTEX_TOL_MULT_CODE, &mult_row);
  // Lifts a stored tolerance to at least 1e-9, because w is divided by it below.
  if (tol_row >= 0 && E < 1e-9) {
    E = 1e-9;
    set_attribute_values(block, vertex, tol_row, 1, &E);
  }
  if (E > 0) {
    if (E < F) {
      E = F;
      set_attribute_values(block, vertex, tol_row, 1, &E);
    }
    // Nothing is written when the tolerance alone, or multiplied by a pending factor, already
    // covers the distance.
    if ((D < 0 && E > w) || (D > 0 && w < D * E)) return 0;
  }
  // One percent of margin. For E = 0.002 and w = 0.005, w becomes 0.00505 and the multiplier
  // 2.525. A stored multiplier of 2 would be replaced, since it covers only 0.004; a larger one is
  // never lowered.
  w *= 1.01;
  if (tol_row < 0) {
    add_real_attribute_value(block, vertex, VERTEX_TOL_CODE, "VERTEX_TOL", w);
  } else if (mult_row < 0) {
    add_real_attribute_value(block, vertex, VERTEX_TOL_MULT_CODE, "VERTEX_TOL_MULT", w / E);
  } else if (D < w / E) {
    const double m = w / E;
    set_attribute_values(block, vertex, mult_row, 1, &m);
  }
  return 0;
}

int apply_vertex_tol_mult(GCO_block_struct* block, int solid) {
  const BREPSOL* s = brep_solid_record(block, solid);
  if (!s) return -1;
  int sum = 0;
  // A set, because a vertex is met through several edges and faces.
  std::set<int> visited;
  const int faces = sum_counts(s->nfaces, s->nshells);
  for (int k = 0; k < faces; ++k) {
    const FACE* f = brep_record<FACE>(block, s->faceid[k], GCO_FACE);
    if (!f) continue;
    for (int d = 0, first = 0; d < f->ndom; first += f->nedges[d], ++d) {
      const int n = f->nedges[d];
      for (int i = 0; i < n; ++i) {
        const int use = first + i;
        if (f->edgeptr[use] <= 0) continue;
        // The last use of a loop is followed by its first. When the neighbour has no edge, the one
        // after it is taken, which needs at least three uses to be a different one.
        int next = first + (i + 1) % n;
        if (f->edgeptr[next] <= 0) {
          if (n < 3) continue;
          next = first + (i + 2) % n;
          if (f->edgeptr[next] <= 0 || next == use) continue;
        }
        // A loop of one edge would be compared with itself.
        if (next == use) continue;
        if (const EDGE* e = brep_record<EDGE>(block, f->edgeptr[use], GCO_EDGE)) {
          visited.insert(e->vertid[0]);
          visited.insert(e->vertid[1]);
        }
        // Each failed pair adds -1 and the walk goes on. The sum decides the return value only; it
        // does not hold back the multipliers below.
        sum += check_vertex_edge_gap(block, f, use, next);
      }
    }
  }
  // The pending multipliers of the solid's vertices applied once: the row
  // goes with its application.
  for (int vertex : visited) {
    if (!brep_record<VERTEX>(block, vertex, GCO_VERTEX)) continue;
    int tol_row = -1, mult_row = -1;
    const double tol = first_value(block, vertex, VERTEX_TOL_CODE, &tol_row);
    const double mult = first_value(block, vertex, VERTEX_TOL_MULT_CODE, &mult_row);
    // Applied after the walk over the faces, when the multiplier has reached its largest value for
    // the vertex. A tolerance of 0.002 with multiplier 2.525 becomes 0.00505.
    if (tol > 0 && mult > 0) {
      const double raised = tol * mult;
      set_attribute_values(block, vertex, tol_row, 1, &raised);
      delete_attribute_key(block, vertex, VERTEX_TOL_MULT_CODE);
    }
  }
  return sum != 0 ? -1 : 0;
}

// Tries a series of tolerances until the kernel takes one. *tag may come back changed. The result
// is -1 when some row was refused throughout, and 0 also when there was no row to apply.
int set_ps_edge_tolerance(GCO_block_struct* block, int edge, int* tag, int level) {
  const double f = tolmod_factor(level), m = min_kernel_tol();
  int result = 0;
  for (int row : rows_of(block, edge, EDGE_TOL_CODE)) {
    double value = 0;
    if (!row_value(block, edge, row, &value)) continue;
    const double d0 = value / kernel_length_divisor();
    if (d0 <= 5e-9) continue;
    const double d = f * d0;
    double target = std::max(d, m);
    int fault = apply_tolerance(tag, target, "TOL_MOD : Tolerance %g applied to PS EDGE tag %d id %d\n");
    // Runs only when the kernel minimum lies above d, and moves a quarter of the way down to d
    // each time. With d = 1e-5 and a minimum of 5e-5, the requests are 5e-5, 4e-5, 3.25e-5 and so
    // on, at most four after the first.
    for (int k = 0; fault != 0 && target > 1.05 * d && k < 4; ++k) {
      target = 0.25 * d + 0.75 * target;
      fault = apply_tolerance(tag, target, "TOL_MOD : Tolerance %g applied to EDGE PS tag %d id %d\n");
    }
    // Next comes the stored value without the level's factor, and then d itself if the steps above
    // stopped short of it.
    if (fault != 0) fault = apply_tolerance(tag, d0, "TOL_MOD : Tolerance %g applied to EDGE PS tag %d id %d\n");
    if (fault != 0 && m > d) fault = apply_tolerance(tag, d, "TOL_MOD : Tolerance %g applied to EDGE PS tag %d id %d\n");
    if (fault != 0) {
      // Last, a climb from the stored value in steps of 5 percent. A factor of 1.3 gives N = 11,
      // so 1.05 to 1.5 times d0 are tried, and the first value accepted ends it.
      const int N = static_cast<int>((1.2 * f - 1.0) * 20.0);
      for (int j = 1; fault != 0 && j < N; ++j)
        fault = apply_tolerance(tag, (1 + 0.05 * j) * d0, "TOL_MOD : Tolerance %g applied to EDGE PS tag %d id %d\n");
    }
    if (fault != 0) result = -1;
  }
  return result;
}

int set_ps_vertex_tolerance(GCO_block_struct* block, int vertex, int* tag) {
  const double m = min_kernel_tol();
  int result = 0;
  for (int row : rows_of(block, vertex, VERTEX_TOL_CODE)) {
    double value = 0;
    if (!row_value(block, vertex, row, &value)) continue;
    const double a = value / kernel_length_divisor();
    if (a <= 5e-9) continue;
    double target = std::max(a, m);
    const double b = std::min(a, m);
    const double present = present_tolerance(*tag);
    // A vertex tolerance is only ever raised: a vertex that already has as much from the kernel is
    // left alone and counts as done.
    if (!(target > present)) continue;
    const char* line = "TOL_MOD : Tolerance %g applied to PS VERTEX tag %d id %d\n";
    int fault = apply_tolerance(tag, target, line);
    // Refused values move toward the smaller of the stored value and the minimum. With 4e-5 stored
    // and a minimum of 1e-5, the next request is 3.25e-5. A step that falls to the present
    // tolerance is not sent, which ends the loop with the fault still set.
    for (int k = 0; fault != 0 && k < 4 && target > 1.05 * b && target > present; ++k) {
      target = 0.25 * b + 0.75 * target;
      if (target > present) fault = apply_tolerance(tag, target, line);
    }
    if (fault != 0) result = -1;
  }
  return result;
}

int retry_ps_tolerances(int tokens, int entities, int count, double multiplier, GCO_block_struct* block,
                        Ps_topology& topology) {
  if (count <= 0) return 0;
  std::vector<int> token(static_cast<size_t>(count)), entity(static_cast<size_t>(count));
  int ifail = 0;
  const int first = 1;
  GTINLI(&tokens, &first, &count, token.data(), &ifail);
  if (ifail != 0) return -1;
  GTTGLI(&entities, &first, &count, entity.data(), &ifail);
  if (ifail != 0) return -1;
  // One token outside these three gives up before the roll back, so the model is still untouched
  // when -1 is returned.
  for (int t : token)
    if (t != 13818 && t != 13822 && t != 13823) return -1;
  int rolled = 0;
  ROLBLM(&rolled);
  if (rolled == 0) {
    // The fraction is dropped: a multiplier of 2.7 gives level 2. The level affects edges only.
    const int level = static_cast<int>(multiplier);
    // The tags are passed by address into the topology, so a replaced entity is recorded there.
    // Vertices come second because they are compared with the tolerance they have at that moment.
    for (size_t i = 0; i < topology.edges.size(); ++i)
      set_ps_edge_tolerance(block, topology.edges[i], &topology.tags[static_cast<size_t>(topology.first_edge()) + i],
                            level);
    for (size_t i = 0; i < topology.vertices.size(); ++i)
      set_ps_vertex_tolerance(block, topology.vertices[i],
                              &topology.tags[static_cast<size_t>(topology.first_vertex()) + i]);
    return 0;
  }
  log_error("Error %d in roll back for tolerant model processing\n", rolled);
  const double m = min_kernel_tol();
  // Without a roll back, only the entities named by the faults are raised. With a minimum of 1e-5
  // and a multiplier of 2, a present 3e-5 becomes 6e-5, while an entity without tolerance gets
  // 1e-5.
  const auto raise = [&](int tag) {
    const double present = present_tolerance(tag);
    const double target = present >= m ? present * multiplier : m;
    apply_tolerance(&tag, target, "TOL_MOD : Tolerance %g applied to PS tag %d id %d\n");
  };
  for (int k = 0; k < count; ++k) {
    const int tag = entity[static_cast<size_t>(k)];
    // For 13818 the tolerance goes to the two vertices of the entity instead of the entity itself.
    if (token[static_cast<size_t>(k)] != 13818) {
      raise(tag);
      continue;
    }
    int list = 0, n = 0, fail = 0;
    const int vertex_class = KERNEL_CLASS_VERTEX;
    IDCOEN(&tag, &vertex_class, &list, &n, &fail);
    // Anything but two vertices, such as a closed edge with one, is logged and passed over.
    if (fail != 0 || n != 2) {
      log_error("Edge trace error for vertices\n");
      if (list) DELENT(&list, &fail);
      continue;
    }
    int vertices[2] = {0, 0};
    const int two = 2;
    GTTGLI(&list, &first, &two, vertices, &fail);
    // A status of its own for the deletion, so that the result of reading the list is still there
    // for the test below.
    int gone = 0;
    DELENT(&list, &gone);
    if (fail != 0) {
      log_error("Vertex trace error for vertex list\n");
      continue;
    }
    for (int v : vertices) {
      int point = 0, e = 0;
      IDPOFV(&v, &point, &e);
      double p[3] = {0, 0, 0};
      // The coordinates serve the log only, turned back into model lengths. The vertex is raised
      // even when they cannot be read.
      if (e != 0) log_error("Point trace error for vertex\n");
      else if (OUTPOI(&point, p, &e), e != 0) log_error("Point coords read error for vertex\n");
      else log_write("Vertex coords %.8f %.8f %.8f\n", p[0] * kernel_length_divisor(), p[1] * kernel_length_divisor(),
                     p[2] * kernel_length_divisor());
      raise(v);
    }
  }
  return 0;
}
