// Point inversion on psurfaces: corner search, start value, damped Newton
// iteration that moves at most about one knot window per step, and the
// snaps that rescue an iterate on a collapsed side.
#include <algorithm>
#include <cmath>
#include <vector>

#include "gco/records/psurface_plane.h"
#include "geometry/eval/curve_projection.h"
#include "math/vectors.h"
#include "geometry/surface/psurface_iso.h"
#include "geometry/surface/psurface_support.h"
#include "geometry/surface/surface_boxes.h"
#include "geometry/surface/surface_eval.h"
#include "geometry/surface/surface_inversion.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

double dist2(const double a[3], const double b[3]) {
  const double x = a[0] - b[0], y = a[1] - b[1], z = a[2] - b[2];
  return x * x + y * y + z * z;
}

// The state of one inversion.
struct Inversion {
  const PSURFACE* s = nullptr;
  Psurface_knots k;
  int p = 0, q = 0, nu = 0, nv = 0;
  int uclosed = 0, vclosed = 0, udegen = 0, vdegen = 0;
  double box[4] = {0, 0, 1, 1};
  int uspan = -1, vspan = -1;

  int eval(const double uv[2], double e[9]) {
    return psurface_eval_with_knots(uv, s, k, e, &uspan, &vspan);
  }
};

// One direction of the step application: damping already applied to d,
// `f` the damping factor, `s` the current span (first pole index).
double apply_direction(double x, double d, double f, int s, int p, int n,
                       const std::vector<double>& K, bool closed, int iteration, bool* crossed) {
  const int m = static_cast<int>(K.size());
  const double W = K[m - 1] - K[0];
  if (std::fabs(d) > 1.5 * W) d = std::copysign(0.75 * W, d);
  int g = s + p - 1;
  if (d < 0) {
    while (g > p - 1 && x < K[g] && K[g - 1] > K[g] - 1e-7 * W) --g;
  }
  const double target = x + d / f;
  *crossed = (g < n - 2 && target > K[g + p] + 1e-9 * W) ||
             (g >= p && target < K[g - p + 1] + 1e-9 * W);
  double y = x + d;
  if (g < n - 2) y = std::min(y, 0.99 * (K[g + p] + 1e-9 * W) + 0.01 * K[g + p + 1]);
  if (g >= p) y = std::max(y, 0.99 * K[g - p + 1] + 0.01 * K[g - p]);
  if (iteration < 2) {
    if (y > K[m - 1]) y = (x > K[m - 1] && d > 0) ? x : K[m - 1];
    if (y < K[0]) y = (x < K[0] && d < 0) ? x : K[0];
  }
  if (closed) {
    if (y > K[m - 1]) {
      y = K[0];
      *crossed = true;
    } else if (y < K[0]) {
      y = K[m - 1];
      *crossed = true;
    }
  }
  return y;
}

// The damped step (du, dv) applied in both directions within their knot
// windows and across closed seams; whether u and v left their windows.
void psurface_apply_step(const Inversion& in, double du, double dv, double f, int iteration, double uv[2],
                         bool* crossed_u, bool* crossed_v) {
  uv[0] = apply_direction(uv[0], du, f, std::max(in.uspan, 0), in.p, in.nu, in.k.u, in.uclosed != 0, iteration,
                          crossed_u);
  uv[1] = apply_direction(uv[1], dv, f, std::max(in.vspan, 0), in.q, in.nv, in.k.v, in.vclosed != 0, iteration,
                          crossed_v);
}

void clamp_collapsed(Inversion& in, double uv[2]) {
  if ((in.udegen & 1) && uv[0] < in.box[0]) uv[0] = in.box[0];
  if ((in.udegen & 2) && uv[0] > in.box[2]) uv[0] = in.box[2];
  if ((in.vdegen & 1) && uv[1] < in.box[1]) uv[1] = in.box[1];
  if ((in.vdegen & 2) && uv[1] > in.box[3]) uv[1] = in.box[3];
}

