// Speed of the conversion of facetted solids into B-rep bodies: closed
// triangulated spheres of about 20,000 and 320,000 triangles (19,800 and
// 319,200) converted by facets_to_brep in the same run; "ratio" is the
// larger one's shortest time over the smaller one's (target: at most 24, for 16
// times the facets: the edges are matched by sorted keys and bisection).
// Both must come out closed (complet 0, one shell).
//
// Run by hand, from a build without sanitizers:
//   cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release
//   cmake --build build/bench --target facets_brep_bench && build/bench/bench/facets_brep_bench

#include <benchmark/benchmark.h>

#include <chrono>

#include "bench/ratio_counters.h"
#include "gco/records/brep_topology.h"
#include "model_repair/facet_solid_brep.h"
#include "tests/support/facet_solid_fixtures.h"

namespace {

// The conversion's time, or -1 when the body is not one closed shell.
double convert(Fcetsol_slot& sphere) {
  HEntity_definition* slots = nullptr;
  int count = 0;
  const auto t0 = std::chrono::steady_clock::now();
  const int rc = facets_to_brep(sphere.slot(), &slots, &count);
  const auto t1 = std::chrono::steady_clock::now();
  if (rc != 0) return -1;
  const auto* body = static_cast<const BREPSOL*>(slots[0].entity);
  const bool closed = body->complet == 0 && body->nshells == 1;
  GCO_block_struct block{slots, count, count, 0};
  free_gco_block(&block);
  return closed ? std::chrono::duration<double>(t1 - t0).count() : -1;
}

void BM_facets_to_brep_spheres(benchmark::State& state) {
  auto small_sphere = make_sphere_fcetsol(100, 100, 10.0);
  auto large_sphere = make_sphere_fcetsol(400, 400, 10.0);
  Fastest_case small{"small_ms"}, large{"large_ms"};
  for (auto _ : state) {
    const double a = convert(*small_sphere);
    const double b = convert(*large_sphere);
    if (a < 0 || b < 0) {
      state.SkipWithError("a sphere did not become one closed body");
      return;
    }
    small.add(a);
    large.add(b);
  }
  set_fastest_ratio_counters(state, "ratio", large, small, 1e3);
}
BENCHMARK(BM_facets_to_brep_spheres)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
