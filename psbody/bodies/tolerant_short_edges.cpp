// Edges too short for tolerant modelling, and faces of two coincident edges.
#include "psbody/bodies/tolerant_short_edges.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

#include "gco/access/attribute_access.h"
#include "gco/access/attribute_rows.h"
#include "gco/model/gco_alloc.h"
#include "gco/records/brep_topology.h"
#include "geometry/brep/topology/brep_slots.h"
#include "geometry/brep/analysis/edge_tolerances.h"
#include "geometry/brep/curves/face_curvelist.h"
#include "geometry/brep/topology/topology_deletion.h"
#include "geometry/brep/curves/vertex_on_curves.h"
#include "geometry/brep/analysis/viewer_tolerances.h"
#include "geometry/eval/curve_eval.h"
#include "geometry/eval/curve_projection.h"
#include "geometry/eval/knot_vectors.h"
#include "geometry/facets/surface_ranges.h"
#include "gco/records/pcurve.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

double dist(const double* a, const double* b) {
  return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

// Every row of the code on the entity, in attribute order.
std::vector<int> rows_of(GCO_block_struct* block, int id, int code) {
  // The row index doubles as the search cursor: starting from -1, each successful call moves it to
  // the next match, and the first nonzero return ends the list. An entity without the code gives
  // an empty list.
  std::vector<int> rows;
  int row = -1;
  while (find_attribute_key(block, id, code, &row) == 0) rows.push_back(row);
  return rows;
}

// The value of the entity's first (or last) row of the code; false without.
bool row_value(GCO_block_struct* block, int id, int code, bool last, double* value) {
  const std::vector<int> rows = rows_of(block, id, code);
  if (rows.empty()) return false;
  // n goes in as the room in value, one real, and is tested again afterwards, so a row that yields
  // no number counts as no row.
  int n = 1;
  return get_attribute_reals(block, id, last ? rows.back() : rows.front(), &n, value) == 0 && n >= 1;
}

// Every row of the code set to the value; one added when there is none.
void set_rows(GCO_block_struct* block, int id, int code, const char* name, double value) {
  // Duplicate rows all get the same value, so it does not matter whether a later reader takes the
  // first row or the last.
  const std::vector<int> rows = rows_of(block, id, code);
  if (rows.empty()) {
    add_real_attribute_value(block, id, code, name, value);
    return;
  }
  for (int row : rows) set_attribute_values(block, id, row, 1, &value);
}

const VERTEX* vertex_record(GCO_block_struct* block, int id) { return brep_record<VERTEX>(block, id, GCO_VERTEX); }
EDGE* edge_record(GCO_block_struct* block, int id) { return brep_record<EDGE>(block, id, GCO_EDGE); }

// The largest distance from the vertex to the curves of its edges; -1 when
// a projection fails.
double farthest_curve(GCO_block_struct* block, int vertex) {
  // A missing vertex also gives -1, while list entries without an edge record are passed over. A
  // vertex with no curves gives 0. Callers must test for a negative result before they store a
  // tolerance made from it.
  const VERTEX* v = vertex_record(block, vertex);
  if (!v) return -1;
  double worst = 0;
  for (int k = 0; k < v->ncurves; ++k) {
    const EDGE* e = edge_record(block, v->edgelist[k]);
    if (!e) continue;
    double foot[3], t = 0, d = 0;
    if (project_point_gco_curve(block, e->curvid, v->org, foot, &t, &d) != 0) return -1;
    worst = std::max(worst, d);
  }
  return worst;
}

int edge_count(GCO_block_struct* block, int vertex) {
  // A count of 2 marks a vertex that merely joins two edges, which makes it the preferred one to
  // remove in merge_overlapping_vertices and the only kind tested for a spur in is_short.
  const VERTEX* v = vertex_record(block, vertex);
  return v ? v->ncurves : 0;
}

// The face's use of the edge in its loops, with its sense; false when the
// face does not use it.
bool replace_use(FACE* f, int old_edge, int new_edge, int sense) {
  // The uses of all loops lie one after another in edgeptr, so the sum of the loop counts bounds
  // the search. The first match alone is replaced, and edge and sense change together because
  // direction runs parallel to edgeptr.
  const int uses = sum_counts(f->nedges, f->ndom);
  for (int i = 0; i < uses; ++i)
    if (f->edgeptr[i] == old_edge) {
      f->edgeptr[i] = new_edge;
      f->direction[i] = sense;
      return true;
    }
  return false;
}

// The stored direction is reduced to -1 or 1 so that senses can be multiplied together; 0 says
// that the face has no use of the edge.
int use_sense(const FACE* f, int edge) {
  const int uses = sum_counts(f->nedges, f->ndom);
  for (int i = 0; i < uses; ++i)
    if (f->edgeptr[i] == edge) return f->direction[i] < 0 ? -1 : 1;
  return 0;
}

// The face leaves the solid's shell lists (its slot stays).
void unlink_face(GCO_block_struct* block, int solid, int face) {
  BREPSOL* s = brep_solid_record(block, solid);
  if (!s) return;
  for (int sh = 0, at = 0; sh < s->nshells; at += s->nfaces[sh], ++sh)
    for (int k = 0; k < s->nfaces[sh]; ++k) {
      if (s->faceid[at + k] != face) continue;
      // faceid is one flat array holding shell after shell, so the faces of later shells move down
      // too. The total has to be taken before the shell's count drops. With nfaces {2, 3} and the
      // face at index 1, entries 2 to 4 move to 1 to 3 and the counts become {1, 3}.
      const int total = sum_counts(s->nfaces, s->nshells);
      for (int j = at + k; j + 1 < total; ++j) s->faceid[j] = s->faceid[j + 1];
      s->nfaces[sh] -= 1;
      return;
    }
}

// The list is packed in place and keeps its order; repeated entries of the edge all go, and
// ncurves ends as the number kept.
void drop_from_edge_list(GCO_block_struct* block, int vertex, int edge) {
  VERTEX* v = brep_record<VERTEX>(block, vertex, GCO_VERTEX);
  if (!v) return;
  int kept = 0;
  for (int k = 0; k < v->ncurves; ++k)
    if (v->edgelist[k] != edge) v->edgelist[kept++] = v->edgelist[k];
  v->ncurves = kept;
}

// The sample parameters of a curve between its breakpoints (v steps a span;
// v (n - 1) + 3 of them).
std::vector<double> span_samples(const std::vector<double>& b, int v) {
  const size_t n = b.size();
  std::vector<double> s;
  if (n < 2 || v < 1) return s;
  // The first and last samples sit 0.0001 of a span inside the ends: breakpoints {0, 1} give
  // 0.0001 and 0.9999. An extra sample a third of a step further on looks more closely at the
  // start.
  const double s0 = 0.9999 * b[0] + 0.0001 * b[1];
  const double s1 = s0 + (b[1] - s0) / (3.0 * v);
  s.push_back(s0);
  s.push_back(s1);
  double last_step = 0;
  for (size_t i = 0; i + 1 < n; ++i) {
    const double start = i == 0 ? s1 : b[i];
    // The first span is divided from s0 rather than from its breakpoint. For {0, 1} with v = 10
    // the step is 0.09999, and its samples count on from s1.
    const double step = i == 0 ? (b[1] - s0) / v : (b[i + 1] - b[i]) / v;
    // The last sample of a span is the breakpoint itself, not a sum of steps, so rounding cannot
    // shift it off the knot.
    for (int j = 1; j <= v; ++j) s.push_back(j == v ? b[i + 1] : start + j * step);
    last_step = step;
  }
  // The final breakpoint just stored is replaced by a point 0.666 of a step after the sample
  // before it, and the near-end sample follows. The total is 2 + v (n - 1) + 1.
  s.back() = s[s.size() - 2] + 0.666 * last_step;
  s.push_back(0.9999 * b[n - 1] + 0.0001 * b[n - 2]);
  return s;
}

// Whether curve ci stays within f of curve cj over the part of ci between
// the projections of its edge's vertices.
bool stays_within(GCO_block_struct* block, const EDGE* ei, int cj, double f) {
  // Whatever cannot be read or evaluated here answers false, which makes collapse_two_edge_face
  // leave the face alone. A true result needs every tested sample to project within f.
  const int ci = ei->curvid;
  if (ci < 0 || ci >= block->num_ents || !block->gco_data[ci].header) return false;
  const int type = block->gco_data[ci].header->entity_type;
  std::vector<double> breaks;
  int v = 10;
  if (type == GCO_PCURVE) {
    const auto* p = static_cast<const PCURVE*>(block->gco_data[ci].entity);
    // A spline is sampled span by span between its distinct knots, with degree + 1 steps in each;
    // other curves get ten steps over a single span.
    v = p->degree + 1;
    if (p->form == 'n' && p->knots) {
      int count = 0;
      double* values = nullptr;
      get_distinct_knots(p->knots, p->npoints + p->degree - 1, p->degree, &count, &values);
      if (values) {
        breaks.assign(values, values + count);
        // The knot array is handed over by get_distinct_knots, so it is copied and released here.
        gco_free(values);
      }
    }
  }
  double a = 0, c = 0;
  if (breaks.empty()) {
    if (get_curve_extents(block, ci, &a, &c) != 0) return false;
    breaks = {a, c};
  }
  // The ends of the curve serve as bounds until a vertex projects onto it; a failed projection
  // leaves that end as it was.
  double bounds[2] = {breaks.front(), breaks.back()};
  for (int end = 0; end < 2; ++end) {
    const VERTEX* vx = vertex_record(block, ei->vertid[end]);
    double foot[3], t = 0, d = 0;
    if (vx && project_point_gco_curve(block, ci, vx->org, foot, &t, &d) == 0) bounds[end] = t;
  }
  // Other curves are sampled just between the projected vertices. A spline keeps its knots as
  // breakpoints, and its samples outside the edge are skipped in the loop below.
  if (type != GCO_PCURVE) breaks = {bounds[0], bounds[1]};
  // The edge may run against the curve's parameter, so the bounds are sorted before samples are
  // compared with them.
  const double lo = std::min(bounds[0], bounds[1]), hi = std::max(bounds[0], bounds[1]);
  const std::vector<double> t = span_samples(breaks, v);
  std::vector<double> points(3 * t.size());
  if (t.empty() || eval_gco_curve(block, ci, static_cast<int>(t.size()), t.data(), 0, points.data()) != 0) return false;
  const int jtype = cj >= 0 && cj < block->num_ents && block->gco_data[cj].header
                        ? block->gco_data[cj].header->entity_type
                        : -1;
  void* other = jtype > 0 ? block->gco_data[cj].entity : nullptr;
  if (!other) return false;
  const double tol = run_settings.scale * 1e-9;
  for (size_t k = 0; k < t.size(); ++k) {
    if (t[k] < lo || t[k] > hi) continue;
    double foot[3], param = 0, d = 0;
    if (project_point_to_curve_near(other, jtype, &points[3 * k], tol, foot, &param, &d) != 0 || d > f)
      return false;
  }
  return true;
}

// One short-edge test of the walk's edge: true when the edge is to go.
bool is_short(GCO_block_struct* block, const FACE* f, int face, int loop, int in_loop, int use, double factor,
              double* v_out, double t[2]) {
  (void)face;
  const int edge = f->edgeptr[use];
  const EDGE* e = edge_record(block, edge);
  if (!e) return false;
  const VERTEX* v0 = vertex_record(block, e->vertid[0]);
  const VERTEX* v1 = vertex_record(block, e->vertid[1]);
  if (!v0 || !v1) return false;
  const double H = dist(v0->org, v1->org);
  const double k = run_settings.scale, m = run_settings.parasolid.pstolmin;
  double v = 0;
  for (int i = 0; i < 2; ++i) {
    double tol = 0;
    // The tolerance is scaled by the level's factor and acts as the radius of a sphere round the
    // vertex. A vertex without a VERTEX_TOL row has radius 0.
    t[i] = row_value(block, e->vertid[i], VERTEX_TOL_CODE, false, &tol) ? factor * tol : 0;
    // Small but real tolerances are lifted to the minimum kernel tolerance in model units; those
    // at or below k * 5e-9 stay as they are and do not grow into a sphere.
    if (k * 5e-9 < t[i] && t[i] < m * k) t[i] = m * k;
    v += t[i];
  }
  *v_out = v;
  // H is the chord and v the sum of both radii. Without overlapping spheres, an edge is considered
  // further if its chord is below 0.1, and then the spur test alone can take it out.
  if (!(H < v || H < 0.1)) return false;
  const double half = 0.5;
  double mid[3];
  if (eval_gco_curve(block, e->curvid, 1, &half, 1, mid) != 0) return false;
  const double G = dist(mid, v0->org);
  // The middle is no farther from the first vertex than the other end is, so the curve keeps near
  // its chord. With H = 0.02, v = 0.03 and a straight edge, G is 0.01 and the edge goes.
  if (v > H && G < H + 1e-10) return true;
  if (H < 0.1 && G < H) {
    // The first end that has exactly two edges decides; the break keeps the other end from being
    // tried.
    for (int end = 0; end < 2; ++end)
      if (edge_count(block, e->vertid[end]) == 2) {
        if (is_spur_edge(block, f, loop, in_loop, use, e->vertid[end], H) == 1) return true;
        break;
      }
  }
  if (H < G && v > H) {
    int closed = 0;
    double range[2];
    // Closed curves are left out because the mean of two parameters may fall on the part of the
    // curve the edge does not use.
    if (check_curve_closed(block, e->curvid, &closed, range) == 0 && !closed) {
      double f0[3], f1[3], p0 = 0, p1 = 0, d = 0;
      if (project_point_gco_curve(block, e->curvid, v0->org, f0, &p0, &d) == 0 &&
          project_point_gco_curve(block, e->curvid, v1->org, f1, &p1, &d) == 0) {
        // The middle is taken between the projected vertices and compared with the foot of the
        // second one. With v = 0.05, a middle 0.04 away from that foot makes the edge short
        // although it bulges.
        const double mean = 0.5 * (p0 + p1);
        double at[3];
        if (eval_gco_curve(block, e->curvid, 1, &mean, 0, at) == 0 && dist(at, f1) < v) return true;
      }
    }
  }
  return false;
}

}  // namespace

