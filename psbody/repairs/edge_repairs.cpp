// Edge repairs made before a kernel body is built.
#include "psbody/repairs/edge_repairs.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "gco/records/curves.h"
#include "gco/records/topology.h"
#include "geometry/brep/curves/edge_curve_creation.h"
#include "geometry/brep/curves/face_curvelist.h"
#include "geometry/eval/curve_eval.h"
#include "geometry/eval/curve_projection.h"
#include "math/vectors.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

double pole_gap(const GCO_POLE& a, const GCO_POLE& b) {
  const double d[3] = {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
  return vector_length(d);
}

// The span measure at one end: poles P0, P1, P2 from that end and the
// knot distances from the end knot to the knots at places p and p + 1.
double span_measure(const GCO_POLE& p0, const GCO_POLE& p1, const GCO_POLE& p2, int p, double dp, double dp1) {
  // In degree 1 the first span is the straight piece from P0 to P1, so its length is the measure
  // and the knots play no part.
  if (p == 1) return pole_gap(p1, p0);
  double h;
  // For ordered knots dp lies between 0 and dp1, so when dp1 is almost zero dp is too. Taking h =
  // dp then keeps h near zero and avoids the division, leaving the measure at almost |P1 - P0|.
  if (std::fabs(dp1) < 1e-10) {
    log_debug("ERROR: pcurve denom is zero\n");
    h = dp;
  } else {
    h = dp / dp1;
  }
  double e[3];
  // Both offsets are taken from P0, so the sum vanishes when P1 and P2 coincide with it. For
  // degree 2 with dp = 0.5 and dp1 = 1, h is 0.5 and the weights are 0.25 on P1 and 0.5 on P2; for
  // degree 3 the weight on P2 becomes 1.
  for (int k = 0; k < 3; ++k) e[k] = (p1[k] - p0[k]) * (1 - h) * (1 - h) + (p2[k] - p0[k]) * (p - 1) * h;
  return vector_length(e);
}

// Closes the gap in place and lowers npoints; the array keeps its allocation. A knot has to go
// with each pole, since the knot count is derived from npoints and the degree.
void remove_pole(PCURVE* c, int index) {
  std::memmove(&c->poles[index], &c->poles[index + 1], sizeof(GCO_POLE) * (c->npoints - index - 1));
  --c->npoints;
}

// The count is passed in because the curve stores none, and it must be the number of knots before
// the removal. Deriving it from npoints here would come out one short once remove_pole has run.
void remove_knot(PCURVE* c, int count, int index) {
  std::memmove(&c->knots[index], &c->knots[index + 1], sizeof(double) * (count - index - 1));
}

}  // namespace

// Each pass takes at most one pole from either end, and the next pass measures the new end spans,
// so a run of collapsed spans is eaten up step by step. The loop stops at the first pass that
// finds nothing.
int trim_degenerate_pcurve_ends(PCURVE* c, double tol) {
  if (!c || c->record_type != GCO_PCURVE) return -1;
  if (c->form != 'n' || !c->knots || !c->poles) return 0;
  const int p = c->degree;
  bool any = false;
  for (int pass = 0; pass < std::max(p, 1); ++pass) {
    bool removed = false;
    // More than degree + 1 poles must be left, so that after the cut at least one full span
    // remains. The second test covers the read of the third pole where the degree alone does not
    // ensure it.
    if (c->npoints > p + 1 && c->npoints >= 3) {
      const double* k = c->knots;
      // End knots are held degree times here, so k[p] is the first knot past the start. A cubic
      // with 5 poles has the 7 knots 0 0 0 0.5 1 1 1, which gives distances 0.5 and 1.
      const double e = span_measure(c->poles[0], c->poles[1], c->poles[2], p, k[p] - k[0], k[p + 1] - k[0]);
      if (e < tol) {
        // Taken before remove_pole lowers npoints: 5 poles of degree 3 give 5 + 3 - 1 = 7 knots.
        const int count = c->npoints + p - 1;
        remove_pole(c, 1);
        remove_knot(c, count, p);
        removed = true;
      }
    }
    // Tested afresh because the cut at the start may have used up the spare pole: a cubic going
    // from 5 to 4 poles is left alone at its other end.
    if (c->npoints > p + 1 && c->npoints >= 3) {
      // The index of the last knot. With 5 poles of degree 3 it is 6, and last - p = 3 is the
      // first knot in from the end, the mirror of k[p] at the start.
      const int n = c->npoints, last = n + p - 2;
      const double* k = c->knots;
      const double e = span_measure(c->poles[n - 1], c->poles[n - 2], c->poles[n - 3], p, k[last] - k[last - p],
                                    k[last] - k[last - p - 1]);
      if (e < tol) {
        // The end pole itself stays, so the curve still ends at the same point; its neighbour
        // goes. Both n and last were read before this call and still describe the old arrays.
        remove_pole(c, n - 2);
        remove_knot(c, last + 1, last - p);
        removed = true;
      }
    }
    if (!removed) break;
    any = true;
  }
  // Whatever the cache holds was made for the old poles and knots.
  if (any) free_pcurve_cache(&c->cache);
  return any ? 1 : 0;
}

