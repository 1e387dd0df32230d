// The sewing check and repair of B-rep solids for the CATIA V4 writer.
#include "catia4/write/preparation/solid_sewing.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "gco/model/block_copy.h"
#include "gco/model/gco_alloc.h"
#include "gco/records/brep_topology.h"
#include "gco/records/pcurve.h"
#include "geometry/brep/topology/edge_angles.h"
#include "geometry/brep/topology/face_sheets.h"
#include "geometry/brep/analysis/face_widths.h"
#include "geometry/brep/topology/solid_copies.h"
#include "geometry/brep/curves/uv_sample_runs.h"
#include "geometry/eval/curve_eval.h"
#include "geometry/eval/curve_intersection.h"
#include "geometry/eval/curve_projection.h"
#include "geometry/eval/knot_vectors.h"
#include "math/vectors.h"
#include "model_repair/sew_solid_faces.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

// Tests whether the faces of a solid meet along their shared edges and, where they do not,
// rebuilds the solid from its separate faces. The check looks at each end of a shared edge first
// and then at samples along it, and stops at the first gap or failed end test. The repair runs in
// temporary blocks until every sewn body is gathered; the caller's block changes only in the last
// two steps, the append and the deletion. live_type accepts any id and record_of turns a dead or
// foreign slot into null, so ids found in records are looked up without a range test.
int live_type(const GCO_block_struct* block, int id) {
  if (!block || id < 0 || id >= block->num_ents) return -1;
  const HEntity_definition& s = block->gco_data[id];
  if (!s.header || s.he_id == -1 || !s.entity) return -1;
  return s.header->entity_type;
}

template <typename T>
T* record_of(GCO_block_struct* block, int id, int type) {
  // The type code must be the one that belongs to T, since the cast itself checks nothing.
  return live_type(block, id) == type ? static_cast<T*>(block->gco_data[id].entity) : nullptr;
}

// A temporary block, freed when it goes.
struct Temp_block {
  GCO_block_struct block{nullptr, 0, 0, -1};
  Temp_block() = default;
  // Two copies would free the same block, so copying is ruled out.
  Temp_block(const Temp_block&) = delete;
  Temp_block& operator=(const Temp_block&) = delete;
  ~Temp_block() { free_gco_block(&block); }
};


}  // namespace

bool vertex_angles_show_gap(double a1, double a2) {
  // The upper limit is pi less about 0.1, so the band excludes nearly the same margin at both
  // ends. Angles of 0.05 and 1.5 give false.
  auto inside = [](double a) { return a >= 0.1 && a <= 3.04; };
  return inside(a1) && inside(a2);
}

void edge_check_parameters(const double* k, int nbreaks, int n, double r0, double r1, std::vector<double>& p) {
  p.clear();
  const int m = nbreaks - 1;
  if (m < 1 || n < 1) return;
  // The ends are drawn in by a ten-thousandth of their span, and an extra sample s1 sits close to
  // the start. Breaks 0, 1 with n = 2 give 0.0001, 0.16675, 0.6667, 0.99967 and 0.9999; in general
  // there are m * n + 3 values before the cut to the range.
  const double s0 = 0.9999 * k[0] + 0.0001 * k[1];
  const double s1 = s0 + (k[1] - s0) / (3.0 * n);
  p.push_back(s0);
  p.push_back(s1);
  double h = 0;
  for (int i = 1; i <= m; ++i) {
    const double from = i == 1 ? s0 : k[i - 1];
    h = (k[i] - from) / n;
    // The first span counts on from s1 instead of its break, which shifts its inner samples by
    // that first short step.
    double value = i == 1 ? s1 : k[i - 1];
    for (int j = 1; j < n; ++j) {
      value += h;
      p.push_back(value);
    }
    p.push_back(k[i]);
  }
  // The last break itself is replaced by a point two thirds of a step past its predecessor. With
  // breaks 0, 1 and n = 10 this is 0.99993, which lies beyond the 0.9999 appended next.
  p.back() = p[p.size() - 2] + 0.666 * h;
  p.push_back(0.9999 * k[m] + 0.0001 * k[m - 1]);
  if (!(r1 > r0)) return;
  // The last two values need not be in order (the first span starts a
  // little late): the cuts go by value, not by position.
  if (r0 > p.front()) {
    // Cutting the five values above to 0.5 .. 0.8 leaves 0.5, 0.6667 and 0.8: r0 replaces what
    // lies at or before it, and r1 does the same at the far end.
    std::vector<double> kept{r0};
    for (const double t : p)
      if (t > r0) kept.push_back(t);
    p.swap(kept);
  } else if (r1 < p.front()) {
    // The range ends before the first sample, so the cut below leaves just r0 and r1.
    p.front() = r0;
  }
  if (r1 < p.back()) {
    p.erase(std::remove_if(p.begin() + 1, p.end(), [r1](double t) { return t >= r1; }), p.end());
    p.push_back(r1);
  }
}