// Levels 0 and 1 both give 1.5, level 3 gives 3. The factor scales the stored tolerances for the
// tests here and is not written back to the rows.
double tolmod_factor(int level) { return level < 2 ? 1.5 : static_cast<double>(level); }

int is_spur_edge(GCO_block_struct* block, const FACE* face, int loop, int in_loop, int use, int vertex, double chord) {
  if (!block || !face || loop < 0 || loop >= face->ndom) return -1;
  const int edge = face->edgeptr[use];
  const EDGE* e = edge_record(block, edge);
  if (!e) return -1;
  const int sense = face->direction[use] < 0 ? -1 : 1;
  // An edge used against its direction ends at its first vertex, so the sense decides which
  // neighbour in the loop meets the given vertex.
  const int end = sense > 0 ? e->vertid[1] : e->vertid[0];
  const int start = sense > 0 ? e->vertid[0] : e->vertid[1];
  int first = 0;
  for (int k = 0; k < loop; ++k) first += face->nedges[k];
  const int n = face->nedges[loop];
  int neighbour = -1;
  // The modulo closes the loop: in a loop of four uses, the use after position 3 is position 0,
  // and the one before position 0 is position 3.
  if (vertex == end) neighbour = first + (in_loop + 1) % n;
  else if (vertex == start) neighbour = first + (in_loop + n - 1) % n;
  else return -1;
  const int other_edge = face->edgeptr[neighbour];
  if (other_edge == 0) return 0;
  const EDGE* o = edge_record(block, other_edge);
  if (!o) return 0;
  const VERTEX* a = vertex_record(block, o->vertid[0]);
  const VERTEX* b = vertex_record(block, o->vertid[1]);
  if (!a || !b) return 0;
  const double L = dist(a->org, b->org);
  // The neighbour is measured by the distance between its own vertices: a chord of 0.05 needs a
  // neighbour of at least 1. A closed neighbour has length 0 and so is no match for an edge with a
  // positive chord.
  if (20 * chord > L) return 0;
  const VERTEX* far = vertex_record(block, vertex == e->vertid[0] ? e->vertid[1] : e->vertid[0]);
  if (!far) return 0;
  // The far end must lie along the neighbour itself, not on the line that
  // continues it: an edge running straight on is no spur.
  double foot[3], t = 0, d = 0, lo = 0, hi = 0;
  if (project_point_gco_curve(block, o->curvid, far->org, foot, &t, &d) != 0 || d >= 0.01 * chord) return 0;
  if (get_curve_extents(block, o->curvid, &lo, &hi) != 0) return 0;
  // The slack absorbs rounding at the ends of the neighbour's range; it is relative to the range,
  // but never below 1e-9.
  const double slack = 1e-9 * std::max(1.0, std::fabs(hi - lo));
  return t >= std::min(lo, hi) - slack && t <= std::max(lo, hi) + slack ? 1 : 0;
}

