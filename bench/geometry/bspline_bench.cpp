// B-spline curve and surface evaluation beside Open CASCADE on the same
// nets in the same run: 10,000 parameters, sorted and shuffled, points (D0)
// and points with first derivatives (D1).  Each benchmark times both sides
// and reports occt_over_ours, the target being at least 1.0.
#include <benchmark/benchmark.h>

#include <Geom_BSplineCurve.hxx>
#include <Geom_BSplineSurface.hxx>
#include <gp_Pnt.hxx>
#include <gp_Vec.hxx>

#include <algorithm>
#include <chrono>
#include <random>
#include <vector>

#include "gco/records/pcurve.h"
#include "gco/records/psurface_plane.h"
#include "geometry/eval/pcurve_eval.h"
#include "geometry/eval/psurface_eval.h"
#include "tests/support/geometry/nurbs_nets.h"

namespace {

constexpr int COUNT = 10000;
using Clock = std::chrono::steady_clock;

std::vector<double> parameters(double lo, double hi, bool shuffled, unsigned seed) {
  std::vector<double> t(COUNT);
  for (int i = 0; i < COUNT; ++i) t[i] = lo + (hi - lo) * (i + 0.5) / COUNT;
  if (shuffled) std::shuffle(t.begin(), t.end(), std::mt19937(seed));
  return t;
}

void report(benchmark::State& state, double ours, double theirs) {
  state.counters["ours_ns_per_point"] = ours * 1e9 / (double(state.iterations()) * COUNT);
  state.counters["occt_ns_per_point"] = theirs * 1e9 / (double(state.iterations()) * COUNT);
  state.counters["occt_over_ours"] = theirs / ours;
}

PCURVE* make_curve(int which) {
  return which == 0 ? nurbs_nets::cubic_curve(50, false) : nurbs_nets::rational_quintic();
}

// range(0): 0 cubic 50 poles, 1 rational quintic; range(1): 1 shuffled;
// range(2): 1 with first derivatives.
void BM_curve(benchmark::State& state) {
  PCURVE* curve = make_curve(int(state.range(0)));
  const bool d1 = state.range(2) == 1;
  Handle(Geom_BSplineCurve) ref = nurbs_nets::to_occt(curve);
  const std::vector<double> k = nurbs_nets::curve_knots(curve);
  const std::vector<double> t = parameters(k.front(), k.back(), state.range(1) == 1, 7);
  std::vector<double> out(6 * COUNT);
  double ours = 0, theirs = 0, sink = 0;
  for (auto _ : state) {
    auto a = Clock::now();
    const int rc = d1 ? eval_pcurve_points(curve, COUNT, t.data(), 0, out.data())
                      : eval_pcurve(curve, COUNT, t.data(), 0, out.data());
    benchmark::DoNotOptimize(out.data());
    auto b = Clock::now();
    gp_Pnt p;
    gp_Vec v;
    for (int i = 0; i < COUNT; ++i) {
      if (d1) {
        ref->D1(t[i], p, v);
        sink += v.X();
      } else {
        ref->D0(t[i], p);
      }
      sink += p.X();
    }
    benchmark::DoNotOptimize(sink);
    auto c = Clock::now();
    if (rc != 0) state.SkipWithError("evaluation failed");
    ours += std::chrono::duration<double>(b - a).count();
    theirs += std::chrono::duration<double>(c - b).count();
  }
  report(state, ours, theirs);
  free_pcurve(&curve);
}

// range(0): 0 bicubic 20 x 20, 1 rational biquadratic; range(1), range(2)
// as for curves.
void BM_surface(benchmark::State& state) {
  PSURFACE* s = state.range(0) == 0 ? nurbs_nets::bicubic_surface(20)
                                    : nurbs_nets::rational_biquadratic();
  const bool d1 = state.range(2) == 1;
  Handle(Geom_BSplineSurface) ref = nurbs_nets::to_occt(s);
  const std::vector<double> uk = nurbs_nets::surface_knots(s, 1), vk = nurbs_nets::surface_knots(s, 2);
  // Sorted: a grid evaluated row by row (v constant along each run of 100).
  std::vector<double> uv(2 * COUNT);
  for (int j = 0; j < 100; ++j) {
    for (int i = 0; i < 100; ++i) {
      uv[2 * (100 * j + i)] = uk.front() + (uk.back() - uk.front()) * (i + 0.5) / 100;
      uv[2 * (100 * j + i) + 1] = vk.front() + (vk.back() - vk.front()) * (j + 0.5) / 100;
    }
  }
  if (state.range(1) == 1) {
    std::vector<int> order(COUNT);
    for (int i = 0; i < COUNT; ++i) order[i] = i;
    std::shuffle(order.begin(), order.end(), std::mt19937(11));
    std::vector<double> mixed(2 * COUNT);
    for (int i = 0; i < COUNT; ++i) {
      mixed[2 * i] = uv[2 * order[i]];
      mixed[2 * i + 1] = uv[2 * order[i] + 1];
    }
    uv.swap(mixed);
  }
  std::vector<double> out(9 * COUNT);
  double ours = 0, theirs = 0, sink = 0;
  for (auto _ : state) {
    auto a = Clock::now();
    const int rc = d1 ? eval_psurface_points(s, COUNT, uv.data(), out.data())
                      : eval_psurface_point(s, COUNT, uv.data(), out.data());
    benchmark::DoNotOptimize(out.data());
    auto b = Clock::now();
    gp_Pnt p;
    gp_Vec du, dv;
    for (int i = 0; i < COUNT; ++i) {
      if (d1) {
        ref->D1(uv[2 * i], uv[2 * i + 1], p, du, dv);
        sink += du.X() + dv.Y();
      } else {
        ref->D0(uv[2 * i], uv[2 * i + 1], p);
      }
      sink += p.X();
    }
    benchmark::DoNotOptimize(sink);
    auto c = Clock::now();
    if (rc != 0) state.SkipWithError("evaluation failed");
    ours += std::chrono::duration<double>(b - a).count();
    theirs += std::chrono::duration<double>(c - b).count();
  }
  report(state, ours, theirs);
  free_psurface(&s);
}

void nets(benchmark::internal::Benchmark* b) {
  b->ArgNames({"net", "shuffled", "d1"});
  for (int net : {0, 1})
    for (int shuffled : {0, 1})
      for (int d1 : {0, 1}) b->Args({net, shuffled, d1});
}

}  // namespace

BENCHMARK(BM_curve)->Apply(nets);
BENCHMARK(BM_surface)->Apply(nets);

BENCHMARK_MAIN();
