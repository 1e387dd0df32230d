/*
 * Moves a vertex to where the curves of its edges come closest together and trims those curves
 * there. The vertex is first projected onto the curves, which fills a list of Foot records; later
 * vectors of parameters and feet run parallel to that list by index. If the feet lie close enough
 * they are the trim points. Otherwise pair_points estimates meeting points, project_candidate
 * measures three positions against the same list, and the chosen one is written to the vertex. All
 * measuring comes before the first trim, because a trim changes the curve ranges that
 * beyond_middle and trim_at read.
 */
#include "geometry/brep/curves/vertex_on_curves.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "gco/records/brep_topology.h"
#include "geometry/brep/topology/brep_slots.h"
#include "geometry/brep/curves/curve_services.h"
#include "geometry/eval/curve_eval.h"
#include "geometry/eval/curve_intersection.h"
#include "geometry/eval/curve_projection.h"

namespace {

int slot_type(GCO_block_struct* block, int id) {
  return gco_slot_type(block, id, Slot_type_rules{.raw = true});
}

// One edge of the vertex: its curve's foot of the vertex.
struct Foot {
  const EDGE* edge;
  int curve;
  // Also true for an edge closed on the vertex, since only the first end is compared.
  bool start;  // the vertex is the edge's start
  double u = 0, d = 0;
  double point[3] = {0, 0, 0};
};

// True when the parameter lies on the far side of the middle of the
// curve's range from the vertex's end.
bool beyond_middle(GCO_block_struct* block, const Foot& f, double t) {
  double a = 0, b = 0;
  // A curve without extents counts as not beyond, so the point found on it is kept.
  if (get_curve_extents(block, f.curve, &a, &b) != 0) return false;
  const double mid = (a + b) / 2;
  return f.start ? t > mid : t < mid;
}

// Trims the edge's curve at u at the vertex's end.
int trim_at(GCO_block_struct* block, const EDGE* e, int vertex, double u) {
  double a = 0, b = 0;
  if (get_curve_extents(block, e->curvid, &a, &b) != 0) return -1;
  const double mid = (a + b) / 2;
  // A closed edge has its range shifted, not shortened: with a range of 0 to 10, a foot at 7 gives
  // -3 to 7 and a foot at 2 gives 2 to 12.
  if (e->vertid[0] == vertex && e->vertid[1] == vertex)
    return u > mid ? set_gco_curve_range(block, e->curvid, u - (b - a), u)
                   : set_gco_curve_range(block, e->curvid, u, u + (b - a));
  // On an open edge a foot in the wrong half leaves the range alone: with 0 to 10 and the vertex
  // at the start, a foot at 1 gives 1 to 10, while a foot at 6 changes nothing and returns 0.
  if (e->vertid[0] == vertex) return u < mid && u != a ? set_gco_curve_range(block, e->curvid, u, b) : 0;
  return u > mid && u != b ? set_gco_curve_range(block, e->curvid, a, u) : 0;
}

void raise_vertex_tolerance(HEntity_definition& slot, double value) {
  ATTRIBUTES* a = slot.attributes;
  if (a == nullptr) return;
  for (int k = 0; k < a->count; ++k) {
    ATTRIBUTE_ITEM& item = a->items[k];
    // Only a real value smaller than the new one is replaced, so the tolerance is never lowered
    // here.
    if (item.code == 5002 && item.value_type == 'd' && item.nvalues > 0 && item.values[0].d < value)
      item.values[0].d = value;
  }
}

// A candidate position projected onto every curve.
struct Candidate {
  double point[3];
  std::vector<double> u;
  std::vector<char> projected;
  std::vector<double> feet;  // three per curve
  double largest = 0;
  bool worse = false;
};

// A curve whose projection fails stays unmarked in `projected`: it adds nothing to `largest`, its
// zero foot is kept out of the box centre, and it is not trimmed if this candidate wins.
Candidate project_candidate(GCO_block_struct* block, const std::vector<Foot>& feet, const double p[3]) {
  Candidate c;
  std::copy(p, p + 3, c.point);
  c.u.assign(feet.size(), 0);
  c.projected.assign(feet.size(), 0);
  c.feet.assign(3 * feet.size(), 0);
  for (size_t k = 0; k < feet.size(); ++k) {
    double d = 0;
    if (project_point_gco_curve(block, feet[k].curve, p, &c.feet[3 * k], &c.u[k], &d) != 0) continue;
    c.projected[k] = 1;
    c.largest = std::max(c.largest, d);
  }
  return c;
}

// The centre of the box of the points (three doubles each) that are set.
void box_centre(const std::vector<double>& points, const std::vector<char>& set, double out[3]) {
  double lo[3] = {0, 0, 0}, hi[3] = {0, 0, 0};
  bool any = false;
  for (size_t k = 0; k < set.size(); ++k) {
    if (!set[k]) continue;
    for (int i = 0; i < 3; ++i) {
      const double x = points[3 * k + static_cast<size_t>(i)];
      // The first set point starts the box, so the zeros above do not pull it towards the origin;
      // they remain only when no point is set.
      lo[i] = any ? std::min(lo[i], x) : x;
      hi[i] = any ? std::max(hi[i], x) : x;
    }
    any = true;
  }
  for (int i = 0; i < 3; ++i) out[i] = (lo[i] + hi[i]) / 2;
}

// Estimates from pairs of edges of one face where their curves meet; the
// points found.
std::vector<double> pair_points(GCO_block_struct* block, const std::vector<Foot>& feet, double tol) {
  std::vector<double> out;
  const size_t n = feet.size();
  for (size_t k = 0; k < n; ++k) {
    const EDGE* ek = feet[k].edge;
    // Two edges that share both their faces are met once per face, so their estimate enters the
    // list twice and weighs double in the mean.
    for (int fk = 0; fk < ek->nface && fk < 2; ++fk) {
      for (size_t m = k + 1; m < n; ++m) {
        const EDGE* em = feet[m].edge;
        if (!((em->nface > 0 && em->faceid[0] == ek->faceid[fk]) || (em->nface > 1 && em->faceid[1] == ek->faceid[fk])))
          continue;
        // Point in entries 0 to 2, derivative in 3 to 5, both at the vertex's foot.
        double qk[6], qm[6];
        if (eval_curve_points(block, feet[k].curve, 1, &feet[k].u, 0, qk) != 0 ||
            eval_curve_points(block, feet[m].curve, 1, &feet[m].u, 0, qm) != 0)
          continue;
        double mid[3];
        for (int i = 0; i < 3; ++i) mid[i] = (qk[i] + qm[i]) / 2;
        const double lk = qk[3] * qk[3] + qk[4] * qk[4] + qk[5] * qk[5];
        const double lm = qm[3] * qm[3] + qm[4] * qm[4] + qm[5] * qm[5];
        // The absolute value makes opposite directions count as parallel, and a vanishing
        // derivative is treated as parallel too, which avoids dividing by zero. From 0.999 on
        // (within about 2.6 degrees) the place where the curves cross is poorly determined, so the
        // middle of the two feet is taken instead.
        const double cosine =
            lk * lm > 1e-13 ? std::fabs(qk[3] * qm[3] + qk[4] * qm[4] + qk[5] * qm[5]) / std::sqrt(lk * lm) : 1;
        if (cosine >= 0.999) {
          out.insert(out.end(), mid, mid + 3);
          continue;
        }
        // The intersection starts from the middle of the two feet and overwrites `meet`; `mid`
        // stays as the fallback.
        double meet[3] = {mid[0], mid[1], mid[2]}, t = 0;
        if (intersect_curve_by_type(block->gco_data[feet[k].curve].entity, slot_type(block, feet[k].curve),
                                    block->gco_data[feet[m].curve].entity, slot_type(block, feet[m].curve), meet, tol,
                                    &t) != 0) {
          out.insert(out.end(), mid, mid + 3);
          continue;
        }
        // A meeting point at the far end of edge k: no point, and no
        // further partner of k on this face.
        if (beyond_middle(block, feet[k], t)) break;
        double foot[3], tm = 0, d = 0;
        if (project_point_gco_curve(block, feet[m].curve, meet, foot, &tm, &d) != 0) {
          out.insert(out.end(), meet, meet + 3);
        } else if (beyond_middle(block, feet[m], tm)) {
          out.insert(out.end(), mid, mid + 3);
        } else {
          for (int i = 0; i < 3; ++i) out.push_back((meet[i] + foot[i]) / 2);
        }
      }
    }
  }
  return out;
}

}  // namespace