void collapse_two_edge_face(GCO_block_struct* block, int solid, int face, int level) {
  FACE* F = brep_record<FACE>(block, face, GCO_FACE);
  if (!F || F->ndom > 1 || F->ndom < 1 || F->nedges[0] != 2) return;
  const int e0 = F->edgeptr[0], e1 = F->edgeptr[1];
  if (e0 <= 0 || e1 <= 0) return;
  EDGE* E0 = edge_record(block, e0);
  EDGE* E1 = edge_record(block, e1);
  if (!E0 || !E1) return;
  const double factor = tolmod_factor(level), k = run_settings.scale;
  double tol[2] = {-1, -1};
  for (int i = 0; i < 2; ++i) {
    double value = 0;
    // The last EDGE_TOL row is the one used. An edge without one keeps -1 and is lifted to the
    // floor k * 1e-8 on the next line, so two such edges start with f = k * 2e-8.
    if (row_value(block, i == 0 ? e0 : e1, EDGE_TOL_CODE, true, &value)) tol[i] = factor * value;
    if (tol[i] < k * 1e-8) tol[i] = k * 1e-8;
  }
  double f = tol[0] + tol[1];
  for (int end = 0; end < 2; ++end) {
    double value = 0;
    if (row_value(block, E1->vertid[end], VERTEX_TOL_CODE, false, &value)) f = std::max(f, factor * value);
  }
  // Both directions are tested, since one curve can lie close to part of the other while the rest
  // of that other curve strays away.
  if (!stays_within(block, E0, E1->curvid, f) || !stays_within(block, E1, E0->curvid, f)) return;

  // The edges coincide: the neighbour across E0 takes E1 in its place.
  const int n = E0->faceid[0] != face ? E0->faceid[0] : (E0->nface > 1 ? E0->faceid[1] : -1);
  if (n < 0) return;
  FACE* N = brep_record<FACE>(block, n, GCO_FACE);
  if (!N) return;
  // If F runs forward along both edges, they point opposite ways in space. A neighbour using e0
  // with -1 then gets -(1 * 1 * -1) = 1, so it runs along E1 the same way it ran along E0.
  const int sense = -(use_sense(F, e1) * use_sense(F, e0) * use_sense(N, e0));
  if (!replace_use(N, e0, e1, sense)) return;
  // E1 has to name the neighbour where it named the collapsing face, to agree with the use just
  // written into N.
  for (int i = 0; i < 2; ++i)
    if (E1->faceid[i] == face) E1->faceid[i] = n;
  double range[2] = {0, -1};
  // Whatever a failed call left in range is put back to 0, -1, whose low end lies above its high
  // end.
  if (edge_param_range(block, e1, range) != 0) range[0] = 0, range[1] = -1;
  int tangency = 0, iso1 = 0, iso2 = 0;
  double iso_value1 = 0, iso_value2 = 0, face_gap = 0, gap1 = 0, gap2 = 0, box[8];
  if (compute_edge_tolerances(block, E1->curvid, F->surfid, N->surfid, range, &tangency, &iso1, &iso2, &iso_value1,
                              &iso_value2, &face_gap, &gap1, &gap2, box) == 0) {
    const double value = 1.1 * std::max(gap1, gap2);
    // Existing rows are rewritten but none is added, so an edge without EDGE_TOL stays without.
    // Gaps of 0.002 and 0.003 store 0.0033.
    for (int row : rows_of(block, e1, EDGE_TOL_CODE)) set_attribute_values(block, e1, row, 1, &value);
  }
  // The neighbour's boundary now runs along another curve, so its curve list is rebuilt first and
  // its surface range is extended from there, if the rebuild succeeded.
  if (make_face_curvelist(block, n) == 0) extend_gco_surface_range(block, n);
  for (int end = 0; end < 2; ++end) {
    const int vertex = E1->vertid[end];
    // A closed E1 has the same vertex at both ends, which is handled once.
    if (end == 1 && vertex == E1->vertid[0]) break;
    // E0 must be off the list before the vertex is measured, or its curve would still count in
    // farthest_curve.
    drop_from_edge_list(block, vertex, e0);
    double vt = 0;
    const bool has = row_value(block, vertex, VERTEX_TOL_CODE, false, &vt);
    const double c = has ? 0.01 * vt : 1e-6;
    if (check_vertex_on_curves(block, vertex, c) >= 0 && has) {
      // A vertex that had a tolerance gets one covering its remaining curves, 0.0044 for a
      // distance of 0.004. If the measuring fails, the old value stays.
      const double worst = farthest_curve(block, vertex);
      if (worst >= 0) set_rows(block, vertex, VERTEX_TOL_CODE, "VERTEX_TOL", 1.1 * worst);
    }
  }
  // The later faces move down in faceid at this point, so a caller walking the shell lists must
  // begin its walk again.
  unlink_face(block, solid, face);
}

