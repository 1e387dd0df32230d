/*
 * Puts the curves of a contour end to end and gives the contour a chosen turning direction.
 * chain_contour_curves works on end points alone: it settles the first pair, then fills one slot
 * at a time at the chain's tail, turning the chain round when its head fits better. It notes
 * reversals in orient without touching the curves. orient_contour reads curves in their stored
 * direction, so those marked -1 must have gone through reverse_contour_curve first; it sums a
 * signed area over their polygons and reverses the contour if the sign is wrong.
 */
#include "catia4/reader/solids/contour_prepare.h"

#include <algorithm>
#include <utility>

#include "geometry/eval/pcurve_eval.h"
#include "geometry/eval/reverse.h"
#include "gco/model/entity_header.h"
#include "gco/records/pcurve.h"
#include "gco/records/point_conic_string.h"

namespace {

// As distances these limits are about 0.0032 and 0.001.
constexpr double kFirstPairGap = 1e-5;  // squared
constexpr double kJoinGap = 1e-6;       // squared

// Works on the caller's vectors, which stay parallel: slot i of ids and orient belongs to ends[6 *
// i .. 6 * i + 5]. The pointers it returns name a slot, not a curve, so a swap changes what they
// show.
struct Chain {
  std::vector<double>& ends;
  std::vector<int>& ids;
  std::vector<int>& orient;

  const double* start(size_t i) const { return &ends[6 * i]; }
  const double* end(size_t i) const { return &ends[6 * i + 3]; }
  // The chain end after curve i in its orientation.
  const double* tail(size_t i) const { return orient[i] > 0 ? end(i) : start(i); }
  const double* head(size_t i) const { return orient[i] > 0 ? start(i) : end(i); }
  void swap_curves(size_t a, size_t b) {
    if (a == b) return;
    std::swap(ids[a], ids[b]);
    std::swap(orient[a], orient[b]);
    for (int k = 0; k < 6; ++k) std::swap(ends[6 * a + static_cast<size_t>(k)], ends[6 * b + static_cast<size_t>(k)]);
  }
  // Curves 0 .. i - 1 in reverse order, each orientation negated.
  void reverse_prefix(size_t i) {
    // i must be at least 1, or i - 1 wraps. A+ B+ C- becomes C+ B- A-, still head to tail, with
    // the old head as the new tail.
    for (size_t a = 0, b = i - 1; a < b; ++a, --b) swap_curves(a, b);
    for (size_t a = 0; a < i; ++a) orient[a] = -orient[a];
  }
};

double d2(const double* a, const double* b) {
  const double x = a[0] - b[0], y = a[1] - b[1], z = a[2] - b[2];
  return x * x + y * y + z * z;
}

// The curve of c.. nearest to p by either end: the first candidate is
// `first` at its start (forward unless its end is strictly nearer); any
// strictly nearer end replaces it (taken reversed on a tie of its ends).
struct Found {
  size_t curve;
  int orient;
  double dist;
};
Found nearest(const Chain& c, size_t first, size_t from, size_t to, const double* p) {
  const double s0 = d2(c.start(first), p), e0 = d2(c.end(first), p);
  Found best{first, e0 < s0 ? -1 : 1, std::min(s0, e0)};
  for (size_t k = from; k < to; ++k) {
    if (k == first) continue;
    const double s = d2(c.start(k), p), e = d2(c.end(k), p);
    const double m = std::min(s, e);
    if (m < best.dist) best = Found{k, s < e ? 1 : -1, m};
  }
  return best;
}

void chain_first_pair(Chain& c, size_t n) {
  const Found at_end = nearest(c, 1, 1, n, c.end(0));
  const Found at_start = nearest(c, 1, 1, n, c.start(0));
  if (at_end.dist <= at_start.dist) {
    c.orient[0] = 1;
    c.swap_curves(1, at_end.curve);
    // Set after the swap, which exchanges the orientations of the two slots as well.
    c.orient[1] = at_end.orient;
  } else {
    c.orient[0] = -1;
    c.swap_curves(1, at_start.curve);
    c.orient[1] = at_start.orient;
  }
}

void append_polygon(HEntity_definition& slot, std::vector<double>& points, bool& failed) {
  if (slot.header == nullptr || slot.entity == nullptr) return;
  switch (slot.header->entity_type) {
    case GCO_STRING: {
      const STRING* s = static_cast<const STRING*>(slot.entity);
      for (int k = 0; k < s->nsections; ++k)
        for (int j = 0; j < s->sections[k].npoints; ++j) {
          const GCO_XYZ& q = s->sections[k].points[j];
          points.insert(points.end(), {q.x, q.y, q.z});
        }
      break;
    }
    case GCO_PCURVE: {
      PCURVE* c = static_cast<PCURVE*>(slot.entity);
      // With degree 2, four poles are taken as they are, while three are replaced by 5 evaluated
      // points. Stored poles are relative to origin, so it is added back.
      if (!c->rational && c->npoints >= c->degree + 2) {
        for (int k = 0; k < c->npoints; ++k)
          for (int d = 0; d < 3; ++d) points.push_back(c->poles[k][d] + c->origin[d]);
        break;
      }
      const int m = std::max(2, c->npoints + c->degree);
      std::vector<double> t(static_cast<size_t>(m)), out(3 * static_cast<size_t>(m));
      for (int k = 0; k < m; ++k) t[static_cast<size_t>(k)] = static_cast<double>(k) / (m - 1);
      if (eval_pcurve(c, m, t.data(), 1, out.data()) != 0) {
        failed = true;
        return;
      }
      points.insert(points.end(), out.begin(), out.end());
      break;
    }
    default: break;
  }
}

// Trapezoid sum of v du along the polyline in frame coordinates. No closing edge is added, so the
// total is an area only when the pieces of a contour form a loop. Counter-clockwise gives a
// negative value: the square (0,0) (1,0) (1,1) (0,1) (0,0) sums to -1.
double sweep(const std::vector<double>& points, const double frame[12]) {
  double t = 0;
  double pu = 0, pv = 0;
  for (size_t k = 0; k < points.size() / 3; ++k) {
    const double r[3] = {points[3 * k] - frame[0], points[3 * k + 1] - frame[1], points[3 * k + 2] - frame[2]};
    const double u = r[0] * frame[3] + r[1] * frame[4] + r[2] * frame[5];
    const double v = r[0] * frame[6] + r[1] * frame[7] + r[2] * frame[8];
    if (k > 0) t += 0.5 * (v + pv) * (u - pu);
    pu = u;
    pv = v;
  }
  return t;
}

}  // namespace