int eval_edge_pair_at_param(GCO_block_struct* block, int curve_a, int curve_b, double t, int sense_a, int sense_b,
                            double point_a[3], double tangent_a[3], double point_b[3], double tangent_b[3],
                            double* cosine, double* gap, double* t_b) {
  // Each array holds a point in its first three places and the first derivative in the last three.
  double a[6], b[6], foot[3], distance = 0, s = 0;
  if (eval_curve_points(block, curve_a, 1, &t, 0, a) != 0) return -1;
  // The point on B is the foot of A's point, so the two parameters are independent and the gap is
  // measured from A to B. Swapping the curves can give another result.
  if (project_point_gco_curve(block, curve_b, a, foot, &s, &distance) != 0) return -1;
  if (eval_curve_points(block, curve_b, 1, &s, 0, b) != 0) return -1;
  // These are squared lengths, so the limit of 1e-10 means a tangent shorter than 1e-5. The test
  // also keeps the division in the cosine away from zero.
  const double la = vector_dot(a + 3, a + 3), lb = vector_dot(b + 3, b + 3);
  if (lb < 1e-10 || la < 1e-10) return -1;
  // Outputs are written once all evaluations have succeeded, so a failure leaves the caller's
  // values alone. The tangents go out unscaled and without the senses; the senses enter the cosine
  // alone. Parallel raw tangents with senses 1 and -1 give -1, the value that marks a fold.
  for (int k = 0; k < 3; ++k) {
    point_a[k] = a[k];
    tangent_a[k] = a[3 + k];
    point_b[k] = b[k];
    tangent_b[k] = b[3 + k];
  }
  *cosine = sense_a * sense_b * vector_dot(b + 3, a + 3) / std::sqrt(la * lb);
  *gap = point_distance(a, b);
  *t_b = s;
  return 0;
}