int merge_overlapping_vertices(GCO_block_struct* block, int solid, int level) {
  const double factor = tolmod_factor(level);
  std::set<int> refused;
  // Each pass walks the solid until it takes one edge out; the walk starts
  // again from the first face after every removal, so that every remaining
  // edge is looked at (an edge whose deletion failed is not tried again).
  for (bool removed = true; removed;) {
    removed = false;
    // The solid and its face count are read again on each pass, because a collapse in the previous
    // pass may have shortened the lists.
    const BREPSOL* s = brep_solid_record(block, solid);
    if (!s) return 0;
    const int faces = sum_counts(s->nfaces, s->nshells);
    for (int fi = 0; fi < faces && !removed; ++fi) {
      const int face = s->faceid[fi];
      FACE* f = brep_record<FACE>(block, face, GCO_FACE);
      if (!f) continue;
      // A removal may free the face itself (its edges merged away, or it
      // collapsed with a neighbour): once one is done, nothing of the face
      // is read again.
      for (int loop = 0, first = 0; !removed && loop < f->ndom; ++loop) {
        // The count is copied because a removal may free the face, while the sum after the inner
        // loop still needs it.
        const int count = f->nedges[loop];
        for (int i = 0; !removed && i < count; ++i) {
          const int use = first + i;
          const int edge = f->edgeptr[use];
          // Use sense times face sense must be positive, so an edge shared by two faces with
          // opposite senses is tested from one of them. A backward use on a reversed face gives -1
          // * -1 = 1 and is tested.
          if (edge <= 0 || refused.count(edge) || (f->direction[use] < 0 ? -1 : 1) * (f->dirn < 0 ? -1 : 1) <= 0)
            continue;
          double v = 0, t[2] = {0, 0};
          if (!is_short(block, f, face, loop, i, use, factor, &v, t)) continue;
          const EDGE* e = edge_record(block, edge);
          // Vertices and faces are copied as ids before the deletion, since the edge record must
          // not be relied on after it.
          const int V0 = e->vertid[0], V1 = e->vertid[1];
          // U is the vertex to go and R the one that stays. Failing a two-edge vertex, the smaller
          // radius goes: radii of 0.02 and 0.03 remove V0, and equal ones remove V1.
          const int U = edge_count(block, V0) == 2 ? V0 : edge_count(block, V1) == 2 ? V1 : (t[0] < t[1] ? V0 : V1);
          const int R = U == V0 ? V1 : V0;
          const int faces_of[2] = {e->faceid[0], e->nface > 1 ? e->faceid[1] : -1};
          if (delete_edge_topology(block, edge, U) != 0) {
            log_error("Error in deletion of short edge %d\n", edge);
            refused.insert(edge);
            continue;
          }
          removed = true;
          if (check_vertex_on_curves(block, R, 0.01 * v) >= 0) {
            const double worst = farthest_curve(block, R);
            // Here the surviving vertex gets a VERTEX_TOL row even if it had none, as set_rows
            // adds a missing one.
            if (worst >= 0) set_rows(block, R, VERTEX_TOL_CODE, "VERTEX_TOL", 1.1 * worst);
          }
          for (int of : faces_of) {
            // The record is looked up again from the id, because the deletion, or the collapse of
            // the first face, may have changed or removed it.
            const FACE* g = of >= 0 ? brep_record<FACE>(block, of, GCO_FACE) : nullptr;
            if (g && g->ndom == 1 && g->nedges[0] == 2) collapse_two_edge_face(block, solid, of, level);
          }
        }
        first += count;
      }
    }
  }
  return 0;
}