// The four corners: a point within the tolerance of one (50 tolerances at a
// collapsed corner) is taken there; a point within 100 tolerances (5000 at
// a collapsed corner) is walked towards by single-direction steps that wrap
// across closed directions and jump across collapsed sides.
int psurface_corner_search(Inversion& in, const double P[3], double tol, bool use_start,
                  const double start[2], double e[9], double uv[2]) {
  const double T = tol * tol;
  const double* box = in.box;
  const double lu = box[2] - box[0], lv = box[3] - box[1];
  const double L[2] = {lu, lv};
  const bool closed[2] = {in.uclosed != 0, in.vclosed != 0};
  const int degen[2] = {in.udegen, in.vdegen};
  const double maxstep[2] = {lu * (closed[0] ? 0.25 : 0.5), lv * (closed[1] ? 0.25 : 0.5)};
  const double ktol[2] = {1e-7 * (in.k.u.back() - in.k.u.front()),
                          1e-7 * (in.k.v.back() - in.k.v.front())};
  const double centre[2] = {(box[0] + box[2]) / 2, (box[1] + box[3]) / 2};
  // The corners kept in each direction (bit 0 the low side, bit 1 the high).
  int keep[2] = {3, 3};
  if (use_start) {
    for (int a = 0; a < 2; ++a) {
      const int b = 1 - a;
      const bool by_collapse = ((degen[b] & 1) && start[b] < centre[b]) ||
                               ((degen[b] & 2) && start[b] > centre[b]);
      if (!closed[a] && !by_collapse) continue;
      if (start[a] < centre[a]) keep[a] = 1;
      else if (start[a] > centre[a]) keep[a] = 2;
      else if (a == 0 ? degen[0] != 0 : (degen[1] & 1) != 0) keep[a] = 1;
    }
  }
  auto clamped_end = [](const std::vector<double>& K, int p, bool high, double t) {
    const int m = static_cast<int>(K.size());
    for (int i = 1; i < p; ++i) {
      const double a = high ? K[m - 1 - i] : K[i];
      const double b = high ? K[m - 1] : K[0];
      if (std::fabs(a - b) > t) return false;
    }
    return true;
  };
  double best = -1, best_uv[2] = {0, 0}, best_e[9] = {0};
  auto record = [&](double W, const double w[2], const double ev[9]) {
    if (best >= 0 && !(W < best)) return;
    best = W;
    best_uv[0] = w[0], best_uv[1] = w[1];
    std::copy(ev, ev + 9, best_e);
  };
  for (int cu = 0; cu < 2; ++cu) {
    if (!(keep[0] & (1 << cu))) continue;
    for (int cv = 0; cv < 2; ++cv) {
      if (!(keep[1] & (1 << cv))) continue;
      const int side[2] = {cu, cv};
      const bool on_collapsed_u = (degen[0] & (cu ? 2 : 1)) != 0;
      const bool on_collapsed_v = (degen[1] & (cv ? 2 : 1)) != 0;
      const bool collapsed = on_collapsed_u || on_collapsed_v;
      const double thr = collapsed ? 2500 * T : T;
      double c[2] = {cu ? box[2] : box[0], cv ? box[3] : box[1]};
      double ce[9];
      double W;
      if (clamped_end(in.k.u, in.p, cu != 0, ktol[0]) &&
          clamped_end(in.k.v, in.q, cv != 0, ktol[1])) {
        const double* pole = in.s->rows[cv ? in.nv - 1 : 0][cu ? in.nu - 1 : 0];
        const double x[3] = {pole[0] + in.s->origin[0], pole[1] + in.s->origin[1],
                             pole[2] + in.s->origin[2]};
        W = dist2(P, x);
      } else {
        if (in.eval(c, ce) != 0) return -1;
        W = dist2(P, ce);
      }
      if (W < thr) {
        if (best >= 0 && !(W < best)) continue;
        if (in.eval(c, ce) != 0) return -1;
        record(W, c, ce);
        if (collapsed) {
          double w[2] = {c[0], c[1]}, we[9];
          std::copy(ce, ce + 9, we);
          double d1 = -1, d2 = -1;
          psurface_inversion_step(P, in.s, in.udegen, in.vdegen, in.uclosed, in.vclosed, box,
                                  we, w, maxstep[0], maxstep[1], &d1);
          if (d1 >= 0)
            psurface_inversion_step(P, in.s, in.udegen, in.vdegen, in.uclosed, in.vclosed,
                                    box, we, w, maxstep[0], maxstep[1], &d2);
          if (d1 >= 0 && d2 >= 0 && d2 < W) {
            record(d2, w, we);
          }
        }
        continue;
      }
      if (!(W < 10000 * thr)) continue;
      // Single-direction steps from the corner.
      if (in.eval(c, ce) != 0) return -1;
      for (int step = 0; step < 10; ++step) {
        const double d[3] = {P[0] - ce[0], P[1] - ce[1], P[2] - ce[2]};
        const double g[2] = {vector_dot(d, ce + 3), vector_dot(d, ce + 6)};
        const double l2[2] = {vector_dot(ce + 3, ce + 3), vector_dot(ce + 6, ce + 6)};
        int a = std::fabs(g[0]) > std::fabs(g[1]) ? 0 : 1;
        double w[2] = {c[0], c[1]};
        bool moved = false;
        if (step == 0) {
          if (closed[0] != closed[1]) {
            const int k = closed[0] ? 0 : 1;
            if (std::fabs(g[k]) > 1e-4 * std::fabs(g[1 - k]) && l2[k] > 1e-8) a = k;
          }
          if (std::fabs(g[0]) < 1e-9 && std::fabs(g[1]) < 1e-9 &&
              (l2[0] > 1e-9 || l2[1] > 1e-9)) {
            for (int k = 0; k < 2; ++k) {
              const bool moves = !closed[0] && !closed[1] ? true
                                 : closed[0] && closed[1] ? k == 0
                                                          : closed[k];
              if (moves) w[k] += 0.01 * (centre[k] - w[k]);
            }
            moved = true;
          }
        }
        if (!moved && a == 1 && l2[1] <= 1e-9) {
          // v would move on a vanishing derivative.
          record(dist2(P, ce), c, ce);
          if (on_collapsed_u) {
            const double to = g[1] > 0 ? box[3] : box[1];
            if (w[1] == to && closed[1]) w[1] += g[1] > 0 ? -0.5 * lv : 0.5 * lv;
            else w[1] += 0.5 * (to - w[1]);
            moved = w[1] != c[1];
          } else if (on_collapsed_v) {
            const double to = g[0] > 0 ? box[2] : box[0];
            if (w[0] == to && closed[0]) w[0] += g[0] > 0 ? -0.5 * lu : 0.5 * lu;
            else w[0] += 0.5 * (to - w[0]);
            moved = w[0] != c[0];
          }
          if (!moved) break;
        }
        if (!moved) {
          const int b = 1 - a;
          double delta = l2[a] > 0 ? g[a] / l2[a] : 0;
          delta = std::clamp(delta, -maxstep[a], maxstep[a]);
          double x = w[a] + delta;
          const double lo = box[a], hi = box[a + 2];
          const bool below = x < lo, above = x > hi;
          if (below || above) {
            const int crossed_side = below ? 1 : 2;
            const double edge = below ? lo : hi;
            if (degen[a] & crossed_side) {
              // Across a collapsed side.
              if (closed[b]) {
                x = edge;
                w[b] += w[b] + 0.5 * L[b] > box[b + 2] ? -0.5 * L[b] : 0.5 * L[b];
              } else if (degen[a] == 3 && closed[a]) {
                x = below ? hi - 1e-4 * L[a] : lo + 1e-4 * L[a];
              } else {
                x = edge;
              }
            } else if (closed[a]) {
              x += below ? L[a] : -L[a];
            } else if (!closed[b]) {
              const double over = below ? lo - x : x - hi;
              const bool start_other_half =
                  use_start && (side[a] == 0 ? start[a] > centre[a] : start[a] < centre[a]);
              if (over > 0.2 * maxstep[a] || start_other_half) break;
            } else {
              double m[2];
              m[a] = edge, m[b] = centre[b];
              double me[9];
              if (in.eval(m, me) == 0) {
                const double dm = dist2(P, me), dc = dist2(P, ce), gap = dist2(me, ce);
                if (dm < dc && dc > 0.25 * gap) {
                  x = edge;
                  w[b] += w[b] + 0.5 * L[b] > box[b + 2] ? -0.5 * L[b] : 0.5 * L[b];
                }
              }
            }
          }
          w[a] = x;
          if (step > 0 && std::fabs(w[a] - c[a]) < ktol[a] && w[b] == c[b]) {
            if (in.eval(w, ce) == 0) record(dist2(P, ce), w, ce);
            break;
          }
        }
        c[0] = w[0], c[1] = w[1];
        if (in.eval(c, ce) != 0) break;
        const double Wn = dist2(P, ce);
        if (step > 0 && Wn < thr) record(Wn, c, ce);
        if (step >= 3 && Wn < T) break;
      }
    }
  }
  if (best < 0) return -1;
  uv[0] = best_uv[0], uv[1] = best_uv[1];
  std::copy(best_e, best_e + 9, e);
  return 0;
}