namespace {

// Gives null for id 0, an id out of range, an empty slot or a record of another type, so callers
// can pass an edgeptr entry straight in.
const EDGE* edge_of(GCO_block_struct* block, int id) {
  if (id <= 0 || id >= block->num_ents) return nullptr;
  const HEntity_definition& slot = block->gco_data[id];
  if (!slot.header || slot.header->entity_type != GCO_EDGE) return nullptr;
  return static_cast<const EDGE*>(slot.entity);
}

// Where a use of the face meets the vertex: the use d, its neighbour c
// across the vertex, and whether the vertex is d's end in loop direction.
struct Fold_pair {
  int d = -1, c = -1;
  bool at_end = false;
};

// The first use that touches the vertex decides the result, and its domain is the one searched for
// the neighbour. False means that no use touches it or that the neighbour cannot be found.
bool find_fold_pair(GCO_block_struct* block, const FACE* face, int vertex, Fold_pair* pair) {
  // The use arrays are flat over all domains; base is where the current domain starts in them.
  int base = 0;
  for (int dom = 0; dom < face->ndom; ++dom) {
    const int count = face->nedges[dom];
    for (int i = 0; i < count; ++i) {
      const int use = base + i;
      const EDGE* e = edge_of(block, face->edgeptr[use]);
      if (!e) continue;
      const int dir = face->direction[use];
      // A use that runs against its edge starts at the edge's second vertex.
      const int start = dir > 0 ? e->vertid[0] : e->vertid[1];
      const int end = dir > 0 ? e->vertid[1] : e->vertid[0];
      if (start != vertex && end != vertex) continue;
      pair->d = use;
      // An edge that is closed at the vertex counts as starting there, so its neighbour is looked
      // for backwards.
      pair->at_end = start != vertex;
      // The neighbour across the vertex, stepping over one use without an
      // edge.
      const int step = pair->at_end ? 1 : -1;
      int k = i;
      for (int tries = 0; tries < 2; ++tries) {
        // The domain is a ring. Adding count before the second remainder handles the step back
        // from the first use: with 4 uses, -1 % 4 is -1 and becomes 3.
        k = ((k + step) % count + count) % count;
        if (face->edgeptr[base + k] > 0) break;
      }
      // Fails when both uses tried have no edge, or when the walk has come back to the use it
      // began with, as in a loop of one edge.
      if (face->edgeptr[base + k] <= 0 || base + k == use) return false;
      pair->c = base + k;
      return true;
    }
    base += count;
  }
  return false;
}

// The end (0 start, 1 end) of the edge's curve at the vertex.
int curve_end_at(const EDGE* e, int vertex) { return e->vertid[0] == vertex ? 0 : 1; }

}  // namespace

