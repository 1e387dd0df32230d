// Point inversion beside Open CASCADE on the same 1,000 points of each net
// in the same run: points along the rows of a 40 x 25 grid of the box,
// moved off the surface by a thousandth of the net size along the normal.
//
// Without a start value (BM_point_to_uv_vs_ExtPS_min_tree): ours
// psurface_point_to_uv with use_start 0, the reference Extrema_ExtPS
// searching minima only with its tree (Extrema_ExtFlag_MIN,
// Extrema_ExtAlgo_Tree), set up once per surface.  From a neighbour
// (BM_point_to_uv_vs_GenLocateExtPS): each side starts from its own result
// for the previous point of the row, ours with use_start 1, the reference
// with Extrema_GenLocateExtPS; the first point of a row is found without a
// start on both sides as above.  Both sides get the same spatial tolerance,
// the reference as the parametric resolutions of its adaptor for it.  The
// foot of every point must lie no farther from it than the reference's by
// more than the tolerance.  Each row reports "occt_over_ours" (target: at
// least 1.0; 0.4 for the inversion without a start value on the rational
// 40 x 30 net, whose fixed refinement holds it near 0.55).
//
// BM_point_to_uv_vs_ExtPS_minmax_grad keeps the earlier rows: Extrema_ExtPS
// with its default flag (minima and maxima) and algorithm, and no start
// value in the neighbour case.
#include <Extrema_ExtPS.hxx>
#include <Extrema_GenLocateExtPS.hxx>
#include <Extrema_POnSurf.hxx>
#include <GeomAdaptor_Surface.hxx>
#include <Geom_BSplineSurface.hxx>

#include <cmath>
#include <vector>

#include "bench/geometry/bench_nets.h"
#include "gco/records/psurface_plane.h"
#include "geometry/surface/surface_eval.h"
#include "geometry/surface/surface_inversion.h"
#include "tests/support/geometry/nurbs_nets.h"

using namespace geometry_bench;