int check_vertex_on_curves(GCO_block_struct* block, int vertex, double tol) {
  VERTEX* v = brep_record<VERTEX>(block, vertex, GCO_VERTEX);
  if (v == nullptr) return -1;
  std::vector<Foot> feet;
  double largest = 0;
  for (int i = 0; i < v->ncurves; ++i) {
    const EDGE* e = brep_record<EDGE>(block, v->edgelist[i], GCO_EDGE);
    if (e == nullptr) return -1;
    // An edge closed on the vertex is trimmed once.
    if (std::any_of(feet.begin(), feet.end(), [&](const Foot& f) { return f.edge == e; })) continue;
    Foot f{e, e->curvid, e->vertid[0] == vertex};
    // A failure here returns before anything has been changed.
    if (project_point_gco_curve(block, f.curve, v->org, f.point, &f.u, &f.d) != 0) return -1;
    feet.push_back(f);
    largest = std::max(largest, f.d);
  }
  int sum = 0;
  // With a tol of 1e-4 the feet may lie up to 9e-5 away. A vertex without edges also ends here,
  // with the sum 0.
  if (!(largest > 0.9 * tol)) {
    for (const Foot& f : feet) sum += trim_at(block, f.edge, vertex, f.u);
    return sum;
  }
  const std::vector<double> pairs = pair_points(block, feet, tol);
  if (pairs.empty()) return 0;
  double a[3] = {0, 0, 0};
  const double np = static_cast<double>(pairs.size() / 3);
  // The index modulo 3 picks the axis; dividing each term by the number of points builds the mean
  // as it goes.
  for (size_t p = 0; p < pairs.size(); ++p) a[p % 3] += pairs[p] / np;
  Candidate ca = project_candidate(block, feet, a);
  ca.worse = ca.largest > largest;
  double b[3];
  box_centre(ca.feet, ca.projected, b);
  Candidate cb = project_candidate(block, feet, b);
  cb.worse = cb.largest > ca.largest || cb.largest > largest;
  std::vector<double> closest;
  for (const Foot& f : feet) closest.insert(closest.end(), f.point, f.point + 3);
  double c0[3];
  box_centre(closest, std::vector<char>(feet.size(), 1), c0);
  Candidate cc = project_candidate(block, feet, c0);
  cc.worse = cc.largest > ca.largest || cc.largest > cb.largest || cc.largest > largest;
  // Tried in the order cc, cb, ca, and each is compared with those measured before it. If the
  // largest distance was 0.5 and ca, cb and cc leave 0.3, 0.2 and 0.25, cc is worse than cb, so cb
  // is chosen.
  const Candidate* choice = !cc.worse ? &cc : !cb.worse ? &cb : !ca.worse ? &ca : nullptr;
  if (choice == nullptr) {
    for (const Foot& f : feet) sum += trim_at(block, f.edge, vertex, f.u);
    // The vertex keeps its position, so its tolerance has to cover the distance to the furthest
    // foot.
    raise_vertex_tolerance(block->gco_data[vertex], largest);
    return sum;
  }
  std::copy(choice->point, choice->point + 3, v->org);
  for (size_t k = 0; k < feet.size(); ++k)
    if (choice->projected[k]) sum += trim_at(block, feet[k].edge, vertex, choice->u[k]);
  raise_vertex_tolerance(block->gco_data[vertex], choice->largest);
  return sum;
}