// Walks along the neighbour's curve from the vertex, projecting each sample onto the other curve,
// until the two have turned away from each other and then met again more closely. The vertex moves
// to that place. Every exit before the vertex is moved leaves the model as it was.
int fix_folded_vertex(GCO_block_struct* block, int face_id, int vertex_id) {
  if (!block || vertex_id <= 0 || vertex_id >= block->num_ents || face_id <= 0 || face_id >= block->num_ents)
    return -1;
  HEntity_definition& vslot = block->gco_data[vertex_id];
  if (!vslot.header || vslot.header->entity_type != GCO_VERTEX || !vslot.entity) return -1;
  auto* vertex = static_cast<VERTEX*>(vslot.entity);
  if (vertex->ncurves != 2) return 0;
  const HEntity_definition& fslot = block->gco_data[face_id];
  if (!fslot.header || fslot.header->entity_type != GCO_FACE || !fslot.entity) return -1;
  const auto* face = static_cast<const FACE*>(fslot.entity);
  Fold_pair pair;
  if (!find_fold_pair(block, face, vertex_id, &pair)) return -1;
  const EDGE* ed = edge_of(block, face->edgeptr[pair.d]);
  const EDGE* ec = edge_of(block, face->edgeptr[pair.c]);
  if (!ed || !ec || ed->curvid <= 0 || ec->curvid <= 0) return -1;
  const int t_curve = ed->curvid, u_curve = ec->curvid;
  const int sense_d = face->direction[pair.d], sense_c = face->direction[pair.c];
  double foot[3], s0 = 0, dist = 0;
  // The walk starts from the vertex's foot on the curve, since the stored point need not lie
  // exactly on it.
  if (project_point_gco_curve(block, u_curve, vertex->org, foot, &s0, &dist) != 0) return -1;
  double pa[3], ta[3], pb[3], tb[3], kappa = 0, gap = 0, tpar = 0;
  if (eval_edge_pair_at_param(block, u_curve, t_curve, s0, sense_c, sense_d, pa, ta, pb, tb, &kappa, &gap, &tpar) != 0)
    return -1;
  const double g = 1.0 / run_settings.units;
  // Two edges that follow each other smoothly have cosine 1; a full fold has -1, so k0 is the
  // distance from a full fold. Below 0.0025 the tangents are within about 4 degrees of opposite;
  // below 0.1, about 26 degrees, the gap must be small as well.
  const double k0 = std::fabs(kappa + 1), gap0 = gap;
  if (!(k0 < 0.0025 || (k0 < 0.1 && gap0 < 0.005 * g))) return 0;
  double u0 = 0, u1 = 0, t0 = 0, t1 = 0;
  if (get_curve_extents(block, u_curve, &u0, &u1) != 0 || get_curve_extents(block, t_curve, &t0, &t1) != 0)
    return -1;
  // One step is 0.2 percent of the way from the vertex to the far end of the walked curve, signed
  // to lead away from the vertex. If the vertex ends use d, then c starts there: with sense 1, s0
  // = 0 and u1 = 10, D is 0.02.
  const double D = sense_c * (pair.at_end ? 1 : -1) > 0 ? 0.002 * (u1 - s0) : 0.002 * (u0 - s0);
  // First phase: walk until the curves begin to part.
  double prev_k = k0, prev_gap = gap0;
  int step = -1;
  for (int k = 0; k <= 100 && step < 0; ++k) {
    // The offset of 0.1 puts the first sample just beyond the vertex instead of on it, where the
    // values are already known. The last one lies about 20 percent along.
    if (eval_edge_pair_at_param(block, u_curve, t_curve, s0 + (k + 0.1) * D, sense_c, sense_d, pa, ta, pb, tb,
                                &kappa, &gap, &tpar) != 0)
      return -1;
    // Past the end of the other curve there is nothing left to meet. Extents may come in either
    // order, hence min and max.
    if (tpar < std::min(t0, t1) || tpar > std::max(t0, t1)) return 0;
    const double kk = std::fabs(kappa + 1);
    // Both angle and gap grow at once, so the curves part right at the vertex and it already sits
    // where it belongs.
    if (k == 0 && kk > prev_k && gap > gap0) return 0;
    if (kk <= prev_k && prev_k > 0.1 && gap > gap0 && gap > 0.01 * g) return 0;
    // The tangents have begun to turn away from opposite; this sample ends the first phase.
    if (kk > prev_k) step = k;
    prev_k = kk;
    prev_gap = gap;
  }
  if (step < 0) return 0;
  // Second phase: on while the gap keeps closing.
  int best = -1;
  double best_t = 0, best_gap = prev_gap, mid[3] = {0, 0, 0};
  bool stopped = false;
  // Goes on from the next whole step, up to 199 steps or about 40 percent of the way. The gap at
  // the last sample of the first phase is the one to beat.
  for (int k = step + 1; k <= 199; ++k) {
    if (eval_edge_pair_at_param(block, u_curve, t_curve, s0 + k * D, sense_c, sense_d, pa, ta, pb, tb, &kappa, &gap,
                                &tpar) != 0)
      return -1;
    if (gap < best_gap) {
      best = k;
      best_t = tpar;
      best_gap = gap;
      for (int m = 0; m < 3; ++m) mid[m] = 0.5 * (pa[m] + pb[m]);
    } else {
      stopped = true;
      break;
    }
  }
  // A minimum counts when the gap has shrunk at least once and then stopped shrinking. A gap still
  // closing at the last step gives no meeting point.
  if (!stopped || best < 0) return 0;
  vec_copy(mid, vertex->org);
  // Each curve is cut at its own parameter for the same place: the projected one on the first
  // curve, the walked one on the second.
  const int r1 = trim_curve_end(block, t_curve, curve_end_at(ed, vertex_id), best_t);
  const int r2 = trim_curve_end(block, u_curve, curve_end_at(ec, vertex_id), s0 + best * D);
  return r1 + r2;
}

// The end data that create_edge_curve fills in is dropped; its return code is passed on unchanged.
int fit_edge_pcurve_on_surface(GCO_block_struct* block, int surface, int curve, int direction, PCURVE** out) {
  double ends[6];
  return create_edge_curve(block, surface, curve, direction, ends, out);
}

int make_degenerate_edge_data(GCO_block_struct* block, FACE* face, int face_slot, int domain, int position,
                              int entry) {
  if (!block || !face || domain < 0 || domain >= face->ndom) return -1;
  return create_degenerate_edge_pcurve(block, face_slot, domain, position, entry);
}

