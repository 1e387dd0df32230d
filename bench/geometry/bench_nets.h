#pragma once
// The nets and parameter runs shared by the geometry benchmarks.
//
// Every row of geometry_bench times the project and Open CASCADE on the same
// net and the same parameters in the same run and reports occt_over_ours
// (Open CASCADE's time over ours; the target is at least 1.0).  Before
// timing, both sides evaluate every parameter once and must agree: points
// and derivatives to 1e-12 of the largest value of their kind over the run,
// inversion feet no farther from the point than the reference's by more
// than the tolerance.  A row that disagrees stops with an error.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace geometry_bench {

using Clock = std::chrono::steady_clock;

inline double seconds(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double>(b - a).count();
}

// Curve nets: degree, poles, rational.
struct Curve_net {
  int degree, poles;
  bool rational;
};
inline constexpr Curve_net curve_nets[] = {{1, 4, false},  {2, 9, true},   {3, 50, false},
                                           {3, 200, true}, {4, 30, false}, {5, 12, true},
                                           {5, 200, false}};
inline constexpr int curve_net_count = sizeof(curve_nets) / sizeof(curve_nets[0]);

// Surface nets: degrees in u and v, poles along u (columns) and v (rows),
// rational.
struct Surface_net {
  int degree_u, degree_v, ncols, nrows;
  bool rational;
};
inline constexpr Surface_net surface_nets[] = {{1, 1, 4, 4, false},    {3, 3, 4, 4, true},
                                               {3, 3, 20, 20, false},  {2, 2, 7, 6, true},
                                               {3, 3, 40, 40, false},  {5, 4, 40, 30, true}};
inline constexpr int surface_net_count = sizeof(surface_nets) / sizeof(surface_nets[0]);

// Orders of the parameters: sorted along the curve (or a grid row by row),
// the same values shuffled, or random values inside one span in the middle.
enum Order { SORTED = 0, SHUFFLED = 1, CLUSTERED = 2 };

// The non-empty span of a stored knot vector nearest its middle.
inline void middle_span(const std::vector<double>& k, double* lo, double* hi) {
  const int m = static_cast<int>(k.size());
  for (int d = 0; d < m; ++d) {
    for (int j : {m / 2 - 1 + d, m / 2 - 1 - d}) {
      if (j >= 0 && j + 1 < m && k[j + 1] > k[j]) {
        *lo = k[j];
        *hi = k[j + 1];
        return;
      }
    }
  }
  *lo = k.front();
  *hi = k.back();
}

// count parameters over the knots in the given order.
inline std::vector<double> curve_parameters(const std::vector<double>& k, Order order, int count) {
  std::vector<double> t(count);
  if (order == CLUSTERED) {
    double lo, hi;
    middle_span(k, &lo, &hi);
    std::mt19937 random(13);
    std::uniform_real_distribution<double> within(0.001, 0.999);
    for (double& x : t) x = lo + (hi - lo) * within(random);
    return t;
  }
  for (int i = 0; i < count; ++i) t[i] = k.front() + (k.back() - k.front()) * (i + 0.5) / count;
  if (order == SHUFFLED) std::shuffle(t.begin(), t.end(), std::mt19937(7));
  return t;
}

// side x side (u, v) pairs over the knots: a grid row by row (v constant
// along each row), shuffled, or random pairs inside the middle span pair.
inline std::vector<double> surface_parameters(const std::vector<double>& ku,
                                              const std::vector<double>& kv, Order order,
                                              int side) {
  const int count = side * side;
  std::vector<double> uv(2 * count);
  if (order == CLUSTERED) {
    double u0, u1, v0, v1;
    middle_span(ku, &u0, &u1);
    middle_span(kv, &v0, &v1);
    std::mt19937 random(17);
    std::uniform_real_distribution<double> within(0.001, 0.999);
    for (int i = 0; i < count; ++i) {
      uv[2 * i] = u0 + (u1 - u0) * within(random);
      uv[2 * i + 1] = v0 + (v1 - v0) * within(random);
    }
    return uv;
  }
  for (int j = 0; j < side; ++j) {
    for (int i = 0; i < side; ++i) {
      uv[2 * (side * j + i)] = ku.front() + (ku.back() - ku.front()) * (i + 0.5) / side;
      uv[2 * (side * j + i) + 1] = kv.front() + (kv.back() - kv.front()) * (j + 0.5) / side;
    }
  }
  if (order == SHUFFLED) {
    std::vector<int> at(count);
    for (int i = 0; i < count; ++i) at[i] = i;
    std::shuffle(at.begin(), at.end(), std::mt19937(11));
    std::vector<double> mixed(2 * count);
    for (int i = 0; i < count; ++i) {
      mixed[2 * i] = uv[2 * at[i]];
      mixed[2 * i + 1] = uv[2 * at[i] + 1];
    }
    uv.swap(mixed);
  }
  return uv;
}

// Agreement of two runs of values: `kinds` values of three coordinates per
// point (point, then derivatives), laid out with the given strides.  A value
// disagrees when a coordinate differs by more than 1e-12 of the largest
// reference coordinate of its kind over the run.
inline int disagreements(const std::vector<double>& ours, int our_stride,
                         const std::vector<double>& theirs, int their_stride, int count,
                         int kinds) {
  int bad = 0;
  for (int kind = 0; kind < kinds; ++kind) {
    double scale = 0.0;
    for (int i = 0; i < count; ++i)
      for (int c = 0; c < 3; ++c)
        scale = std::max(scale, std::abs(theirs[their_stride * i + 3 * kind + c]));
    const double tol = 1e-12 * std::max(scale, 1e-300);
    for (int i = 0; i < count; ++i) {
      for (int c = 0; c < 3; ++c) {
        const double a = ours[our_stride * i + 3 * kind + c];
        const double b = theirs[their_stride * i + 3 * kind + c];
        if (!(std::abs(a - b) <= tol)) {
          ++bad;
          break;
        }
      }
    }
  }
  return bad;
}

// Times and the ratio of a row.
inline void report(benchmark::State& state, double ours, double theirs, double per_iteration,
                   const char* unit, double unit_scale) {
  const double items = double(state.iterations()) * per_iteration;
  state.counters[std::string("ours_") + unit] = ours * unit_scale / items;
  state.counters[std::string("occt_") + unit] = theirs * unit_scale / items;
  state.counters["occt_over_ours"] = theirs / ours;
}

}  // namespace geometry_bench