// The start of a bilinear patchwork from its pole net, which lies on the
// surface.  The point (relative to the origin) is projected on every edge
// of the net and classed before, inside or after it; the nearest of the
// cell blends, the edges it falls between cells on and the poles beyond
// all their edges is the start.  A position t between poles l and l + 1
// maps to (1 - t) k(l) + t k(l + 1), pole j to its own knot k(j).
int psurface_net_start(Inversion& in, const double P0[3], double uv[2]) {
  const PSURFACE* s = in.s;
  const int nu = in.nu, nv = in.nv;
  const double P[3] = {P0[0] - s->origin[0], P0[1] - s->origin[1], P0[2] - s->origin[2]};
  const std::vector<double>& ku = in.k.u;
  const std::vector<double>& kv = in.k.v;
  auto pole = [&](int i, int j) { return s->rows[j][i]; };
  enum { BEFORE, INSIDE, AFTER };
  struct Edge {
    int cls = BEFORE;
    double t = 0, d2 = 0;
  };
  // Edges along rows: (i, j) joins poles i and i + 1 of row j; across rows:
  // (i, j) joins rows j and j + 1 of column i.
  std::vector<Edge> along((nu - 1) * nv), across(nu * (nv - 1));
  auto project = [&](const double* a, const double* b, bool row, Edge& e) {
    const double ab[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    const double ap[3] = {P[0] - a[0], P[1] - a[1], P[2] - a[2]};
    const double l2 = vector_dot(ab, ab);
    if (l2 < 1e-9) {
      e.cls = BEFORE, e.t = 0, e.d2 = vector_dot(ap, ap);
      return;
    }
    double t = vector_dot(ap, ab) / l2;
    const double lo = row ? 0 : -0.001, hi = row ? 1 : 1.001;
    e.cls = t < lo ? BEFORE : t > hi ? AFTER : INSIDE;
    if (row) {
      if (e.cls != INSIDE) t = std::clamp(t, 0.0, 1.0);
    } else {
      t = std::clamp(t, 0.0, 1.0);
    }
    e.t = t;
    double f[3];
    for (int k = 0; k < 3; ++k) f[k] = a[k] + t * ab[k];
    e.d2 = dist2(f, P);
  };
  for (int j = 0; j < nv; ++j)
    for (int i = 0; i + 1 < nu; ++i) project(pole(i, j), pole(i + 1, j), true, along[j * (nu - 1) + i]);
  for (int j = 0; j + 1 < nv; ++j)
    for (int i = 0; i < nu; ++i) project(pole(i, j), pole(i, j + 1), false, across[j * nu + i]);
  auto A = [&](int i, int j) -> const Edge& { return along[j * (nu - 1) + i]; };
  auto C = [&](int i, int j) -> const Edge& { return across[j * nu + i]; };
  double best = 1e7;
  auto offer = [&](double d2, double u, double v) {
    if (d2 < best) best = d2, uv[0] = u, uv[1] = v;
  };
  // Cells whose bounding edges in each direction have the point inside.
  for (int j = 0; j + 1 < nv; ++j)
    for (int i = 0; i + 1 < nu; ++i) {
      const Edge* ue[2] = {&A(i, j), &A(i, j + 1)};
      const Edge* ve[2] = {&C(i, j), &C(i + 1, j)};
      double tu = 0, tv = 0;
      int cu = 0, cv = 0;
      for (int k = 0; k < 2; ++k) {
        if (ue[k]->cls == INSIDE) tu += ue[k]->t, ++cu;
        if (ve[k]->cls == INSIDE) tv += ve[k]->t, ++cv;
      }
      if (cu == 0 || cv == 0) continue;
      tu /= cu, tv /= cv;
      double x[3];
      for (int k = 0; k < 3; ++k)
        x[k] = (1 - tu) * (1 - tv) * pole(i, j)[k] + tu * (1 - tv) * pole(i + 1, j)[k] +
               (1 - tu) * tv * pole(i, j + 1)[k] + tu * tv * pole(i + 1, j + 1)[k];
      offer(dist2(x, P), (1 - tu) * ku[i] + tu * ku[i + 1], (1 - tv) * kv[j] + tv * kv[j + 1]);
    }
  // Edges the point falls on between the cells of both sides.
  for (int j = 0; j < nv; ++j)
    for (int i = 0; i + 1 < nu; ++i) {
      const Edge& e = A(i, j);
      if (e.cls != INSIDE) continue;
      if (j > 0 && A(i, j - 1).cls == INSIDE) continue;
      if (j + 1 < nv && A(i, j + 1).cls == INSIDE) continue;
      offer(e.d2, (1 - e.t) * ku[i] + e.t * ku[i + 1], kv[j]);
    }
  for (int j = 0; j + 1 < nv; ++j)
    for (int i = 0; i < nu; ++i) {
      const Edge& e = C(i, j);
      if (e.cls != INSIDE) continue;
      if (i > 0 && C(i - 1, j).cls == INSIDE) continue;
      if (i + 1 < nu && C(i + 1, j).cls == INSIDE) continue;
      offer(e.d2, ku[i], (1 - e.t) * kv[j] + e.t * kv[j + 1]);
    }
  // Poles beyond the ends of all their edges.
  double nearest = -1;
  int ni = 0, nj = 0;
  for (int j = 0; j < nv; ++j)
    for (int i = 0; i < nu; ++i) {
      const double d2 = dist2(pole(i, j), P);
      if (nearest < 0 || d2 < nearest) nearest = d2, ni = i, nj = j;
      const bool beyond = (i == 0 || A(i - 1, j).cls == AFTER) &&
                          (i + 1 == nu || A(i, j).cls == BEFORE) &&
                          (j == 0 || C(i, j - 1).cls == AFTER) &&
                          (j + 1 == nv || C(i, j).cls == BEFORE);
      if (beyond) offer(d2, ku[i], kv[j]);
    }
  if (best >= 1e6 && nearest >= 0) offer(nearest, ku[ni], kv[nj]);
  return best < 1e6 ? 0 : -1;
}

// The distance from a point to a box (low corner, high corner); 0 inside.
double box_distance(const double P[3], const double* b) {
  double sum = 0;
  for (int k = 0; k < 3; ++k) {
    const double d = P[k] < b[k] ? b[k] - P[k] : P[k] > b[3 + k] ? P[k] - b[3 + k] : 0;
    sum += d * d;
  }
  return std::sqrt(sum);
}

// The start from the surface's iso-curve net: the nearest foot on the
// cached curves (inside the parameter windows), between neighbouring curves
// where the point falls between their feet, then refined on the crossing
// iso curves.
//
// With `bounded`, a curve is passed over when the boxes of the strips on
// either side of it lie farther from the point than a foot inside the
// windows that the scan takes or betters (the best so far, or one found
// beforehand beside the nearest strip): neither its own foot nor one
// between it and a neighbour can then be the nearest, and of equally near
// feet the first is kept, so the start is the one the full scan finds.  The
// passing over needs such a foot (the fallback to the nearest foot outside
// the windows never arises with it), boxes farther than the
// distance within which the span search sets a foot on a sample's tangent
// (off the curve), and neighbouring feet whose parameters lie inside the
// surface's range (a foot between them is then a point of the strip).  A
// passed-over curve is projected after all when the foot of the next one
// lies outside that range.
int iso_net_start(Inversion& in, const double P[3], bool bounded, double uv[2], double* distance) {
  PSURFACE* s = const_cast<PSURFACE*>(in.s);
  if (!s->cache && build_psurface_iso_cache(s) != 0) return -1;
  const PSURFACE_CACHE* c = s->cache;
  const double lu = in.box[2] - in.box[0], lv = in.box[3] - in.box[1];
  const double win[4] = {in.box[0] - 0.01 * lu, in.box[1] - 0.01 * lv, in.box[2] + 0.01 * lu,
                         in.box[3] + 0.01 * lv};
  // The near-distance is 0.05 mm in model units.
  const double units = run_settings.units;
  const double near = units > 0.001 ? 0.05 / units : 0.05;
  double best = -1, second = -1, bw[2] = {0, 0}, sw[2] = {0, 0};
  auto inside = [&](double u, double v) { return u >= win[0] && u <= win[2] && v >= win[1] && v <= win[3]; };
  auto offer = [&](double u, double v, double d) {
    if (inside(u, v) && (best < 0 || d < best)) best = d, bw[0] = u, bw[1] = v;
    if (second < 0 || d < second) second = d, sw[0] = u, sw[1] = v;
  };
  const double size = std::max({std::fabs(P[0]), std::fabs(P[1]), std::fabs(P[2])});
  auto strip_boxes = [&](int dir) -> const double* {
    // Across a closed direction a pair of feet may be refined on a fresh
    // iso curve instead: no passing over there.
    const bool other_closed = dir == 1 ? in.vclosed != 0 : in.uclosed != 0;
    return bounded && !other_closed ? psurface_iso_strip_boxes(c, dir) : nullptr;
  };
  // A span of -1 found no foot: nothing to offer.
  auto project = [&](int dir, int i, double foot[3], double* t, double* d) {
    PCURVE* curve = (dir == 1 ? c->u_curves : c->v_curves)[i];
    int span;
    return project_point_to_pcurve_spans(curve, P, 1e-4, foot, t, d, &span) == 0 && span >= 0;
  };
  // A bound of the best foot before the scan: the foot on a curve beside
  // the nearest strip of each direction, when it lies inside the windows.
  // The scan meets the same foot again (kept here), so the best it ends
  // with is no farther.
  struct Probe {
    int i = -1;
    bool found = false;
    double foot[3] = {0, 0, 0}, t = 0, d = 0;
  } probes[2];
  double bound = -1;
  for (int dir = 1; dir <= 2; ++dir) {
    const double* boxes = strip_boxes(dir);
    const int n = dir == 1 ? c->nu_curves : c->nv_curves;
    PCURVE* const* curves = dir == 1 ? c->u_curves : c->v_curves;
    if (!boxes) continue;
    int nearest = -1;
    double nd = HUGE_VAL;
    for (int j = 0; j + 1 < n; ++j) {
      const double bd = box_distance(P, boxes + 6 * j);
      if (bd < nd && (curves[j] || curves[j + 1])) nd = bd, nearest = j;
    }
    if (nearest < 0) continue;
    Probe& probe = probes[dir - 1];
    probe.i = curves[nearest] ? nearest : nearest + 1;
    probe.found = project(dir, probe.i, probe.foot, &probe.t, &probe.d);
    const double x = (dir == 1 ? c->u_params : c->v_params)[probe.i];
    const std::vector<double>& running = dir == 1 ? in.k.v : in.k.u;
    if (probe.found && probe.t >= running.front() && probe.t <= running.back() &&
        inside(dir == 1 ? x : probe.t, dir == 1 ? probe.t : x))
      bound = bound < 0 ? probe.d : std::min(bound, probe.d);
  }
  for (int dir = 1; dir <= 2; ++dir) {
    const int n = dir == 1 ? c->nu_curves : c->nv_curves;
    PCURVE* const* curves = dir == 1 ? c->u_curves : c->v_curves;
    const double* params = dir == 1 ? c->u_params : c->v_params;
    const bool other_closed = dir == 1 ? in.vclosed != 0 : in.uclosed != 0;
    const double other_range = dir == 1 ? lv : lu;
    const double* boxes = strip_boxes(dir);
    const std::vector<double>& running = dir == 1 ? in.k.v : in.k.u;
    const double rlo = running.front(), rhi = running.back();
    auto in_range = [&](double t) { return t >= rlo && t <= rhi; };
    const Probe& probe = probes[dir - 1];
    auto foot_on = [&](int i, double foot[3], double* t, double* d) {
      if (i != probe.i) return project(dir, i, foot, t, d);
      std::copy(probe.foot, probe.foot + 3, foot);
      *t = probe.t, *d = probe.d;
      return probe.found;
    };
    bool have_prev = false, passed_prev = false;
    double prev_foot[3], prev_t = 0, prev_x = 0;
    for (int i = 0; i < n; ++i) {
      if (!curves[i]) {
        have_prev = passed_prev = false;
        continue;
      }
      const double limit = best < 0 ? bound : bound < 0 ? best : std::min(best, bound);
      // The curve of the bound is never passed over: the scan always meets
      // its foot.
      if (boxes && i != probe.i && limit >= 0 && limit <= 90000 && (!have_prev || in_range(prev_t))) {
        double lb = HUGE_VAL;
        if (i > 0) lb = box_distance(P, boxes + 6 * (i - 1));
        if (i + 1 < n) lb = std::min(lb, box_distance(P, boxes + 6 * i));
        const double margin = 1e-9 * (1 + size + lb);
        if (lb >= 1e-3 + margin && lb > limit + margin) {
          have_prev = false;
          passed_prev = true;
          continue;
        }
      }
      double foot[3], t, d;
      if (!foot_on(i, foot, &t, &d)) {
        have_prev = passed_prev = false;
        continue;
      }
      const double x = params[i];
      offer(dir == 1 ? x : t, dir == 1 ? t : x, d);
      if (passed_prev && !in_range(t)) {
        double f[3], pt, pd;
        if (foot_on(i - 1, f, &pt, &pd)) {
          const double px = params[i - 1];
          offer(dir == 1 ? px : pt, dir == 1 ? pt : px, pd);
          have_prev = true;
          for (int k = 0; k < 3; ++k) prev_foot[k] = f[k];
          prev_t = pt, prev_x = px;
        }
      }
      passed_prev = false;
      if (have_prev) {
        double f[3], h, dl;
        point_line_deviation(prev_foot, foot, P, 3, f, &h, &dl);
        if (h > 0 && h < 1 && dl < d) {
          const double xi = prev_x + h * (x - prev_x), ti = prev_t + h * (t - prev_t);
          if (!(other_closed && std::fabs(t - prev_t) > other_range / 2)) {
            double w[2] = {dir == 1 ? xi : ti, dir == 1 ? ti : xi}, e[9];
            const double dd = in.eval(w, e) == 0 ? std::sqrt(dist2(P, e)) : 10 * d;
            offer(w[0], w[1], dd);
          } else {
            PCURVE* iso = nullptr;
            if (nsurface_iso_curve(s, dir, xi, 0, &iso) == 0) {
              double f2[3], t2, d2;
              if (project_point_to_new_pcurve_near(iso, P, 1e-6, f2, &t2, &d2) == 0)
                offer(dir == 1 ? xi : t2, dir == 1 ? t2 : xi, d2);
              free_pcurve(&iso);
            }
          }
        }
      }
      have_prev = true;
      for (int k = 0; k < 3; ++k) prev_foot[k] = foot[k];
      prev_t = t, prev_x = x;
    }
  }
  if (best < 0 && second < 0) return -1;
  if (best < 0 || (best > 90000 && second >= 0)) best = second, bw[0] = sw[0], bw[1] = sw[1];
  uv[0] = bw[0], uv[1] = bw[1];
  clamp_collapsed(in, uv);
  // Refine on the crossing iso curves, constant v first.
  int dir = 2;
  for (int pass = 0; pass < 3 && best >= near; ++pass) {
    PCURVE* iso = nullptr;
    if (nsurface_iso_curve(s, dir, dir == 1 ? uv[0] : uv[1], 0, &iso) != 0) break;
    double f[3], t, d;
    const int rc = project_point_to_new_pcurve_near(iso, P, 1e-4, f, &t, &d);
    free_pcurve(&iso);
    if (rc != 0) break;
    const int k = dir == 1 ? 1 : 0;
    const double lo = win[k], hi = win[k + 2];
    double w[2] = {uv[0], uv[1]};
    w[k] = std::clamp(t, lo, hi);
    if (w[k] != t) {
      double e[9];
      if (in.eval(w, e) != 0) break;
      d = std::sqrt(dist2(P, e));
    }
    if (!(d < best)) break;
    best = d;
    uv[0] = w[0], uv[1] = w[1];
    const int other = dir == 1 ? 2 : 1;
    if (k == 0 ? in.uclosed : in.vclosed) {
      // On a closed direction the foot may have wrapped: the crossing iso
      // curve through the new value.
      PCURVE* cross = nullptr;
      if (nsurface_iso_curve(s, other, w[k], 0, &cross) == 0) {
        double f2[3], t2, d2;
        const int r2 = project_point_to_new_pcurve_near(cross, P, 1e-4, f2, &t2, &d2);
        free_pcurve(&cross);
        const int j = 1 - k;
        if (r2 == 0 && d2 < best && t2 >= win[j] && t2 <= win[j + 2]) {
          best = d2;
          uv[j] = t2;
        }
      }
    }
    dir = other;
  }
  *distance = best;
  return 0;
}

// An iterate near a collapsed side is put on it.
int psurface_degenerate_snap(Inversion& in, double e[9], double uv[2]) {
  bool snapped = false;
  if ((in.udegen & 1) && std::fabs(uv[0] - in.box[0]) < 0.001) uv[0] = in.box[0], snapped = true;
  else if ((in.udegen & 2) && std::fabs(uv[0] - in.box[2]) < 0.001) uv[0] = in.box[2], snapped = true;
  if (snapped) {
    uv[1] = std::clamp(uv[1], in.box[1], in.box[3]);
  } else {
    if ((in.vdegen & 1) && std::fabs(uv[1] - in.box[1]) < 0.001) uv[1] = in.box[1], snapped = true;
    else if ((in.vdegen & 2) && std::fabs(uv[1] - in.box[3]) < 0.001) uv[1] = in.box[3], snapped = true;
    if (snapped) uv[0] = std::clamp(uv[0], in.box[0], in.box[2]);
  }
  if (!snapped) return -1;
  return in.eval(uv, e);
}

// An iterate oscillating across a knot is put on it: the knot nearest u
// in the current span when the last step crossed it, or just above its
// shifted copy; v likewise when u was not snapped.
int psurface_knot_snap(Inversion& in, const double prev[2], double e[9], double uv[2]) {
  auto one = [&](int dir, double offset) {
    const std::vector<double>& K = dir == 0 ? in.k.u : in.k.v;
    const bool closed = dir == 0 ? in.uclosed != 0 : in.vclosed != 0;
    const int p = dir == 0 ? in.p : in.q;
    const int span = std::max(dir == 0 ? in.uspan : in.vspan, 0);
    const double W = K.back() - K.front(), tol = 1e-7 * W;
    double& x = uv[dir];
    const double xp = prev[dir];
    if (closed && (std::fabs(x - K.front()) < tol || std::fabs(x - K.back()) < tol)) {
      x = K.front();
      return true;
    }
    double k = K[std::min<size_t>(span, K.size() - 1)];
    for (int i = span; i <= span + p && i < static_cast<int>(K.size()); ++i)
      if (std::fabs(K[i] - x) < std::fabs(k - x)) k = K[i];
    auto across = [](double a, double b, double c) { return (a - c) * (b - c) < 0; };
    if (across(xp, x, k)) {
      x = k;
      return true;
    }
    const double k2 = k + 0.01 * tol;
    if (across(xp, x, k2) || across(xp, 2 * x - xp, k2)) {
      x = k2 + offset * tol;
      return true;
    }
    return false;
  };
  if (!one(0, 1e-4) && !one(1, 1e-3)) return -1;
  return in.eval(uv, e);
}

// Projections onto iso curves at three samples of each direction, each
// refined on the crossing iso curve: the nearer result of the two passes.
int psurface_iso_search(Inversion& in, const double P[3], double uv[2]) {
  PSURFACE* s = const_cast<PSURFACE*>(in.s);
  auto project = [&](int direction, double value, double* t, double* d) {
    PCURVE* c = nullptr;
    if (psurface_iso_curve(s, direction, value, 0, &c) != 0) return 1;
    double foot[3];
    const int rc = project_point_to_new_pcurve_near(c, P, 1e-6, foot, t, d);
    free_pcurve(&c);
    return rc == 0 ? 0 : -1;
  };
  double best = -1, best_uv[2] = {0, 0};
  for (int first = 1; first <= 2; ++first) {
    const int a = first == 1 ? 0 : 1, b = 1 - a;  // fixed and running coordinate
    const double lo = in.box[a], hi = in.box[a + 2];
    const int degen = first == 1 ? in.udegen : in.vdegen;
    const double samples[3] = {(degen & 1) ? lo + 0.01 * (hi - lo) : lo, (lo + hi) / 2,
                               lo + 0.99 * (hi - lo)};
    double pass_d = -1, w[2] = {0, 0};
    for (double x : samples) {
      double t, d;
      const int rc = project(first, x, &t, &d);
      if (rc == 1) return -1;
      if (rc == 0 && t >= in.box[b] && t <= in.box[b + 2] && (pass_d < 0 || d < pass_d)) {
        pass_d = d;
        w[a] = x, w[b] = t;
      }
    }
    if (pass_d < 0) continue;
    if (w[b] > in.box[b] && w[b] < in.box[b + 2]) {
      double t, d;
      const int other = first == 1 ? 2 : 1;
      const int rc = project(other, w[b], &t, &d);
      if (rc == 1) return -1;
      if (rc == 0 && d < pass_d) {
        pass_d = d;
        w[a] = t;
        if (d > 0.1) {
          double t2, d2;
          const int r2 = project(first, w[a], &t2, &d2);
          if (r2 == 1) return -1;
          if (r2 == 0 && d2 < pass_d) pass_d = d2, w[b] = t2;
        }
      }
    }
    if (best < 0 || pass_d < best) best = pass_d, best_uv[0] = w[0], best_uv[1] = w[1];
  }
  if (best < 0) return -1;
  uv[0] = best_uv[0], uv[1] = best_uv[1];
  return 0;
}

}  // namespace