int check_edge_on_faces(GCO_block_struct* block, int curve, int surface1, int surface2, const double range[2],
                        double tol) {
  const int type = live_type(block, curve);
  if (type < 0) return SEW_CHECK_FAILED;
  std::vector<double> breaks;
  int per_span = 10;
  if (type == GCO_PCURVE) {
    const auto* c = static_cast<const PCURVE*>(block->gco_data[curve].entity);
    int count = 0;
    double* values = nullptr;
    int* multiplicities = nullptr;
    // Only form 'n' reads the knots stored in the record; for other forms the breaks are derived
    // from degree and point count.
    if (c->form == 'n') {
      get_distinct_knots(c->knots, c->npoints + c->degree - 1, c->degree, &count, &values);
    } else {
      uniform_knot_multiplicities(c->degree, c->npoints, &count, &values, &multiplicities);
    }
    if (values) breaks.assign(values, values + count);
    gco_free(values);
    gco_free(multiplicities);
    per_span = c->degree + 1;
  } else {
    double a = 0, b = 0;
    if (get_curve_extents(block, curve, &a, &b) != 0) return SEW_CHECK_FAILED;
    breaks = {a, b};
  }
  if (breaks.size() < 2) return SEW_CHECK_FAILED;
  std::vector<double> params;
  edge_check_parameters(breaks.data(), static_cast<int>(breaks.size()), per_span, range[0], range[1], params);
  const int n = static_cast<int>(params.size());
  if (n < 1) return SEW_CHECK_FAILED;
  std::vector<double> samples(6 * static_cast<std::size_t>(n)), points(3 * static_cast<std::size_t>(n));
  if (eval_curve_points(block, curve, n, params.data(), 0, samples.data()) != 0) return SEW_CHECK_FAILED;
  // Each evaluated sample takes six doubles, of which the first three, the position, go on to the
  // projection.
  for (int i = 0; i < n; ++i)
    for (int c = 0; c < 3; ++c) points[3 * i + c] = samples[6 * i + c];
  std::vector<double> data1(9 * static_cast<std::size_t>(n)), data2(data1.size());
  std::vector<double> uv1(2 * static_cast<std::size_t>(n)), uv2(uv1.size());
  if (project_points_to_surface(points.data(), n, block, surface1, 1e-8, data1.data(), uv1.data()) != 0 ||
      project_points_to_surface(points.data(), n, block, surface2, 1e-8, data2.data(), uv2.data()) != 0)
    return SEW_CHECK_FAILED;
  // The two projections are compared with each other, not with the curve, so a curve lying off
  // both surfaces is no gap as long as its points land together. With a tolerance of 0.01,
  // landings 0.02 apart compare 0.0004 with 0.0001 and report a gap.
  for (int i = 0; i < n; ++i) {
    double d2 = 0;
    for (int c = 0; c < 3; ++c) {
      const double d = data1[9 * i + c] - data2[9 * i + c];
      d2 += d * d;
    }
    // Squares on both sides: a gap of g is one when g exceeds the tolerance.
    if (d2 > tol * tol) return SEW_CHECK_GAP;
  }
  return SEW_CHECK_CLEAN;
}

