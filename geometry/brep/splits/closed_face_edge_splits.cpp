// The edge curves of a face on a closed surface cut at the seam, middle and
// high lines of one direction.
#include "geometry/brep/splits/closed_face_edge_splits.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "gco/records/brep_topology.h"
#include "gco/records/pcurve.h"
#include "gco/records/uv_curves.h"
#include "geometry/brep/topology/brep_slots.h"
#include "geometry/brep/splits/iso_edge_splits.h"
#include "geometry/brep/splits/iso_splits.h"
#include "geometry/brep/splits/seam_edge_splits.h"
#include "geometry/eval/bezier.h"
#include "geometry/eval/curve_eval.h"

namespace {

bool strictly_between(double x, double a, double b) { return (a < x && x < b) || (b < x && x < a); }

// The line coordinate of the segment at t.
double coordinate(const double* control, int degree, int ax, double t) {
  double out[6] = {0, 0, 0, 0, 0, 0};
  de_casteljau(control, degree, 3, t, out);
  return out[ax];
}

// A crossing of the iso value from t along `step` (below 0 downwards): the
// bracket where the coordinate passes the value, narrowed until both its
// ends lie within 5% of tol of it, then taken by linear interpolation.
// False when none is met inside 0 to 1.
bool crossing_from(const double* control, int degree, int ax, double iso, double tol, double t, double step,
                   double* out) {
  // The signed distance from the value; a distance of exactly 0 counts as the upper side.
  auto f = [&](double s) { return coordinate(control, degree, ax, s) - iso; };
  const double start_sign = f(t) < 0 ? -1 : 1;
  double a = t, b = t;
  bool found = false;
  for (int i = 0; i < 50 && !found; ++i) {
    // The step is clamped to the ends of the segment, and an end reached without a change of side
    // is the last try.
    b = std::clamp(a + step, 0.0, 1.0);
    if ((f(b) < 0 ? -1 : 1) != start_sign || std::fabs(f(b)) <= 0.05 * tol) found = true;
    else if (b == 0.0 || b == 1.0) return false;
    else a = b;
  }
  if (!found) return false;
  // Bisection keeps a on the starting side and b on the other, for at most 50 halvings.
  for (int i = 0; i < 50; ++i) {
    if (std::fabs(f(a)) <= 0.05 * tol && std::fabs(f(b)) <= 0.05 * tol) break;
    const double m = 0.5 * (a + b);
    if ((f(m) < 0 ? -1 : 1) == start_sign) a = m;
    else b = m;
  }
  // Equal distances at both ends would divide by zero in the interpolation, so the midpoint stands
  // in for them.
  const double fa = f(a), fb = f(b);
  *out = fb == fa ? 0.5 * (a + b) : a + (b - a) * (0 - fa) / (fb - fa);
  return true;
}

}  // namespace

void refine_tangent_iso_crossing(const double* control, int degree, double iso, double tol, int direction,
                                 int* count, double* params) {
  const int ax = direction == 2 ? 1 : 0;
  // The sign turns the search into one for a minimum. With a first point at 0 and a value of 5, m
  // is -1 and the highest point is sought: a peak of 4.9 counts as one touch, a peak of 5.3 passes
  // the value and gives two crossings.
  const double m = iso > control[ax] ? -1 : 1;
  auto g = [&](double t) { return m * coordinate(control, degree, ax, t); };
  double step = 0.1;
  double b = std::clamp(params[0], 0.0, 1.0);
  double a = std::max(0.0, b - step), c = std::min(1.0, b + step);
  for (int i = 0; i < 50; ++i) {
    const double ga = g(a), gb = g(b), gc = g(c);
    // The window of three parameters slides towards the lower neighbour. Where it would leave 0 to
    // 1, its outer end is pinned to the limit and the other two move halfway towards it.
    if (ga < gb && a > 0) {
      if (a - step < 0) {
        a = 0, b *= 0.5, c *= 0.5;
      } else {
        a -= step, b -= step, c -= step;
      }
    } else if (gc < gb && c < 1) {
      if (c + step > 1) {
        c = 1, b = 1 - 0.5 * (1 - b), a = 1 - 0.5 * (1 - a);
      } else {
        a += step, b += step, c += step;
      }
    } else {
      // With the middle lowest, the window is either flat enough to stop or shrinks about b to a
      // fifth, from 0.1 to 0.02 and so on.
      if (std::fabs(gb - ga) < 0.05 * tol && std::fabs(gb - gc) < 0.05 * tol) break;
      step *= 0.2;
      a = std::max(0.0, b - step);
      c = std::min(1.0, b + step);
    }
  }
  const double extremum = coordinate(control, degree, ax, b);
  // A segment whose extremum reaches the value, or stays on its first
  // side, touches it once there.
  if (std::fabs(extremum - iso) <= tol || m * (extremum - iso) > 0) {
    params[0] = b;
    return;
  }
  double lower = 0, upper = 0;
  // Both searches start at the extremum and walk outwards. If one side has no crossing, a single
  // parameter is returned and the count stays as it was.
  if (!crossing_from(control, degree, ax, iso, tol, b, -0.05, &lower)) {
    params[0] = b;
    return;
  }
  // The upward step follows the width found below, so a narrow peak is not stepped over: b at 0.5
  // and lower at 0.46 give 0.03. The floor keeps the step above zero.
  const double up_step = std::max(0.75 * (b - lower), 1e-6);
  if (!crossing_from(control, degree, ax, iso, tol, b, up_step, &upper)) {
    params[0] = lower;
    return;
  }
  params[0] = lower;
  params[1] = upper;
  *count = 2;
}

