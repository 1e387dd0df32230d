/*
 * Keeps a vertex and its edges' curve ends together in the block, changing curve ranges, the
 * vertex position and its stored tolerance in place. The feet of the original position are found
 * first and serve three times: to decide whether a move is needed, to seed the pairwise meeting
 * points, and as the trim parameters when the vertex stays put. Two candidate positions are then
 * measured against every curve before one is chosen. All projecting comes before the first trim,
 * so a return of -1 leaves ranges and vertex as they were.
 */
#include "catia4/decode/faces/vertex_fit.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "gco/records/brep_topology.h"
#include "gco/records/point_conic_string.h"
#include "geometry/brep/curves/curve_services.h"
#include "geometry/eval/curve_eval.h"
#include "geometry/eval/curve_intersection.h"
#include "geometry/eval/curve_projection.h"

namespace {

int slot_type(const GCO_block_struct& b, int id) {
  return gco_slot_type(&b, id, Slot_type_rules{.needs_entity = true, .raw = true});
}

struct Use {
  int edge;
  int curve;
  int end;  // 0 the vertex is the edge's start, 1 its end
  // Curve parameter of the vertex's foot and its distance, both for the position the vertex had on
  // entry.
  double t = 0, d = 0;
};

// Trims the curve at t at the vertex's end, when t lies in that half of
// the curve's range.  The trim's result (0 when nothing was to be done).
int curve_mid_parameter(GCO_block_struct& block, const Use& u, double t) {
  const int type = slot_type(block, u.curve);
  // A string is trimmed only when it is one straight segment; other strings and other curve types
  // are left alone and count as 0.
  if (type == GCO_STRING) {
    const auto* s = static_cast<const STRING*>(block.gco_data[u.curve].entity);
    if (s->nsections != 1 || s->sections[0].npoints != 2) return 0;
  } else if (type != GCO_CONIC && type != GCO_PCURVE) {
    return 0;
  }
  double t0 = 0, t1 = 0;
  if (get_curve_extents(block.gco_data[u.curve].entity, type, &t0, &t1) != 0) return 0;
  const double mid = (t0 + t1) / 2;
  // The half test keeps a foot near the wrong end from cutting away most of the curve. With a
  // range of 0 to 10 and the vertex at the start, t = 0.2 gives 0.2 to 10, while t = 7 changes
  // nothing.
  if (u.end == 0) {
    if (!(t < mid) || t == t0) return 0;
    return set_gco_curve_range(&block, u.curve, t, t1);
  }
  if (!(t > mid) || t == t1) return 0;
  return set_gco_curve_range(&block, u.curve, t0, t);
}

// Only ever raises the stored value: 0.01 becomes 0.03 for a distance of 0.03, but 0.05 stays. A
// vertex without the attribute gets none.
void raise_tolerance(GCO_block_struct& block, int vertex, double value) {
  ATTRIBUTES* a = block.gco_data[vertex].attributes;
  if (a == nullptr) return;
  for (int k = 0; k < a->count; ++k) {
    ATTRIBUTE_ITEM& item = a->items[k];
    if (item.code == 5002 && item.value_type == 'd' && item.nvalues > 0 && item.values[0].d < value)
      item.values[0].d = value;
  }
}

}  // namespace