void chain_contour_curves(std::vector<double>& ends, std::vector<int>& ids, std::vector<int>& orient) {
  const size_t n = ids.size();
  orient.assign(n, 1);
  if (n < 2 || ends.size() < 6 * n) return;
  Chain c{ends, ids, orient};
  const double es = d2(c.end(0), c.start(1)), ee = d2(c.end(0), c.end(1)), ss = d2(c.start(0), c.start(1)),
               se = d2(c.start(0), c.end(1));
  double chosen;
  // Ties fall through to the later branches. When two curves form a loop head to tail, es and se
  // are both 0 and the third branch reverses both, which is a chain as well.
  if (ee < es && ee < ss && ee < se) {
    orient[0] = 1, orient[1] = -1, chosen = ee;
  } else if (es < std::min(ss, se)) {
    orient[0] = 1, orient[1] = 1, chosen = es;
  } else if (se < ss) {
    orient[0] = -1, orient[1] = -1, chosen = se;
  } else {
    orient[0] = -1, orient[1] = 1, chosen = ss;
  }
  // The second curve as given does not meet the first, so all the others are searched and both
  // orientations are set anew.
  if (chosen > kFirstPairGap) chain_first_pair(c, n);
  for (size_t i = 2; i < n; ++i) {
    const double* p = c.tail(i - 1);
    const double s = d2(c.start(i), p), e = d2(c.end(i), p);
    if (std::min(s, e) <= kJoinGap) {
      orient[i] = s < e ? 1 : -1;
      continue;
    }
    // The swap below touches only slots from i up, so p, which points into slot i - 1, stays
    // valid.
    const Found best = nearest(c, i, i, n, p);
    c.swap_curves(i, best.curve);
    orient[i] = best.orient;
    if (best.dist <= kJoinGap) continue;
    // Nothing continues the chain's end: perhaps something continues its
    // start, and the chain is turned round to go on from there.
    const double* head = c.head(0);
    // Seeded with the gap at the tail, so the chain is turned only for a strictly nearer curve;
    // otherwise the best one stays in slot i with its gap.
    Found from_start{i, 1, best.dist};
    bool found = false;
    for (size_t k = i; k < n; ++k) {
      const double ks = d2(c.start(k), head), ke = d2(c.end(k), head);
      const double m = std::min(ks, ke);
      if (m < from_start.dist) {
        from_start = Found{k, ks < ke ? 1 : -1, m};
        found = true;
      }
    }
    if (found) {
      c.swap_curves(i, from_start.curve);
      // The old head is now the tail of slot i - 1, the point that from_start.orient was chosen
      // against.
      c.reverse_prefix(i);
      orient[i] = from_start.orient;
    }
  }
}

void reverse_contour_curve(HEntity_definition* slots, int id) {
  HEntity_definition& s = slots[id];
  if (s.header == nullptr || s.entity == nullptr) return;
  if (s.header->entity_type == GCO_STRING) {
    STRING* string = static_cast<STRING*>(s.entity);
    reverse_string(&string);
  } else if (s.header->entity_type == GCO_PCURVE) {
    PCURVE* curve = static_cast<PCURVE*>(s.entity);
    reverse_pcurve(&curve);
  }
}

int orient_contour(HEntity_definition* slots, std::vector<int>& ids, int closed, const double* closing_points,
                   const double frame[12], int sign) {
  double t = 0;
  bool failed = false;
  for (int id : ids) {
    std::vector<double> points;
    append_polygon(slots[id], points, failed);
    // Nothing has been reversed yet, so a failure leaves the contour unchanged.
    if (failed) return -1;
    t += sweep(points, frame);
  }
  if (closed == 0 && closing_points != nullptr) {
    const std::vector<double> closing(closing_points, closing_points + 12);
    t += sweep(closing, frame);
  }
  // A counter-clockwise loop has t below 0, so sign +1 turns only clockwise ones. Reversing the
  // order and every curve together keeps the chain head to tail.
  if (sign * t > 0) {
    std::reverse(ids.begin(), ids.end());
    for (int id : ids) reverse_contour_curve(slots, id);
  }
  return 0;
}