int psurface_inversion_step(const double target[3], const PSURFACE* s, int u_limits,
                            int v_limits, int u_clamp, int v_clamp, const double box[4],
                            double e[9], double uv[2], double max_du, double max_dv,
                            double* squared_distance) {
  const double D[3] = {target[0] - e[0], target[1] - e[1], target[2] - e[2]};
  const double a = D[0] * e[3] + D[1] * e[4] + D[2] * e[5];
  const double b = D[0] * e[6] + D[1] * e[7] + D[2] * e[8];
  auto move = [](double x, double g, double l2, double cap, int limits, int clamp, double lo,
                 double hi) {
    double d = l2 > 0 ? g / l2 : 0;
    d = std::clamp(d, -cap, cap);
    if ((limits == 1 || limits == 3 || clamp == 1) && x + d < lo) {
      d = lo - x;
    } else if ((limits == 2 || limits == 3 || clamp == 1) && x + d > hi) {
      d = hi - x;
    }
    return x + d;
  };
  if (std::fabs(a) > std::fabs(b)) {
    const double l2 = e[3] * e[3] + e[4] * e[4] + e[5] * e[5];
    uv[0] = move(uv[0], a, l2, max_du, u_limits, u_clamp, box[0], box[2]);
  } else if (std::fabs(b) > 1e-9) {
    const double l2 = e[6] * e[6] + e[7] * e[7] + e[8] * e[8];
    uv[1] = move(uv[1], b, l2, max_dv, v_limits, v_clamp, box[1], box[3]);
  }
  int us = -1, vs = -1;
  if (eval_psurface_derivs(uv, s, e, &us, &vs) != 0) return 0;
  *squared_distance = dist2(target, e);
  return 0;
}