int fit_vertex_to_edges(GCO_block_struct& block, int vertex, double x) {
  if (slot_type(block, vertex) != GCO_VERTEX) return -1;
  auto* v = static_cast<VERTEX*>(block.gco_data[vertex].entity);
  std::vector<Use> uses;
  for (int k = 0; k < v->ncurves; ++k) {
    const int e = v->edgelist[k];
    if (slot_type(block, e) != GCO_EDGE) return -1;
    const auto* edge = static_cast<const EDGE*>(block.gco_data[e].entity);
    Use u{e, edge->curvid, edge->vertid[0] == vertex ? 0 : 1};
    double foot[3];
    if (project_point_gco_curve(&block, u.curve, v->org, foot, &u.t, &u.d) != 0) return -1;
    uses.push_back(u);
  }
  double worst = 0;
  for (const Use& u : uses) worst = std::max(worst, u.d);
  if (worst <= 0.9 * x) {
    int sum = 0;
    for (const Use& u : uses) sum += curve_mid_parameter(block, u, u.t);
    return sum;
  }
  // A meeting point from pairs of edges of one face.
  const int n = static_cast<int>(uses.size());
  // Six doubles per curve: the point at the foot, then the tangent. A curve that cannot be
  // evaluated takes no part in the pairs or in V, but is still projected and trimmed later.
  std::vector<double> pd(static_cast<size_t>(6 * n));
  std::vector<char> evaluates(static_cast<size_t>(n), 0);
  double V = 0;
  for (int k = 0; k < n; ++k) {
    if (eval_curve_points(&block, uses[k].curve, 1, &uses[k].t, 0, &pd[6 * k]) == 0) {
      evaluates[k] = 1;
      V = std::max(V, uses[k].d);
    }
  }
  std::vector<double> pairs;
  for (int k = 0; k < n; ++k) {
    if (!evaluates[k]) continue;
    const auto* ek = static_cast<const EDGE*>(block.gco_data[uses[k].edge].entity);
    for (int fk = 0; fk < ek->nface && fk < 2; ++fk)
      for (int e = k + 1; e < n; ++e) {
        if (!evaluates[e]) continue;
        const auto* ee = static_cast<const EDGE*>(block.gco_data[uses[e].edge].entity);
        bool shared = false;
        for (int fe = 0; fe < ee->nface && fe < 2; ++fe) shared |= ee->faceid[fe] == ek->faceid[fk];
        if (!shared) continue;
        const double* pk = &pd[6 * k];
        const double* pe = &pd[6 * e];
        double m[3] = {(pk[0] + pe[0]) / 2, (pk[1] + pe[1]) / 2, (pk[2] + pe[2]) / 2};
        // Holds the plain midpoint, which stands when the curves run too nearly parallel or no
        // intersection is found.
        double point[3] = {m[0], m[1], m[2]};
        const double* tk = pk + 3;
        const double* te = pe + 3;
        const double lk = std::sqrt(tk[0] * tk[0] + tk[1] * tk[1] + tk[2] * tk[2]);
        const double le = std::sqrt(te[0] * te[0] + te[1] * te[1] + te[2] * te[2]);
        // The absolute cosine treats opposite directions as parallel, and a zero tangent gives 1.
        // Below 0.9 means the curves cross at more than about 26 degrees.
        const double c = lk > 0 && le > 0 ? std::fabs(tk[0] * te[0] + tk[1] * te[1] + tk[2] * te[2]) / (lk * le) : 1;
        double param = 0;
        if (c < 0.9 &&
            intersect_curve_by_type(block.gco_data[uses[k].curve].entity, slot_type(block, uses[k].curve),
                                    block.gco_data[uses[e].curve].entity, slot_type(block, uses[e].curve), m, x,
                                    &param) == 0) {
          double foot[3], t = 0, d = 0;
          if (project_point_gco_curve(&block, uses[e].curve, m, foot, &t, &d) == 0)
            for (int i = 0; i < 3; ++i) point[i] = (m[i] + foot[i]) / 2;
          else
            for (int i = 0; i < 3; ++i) point[i] = m[i];
        }
        // A pair sharing both faces is entered once for each, so it weighs double in the mean.
        pairs.insert(pairs.end(), point, point + 3);
      }
  }
  // Without a pair nothing is moved or trimmed.
  if (pairs.empty()) return 0;
  const int np = static_cast<int>(pairs.size() / 3);
  double c1[3] = {0, 0, 0};
  for (int p = 0; p < np; ++p)
    for (int i = 0; i < 3; ++i) c1[i] += pairs[3 * p + i] / np;
  // Projections of a candidate: parameters, largest distance, the box.
  auto project_all = [&](const double c[3], std::vector<double>& t, std::vector<char>& marked, double& largest,
                         double box[6]) {
    t.assign(static_cast<size_t>(n), 0);
    marked.assign(static_cast<size_t>(n), 0);
    largest = 0;
    // The box starts at the candidate itself, so it is valid even if every projection fails. For x
    // = 0 with feet at -0.1 and 0.2, its centre is 0.05.
    for (int i = 0; i < 3; ++i) box[i] = box[3 + i] = c[i];
    for (int k = 0; k < n; ++k) {
      double foot[3], d = 0;
      if (project_point_gco_curve(&block, uses[k].curve, c, foot, &t[k], &d) != 0) continue;
      marked[k] = 1;
      largest = std::max(largest, d);
      for (int i = 0; i < 3; ++i) {
        box[i] = std::min(box[i], foot[i]);
        box[3 + i] = std::max(box[3 + i], foot[i]);
      }
    }
  };
  std::vector<double> t1, t2;
  std::vector<char> m1, m2;
  double g = 0, h = 0, box1[6], box2[6];
  project_all(c1, t1, m1, g, box1);
  const bool worse1 = g > V;
  const double c2[3] = {(box1[0] + box1[3]) / 2, (box1[1] + box1[4]) / 2, (box1[2] + box1[5]) / 2};
  project_all(c2, t2, m2, h, box2);
  // The second candidate must be no worse than both the first and the old position. With V = 0.05
  // and g = 0.03, h = 0.02 selects c2 and h = 0.04 falls back to c1; with g = 0.06 and h = 0.055
  // the vertex stays.
  const bool worse2 = h > g || h > V;
  int sum = 0;
  if (!worse2) {
    for (int i = 0; i < 3; ++i) v->org[i] = c2[i];
    for (int k = 0; k < n; ++k)
      if (m2[k]) sum += curve_mid_parameter(block, uses[k], t2[k]);
    raise_tolerance(block, vertex, h);
  } else if (!worse1) {
    for (int i = 0; i < 3; ++i) v->org[i] = c1[i];
    for (int k = 0; k < n; ++k)
      if (m1[k]) sum += curve_mid_parameter(block, uses[k], t1[k]);
    raise_tolerance(block, vertex, g);
  } else {
    for (const Use& u : uses) sum += curve_mid_parameter(block, u, u.t);
    raise_tolerance(block, vertex, V);
  }
  return sum;
}
