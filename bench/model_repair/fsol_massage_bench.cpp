// Speed of the facetted-solid massage: closed triangulated spheres of
// 2,000 and 20,000 triangles, with seeded offsets of every seventh point,
// massaged in the same run, ten times each; "ratio" is the larger one's
// shortest time over the smaller one's (target: at most 15, for 10 times the facets: every step
// works through per-point facet lists and sorted edge lists).  Both
// massages must end cleanly.
//
// Run by hand, from a build without sanitizers:
//   cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release
//   cmake --build build/bench --target fsol_massage_bench && build/bench/bench/fsol_massage_bench

#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "bench/ratio_counters.h"
#include "parasolid/fsol_massage.h"
#include "tests/support/facet_solid_fixtures.h"

namespace {

// The massage's time on a fresh offset sphere, or -1 when it fails.
double massage(int rings, int segments) {
  auto sphere = make_sphere_fcetsol(rings, segments, 50.0);
  FCETSOL* solid = sphere->record();
  std::vector<int> moved;
  for (int p = 1; p < solid->npts; p += 7) moved.push_back(p);
  offset_fcetsol_points(solid, moved, 1e-4, 17);
  const auto t0 = std::chrono::steady_clock::now();
  const int rc = massage_facetted_solid(solid);
  const auto t1 = std::chrono::steady_clock::now();
  return rc == 0 ? std::chrono::duration<double>(t1 - t0).count() : -1;
}

void BM_fsol_massage_spheres(benchmark::State& state) {
  Fastest_case small{"small_ms"}, large{"large_ms"};
  for (auto _ : state) {
    const double a = massage(26, 40);    // 2,000 triangles
    const double b = massage(101, 100);  // 20,000 triangles
    if (a < 0 || b < 0) {
      state.SkipWithError("a sphere's massage failed");
      return;
    }
    small.add(a);
    large.add(b);
  }
  set_fastest_ratio_counters(state, "ratio", large, small, 1e3);
}
BENCHMARK(BM_fsol_massage_spheres)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