namespace {

int iso_net_start_of(const double P[3], PSURFACE* s, bool bounded, double uv[2], double* distance) {
  if (!s) return -1;
  Inversion in;
  in.s = s;
  in.p = s->degree_u, in.q = s->degree_v, in.nu = s->ncols, in.nv = s->nrows;
  in.uclosed = s->uclosed == 1, in.vclosed = s->vclosed == 1;
  psurface_degeneracy_tol(s, 1e-6, &in.udegen, &in.vdegen, in.box);
  if (!psurface_knots(s, in.k)) return -1;
  return iso_net_start(in, P, bounded, uv, distance);
}

}  // namespace

int psurface_iso_net_start(const double P[3], PSURFACE* s, double uv[2], double* distance) {
  return iso_net_start_of(P, s, true, uv, distance);
}

int psurface_iso_net_start_full(const double P[3], PSURFACE* s, double uv[2], double* distance) {
  return iso_net_start_of(P, s, false, uv, distance);
}

int psurface_point_to_uv(const double P[3], PSURFACE* s, double tol, int use_start,
                         int closed_check, double e[9], double uv[2]) {
  if (!s) return -1;
  Inversion in;
  in.s = s;
  in.p = s->degree_u, in.q = s->degree_v, in.nu = s->ncols, in.nv = s->nrows;
  double box[4];
  if (closed_check == 1) {
    check_psurface_closed(s, &in.uclosed, &in.vclosed, box);
  }
  psurface_degeneracy_tol(s, 1e-6, &in.udegen, &in.vdegen, in.box);
  if (!psurface_knots(s, in.k)) {
    log_error("  Unsupported surface\n");
    return -1;
  }
  if (use_start == 1) {
    const double wu = in.box[2] - in.box[0], wv = in.box[3] - in.box[1];
    if (in.uclosed) {
      if (uv[0] > in.box[2]) uv[0] -= wu;
      else if (uv[0] < in.box[0]) uv[0] += wu;
    }
    if (in.vclosed) {
      if (uv[1] > in.box[3]) uv[1] -= wv;
      else if (uv[1] < in.box[1]) uv[1] += wv;
    }
    // A start outside the surface's parameters (one a caller kept from
    // another surface) is no point of it: it starts on the nearest side.
    for (int k = 0; k < 2; ++k) uv[k] = std::clamp(uv[k], in.box[k], in.box[k + 2]);
  }
  const double start[2] = {uv[0], uv[1]};
  if (psurface_corner_search(in, P, tol, use_start == 1, start, e, uv) == 0) return 0;
  const double cu = (in.box[0] + in.box[2]) / 2, cv = (in.box[1] + in.box[3]) / 2;
  if (use_start != 1) {
    // A bilinear net is taken at an assumed distance of 10 tolerances, so
    // that it is always iterated from.
    double d = 10 * tol;
    const bool bilinear = in.p == 1 && in.q == 1 && s->rational == 0;
    const int rc = bilinear ? psurface_net_start(in, P, uv) : iso_net_start(in, P, true, uv, &d);
    if (rc != 0) {
      uv[0] = cu, uv[1] = cv;
    } else {
      if (d < 0.01 * tol && in.eval(uv, e) == 0) return 0;
      const double L[2] = {in.box[2] - in.box[0], in.box[3] - in.box[1]};
      const double c[2] = {cu, cv};
      for (int k = 0; k < 2; ++k)
        uv[k] = L[k] <= 5 ? 0.99 * uv[k] + 0.01 * c[k] : uv[k] + 0.01 * (c[k] - uv[k]) / L[k];
    }
  }
  bool converged = false, snap_failed = false;
  for (int attempt = 0; attempt < 2 && !converged; ++attempt) {
    double before[2] = {uv[0], uv[1]};
    double prev_step = 2 * tol, pdu = 0, pdv = 0, au = 0, av = 0;
    bool prev_crossed = false;
    int backtracks = 0, ucount = 0, vcount = 0;
    bool stop = false;
    in.uspan = in.vspan = -1;
    for (int it = 0; it < 100 && !stop; ++it) {
      if (in.eval(uv, e) != 0) break;
      if (prev_step < tol) {
        converged = true;
        break;
      }
      double du, dv, step;
      int flag;
      if (surface_newton_step(P, e, &du, &dv, &step, &flag) != 0) break;
      if (it > 0 && step > prev_step && !prev_crossed && !flag && backtracks < 2) {
        uv[0] -= 0.75 * au;
        uv[1] -= 0.75 * av;
        au *= 0.25;
        av *= 0.25;
        ++backtracks;
        continue;
      }
      const double f = damping_factor(du, dv, pdu, pdv, 1e-25);
      bool cu_x = false, cv_x = false;
      const double old[2] = {uv[0], uv[1]};
      before[0] = old[0], before[1] = old[1];
      psurface_apply_step(in, du * f, dv * f, f, it, uv, &cu_x, &cv_x);
      clamp_collapsed(in, uv);
      ucount = cu_x ? ucount + 1 : 0;
      vcount = cv_x ? vcount + 1 : 0;
      if (du * pdu + dv * pdv < 0 && (ucount > 20 || (vcount > 20 && attempt == 0))) stop = true;
      pdu = du, pdv = dv;
      backtracks = 0;
      au = uv[0] - old[0], av = uv[1] - old[1];
      prev_step = step;
      prev_crossed = cu_x || cv_x;
    }
    if (!converged && (ucount > 20 || vcount > 20)) {
      if (psurface_knot_snap(in, before, e, uv) == 0) {
        converged = true;
        break;
      }
      snap_failed = true;
    }
    if (!converged && attempt == 0) {
      // The second attempt starts from the iso search, moved slightly
      // towards the centre.
      if (psurface_iso_search(in, P, uv) != 0) break;
      uv[0] = 0.999 * uv[0] + 0.0005 * (in.box[0] + in.box[2]);
      uv[1] = 0.999 * uv[1] + 0.0005 * (in.box[1] + in.box[3]);
    }
  }
  if (converged) return 0;
  if (snap_failed) return -1;
  if (in.udegen + in.vdegen > 0) return psurface_degenerate_snap(in, e, uv);
  return -1;
}