namespace {

// The crossing of the edge's curve with the neighbour edge's curve, from
// the vertex's position.  0 or -1.
int neighbour_crossing(GCO_block_struct* block, int curve, int neighbour, const double start[3], double tol,
                       double point[3]) {
  const EDGE* n = record_of<EDGE>(block, neighbour, GCO_EDGE);
  if (!n) return -1;
  const int ta = live_type(block, curve), tb = live_type(block, n->curvid);
  if (ta < 0 || tb < 0) return -1;
  // The point goes in as the starting position and comes back as the crossing; copying it leaves
  // the vertex's own position untouched.
  for (int k = 0; k < 3; ++k) point[k] = start[k];
  double param = 0;
  return intersect_curve_by_type(block->gco_data[curve].entity, ta, block->gco_data[n->curvid].entity, tb, point,
                                 tol, &param);
}

// The vertex test of the edge at one of its vertices.  SEW_CHECK_CLEAN,
// SEW_CHECK_GAP or SEW_CHECK_FAILED.
int check_edge_at_vertex(GCO_block_struct* block, int face_a, int face_b, int edge, int vertex, double tol) {
  int na = 0, nb = 0;
  if (find_edge_in_face_loops(block, face_a, edge, vertex, &na) != 0 ||
      find_edge_in_face_loops(block, face_b, edge, vertex, &nb) != 0)
    return SEW_CHECK_FAILED;
  const VERTEX* v = record_of<VERTEX>(block, vertex, GCO_VERTEX);
  const EDGE* e = record_of<EDGE>(block, edge, GCO_EDGE);
  if (!v || !e) return SEW_CHECK_FAILED;
  double pa[3], pb[3];
  // The crossings are sought at a hundredth of the tolerance, so their own error hardly weighs in
  // the distance test below. Where either crossing cannot be found there is nothing to compare,
  // and the vertex passes.
  if (neighbour_crossing(block, e->curvid, na, v->org, tol * 0.01, pa) != 0 ||
      neighbour_crossing(block, e->curvid, nb, v->org, tol * 0.01, pb) != 0)
    return SEW_CHECK_CLEAN;
  if (point_distance(pa, pb) <= tol) return SEW_CHECK_CLEAN;
  double a1 = 0, a2 = 0;
  // Without both angles the distance alone decides. With them, crossings 0.03 apart at a tolerance
  // of 0.01 are a gap for angles 1.5 and 1.6, but not for 0.05 and 1.6.
  if (edge_angle_at_vertex(block, vertex, edge, na, &a1) != 0 || edge_angle_at_vertex(block, vertex, edge, nb, &a2) != 0)
    return SEW_CHECK_GAP;
  return vertex_angles_show_gap(a1, a2) ? SEW_CHECK_GAP : SEW_CHECK_CLEAN;
}

}  // namespace

int check_solid_sewing(GCO_block_struct* block, int solid, double tol) {
  const int type = live_type(block, solid);
  if (type != GCO_BREPSOL && type != GCO_OPENSOL) return SEW_CHECK_FAILED;
  // Open solids are read through the same record type, so both types must keep their shells and
  // faces in this layout.
  const auto* s = static_cast<const BREPSOL*>(block->gco_data[solid].entity);
  const int nfaces = sum_counts(s->nfaces, s->nshells);
  for (int f = 0; f < nfaces; ++f) {
    const int face_id = s->faceid[f];
    const FACE* face = record_of<FACE>(block, face_id, GCO_FACE);
    if (!face) continue;
    const int uses = sum_counts(face->nedges, face->ndom);
    for (int u = 0; u < uses; ++u) {
      const int edge = face->edgeptr[u];
      const EDGE* e = record_of<EDGE>(block, edge, GCO_EDGE);
      // Only an edge of exactly two faces can be compared, and it is handled from the face it
      // names first, so the second face does not repeat the work.
      if (!e || e->nface != 2 || e->faceid[0] != face_id) continue;
      const int other = e->faceid[1];
      const FACE* b = record_of<FACE>(block, other, GCO_FACE);
      // A missing second face fails the whole check, whereas a slot in the solid's list that is no
      // face is merely skipped.
      if (!b) return SEW_CHECK_FAILED;
      for (const int vertex : {e->vertid[0], e->vertid[1]}) {
        const int rc = check_edge_at_vertex(block, face_id, other, edge, vertex, tol);
        if (rc != SEW_CHECK_CLEAN) return rc;
      }
      double range[2] = {0, -1};
      if (edge_param_range(block, edge, range) != 0) {
        // An empty range makes the samples cover the whole curve, whatever the failed call left in
        // the array.
        range[0] = 0;
        range[1] = -1;
      }
      // Only a gap counts here: a curve that cannot be sampled or projected does not stop the
      // check, unlike a failure at a vertex.
      if (check_edge_on_faces(block, e->curvid, face->surfid, b->surfid, range, tol) == SEW_CHECK_GAP)
        return SEW_CHECK_GAP;
    }
  }
  return SEW_CHECK_CLEAN;
}