namespace {

constexpr int MARK_FAILED = 1;
constexpr int MARK_AGAIN = 2;

// Marks are keyed by block address and face slot. The block is not owned, and a later block at the
// same address would inherit old marks unless they are cleared first.
struct Face_mark {
  const GCO_block_struct* block;
  int face;
  int state;
};
std::vector<Face_mark>& face_marks() {
  static std::vector<Face_mark> marks;
  return marks;
}

// The pointer leads into the vector, so it must not be kept across a push_back or an erase.
Face_mark* find_mark(const GCO_block_struct* block, int face) {
  for (Face_mark& m : face_marks())
    if (m.block == block && m.face == face) return &m;
  return nullptr;
}

void mark_failed(const GCO_block_struct* block, int face) {
  if (Face_mark* m = find_mark(block, face)) {
    m->state = MARK_FAILED;
  } else {
    face_marks().push_back({block, face, MARK_FAILED});
  }
}

}  // namespace

int face_edge_data_failed(const GCO_block_struct* block, int face) {
  const Face_mark* m = find_mark(block, face);
  return m ? m->state : 0;
}

void clear_face_edge_data_marks(const GCO_block_struct* block) {
  auto& marks = face_marks();
  marks.erase(std::remove_if(marks.begin(), marks.end(), [&](const Face_mark& m) { return m.block == block; }),
              marks.end());
}

int generate_face_edge_data(GCO_block_struct* block, int face_id) {
  if (!block || face_id <= 0 || face_id >= block->num_ents) return -1;
  HEntity_definition& slot = block->gco_data[face_id];
  if (!slot.header || slot.header->entity_type != GCO_FACE || !slot.entity) return -1;
  auto* face = static_cast<FACE*>(slot.entity);
  // A failed face counts as being worked on again until this call ends, which sets the mark either
  // to 0 or back to failed.
  if (Face_mark* m = find_mark(block, face_id); m && m->state == MARK_FAILED) m->state = MARK_AGAIN;
  bool failed = false;
  int base = 0;
  for (int dom = 0; dom < face->ndom; ++dom) {
    for (int i = 0; i < face->nedges[dom]; ++i) {
      const int use = base + i;
      const int id = face->edgeptr[use];
      // Uses that already have their curve are skipped, so a repeated call fills just the gaps.
      if (id <= 0 || face->edgecurve[use]) continue;
      const EDGE* e = edge_of(block, id);
      PCURVE* curve = nullptr;
      if (e && fit_edge_pcurve_on_surface(block, face->surfid, e->curvid, face->direction[use], &curve) == 0 &&
          curve) {
        face->edgecurve[use] = curve;
        log_info("Simple edge generated for face %d edge data\n", face_id);
      } else {
        // One failure does not stop the walk: the other uses still get their curves, and the face
        // is marked at the end.
        failed = true;
      }
    }
    base += face->nedges[dom];
  }
  // Uses without an edge: their positions may move as uses are taken out,
  // so each domain is walked again after every one.
  base = 0;
  for (int dom = 0; dom < face->ndom; ++dom) {
    for (int i = 0; i < face->nedges[dom]; ++i) {
      const int use = base + i;
      if (face->edgeptr[use] != 0) continue;
      // The call may shrink the domain, so the count is kept for comparison. If use 2 of 4 is
      // taken out, i steps back to 1 and the loop returns to 2, where the former use 3 now stands.
      const int before = face->nedges[dom];
      if (make_degenerate_edge_data(block, face, face_id, dom, i, use) != 0) {
        if (std::FILE* f = progress_stream()) {
          std::fprintf(f, "Error in generation of face %d degenerate edge data\n", face_id);
          std::fflush(f);
        }
        failed = true;
      } else if (face->nedges[dom] < before) {
        --i;  // the use was taken out: the next one moved into its place
      }
    }
    // Uses the count as it is now, so the next domain's start takes the removed uses into account.
    base += face->nedges[dom];
  }
  if (failed) {
    mark_failed(block, face_id);
    return -1;
  }
  // Reached when no use has failed in this call; a face with a failed use keeps its partial data
  // and is not finished.
  finish_face_curvelist(face, block);
  if (Face_mark* m = find_mark(block, face_id)) m->state = 0;
  return 0;
}
