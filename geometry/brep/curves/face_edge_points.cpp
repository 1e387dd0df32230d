// The parameter on a face's (u, v) edge curve nearest a 3D point: samples
// along the knot spans, then chord projections in a bracket of three.
#include "geometry/brep/curves/face_edge_points.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "gco/model/gco_alloc.h"
#include "gco/records/pcurve.h"
#include "geometry/eval/curve_projection.h"
#include "geometry/eval/knot_vectors.h"
#include "geometry/eval/pcurve_cache.h"
#include "geometry/eval/pcurve_eval.h"
#include "geometry/surface/surface_dispatch.h"
#include "geometry/surface/surface_inversion.h"
#include "runtime/core/progress.h"

namespace {

struct Point {
  double x = 0, y = 0, z = 0;
};

Point operator-(const Point& a, const Point& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
double dot(const Point& a, const Point& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
double distance2(const Point& a, const Point& b) { return dot(a - b, a - b); }

// The distinct knots of the curve; empty when they cannot be had.
std::vector<double> distinct_knots(const PCURVE* curve) {
  std::vector<double> knots;
  if (!curve->knots || curve->npoints < 1 || curve->degree < 1) return knots;
  int count = 0;
  double* values = nullptr;
  get_distinct_knots(curve->knots, curve->npoints + curve->degree - 1, curve->degree, &count, &values);
  if (values) knots.assign(values, values + count);
  gco_free(values);
  return knots;
}

// The sample parameters: the first knot, a step of a thousandth into the
// first span, five equal steps to each following knot, and a step of a
// thousandth back from the last knot before it.
std::vector<double> sample_params(const std::vector<double>& d) {
  const size_t m = d.size();
  const double range = d[m - 1] - d[0];
  std::vector<double> t{d[0]};
  const double near_start = d[0] + 0.001 * (d[1] - d[0]);
  if (near_start - d[0] > 1e-6 * range) t.push_back(near_start);
  for (size_t k = 1; k < m; ++k) {
    const double from = t.back();
    for (int step = 1; step <= 5; ++step) t.push_back(step == 5 ? d[k] : from + step * (d[k] - from) / 5);
  }
  if ((d[m - 1] - d[m - 2]) * 0.001 > range * 1e-6) t.insert(t.end() - 1, d[m - 1] - 0.001 * (d[m - 1] - d[m - 2]));
  return t;
}

// The surface points of the curve at the parameters: 0, or -1 after the
// error line of the evaluation that failed (none when quiet).
int surface_points(GCO_block_struct* block, int surface, PCURVE* curve, const std::vector<double>& t,
                   std::vector<Point>& out, bool quiet = false) {
  const int n = static_cast<int>(t.size());
  std::vector<double> uvw(3 * t.size());
  if (eval_pcurve(curve, n, t.data(), 0, uvw.data()) != 0) {
    if (!quiet) log_error("Error in evaluation of face edge curve points\n");
    return -1;
  }
  std::vector<double> uv(2 * t.size());
  for (size_t i = 0; i < t.size(); ++i) {
    uv[2 * i] = uvw[3 * i];
    uv[2 * i + 1] = uvw[3 * i + 1];
  }
  std::vector<double> xyz(3 * t.size());
  if (eval_gco_surface(block, surface, n, uv.data(), xyz.data()) != 0) {
    if (!quiet) log_error("Error in evaluation of surface points for face edge\n");
    return -1;
  }
  out.resize(t.size());
  for (size_t i = 0; i < t.size(); ++i) out[i] = {xyz[3 * i], xyz[3 * i + 1], xyz[3 * i + 2]};
  return 0;
}

enum class Mode { start, middle, end };

}  // namespace

int eval_face_edge_points(GCO_block_struct* block, int surface, PCURVE* curve, const double p_in[3], double* s) {
  if (!curve || !s) return -1;
  const std::vector<double> d = distinct_knots(curve);
  if (d.size() < 2) {
    log_error("Error in evaluation of face edge curve points\n");
    return -1;
  }
  // The projection at the end works on the curve's evaluation cache: made
  // here, so that a cache that cannot be made fails the call rather than
  // quietly leaving out the projection.
  if (!curve->cache && build_pcurve_cache(curve) != 0) {
    log_error("Error in evaluation of face edge curve points\n");
    return -1;
  }
  const std::vector<double> t = sample_params(d);
  std::vector<Point> pts;
  if (surface_points(block, surface, curve, t, pts) != 0) return -1;
  const Point p{p_in[0], p_in[1], p_in[2]};

  // The nearest sample, the two ends drawn a hundredth towards their
  // neighbours; the first of equals wins.
  const size_t n = pts.size();
  size_t nearest = 0;
  double best = 0;
  for (size_t i = 0; i < n; ++i) {
    Point q = pts[i];
    if (i == 0 || i == n - 1) {
      const Point& r = pts[i == 0 ? 1 : n - 2];
      q = {0.99 * q.x + 0.01 * r.x, 0.99 * q.y + 0.01 * r.y, 0.99 * q.z + 0.01 * r.z};
    }
    const double e = distance2(q, p);
    if (i == 0 || e < best) {
      best = e;
      nearest = i;
    }
  }
  const Mode mode = nearest == 0 ? Mode::start : nearest == n - 1 ? Mode::end : Mode::middle;
  const size_t j0 = mode == Mode::start ? 1 : mode == Mode::end ? n - 2 : nearest;
  double ti = t[j0 - 1], tj = t[j0], tk = t[j0 + 1];
  Point s0 = pts[j0 - 1], s1 = pts[j0], s2 = pts[j0 + 1];

  const double g = 1e-8 * (d.back() - d.front());
  double c = tj;
  double result = c;
  for (int iteration = 1;; ++iteration) {
    double next = c;
    bool ended = false;
    Point chord;
    double along = 0;
    if (mode == Mode::start) {
      chord = s1 - s0;
      along = dot(p - s0, chord);
    } else if (mode == Mode::end) {
      chord = s2 - s1;
      along = dot(p - s1, chord);
    } else {
      chord = s2 - s0;
      along = dot(p - s1, chord);
    }
    const double x = dot(chord, chord);
    if (x < 1e-13 && (x == 0 || along == 0 || std::fabs(along) > 2 * x)) {
      log_error("Error in processing of coincident face edge curve points\n");
      return -1;
    }
    if (mode == Mode::start) {
      next = ti + (tj - ti) * std::max(along, 0.001 * x) / x;
      if (next - ti < 10 * g) {
        if (tj - ti < 31 * g) {
          next = ti;
          ended = true;
        } else {
          next = ti + 15 * g;
        }
      }
    } else if (mode == Mode::end) {
      next = tj + (tk - tj) * std::min(along, 0.999 * x) / x;
      if (tk - next < 10 * g) {
        if (tk - tj < 31 * g) {
          next = tk;
          ended = true;
        } else {
          next = tk - 15 * g;
        }
      }
    } else {
      next = tj + (tk - ti) * along / x;
      next = std::max(next, tj + 0.99 * (ti - tj));
      next = std::min(next, tj + 0.99 * (tk - tj));
    }
    if (ended) {
      result = next;
      break;
    }
    if (std::fabs(next - c) < g || iteration == 15) {
      result = 0.5 * (next + c);
      break;
    }
    c = next;
    std::vector<Point> at;
    if (surface_points(block, surface, curve, {c}, at) != 0) return -1;
    if (c < 0.5 * (ti + tj)) {
      tk = tj;
      s2 = s1;
    } else if (c > 0.5 * (tj + tk)) {
      ti = tj;
      s0 = s1;
    }
    tj = c;
    s1 = at[0];
  }

  // The foot of the point's inversion onto the surface, projected onto the
  // curve, wins when it lies inside the knots and nearer.
  double uv[2] = {0, 0};
  double eval[9] = {0, 0, 0, 0, 0, 0, 0, 0, 0};
  if (surface_point_to_uv(p_in, block, surface, 1e-7, 0, 0, eval, uv) == 0) {
    const double target[3] = {uv[0], uv[1], 0};
    double foot[3] = {0, 0, 0};
    double param = 0, dist = 0;
    if (project_point_to_pcurve(curve, target, foot, &param, &dist) == 0 && param > d.front() && param < d.back()) {
      std::vector<Point> at;
      if (surface_points(block, surface, curve, {param}, at, true) == 0 && distance2(at[0], p) < distance2(s1, p))
        result = param;
    }
  }
  *s = result;
  return 0;
}
