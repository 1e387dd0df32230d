// Point inversion on the bicubic and rational nets beside Open CASCADE's
// Extrema_ExtPS on the same 1,000 points in the same run: points a little
// off the surface, inverted without a start value and with the previous
// point's result as the start.  Reports occt_over_ours (target >= 1.0).
#include <benchmark/benchmark.h>

#include <Extrema_ExtPS.hxx>
#include <Extrema_POnSurf.hxx>
#include <GeomAdaptor_Surface.hxx>
#include <Geom_BSplineSurface.hxx>

#include <chrono>
#include <cmath>
#include <vector>

#include "gco/records/psurface_plane.h"
#include "geometry/surface/surface_eval.h"
#include "geometry/surface/surface_inversion.h"
#include "tests/support/geometry/nurbs_nets.h"

namespace {

constexpr int POINTS = 1000;
using Clock = std::chrono::steady_clock;

// Points along rows of a 40 x 25 grid of the box, moved off the surface by
// a thousandth of the net size along the normal.
std::vector<double> near_points(PSURFACE* s) {
  const std::vector<double> ku = nurbs_nets::surface_knots(s, 1), kv = nurbs_nets::surface_knots(s, 2);
  const double off = 1e-3 * nurbs_nets::net_size(s);
  std::vector<double> pts;
  for (int j = 0; j < 25; ++j) {
    for (int i = 0; i < 40; ++i) {
      const double uv[2] = {ku.front() + (ku.back() - ku.front()) * (i + 0.37) / 40.0,
                            kv.front() + (kv.back() - kv.front()) * (j + 0.61) / 25.0};
      double e[9];
      int us = -1, vs = -1;
      eval_psurface_derivs(uv, s, e, &us, &vs);
      double n[3] = {e[4] * e[8] - e[5] * e[7], e[5] * e[6] - e[3] * e[8],
                     e[3] * e[7] - e[4] * e[6]};
      const double l = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
      for (int k = 0; k < 3; ++k) pts.push_back(e[k] + off * n[k] / l);
    }
  }
  return pts;
}

// range(0): 0 bicubic 20 x 20, 1 rational biquadratic; range(1): 1 with the
// previous point's result as the start.
void BM_surface_point_to_uv(benchmark::State& state) {
  PSURFACE* s = state.range(0) == 0 ? nurbs_nets::bicubic_surface(20)
                                    : nurbs_nets::rational_biquadratic();
  const bool neighbour = state.range(1) == 1;
  const std::vector<double> pts = near_points(s);
  const double tol = 1e-7 * nurbs_nets::net_size(s);
  Handle(Geom_BSplineSurface) ref = nurbs_nets::to_occt(s);
  GeomAdaptor_Surface adaptor(ref);
  double u0, u1, v0, v1;
  ref->Bounds(u0, u1, v0, v1);
  Extrema_ExtPS ext;
  ext.Initialize(adaptor, u0, u1, v0, v1, tol, tol);
  double ours = 0, theirs = 0, sink = 0;
  int failures = 0, farther = 0;
  std::vector<double> our_d2(POINTS);
  for (auto _ : state) {
    auto a = Clock::now();
    double uv[2] = {0, 0}, e[9];
    for (int i = 0; i < POINTS; ++i) {
      const int use_start = neighbour && i % 40 != 0 ? 1 : 0;
      if (psurface_point_to_uv(&pts[3 * i], s, tol, use_start, 0, e, uv) != 0) ++failures;
      const double* p = &pts[3 * i];
      our_d2[i] = (p[0] - e[0]) * (p[0] - e[0]) + (p[1] - e[1]) * (p[1] - e[1]) +
                  (p[2] - e[2]) * (p[2] - e[2]);
      sink += e[0];
    }
    auto b = Clock::now();
    for (int i = 0; i < POINTS; ++i) {
      ext.Perform(gp_Pnt(pts[3 * i], pts[3 * i + 1], pts[3 * i + 2]));
      double best = -1;
      for (int k = 1; ext.IsDone() && k <= ext.NbExt(); ++k)
        if (best < 0 || ext.SquareDistance(k) < best) best = ext.SquareDistance(k);
      // A foot farther than Open CASCADE's nearest point by 10 tolerances.
      if (best >= 0 && std::sqrt(our_d2[i]) > std::sqrt(best) + 10 * tol) ++farther;
      sink += best;
    }
    auto c = Clock::now();
    ours += std::chrono::duration<double>(b - a).count();
    theirs += std::chrono::duration<double>(c - b).count();
  }
  benchmark::DoNotOptimize(sink);
  state.counters["ours_us_per_point"] = ours * 1e6 / (double(state.iterations()) * POINTS);
  state.counters["occt_us_per_point"] = theirs * 1e6 / (double(state.iterations()) * POINTS);
  state.counters["occt_over_ours"] = theirs / ours;
  state.counters["failures"] = failures;
  state.counters["farther_than_occt"] = farther;
  free_psurface(&s);
}

BENCHMARK(BM_surface_point_to_uv)->Args({0, 0})->Args({0, 1})->Args({1, 0})->Args({1, 1});

}  // namespace