namespace {

// Marks deleted the old solid's faces, their surfaces, their edges and the
// edges' curves, then deletes the solid itself.
void delete_old_solid(GCO_block_struct* block, int solid) {
  const auto* s = static_cast<const BREPSOL*>(block->gco_data[solid].entity);
  const int nfaces = sum_counts(s->nfaces, s->nshells);
  // Ids are gathered before any slot is marked, because record_of gives null for a marked slot and
  // an edge may be met again through its second face. Duplicates do no harm, as marking sets the
  // same value twice.
  std::vector<int> marked;
  for (int f = 0; f < nfaces; ++f) {
    const int face_id = s->faceid[f];
    const FACE* face = record_of<FACE>(block, face_id, GCO_FACE);
    if (!face) continue;
    marked.push_back(face_id);
    if (face->surfid > 0) marked.push_back(face->surfid);
    const int uses = sum_counts(face->nedges, face->ndom);
    for (int u = 0; u < uses; ++u) {
      const int edge = face->edgeptr[u];
      if (edge <= 0) continue;
      marked.push_back(edge);
      if (const EDGE* e = record_of<EDGE>(block, edge, GCO_EDGE); e && e->curvid > 0) marked.push_back(e->curvid);
    }
  }
  for (const int id : marked)
    if (id > 0 && id < block->num_ents) block->gco_data[id].he_id = -1;
  // The solid goes last, since its record supplied the face list read above.
  delete_gco_entity(block, solid);
}

}  // namespace

int sew_solid_catia(GCO_block_struct* block, int solid, double tol) {
  const int check = check_solid_sewing(block, solid, tol);
  if (check == SEW_CHECK_FAILED) return -1;
  if (check == SEW_CHECK_CLEAN) return 0;
  Temp_block copy;
  if (copy_brep_block(block, solid, &copy.block) != 0) return -1;
  if (split_solid_into_face_sheets(&copy.block, 0) != 0) return -1;
  std::vector<int> ids;
  for (int id = 0; id < copy.block.num_ents; ++id) {
    const HEntity_definition& s = copy.block.gco_data[id];
    if (s.header && s.header->entity_type == GCO_OPENSOL) ids.push_back(id);
  }
  int count = static_cast<int>(ids.size());
  // Leaves one zeroed element past the count. The call below takes the sheets' ids and their
  // number, and the loop further down reads the sewn bodies from the same two variables.
  ids.resize(ids.size() + 1);
  // A tolerance of 0.01 sews at 0.009. Failure here touches only the copy, so the solid stays as
  // it was and the result is still 0.
  if (count == 0 || sew_solid_faces(&copy.block, ids.data(), &count, 0.9 * tol) != 0 || count < 1) {
    log_warning("Warning - solid gco id %d not sewn\n", solid);
    return 0;
  }
  // Every sewn body with its topology gathered first: the block takes all
  // of them or none, and only then does the old solid go.
  Temp_block sewn;
  if (increase_gco_block(&sewn.block, 10) != 0) return -1;
  for (int k = 0; k < count; ++k) {
    // Declared inside the loop so that each body's block is freed before the next one is copied.
    Temp_block body;
    if (copy_brep_block(&copy.block, ids[static_cast<std::size_t>(k)], &body.block) != 0 ||
        copy_gco_block(&body.block, &sewn.block) != 0) {
      log_error("Error - sewn body %d of solid gco id %d cannot be copied\n", k + 1, solid);
      return -1;
    }
  }
  if (copy_gco_block(&sewn.block, block) != 0) return -1;
  // Runs only once the append has succeeded; a failure above returns with the old solid still
  // whole.
  delete_old_solid(block, solid);
  return 0;
}
