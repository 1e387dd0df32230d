// Corner angles, sliver widths and spike widths of faces.
#include "geometry/brep/analysis/face_widths.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "gco/records/brep_topology.h"
#include "gco/records/pcurve.h"
#include "gco/records/point_conic_string.h"
#include "geometry/brep/topology/brep_slots.h"
#include "geometry/brep/topology/link_check.h"
#include "geometry/brep/topology/short_edges.h"
#include "geometry/eval/conic_eval.h"
#include "geometry/eval/curve_eval.h"
#include "geometry/eval/curve_projection.h"
#include "math/vectors.h"

namespace {

constexpr double pi = std::numbers::pi;

int slot_type(GCO_block_struct* block, int id) {
  return gco_slot_type(block, id, Slot_type_rules{.raw = true});
}

// The loop of a use: its index and its first and last positions.
struct Loop {
  // The defaults describe an empty range, with last below first, and index -1 tells a caller that
  // no loop holds the use.
  int index = -1, first = 0, last = -1;
};

// Uses are numbered across the loops one after another, so the loop is found by adding up counts.
// With counts 4 and 3, use 5 gives loop 1 with positions 4 to 6. A negative count is taken as
// zero, and a use past the end gives the default Loop.
Loop loop_of(const FACE* f, int use) {
  int first = 0;
  for (int d = 0; d < f->ndom; ++d) {
    const int count = std::max(0, f->nedges[d]);
    if (use >= first && use < first + count) return {d, first, first + count - 1};
    first += count;
  }
  return {};
}

// Takes the loop number instead of a use. An empty loop comes back with last equal to first - 1,
// which callers can test. d is not checked here and must be below ndom.
Loop loop_number(const FACE* f, int d) {
  int first = 0;
  for (int k = 0; k < d; ++k) first += std::max(0, f->nedges[k]);
  return {d, first, first + std::max(0, f->nedges[d]) - 1};
}

int use_count(const FACE* f) { return f->nedges ? sum_counts(f->nedges, f->ndom) : 0; }

// An edgeptr entry that is not positive names no edge: zero is an empty place and a negative value
// is a negated vertex id, so both give null here.
const EDGE* use_edge(GCO_block_struct* block, const FACE* f, int use) {
  return f->edgeptr[use] > 0 ? brep_record<EDGE>(block, f->edgeptr[use], GCO_EDGE) : nullptr;
}

int start_vertex(const EDGE* e, int direction) { return direction > 0 ? e->vertid[0] : e->vertid[1]; }

// The edge's range between its vertices, low then high.
bool edge_range(GCO_block_struct* block, int edge, double* lo, double* hi) {
  double r[2];
  if (edge_param_range(block, edge, r) != 0) return false;
  *lo = std::min(r[0], r[1]);
  *hi = std::max(r[0], r[1]);
  return true;
}

// On success out holds the point in elements 0 to 2 and the derivative in 3 to 5; the corner test
// relies on this layout.
bool point_and_derivative(GCO_block_struct* block, int curve, double t, double out[6]) {
  return eval_curve_points(block, curve, 1, &t, 0, out) == 0;
}

double dot(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// The previous edge use of use i for the corner angle.
int corner_previous(const FACE* f, const Loop& L, int i) {
  const int* ep = f->edgeptr;
  // The first use wraps round to the end of its loop. The test for three uses keeps last - 1 from
  // being use i itself. In a loop of one use the answer is that same use.
  if (i == L.first) {
    if (ep[L.last] > 0) return L.last;
    if (L.last - L.first + 1 >= 3 && ep[L.last - 1] > 0) return L.last - 1;
    return -1;
  }
  if (ep[i - 1] > 0) return i - 1;
  if (i - 2 >= L.first && ep[i - 2] > 0) return i - 2;
  return -1;
}

// The samples of an edge use for the width measures: n parameters from
// 0.1 % inside the start of the use's range to 0.1 % inside its end.
bool sample_use(GCO_block_struct* block, const EDGE* e, int edge, int direction, bool spike,
                std::vector<double>* points) {
  double r[2];
  if (edge_param_range(block, edge, r) != 0) return false;
  if (direction < 0) std::swap(r[0], r[1]);
  // The swap above turned the range round for a reversed use, so the sign is put back and a range
  // given low to high has a positive length either way.
  const double length = (r[1] - r[0]) * (direction < 0 ? -1 : 1);
  int n = 10;
  switch (slot_type(block, e->curvid)) {
    case GCO_CONIC:
      // The count grows with the conic's parameter length: a range of length 2 gets 22 samples for
      // a spike and 15 otherwise.
      n = spike ? std::max(5, static_cast<int>(10 * length + 2)) : 5 + static_cast<int>(5 * length);
      break;
    case GCO_STRING:
      n = 5;
      break;
    case GCO_PCURVE: {
      // Three samples more than the pcurve has points, capped at 100, which is reached at 97
      // points.
      const int np = static_cast<const PCURVE*>(block->gco_data[e->curvid].entity)->npoints;
      n = (spike ? np > 97 : np >= 98) ? 100 : np + 3;
      break;
    }
    default:
      break;
  }
  // At least two samples, since the spacing below divides by n - 1.
  n = std::max(n, 2);
  std::vector<double> t(static_cast<size_t>(n));
  // For n = 5 the fractions are 0.001, 0.2505, 0.5, 0.7495 and 0.999. Staying off the ends matters
  // because the sliver walk accepts a foot only strictly inside an edge's range, and a sample at a
  // shared vertex would project onto the very end of the neighbour.
  for (int k = 0; k < n; ++k) t[static_cast<size_t>(k)] = r[0] + (r[1] - r[0]) * (0.001 + 0.998 * k / (n - 1));
  points->assign(3 * static_cast<size_t>(n), 0.0);
  return eval_gco_curve(block, e->curvid, n, t.data(), 0, points->data()) == 0;
}

}  // namespace

// Looks back at most two places for an entry that is an edge, wrapping at the start of the loop.
// Returns 0 with the position in previous, or -1 with previous left as it was. In a loop of one
// edge it returns that edge's own index.
int find_previous_valid_index(const int* edges, int index, int /*loop*/, int first, int last,
                              int* previous) {
  const int count = last - first + 1;
  if (index == first) {
    if (edges[last] > 0) return *previous = last, 0;
    if (count >= 3 && edges[last - 1] > 0) return *previous = last - 1, 0;
    return -1;
  }
  if (edges[index - 1] > 0) return *previous = index - 1, 0;
  if (index - 2 >= first && edges[index - 2] > 0) return *previous = index - 2, 0;
  // The second use of a loop whose first entry is no edge wraps to the last. With fewer than three
  // uses the last would be the index itself.
  if (index == first + 1 && count >= 3 && edges[last] > 0) return *previous = last, 0;
  return -1;
}

// Measures the angle at the vertex where the use starts, between it and the previous edge, then
// tests whether the two edges open to more than the width. A result of -1 leaves angle unset, so
// callers must check it first.
int check_edge_curves_overlap(GCO_block_struct* block, int face, int use, double width,
                              double* angle, int* opening) {
  const FACE* f = brep_record<FACE>(block, face, GCO_FACE);
  if (!f || !f->edgeptr || use < 0 || use >= use_count(f)) return -1;
  const EDGE* ei = use_edge(block, f, use);
  if (!ei) return -1;
  *opening = 0;
  const Loop L = loop_of(f, use);
  const int p = corner_previous(f, L, use);
  const EDGE* ep = p >= 0 ? use_edge(block, f, p) : nullptr;
  if (!ep) return -1;
  const VERTEX* V = brep_record<VERTEX>(block, start_vertex(ei, f->direction[use]), GCO_VERTEX);
  if (!V) return -1;
  double foot[3], ti, tp, d;
  // The vertex is projected onto both curves to find the parameters at which their tangents are
  // compared.
  if (project_point_gco_curve(block, ei->curvid, V->org, foot, &ti, &d) != 0) return -1;
  if (project_point_gco_curve(block, ep->curvid, V->org, foot, &tp, &d) != 0) return -1;
  double Ci[6], Cp[6];
  if (!point_and_derivative(block, ei->curvid, ti, Ci) || !point_and_derivative(block, ep->curvid, tp, Cp))
    return -1;
  const double* D1 = Ci + 3;
  const double* D0 = Cp + 3;
  const double l1 = dot(D1, D1), l0 = dot(D0, D0);
  // These are squared lengths, so a derivative shorter than 1e-6 is refused: it gives no direction
  // and would spoil the division below.
  if (l1 < 1e-12 || l0 < 1e-12) return -1;
  const int di = f->direction[use] > 0 ? 1 : -1;
  const int dp = f->direction[p] > 0 ? 1 : -1;
  // Cosine between the direction arriving along the previous edge and the one leaving along this
  // use. Going straight on gives 1 and an angle of pi; doubling back gives -1 and an angle of 0.
  const double x = dp * di * dot(D0, D1) / (std::sqrt(l0) * std::sqrt(l1));
  double a;
  // Rounding can push the cosine just outside -1 to 1, where acos has no value. Near -1 the angle
  // comes from the series instead, as pi - acos(x) loses digits there: x = -1 + 5e-7 gives
  // sqrt(1e-6) = 0.001.
  if (x < -1) a = 0;
  else if (x > 1) a = pi;
  else if (std::fabs(x + 1) < 1e-6) a = std::sqrt(2 * (x + 1));
  else a = pi - std::acos(x);
  *angle = a;
  // Without a positive width the angle alone is delivered and opening stays 0.
  if (!(width > 0)) return 0;
  const double aa = std::fabs(a);
  if (!(aa > 1e-5 && aa < pi / 2 && std::sin(aa) > 1e-6)) return 0;
  // The distance along one edge at which the other, if both were straight, would be 1.5 widths
  // away. For 30 degrees and width 0.01 this is 0.03, where the gap is 0.015.
  const double s = 1.5 * width / std::sin(aa);

  // Moves along the first curve away from V by s, and tests whether the
  // two edges part by more than the limit inside their own ranges.
  const auto parts = [&](const EDGE* moving, int moving_edge, int step_sign, double t, double length,
                         const EDGE* other, int other_edge) {
    double lo, hi, olo, ohi;
    if (!edge_range(block, moving_edge, &lo, &hi) || !edge_range(block, other_edge, &olo, &ohi))
      return false;
    // Dividing by the derivative's length turns the distance s into a parameter step. An edge too
    // short for the step is tested at its end instead.
    const double tm = std::clamp(t + step_sign * s / length, lo, hi);
    double P[3];
    if (eval_gco_curve(block, moving->curvid, 1, &tm, 0, P) != 0) return false;
    double Q[3], to, dist;
    if (project_point_gco_curve(block, other->curvid, P, Q, &to, &dist) != 0) return false;
    if (!(dist > width)) return false;
    if (to >= olo && to <= ohi) return true;
    // The foot lies beyond the other edge's range, so the gap is measured again from the nearer
    // end of that edge back to the moving curve. It counts only if that foot falls inside the
    // moving edge.
    const double tc = std::clamp(to, olo, ohi);
    double R[3];
    if (eval_gco_curve(block, other->curvid, 1, &tc, 0, R) != 0) return false;
    double F[3], tf, df;
    if (project_point_gco_curve(block, moving->curvid, R, F, &tf, &df) != 0) return false;
    return df > width && tf >= lo && tf <= hi;
  };
  // The previous edge is tried only when this use's derivative is too short to step by, not when
  // the first test finds no opening.
  if (l1 > 1e-5) {
    if (parts(ei, f->edgeptr[use], di, ti, std::sqrt(l1), ep, f->edgeptr[p])) *opening = 1;
  } else if (l0 > 1e-5) {
    // Back along the previous edge, against the sense in which it reaches V.
    if (parts(ep, f->edgeptr[p], -dp, tp, std::sqrt(l0), ei, f->edgeptr[use])) *opening = 1;
  }
  return 0;
}

int project_point_curve_in_range(GCO_block_struct* block, int curve, const double point[3],
                                 double foot[3], double* param, double* distance) {
  const int rc = project_point_gco_curve(block, curve, point, foot, param, distance);
  if (rc != 0) return rc;
  if (slot_type(block, curve) != GCO_CONIC) return 0;
  const CONIC* c = static_cast<const CONIC*>(block->gco_data[curve].entity);
  // A foot outside the range of such a conic is moved half a turn, towards the range. With a range
  // of 0 to 2, parameter 4 becomes about 0.858. If that misses the range too, the first foot is
  // kept, so callers still have to check the parameter.
  if (c->type != 'a' || (*param >= c->start_angle && *param <= c->end_angle)) return 0;
  const double t = *param > c->end_angle ? *param - pi : *param + pi;
  if (t < c->start_angle || t > c->end_angle) return 0;
  double at[3];
  eval_conic(c, 1, &t, 0, at);
  std::copy(at, at + 3, foot);
  *param = t;
  *distance = point_distance(point, foot);
  return 0;
}

int find_nearer_loop_edge(GCO_block_struct* block, int face, int measuring, int loop, int start,
                          const double point[3], const int* short_flags, double width,
                          double* distance, int* use) {
  // The caller seeds distance with the bound to beat; distance and use change only when a nearer
  // edge is found. The walk runs backwards from start.
  const FACE* f = brep_record<FACE>(block, face, GCO_FACE);
  if (!f || loop < 0 || loop >= f->ndom) return 0;
  const Loop L = loop_number(f, loop);
  const EDGE* em = use_edge(block, f, measuring);
  int found = 0;
  int at = start;
  // The step count is bounded by the loop's uses, so the walk ends even if each edge is skipped.
  for (int step = 0; step < f->nedges[loop]; ++step) {
    int prev;
    if (find_previous_valid_index(f->edgeptr, at, loop, L.first, L.last, &prev) != 0) break;
    at = prev;
    if (short_flags[at]) continue;
    const EDGE* e = use_edge(block, f, at);
    // An edge on the measured edge's own curve would give a distance of about zero and hide the
    // real opposite side.
    if (!e || (em && e->curvid == em->curvid)) continue;
    double lo, hi, foot[3], t, d;
    if (!edge_range(block, f->edgeptr[at], &lo, &hi)) continue;
    if (project_point_curve_in_range(block, e->curvid, point, foot, &t, &d) != 0) continue;
    if (t > lo && t < hi && d < *distance) {
      *distance = d;
      *use = at;
      found = 1;
      // One edge within the width is enough, so the result need not be the nearest edge of the
      // loop.
      if (d < width) break;
    }
  }
  return found;
}

// Walks edge a forward from a sharp corner while b follows the opposite side, and keeps the
// largest distance between them. With x = 0.01, distances 0.004 and 0.007 give 0.007, while a
// single 0.012 ends the walk with 2 * x = 0.02, the mark for not narrow.
int face_sliver_width(GCO_block_struct* block, int face, int start, double x, double* measured) {
  *measured = 0;
  const FACE* f = brep_record<FACE>(block, face, GCO_FACE);
  if (!f || !f->edgeptr || f->ndom < 1) return -1;
  const int n = use_count(f);
  std::vector<int> flags(static_cast<size_t>(n), 0);
  bool all_short = n > 0;
  for (int u = 0; u < n; ++u) {
    const int s = f->edgeptr[u] > 0 ? is_short_edge(block, f->edgeptr[u], x) : -1;
    // Entries that are no edge, and edges whose test fails, are flagged like short ones, so the
    // walk passes over them.
    flags[static_cast<size_t>(u)] = s == 0 ? 0 : 1;
    if (flags[static_cast<size_t>(u)] == 0) all_short = false;
  }
  // If everything is flagged the flags are dropped, as the walk would otherwise have no edge to
  // measure against.
  if (all_short) std::fill(flags.begin(), flags.end(), 0);
  const auto is_short = [&](int u) { return flags[static_cast<size_t>(u)] != 0; };

  const Loop outer = loop_number(f, 0);
  int a = start;
  if (a >= 0 && a > outer.last && f->ndom > 1) a = -1;
  if (a >= 0) {
    if (a > outer.last || f->edgeptr[a] <= 0) return -1;
  } else {
    // The sharpest corner of the outer loop.
    double best = 1.57;
    // Starting from 1.57, just under a right angle, lets only acute corners be chosen.
    for (int u = outer.first; u <= outer.last; ++u) {
      if (is_short(u) || f->edgeptr[u] <= 0) continue;
      double angle;
      int open = 0;
      if (check_edge_curves_overlap(block, face, u, x, &angle, &open) != 0) continue;
      // One acute corner that opens beyond x settles the whole face as not narrow.
      if (open == 1) {
        *measured = 2 * x;
        return 0;
      }
      if (angle < best) best = angle, a = u;
    }
    // No acute corner was found: begin at the first use, or the second if the first is no edge.
    if (a < 0) a = (n > 1 && f->edgeptr[0] <= 0) ? 1 : 0;
  }
  if (a < outer.first || a > outer.last) return -1;

  int b;
  if (find_previous_valid_index(f->edgeptr, a, 0, outer.first, outer.last, &b) != 0) return -1;
  // A short a moves forward and a short b moves back, so the two stay on opposite sides of the
  // corner.
  if (is_short(a) && n > 2 && next_edge_use(f, a, 0, outer.first, outer.last, &a) != 0) return -1;
  if (is_short(b) && find_previous_valid_index(f->edgeptr, b, 0, outer.first, outer.last, &b) != 0)
    return -1;

  int walk_loop = 0;
  // With a single use in the outer loop the opposite side has to come from the second loop;
  // without one there is nothing to measure against.
  if (outer.last == outer.first) {
    if (f->ndom == 1) {
      *measured = 2 * x;
      return 0;
    }
    const Loop second = loop_number(f, 1);
    if (second.last < second.first) return -1;
    b = second.first;
    if (f->edgeptr[b] == 0) {
      if (second.last - second.first + 1 >= 2 && f->edgeptr[b + 1] > 0) b = b + 1;
      else return -1;
    }
    // A negative entry is a loop that is just a vertex, -7 meaning vertex 7. The width is then its
    // distance to the outer edge.
    if (f->edgeptr[b] < 0) {
      const VERTEX* V = brep_record<VERTEX>(block, -f->edgeptr[b], GCO_VERTEX);
      const EDGE* ea = use_edge(block, f, a);
      if (!V || !ea) return -1;
      double foot[3], t, d;
      *measured = project_point_curve_in_range(block, ea->curvid, V->org, foot, &t, &d) == 0 ? d : 2 * x;
      return 0;
    }
    walk_loop = 1;
  }

  bool any = false;
  const Loop bl = loop_number(f, walk_loop);
  for (int pass = 0; pass < f->nedges[0]; ++pass) {
    const EDGE* ea = use_edge(block, f, a);
    if (!ea) return -1;
    std::vector<double> pts;
    if (!sample_use(block, ea, f->edgeptr[a], f->direction[a], false, &pts)) return -1;
    const int ns = static_cast<int>(pts.size() / 3);
    for (int k = 0; k < ns; ++k) {
      const double* P = &pts[3 * static_cast<size_t>(k)];
      double d = -1;
      // b carries over from sample to sample and edge to edge, so the last opposite edge is the
      // first guess for the next point.
      const EDGE* eb = use_edge(block, f, b);
      double lo, hi, foot[3], t, dist;
      if (eb && edge_range(block, f->edgeptr[b], &lo, &hi) &&
          project_point_curve_in_range(block, eb->curvid, P, foot, &t, &dist) == 0 && t > lo &&
          t < hi) {
        d = dist;
        // The foot is inside b but too far away; another edge may be nearer, and d serves as the
        // bound it must beat.
        if (d > x) {
          int nb = b;
          if (find_nearer_loop_edge(block, face, a, walk_loop, b, P, flags.data(), x, &d, &nb)) b = nb;
        }
      } else {
        // With no usable foot on b, any edge may win, hence the large seed. A sample that finds
        // none is left out of the measure.
        double nd = 100000;
        int nb = b;
        if (!find_nearer_loop_edge(block, face, a, walk_loop, b, P, flags.data(), x, &nd, &nb)) continue;
        b = nb;
        d = nd;
      }
      *measured = std::max(*measured, d);
      any = true;
      if (d > x) {
        *measured = 2 * x;
        return 0;
      }
    }
    bool reached = false;
    // Steps a past short edges, noting whether b was passed on the way. Once a meets b the two
    // sides have closed up, and going on would measure the same strip again.
    for (int step = 0; step < f->nedges[0]; ++step) {
      int next;
      if (next_edge_use(f, a, 0, outer.first, outer.last, &next) != 0) break;
      a = next;
      if (a == b) reached = true;
      if (!is_short(a)) break;
    }
    (void)bl;
    if (reached || a == b) break;
  }
  if (!any) *measured = 2 * x;
  return 0;
}

// Gives the loop entry next to the edge at the vertex: the one before if the use starts there, the
// one after if it ends there. One zero entry is stepped over, but the result may still be zero or
// a negated vertex, so callers must test its sign. An edge used twice is answered for its first
// use.
int find_edge_in_face_loops(GCO_block_struct* block, int face, int edge, int vertex,
                            int* adjacent) {
  const FACE* f = brep_record<FACE>(block, face, GCO_FACE);
  const EDGE* e = brep_record<EDGE>(block, edge, GCO_EDGE);
  if (!f || !e || !f->edgeptr) return -1;
  if (vertex != e->vertid[0] && vertex != e->vertid[1]) return -1;
  const int n = use_count(f);
  for (int i = 0; i < n; ++i) {
    if (f->edgeptr[i] != edge) continue;
    const Loop L = loop_of(f, i);
    // An edge alone in its loop is its own neighbour; edge_edge_width treats that as having none.
    if (L.first == L.last) return *adjacent = edge, 0;
    const int* ep = f->edgeptr;
    const bool at_start = (vertex == e->vertid[0] && f->direction[i] > 0) ||
                          (vertex == e->vertid[1] && f->direction[i] < 0);
    int j;
    if (at_start) {
      j = i == L.first ? L.last : i - 1;
      if (ep[j] == 0) j = j == L.first ? L.last : j - 1;
    } else {
      j = i == L.last ? L.first : i + 1;
      if (ep[j] == 0) j = j == L.last ? L.first : j + 1;
    }
    *adjacent = ep[j];
    return 0;
  }
  return -1;
}

// Compares the whole edge with its neighbour at each end. An end counts as narrow only if all
// samples lie within x of the neighbour; its width is then the largest of those distances, and
// otherwise 2 * x.
int edge_edge_width(GCO_block_struct* block, int face, int use, double x, double* measured) {
  *measured = 0;
  if (use < 0) return 0;
  const FACE* f = brep_record<FACE>(block, face, GCO_FACE);
  if (!f || !f->edgeptr || use >= use_count(f)) return -1;
  const EDGE* e = use_edge(block, f, use);
  if (!e) return -1;
  const int edge = f->edgeptr[use];
  std::vector<double> pts;
  if (!sample_use(block, e, edge, f->direction[use], true, &pts)) return -1;
  const size_t ns = pts.size() / 3;
  const int n = use_count(f);
  double result = 2 * x;
  for (int end = 0; end < 2; ++end) {
    double w = 2 * x;
    int A = 0;
    double r0, r1;
    const EDGE* ea = nullptr;
    std::vector<double> dk(ns), Qk(3 * ns);
    bool marked = false;
    if (find_edge_in_face_loops(block, face, edge, e->vertid[end], &A) == 0 && A != edge && A > 0 &&
        (ea = brep_record<EDGE>(block, A, GCO_EDGE)) != nullptr && edge_range(block, A, &r0, &r1)) {
      w = 0;
      // Samples may project slightly past the neighbour's ends, by 0.1 % of its range, but at
      // least one must fall strictly inside or the end is not narrow.
      const double margin = 0.001 * (r1 - r0);
      for (size_t k = 0; k < ns; ++k) {
        double t;
        if (project_point_gco_curve(block, ea->curvid, &pts[3 * k], &Qk[3 * k], &t, &dk[k]) != 0 ||
            dk[k] > x || t < r0 - margin || t > r1 + margin) {
          w = 2 * x;
          marked = false;
          break;
        }
        if (t > r0 && t < r1) marked = true;
        w = std::max(w, dk[k]);
      }
      if (!marked) w = 2 * x;
    }
    if (w < x && marked) {
      // No third edge may lie between the two.
      for (int j = 0; j < n && w < x; ++j) {
        if (j == use || f->edgeptr[j] < 1 || f->edgeptr[j] == A) continue;
        const EDGE* ej = use_edge(block, f, j);
        double lo, hi;
        if (!ej || !edge_range(block, f->edgeptr[j], &lo, &hi)) continue;
        for (size_t k = 0; k < ns; ++k) {
          double foot[3], t, d;
          if (project_point_gco_curve(block, ej->curvid, &pts[3 * k], foot, &t, &d) != 0) continue;
          // The third edge lies between when its foot is nearer to the sample than the neighbour
          // is, and also nearer to the neighbour's foot than the sample is. With the neighbour at
          // 0.008, a foot at 0.003 blocks (0.003 and 0.005), but one at -0.003 on the far side
          // does not (0.011).
          if (t >= lo && t <= hi && d < dk[k] && dk[k] > point_distance(foot, &Qk[3 * k])) {
            w = 2 * x;
            break;
          }
        }
      }
    }
    // The narrower of the two ends decides.
    result = std::min(result, w);
  }
  *measured = result;
  return 0;
}