namespace {

constexpr int POINTS = 1000;
constexpr int ROW = 40;

std::vector<double> near_points(PSURFACE* s) {
  const std::vector<double> ku = nurbs_nets::surface_knots(s, 1), kv = nurbs_nets::surface_knots(s, 2);
  const double off = 1e-3 * nurbs_nets::net_size(s);
  std::vector<double> pts;
  for (int j = 0; j < POINTS / ROW; ++j) {
    for (int i = 0; i < ROW; ++i) {
      const double uv[2] = {ku.front() + (ku.back() - ku.front()) * (i + 0.37) / ROW,
                            kv.front() + (kv.back() - kv.front()) * (j + 0.61) / (POINTS / ROW)};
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

double dist(const double* p, const double* q) {
  return std::sqrt((p[0] - q[0]) * (p[0] - q[0]) + (p[1] - q[1]) * (p[1] - q[1]) +
                   (p[2] - q[2]) * (p[2] - q[2]));
}

// One surface of the rows, with its points, tolerance and the reference's
// objects.
struct Inversion_case {
  PSURFACE* s;
  std::vector<double> pts;
  double tol;
  Handle(Geom_BSplineSurface) ref;
  GeomAdaptor_Surface adaptor;
  double u0 = 0, u1 = 0, v0 = 0, v1 = 0, tol_u = 0, tol_v = 0;

  explicit Inversion_case(PSURFACE* surface)
      : s(surface), pts(near_points(s)), tol(1e-7 * nurbs_nets::net_size(s)),
        ref(nurbs_nets::to_occt(s)), adaptor(ref) {
    ref->Bounds(u0, u1, v0, v1);
    tol_u = adaptor.UResolution(tol);
    tol_v = adaptor.VResolution(tol);
  }
  ~Inversion_case() { free_psurface(&s); }
  Inversion_case(const Inversion_case&) = delete;
  Inversion_case& operator=(const Inversion_case&) = delete;

  // Ours over every point: the distance of each foot; failures counted.
  int ours(bool neighbour, std::vector<double>& d) {
    int failures = 0;
    double uv[2] = {0, 0}, e[9];
    for (int i = 0; i < POINTS; ++i) {
      const int use_start = neighbour && i % ROW != 0 ? 1 : 0;
      if (psurface_point_to_uv(&pts[3 * i], s, tol, use_start, 0, e, uv) != 0) ++failures;
      d[i] = dist(&pts[3 * i], e);
    }
    return failures;
  }
};

// The nearest extremum of an Extrema_ExtPS run, or -1.
double nearest(const Extrema_ExtPS& ext, double* u, double* v) {
  double best = -1;
  for (int k = 1; ext.IsDone() && k <= ext.NbExt(); ++k) {
    if (best < 0 || ext.SquareDistance(k) < best) {
      best = ext.SquareDistance(k);
      ext.Point(k).Parameter(*u, *v);
    }
  }
  return best < 0 ? -1 : std::sqrt(best);
}

// The reference over every point: the distance of each foot (-1 where it
// found none).
int theirs(Inversion_case& c, Extrema_ExtPS& ext, Extrema_GenLocateExtPS* locate,
           std::vector<double>& d) {
  int failures = 0;
  double u = 0, v = 0;
  bool have_start = false;
  for (int i = 0; i < POINTS; ++i) {
    const gp_Pnt p(c.pts[3 * i], c.pts[3 * i + 1], c.pts[3 * i + 2]);
    if (locate && have_start && i % ROW != 0) {
      locate->Perform(p, u, v);
      if (locate->IsDone()) {
        d[i] = std::sqrt(locate->SquareDistance());
        locate->Point().Parameter(u, v);
        continue;
      }
    }
    ext.Perform(p);
    d[i] = nearest(ext, &u, &v);
    have_start = d[i] >= 0;
    if (!have_start) ++failures;
  }
  return failures;
}

// Counts of the feet farther than the other side's by more than the
// tolerance, ours first.
void compare(const std::vector<double>& ours, const std::vector<double>& ref, double tol,
             int* ours_farther, int* ref_farther) {
  *ours_farther = *ref_farther = 0;
  for (int i = 0; i < POINTS; ++i) {
    if (ref[i] < 0) continue;
    if (ours[i] > ref[i] + tol) ++*ours_farther;
    if (ref[i] > ours[i] + tol) ++*ref_farther;
  }
}

// The shared body: `ext` set up by the caller, `locate` for the neighbour
// rows of the fast path (null otherwise).
void run_rows(benchmark::State& state, Inversion_case& c, bool neighbour, Extrema_ExtPS& ext,
              Extrema_GenLocateExtPS* locate) {
  std::vector<double> our_d(POINTS), their_d(POINTS);
  // One run of each side before timing: the reference's tree and our
  // surface's iso-curve net are built there, and the feet compared.
  const int our_failures = c.ours(neighbour, our_d);
  const int their_failures = theirs(c, ext, locate, their_d);
  int ours_farther = 0, ref_farther = 0;
  compare(our_d, their_d, c.tol, &ours_farther, &ref_farther);
  if (our_failures > 0) state.SkipWithError("inversion failed");
  if (ours_farther > 0) state.SkipWithError("a foot farther than the reference's");
  double ours = 0, ref = 0;
  for (auto _ : state) {
    auto a = Clock::now();
    c.ours(neighbour, our_d);
    benchmark::DoNotOptimize(our_d.data());
    auto b = Clock::now();
    theirs(c, ext, locate, their_d);
    benchmark::DoNotOptimize(their_d.data());
    auto e = Clock::now();
    ours += seconds(a, b);
    ref += seconds(b, e);
  }
  report(state, ours, ref, POINTS, "us_per_point", 1e6);
  state.counters["failures"] = our_failures;
  state.counters["occt_failures"] = their_failures;
  state.counters["farther_than_occt"] = ours_farther;
  state.counters["occt_farther"] = ref_farther;
}

PSURFACE* net_surface(int which) {
  const Surface_net& n = surface_nets[which];
  return nurbs_nets::wavy_surface(n.degree_u, n.degree_v, n.ncols, n.nrows, n.rational);
}

// range(0): the net (surface_nets).
void BM_point_to_uv_vs_ExtPS_min_tree(benchmark::State& state) {
  Inversion_case c(net_surface(int(state.range(0))));
  Extrema_ExtPS ext;
  ext.SetFlag(Extrema_ExtFlag_MIN);
  ext.SetAlgo(Extrema_ExtAlgo_Tree);
  ext.Initialize(c.adaptor, c.u0, c.u1, c.v0, c.v1, c.tol_u, c.tol_v);
  run_rows(state, c, false, ext, nullptr);
}

void BM_point_to_uv_vs_GenLocateExtPS(benchmark::State& state) {
  Inversion_case c(net_surface(int(state.range(0))));
  Extrema_ExtPS ext;
  ext.SetFlag(Extrema_ExtFlag_MIN);
  ext.SetAlgo(Extrema_ExtAlgo_Tree);
  ext.Initialize(c.adaptor, c.u0, c.u1, c.v0, c.v1, c.tol_u, c.tol_v);
  Extrema_GenLocateExtPS locate(c.adaptor, c.tol_u, c.tol_v);
  run_rows(state, c, true, ext, &locate);
}

// The earlier rows: range(0) 0 bicubic 20 x 20, 1 rational biquadratic;
// range(1) 1 with our neighbour's start (the reference searching afresh).
void BM_point_to_uv_vs_ExtPS_minmax_grad(benchmark::State& state) {
  Inversion_case c(state.range(0) == 0 ? nurbs_nets::bicubic_surface(20)
                                       : nurbs_nets::rational_biquadratic());
  Extrema_ExtPS ext;
  ext.Initialize(c.adaptor, c.u0, c.u1, c.v0, c.v1, c.tol, c.tol);
  run_rows(state, c, state.range(1) == 1, ext, nullptr);
}

void nets(benchmark::internal::Benchmark* b) {
  b->ArgNames({"net"});
  for (int net = 0; net < surface_net_count; ++net) b->Args({net});
}

}  // namespace

BENCHMARK(BM_point_to_uv_vs_ExtPS_min_tree)->Apply(nets);
BENCHMARK(BM_point_to_uv_vs_GenLocateExtPS)->Apply(nets);
BENCHMARK(BM_point_to_uv_vs_ExtPS_minmax_grad)
    ->ArgNames({"net", "neighbour"})
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({1, 0})
    ->Args({1, 1});