int split_face_edges_at_iso_lines(GCO_block_struct* block, int face, int* next_free, int direction,
                                  const double lines[6]) {
  FACE* f = brep_record<FACE>(block, face, GCO_FACE);
  if (!f || !next_free || (direction != 1 && direction != 2)) return -1;
  const int ax = direction == 2 ? 1 : 0;
  const double lo = lines[ax], mid = lines[2 + ax], hi = lines[4 + ax], P = hi - lo, w = 5e-6 * P;
  // Written as a negation so that a span that is not a number fails as well.
  if (!(P > 0)) return -1;
  for (int domain = 0; domain < f->ndom; ++domain) {
    // The bounds are summed again on each pass because a cut adds uses to the domain.
    for (int use = sum_counts(f->nedges, domain); use < sum_counts(f->nedges, domain + 1); ++use) {
      f = brep_record<FACE>(block, face, GCO_FACE);
      PCURVE* c = f->edgecurve[use];
      if (!c || c->npoints < 2) continue;
      const int first = sum_counts(f->nedges, domain), n = f->nedges[domain];
      double box[4] = {0, 0, 0, 0};
      edge_curve_uv_box(c, box);
      // The range covers the periods that the curve's box touches. With a low line of 0, a period
      // of 10 and a curve from 2 to 13, k takes 0 and 1. Snapping comes before the shift and the
      // crossing test, so that both see poles exactly on the lines.
      for (int k = static_cast<int>(std::trunc((box[ax] - lo - 0.6 * P) / P));
           k < static_cast<int>(std::trunc((box[ax + 2] - lo + 1.1 * P) / P)); ++k)
        for (double line : {lo, mid, hi}) snap_pcurve_to_iso(c, line + k * P, 4 * w, direction);
      shift_edge_curve_into_period(c, lo, hi, w, direction);
      bool crosses = false;
      for (double line : {lo, mid, hi}) {
        int x = 0;
        pcurve_crosses_iso(c, line, direction, &x);
        if (x) crosses = true;
      }
      if (!crosses) continue;
      std::vector<double> ctrl, s;
      int segments = 0, d = 0;
      if (pcurve_bezier_segments(c, ctrl, s, &segments, &d) != 0 || segments < 1 || d < 1) continue;
      // The box is taken again, since snapping and shifting may have moved the curve.
      edge_curve_uv_box(c, box);
      const int D = static_cast<int>(std::trunc((box[ax] - lo - 0.5001 * P) / P));
      const int E = static_cast<int>(std::trunc((box[ax + 2] - lo + 1.001 * P) / P));
      // Each segment has its own d + 1 points of three numbers, so a joint is stored twice: for
      // degree 3, segment 1 begins at number 12.
      auto cp = [&](int m, int i) -> double& { return ctrl[static_cast<size_t>(3 * (m * (d + 1) + i) + ax)]; };
      std::vector<double> list;
      int values_used = 0;
      double last_value = 0;
      for (int m = 0; m < segments; ++m) {
        for (int j = D; j < E; ++j) {
          std::vector<double> isos = {lo + j * P, mid + j * P};
          // The high line of one period is the low line of the next, so it is added for the last
          // period alone.
          if (j == E - 1) isos.push_back(hi + j * P);
          for (double O : isos) {
            std::vector<double> added;
            bool joint = false;
            // A crossing right at a joint is recognised by the control points on either side of it
            // lying on opposite sides of the line. The joint's pole is then put exactly on the
            // line.
            if (m > 0 && std::fabs(cp(m, 0) - O) < w && strictly_between(O, cp(m - 1, d - 1), cp(m, 1))) {
              added.push_back(s[m]);
              cp(m, 0) = O;
              joint = true;
            }
            if (m < segments - 1 && std::fabs(cp(m, d) - O) < w && strictly_between(O, cp(m, d - 1), cp(m + 1, 1))) {
              added.push_back(s[m + 1]);
              cp(m, d) = O;
              joint = true;
            }
            const double* segment = &ctrl[static_cast<size_t>(3 * m * (d + 1))];
            std::vector<double> found;
            find_iso_crossing_params(segment, nullptr, d, 0, O, w, direction, found);
            const bool both_sides = (cp(m, 0) - O) * (cp(m, d) - O) < 0;
            // Ends on opposite sides mean that a crossing must exist. When none was found, the
            // search is repeated with a tolerance of a quarter of a small control point gap that
            // spans the line.
            if (!joint && found.empty() && both_sides) {
              double t = w;
              for (int i = 1; i + 1 < d; ++i) {
                const double a = cp(m, i), b = cp(m, i + 1);
                if (std::min(a, b) <= O && O <= std::max(a, b)) {
                  const double gap = std::fabs(b - a);
                  if (gap < t && gap > 0.01 * w) t = gap / 4;
                }
              }
              if (t < w) find_iso_crossing_params(segment, nullptr, d, 0, O, t, direction, found);
            }
            // Between ends on the same side, true crossings come in pairs, so a single one is
            // either a touch or two crossings merged into one.
            if (found.size() == 1 && !both_sides) {
              int count = 1;
              double refined[2] = {found[0], found[0]};
              refine_tangent_iso_crossing(segment, d, O, w, direction, &count, refined);
              found.assign(refined, refined + count);
            }
            // From the segment's 0 to 1 to the curve's own parameter: 0.25 on a segment from 2 to
            // 4 gives 2.5.
            for (double t : found) added.push_back(s[m] + t * (s[m + 1] - s[m]));
            if (added.empty()) {
              // A segment that merely ends on the line is cut at that joint. The two ends of the
              // whole curve are left out, as a piece already ends there.
              if (std::fabs(cp(m, d) - O) < 1e-6 * w && std::fabs(cp(m, 0) - O) >= w && m < segments - 1)
                added.push_back(s[m + 1]);
              else if (std::fabs(cp(m, 0) - O) < 1e-6 * w && std::fabs(cp(m, d) - O) >= w && m > 0)
                added.push_back(s[m]);
            }
            if (added.empty()) continue;
            f = brep_record<FACE>(block, face, GCO_FACE);
            PCURVE* previous = f->edgecurve[use == first ? first + n - 1 : use - 1];
            PCURVE* next = f->edgecurve[use == first + n - 1 ? first : use + 1];
            trim_iso_split_params(added, s[0], s[segments], direction, O, &f->edgecurve[use], previous, next);
            if (added.empty()) continue;
            if (values_used == 0 || O != last_value) ++values_used;
            last_value = O;
            list.insert(list.end(), added.begin(), added.end());
          }
        }
      }
      if (values_used > 1) std::sort(list.begin(), list.end());
      // A joint met from both its segments is one cut.
      std::vector<double> cuts;
      for (double t : list)
        if (cuts.empty() || std::fabs(t - cuts.back()) > 5e-6 * (s[segments] - s[0])) cuts.push_back(t);
      if (cuts.empty()) continue;
      int pieces = static_cast<int>(cuts.size());
      if (split_seam_face_edge(block, face, next_free, lines, &pieces, cuts, domain, &use, direction, w) != 0)
        return -1;
      // The loop passes over the new pieces: if the call leaves both counters as they were, two
      // cuts in use 4 make uses 4 to 6, and the loop goes on at 7.
      use += pieces;
      f = brep_record<FACE>(block, face, GCO_FACE);
    }
  }
  return 0;
}
