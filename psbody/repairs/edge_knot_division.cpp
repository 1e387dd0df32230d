// Edge curve division at multiple knots.
#include "psbody/repairs/edge_knot_division.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "gco/model/entity_header.h"
#include "gco/model/gco_dispatch.h"
#include "gco/records/curves.h"
#include "gco/records/topology.h"
#include "geometry/brep/topology/brep_slots.h"
#include "geometry/brep/topology/double_edges.h"
#include "geometry/brep/splits/edge_splits.h"
#include "geometry/brep/curves/face_edge_points.h"
#include "geometry/eval/curve_eval.h"
#include "geometry/eval/curve_projection.h"
#include "geometry/eval/knot_vectors.h"
#include "geometry/eval/pcurve_eval.h"
#include "geometry/eval/pcurve_trim.h"
#include "runtime/core/run_state.h"

namespace {

// Knot values in rising order, with the multiplicity of each at the same index. The multiplicities
// add up to knot_count, so the sum of those before an index is the position of that value's first
// knot. It is also the index of the pole the curve passes through there when the knot is full.
struct Knots {
  std::vector<double> values;
  std::vector<int> mults;
};

// The knot vector leaves out the extra knot at either end, so a clamped end has multiplicity equal
// to the degree: a cubic with 4 poles has 6 knots, such as 0 0 0 1 1 1.
int knot_count(const PCURVE* c) { return c->npoints + c->degree - 1; }

// An empty result stands for a missing curve or knot vector, so callers test the number of values
// before using front() or back().
Knots distinct_knots(const PCURVE* c) {
  Knots k;
  if (c == nullptr || c->knots == nullptr || knot_count(c) < 1) return k;
  int n = 0;
  double* values = nullptr;
  int* mults = nullptr;
  knot_multiplicities(c->knots, knot_count(c), &n, &values, &mults);
  for (int i = 0; i < n; ++i) {
    k.values.push_back(values[i]);
    k.mults.push_back(mults[i]);
  }
  // knot_multiplicities hands over both arrays; they are copied into the vectors and released
  // here.
  gco_free(values);
  gco_free(mults);
  return k;
}

// At an interior knot of multiplicity equal to the degree the curve is only sure to be continuous,
// so it may have a corner there. The bound is written i + 1 < size() because size() - 1 would wrap
// round for an empty list.
bool has_full_interior_knot(const Knots& k, int degree) {
  for (size_t i = 1; i + 1 < k.values.size(); ++i)
    if (k.mults[i] >= degree) return true;
  return false;
}

// Must follow each change of poles or knots, since the cache was made from the old ones.
void drop_cache(PCURVE* c) {
  if (c->cache != nullptr) free_pcurve_cache(&c->cache);
}

// An untrimmed curve's extents are its knot range.
void reset_extents(PCURVE* c) {
  if (c->trim_flag == 0 && c->knots != nullptr) {
    c->extents[0] = c->knots[0];
    c->extents[1] = c->knots[knot_count(c) - 1];
  }
}

// Takes `count` poles from `pole` on and `count` knots from `knot` on out
// of the curve.
void erase_poles_and_knots(PCURVE* c, int pole, int knot, int count) {
  // Both counts are read before npoints changes, because knot_count depends on it. The arrays are
  // closed up in place and keep their allocation; taking as many knots as poles keeps the two
  // counts in step.
  const int n = c->npoints, nk = knot_count(c);
  for (int i = pole; i + count < n; ++i)
    for (int k = 0; k < 4; ++k) c->poles[i][k] = c->poles[i + count][k];
  for (int i = knot; i + count < nk; ++i) c->knots[i] = c->knots[i + count];
  c->npoints = static_cast<short>(n - count);
  drop_cache(c);
}

// The knot vector rebuilt from distinct values and multiplicities.
void store_knots(PCURVE* c, const Knots& k) {
  int at = 0;
  for (size_t i = 0; i < k.values.size(); ++i)
    for (int m = 0; m < k.mults[i]; ++m) c->knots[at++] = k.values[i];
  drop_cache(c);
}

double distance(const double* a, const double* b) {
  return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

// Gives the address of the slot rather than the curve, because trimming may put another curve in
// it. The address goes stale when the block's slot array grows, so fetch it again after slots are
// reserved. Null when the edge's curve is not a pcurve.
PCURVE** edge_pcurve_slot(GCO_block_struct* block, int edge) {
  EDGE* e = brep_record<EDGE>(block, edge, GCO_EDGE);
  if (e == nullptr || typed_record(block->gco_data, block->num_ents, e->curvid, GCO_PCURVE) == nullptr)
    return nullptr;
  return reinterpret_cast<PCURVE**>(&block->gco_data[e->curvid].entity);
}

// Drops pieces between two knots of full multiplicity that are shorter
// than 5e-6 of the knot range.
bool remove_short_pieces(PCURVE* c) {
  bool removed = false;
  const int p = c->degree;
  Knots k = distinct_knots(c);
  if (k.values.size() < 2) return false;
  const double range = k.values.back() - k.values.front();
  size_t i = 0;
  while (i + 1 < k.values.size() && k.values.size() > 2) {
    const bool both_full = k.mults[i] >= p && k.mults[i + 1] >= p;
    // The last test keeps at least degree + 1 poles, the fewest a curve can have. After a removal
    // i stays where it is, so the joined knot is compared with its new neighbour.
    if (!both_full || k.values[i + 1] - k.values[i] >= 5e-6 * range || c->npoints - p < p + 1) {
      ++i;
      continue;
    }
    int first_pole = 0;
    for (size_t j = 0; j < i; ++j) first_pole += k.mults[j];
    if (i == 0) {
      // The curve now begins at the pole of the second knot, and its parameter range begins at
      // that knot's value.
      erase_poles_and_knots(c, 0, 0, p);
    } else if (i + 2 == k.values.size()) {
      erase_poles_and_knots(c, c->npoints - p, knot_count(c) - p, p);
    } else {
      // An inner piece shrinks to a single knot at its middle. For a cubic with knots 0, 1,
      // 1.000001 and 2, each threefold, the piece has poles 3 to 6: poles 4 to 6 and knots 6 to 8
      // go, and knots 3 to 5 become 1.0000005.
      const double mean = 0.5 * (k.values[i] + k.values[i + 1]);
      erase_poles_and_knots(c, first_pole + 1, first_pole + k.mults[i], p);
      for (int m = 0; m < k.mults[i]; ++m) c->knots[first_pole + m] = mean;
    }
    removed = true;
    k = distinct_knots(c);
  }
  if (removed) reset_extents(c);
  return removed;
}

// The parameter of a closed curve's extra division: the interior knot
// farthest from both ends (the first on equal values), or the middle of
// the first two knots when there is no interior knot.
double closed_division_param(const Knots& k) {
  if (k.values.size() < 3) return 0.5 * (k.values[0] + k.values[1]);
  const double first = k.values.front(), last = k.values.back();
  double best = k.values[1], measure = -1;
  for (size_t i = 1; i + 1 < k.values.size(); ++i) {
    const double m = (k.values[i] - first) * (last - k.values[i]);
    if (m > measure) {
      measure = m;
      best = k.values[i];
    }
  }
  return best;
}

// The index of the n-th use (counted from the last) of the edge in the
// face and its domain; -1 when there is none.
int use_from_end(const FACE* f, int edge, int n, int* domain) {
  int found = -1, seen = 0;
  const int total = sum_counts(f->nedges, f->ndom);
  for (int k = total - 1; k >= 0 && found < 0; --k) {
    // seen rises only on a match, since the comparison of the edge comes first; n 0 is therefore
    // the last use and n 1 the one before it.
    if (f->edgeptr[k] == edge && seen++ == n) found = k;
  }
  if (found < 0) return -1;
  int first = 0;
  for (int d = 0; d < f->ndom; ++d) {
    if (found < first + f->nedges[d]) {
      *domain = d;
      break;
    }
    first += f->nedges[d];
  }
  return found;
}

}  // namespace

int check_pcurve_end_spans(PCURVE** curve, double tol) {
  if (curve == nullptr || *curve == nullptr) return -1;
  // The trim is carried out first, so that the knots read below belong to the curve's real ends.
  if ((*curve)->trim_flag != 0 && trim_pcurve_entity(curve) != 0) return -1;
  PCURVE* c = *curve;
  const int p = c->degree, n = c->npoints;
  // A curve of one span has no end span to spare.
  if (p + 1 >= n || c->knots == nullptr) return 0;
  double ends[6];
  if (get_pcurve_end_points(c, ends) != 0) return -1;
  // With clamped ends knots[p] closes the first span and knots[n - 2] opens the last one. The
  // middles are tested as well, because a span that loops back to its starting point has
  // coinciding ends without being collapsed.
  const double params[4] = {c->knots[p], c->knots[n - 2], 0.5 * (c->knots[p - 1] + c->knots[p]),
                            0.5 * (c->knots[n - 2] + c->knots[n - 1])};
  double at[12];
  if (eval_pcurve(c, 4, params, 0, at) != 0) return -1;
  const bool first = distance(at, ends) < tol && distance(at + 6, ends) < tol;
  const bool last = distance(at + 3, ends + 3) < tol && distance(at + 9, ends + 3) < tol;
  if (!first && !last) return 0;
  // Both collapsed ends come off in one trim, each from the curve's own
  // knots, so that cutting one never moves the other.
  double start = 0, end = 0;
  get_pcurve_extents(c, &start, &end);
  c->trim_flag = 1;
  if (first) c->extents[0] = params[0];
  else c->extents[0] = start;
  if (last) c->extents[1] = params[1];
  else c->extents[1] = end;
  trim_pcurve_entity(curve);
  return 0;
}

// Removes the pole at a full knot where the curve runs on without a corner, which lowers the
// knot's multiplicity to degree - 1 and so spares a division there. Later knots are rescaled, so
// the parameter range can change and the caller has to bring the extents up to date.
void remove_smooth_full_knots(PCURVE* c, double tol) {
  // At degree 1 a simple knot is already full, and lowering it would leave no knot at all.
  if (c == nullptr || c->degree < 2 || c->knots == nullptr) return;
  const int p = c->degree;
  Knots k = distinct_knots(c);
  for (size_t j = 1; j + 1 < k.values.size(); ++j) {
    if (k.mults[j] != p) continue;
    int index = 0;
    for (size_t i = 0; i < j; ++i) index += k.mults[i];
    if (index < 1 || index + 1 >= c->npoints) continue;
    const double* A = c->poles[index - 1];
    const double* P = c->poles[index];
    const double* B = c->poles[index + 1];
    const double a = distance(P, A), b = distance(B, P);
    if (a == 0) continue;
    const double t = a / (a + b);
    const double on_line[3] = {A[0] + t * (B[0] - A[0]), A[1] + t * (B[1] - A[1]), A[2] + t * (B[2] - A[2])};
    if (distance(P, on_line) >= tol) continue;
    // On a rational curve the weight has to lie on the same straight line as the point, or
    // dropping the pole would change the shape.
    if (c->rational && std::fabs(A[3] + (B[3] - A[3]) * t - P[3]) >= 1e-8) continue;
    const double kj = k.values[j];
    // Makes the speed equal on both sides, a / (span before) against b / (span after). With a = 1,
    // b = 2 and knots 0, 1, 2 the factor is 2 and the knots become 0, 1, 3.
    const double s = (b / a) * (kj - k.values[j - 1]) / (k.values[j + 1] - kj);
    for (int i = index; i + 1 < c->npoints; ++i)
      for (int m = 0; m < 4; ++m) c->poles[i][m] = c->poles[i + 1][m];
    c->npoints = static_cast<short>(c->npoints - 1);
    --k.mults[j];
    // Every later knot is scaled about kj, so the following pieces keep their shape and their
    // proportions to each other.
    for (size_t i = j + 1; i < k.values.size(); ++i) k.values[i] = kj + (k.values[i] - kj) * s;
    store_knots(c, k);
  }
}

// The edge keeps the curve up to t and a new edge gets the rest. Slot c takes the second curve; c
// + 1 and c + 2 are filled by split_edge_entity. t must lie strictly inside the curve's extents.
int split_edge_at_param(GCO_block_struct* block, int edge, double t) {
  PCURVE** own = edge_pcurve_slot(block, edge);
  if (own == nullptr) return -1;
  EDGE* e = brep_record<EDGE>(block, edge, GCO_EDGE);
  const int curve = e->curvid;
  const int c = block->num_ents;
  if (!reserve_new_entity_slots(block, c, 3)) return -1;
  // Reserving slots may move the slot array, so the address taken before it cannot be used any
  // more.
  own = edge_pcurve_slot(block, edge);
  e = brep_record<EDGE>(block, edge, GCO_EDGE);
  HEntity_definition& copy_slot = block->gco_data[c];
  copy_slot.he_id = block->gco_data[curve].he_id;
  copy_slot.header = block->gco_data[curve].header ? copy_entity_header(&block->gco_data[curve].header) : nullptr;
  // Copied before the extents are cut, so that both halves start from the whole curve.
  PCURVE* second = copy_pcurve(own);
  if (second == nullptr) {
    free_new_entity_slots(block, c);
    block->num_ents = c;
    return -1;
  }
  copy_slot.entity = second;
  double start = 0, end = 0;
  get_pcurve_extents(*own, &start, &end);
  (*own)->trim_flag = 1;
  (*own)->extents[0] = start;
  (*own)->extents[1] = t;
  second->trim_flag = 1;
  second->extents[0] = t;
  second->extents[1] = end;
  PCURVE** second_slot = reinterpret_cast<PCURVE**>(&copy_slot.entity);
  if (trim_pcurve_entity(own) != 0 || trim_pcurve_entity(second_slot) != 0) return -1;
  second = *second_slot;
  // The dividing point is the first pole of the trimmed second half; poles are stored relative to
  // the origin, which has to be added.
  const double q[3] = {second->poles[0][0] + second->origin[0], second->poles[0][1] + second->origin[1],
                       second->poles[0][2] + second->origin[2]};
  split_edge_entity(block, edge, c, q, c + 1, c + 2);
  if (block->gco_data[c + 1].entity == nullptr || block->gco_data[c + 2].entity == nullptr) return -1;
  e = brep_record<EDGE>(block, edge, GCO_EDGE);
  // Noted before the loop, which changes the faces' edge lists; -1 marks a side without a face.
  const int faces[2] = {e->nface > 0 ? e->faceid[0] : -1, e->nface > 1 ? e->faceid[1] : -1};
  for (int k = 0; k < 2; ++k) {
    if (faces[k] < 0) continue;
    FACE* f = brep_record<FACE>(block, faces[k], GCO_FACE);
    if (f == nullptr) return -1;
    // A face that holds the edge twice (a seam) divides its uses from the
    // last one back.
    const int n = (k == 1 && faces[0] == faces[1]) ? 1 : 0;
    int domain = 0;
    const int use = use_from_end(f, edge, n, &domain);
    if (use < 0) return -1;
    double s = 0;
    if (PCURVE* uv = f->edgecurve[use]) {
      if (eval_face_edge_points(block, f->surfid, uv, q, &s) != 0) return -1;
      double a = 0, b = 0;
      get_pcurve_extents(uv, &a, &b);
      const double w = b - a;
      // Keeps the division off the ends of the (u, v) curve, where one half would have no length.
      // On a range 0 to 2, a foot at 0.000001 is moved to 0.0002.
      if (std::fabs(s - a) <= 1e-6 * std::fabs(w)) s = a + 1e-4 * w;
      else if (std::fabs(b - s) <= 1e-6 * std::fabs(w)) s = b - 1e-4 * w;
    }
    if (split_face_edge_curve(block, faces[k], domain, use, s, c + 1) != 0) return -1;
  }
  return 0;
}

// Sets *changed to 1 but never clears it, so the caller has to start it at 0. An edge without a
// pcurve gives -1.
int divide_edge_at_multiple_knots(GCO_block_struct* block, int edge, int* changed) {
  PCURVE** slot = edge_pcurve_slot(block, edge);
  if (slot == nullptr || changed == nullptr) return -1;
  const int p = (*slot)->degree;
  Knots k = distinct_knots(*slot);
  if (k.values.size() < 2) return 0;
  // Without a full interior knot only a closed curve needs work: it is divided once, so that
  // neither edge is closed.
  if (!has_full_interior_knot(k, p)) {
    int closed = 0;
    double range[2] = {0, 0};
    check_pcurve_closed(*slot, &closed, range);
    if (closed != 1) return 0;
    *changed = 1;
    return split_edge_at_param(block, edge, closed_division_param(k));
  }

  EDGE* e = brep_record<EDGE>(block, edge, GCO_EDGE);
  // Cuts the curve back to the edge's vertices before its knots are judged, so that corners beyond
  // them cause no division. An edge with one vertex is left out, since both projections would give
  // the same parameter.
  if (e->vertid[0] != e->vertid[1]) {
    const VERTEX* v0 = brep_record<VERTEX>(block, e->vertid[0], GCO_VERTEX);
    const VERTEX* v1 = brep_record<VERTEX>(block, e->vertid[1], GCO_VERTEX);
    if (v0 == nullptr || v1 == nullptr) return -1;
    double foot[3], t0 = 0, t1 = 0, d = 0;
    if (project_point_to_pcurve(*slot, v0->org, foot, &t0, &d) != 0 ||
        project_point_to_pcurve(*slot, v1->org, foot, &t1, &d) != 0)
      return -1;
    double s0 = 0, s1 = 0;
    get_pcurve_extents(*slot, &s0, &s1);
    const double slack = 1e-9 * std::fabs(s1 - s0);
    if (t0 > s0 + slack || t1 < s1 - slack) {
      (*slot)->trim_flag = 1;
      (*slot)->extents[0] = t0;
      (*slot)->extents[1] = t1;
    }
  }
  if ((*slot)->trim_flag != 0) {
    *changed = 1;
    if (trim_pcurve(slot) != 0) return -1;
  }
  if (remove_short_pieces(*slot)) *changed = 1;
  const int level = run_settings.parasolid.pstolmodel;
  const bool tolerant = level >= 1 && level <= 99;
  const int before = (*slot)->npoints;
  remove_smooth_full_knots(*slot, tolerant ? 1e-4 : 1e-8);
  if ((*slot)->npoints != before) {
    *changed = 1;
    // The rescaled knots may end at another value than the extents of the untrimmed curve.
    reset_extents(*slot);
  }
  // The edge keeps the part before each knot: the pieces come off from the
  // end, the knots read again from the edge's curve each time.
  for (;;) {
    slot = edge_pcurve_slot(block, edge);
    if (slot == nullptr) return -1;
    k = distinct_knots(*slot);
    double at = 0;
    bool found = false;
    // Takes the last full interior knot. With full knots at 1, 2 and 3 on a range 0 to 4 the cuts
    // come at 3, 2 and 1, and the edge is left with 0 to 1. Each cut turns its knot into an end
    // knot, so the loop comes to a stop.
    for (int i = static_cast<int>(k.values.size()) - 2; i >= 1; --i) {
      if (k.mults[i] >= p) {
        at = k.values[i];
        found = true;
        break;
      }
    }
    if (!found) break;
    *changed = 1;
    if (split_edge_at_param(block, edge, at) != 0) return -1;
  }
  slot = edge_pcurve_slot(block, edge);
  if (slot == nullptr) return -1;
  int closed = 0;
  double range[2] = {0, 0};
  // The piece left in the edge can still be closed by itself, as when a loop comes before the
  // first corner.
  check_pcurve_closed(*slot, &closed, range);
  if (closed == 1) {
    k = distinct_knots(*slot);
    if (k.values.size() < 2) return -1;
    double t = closed_division_param(k);
    const double quarter = 0.25 * (range[1] - range[0]);
    // A knot in the outer quarters would give very uneven halves, so the middle is used instead:
    // on a range 0 to 8 with its one interior knot at 1, the cut goes to 4.
    if (t < range[0] + quarter || t > range[1] - quarter) t = 0.5 * (range[0] + range[1]);
    *changed = 1;
    if (split_edge_at_param(block, edge, t) != 0) return -1;
  }
  return 0;
}
