// Speed of the constraint fixer on one large cluster: the quarters of a
// cylinder of 8 and of 32 bands (32 and 128 side faces, all in one cluster
// through their tangent edges and crowded vertices, the first quarter
// shifted so that the cluster needs a fix) handed to fix_by_constraints,
// each iteration on a fresh copy of the solid and its tables (made outside
// the measured time).  The counter "ratio" is the larger solid's time over
// the smaller one's in the same run (target: at most 32; work quadratic in
// the cluster gives 16, cubic 64).
//
// Run by hand, from a build without sanitizers:
//   cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release
//   cmake --build build/bench --target constraint_bench && build/bench/bench/constraint_bench

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "bench/ratio_counters.h"
#include "geometry/constraints/constraint_fixer.h"
#include "geometry/solidfix/fix_records.h"
#include "geometry/solidfix/solid_fix.h"
#include "tests/support/block_builder.h"
#include "tests/support/brep/heal_fixtures.h"

namespace {

// Seconds of one fix_by_constraints on a fresh quartered cylinder of
// `bands` bands; -1 when its tables cannot be built.
double fix_once(int bands) {
  Test_block block;
  const Brep_fixture_ids ids = add_quartered_cylinder_brep(block, 5e-4, bands);
  auto tables = std::make_unique<Fix_tables>();
  if (build_fix_tables(block.block(), ids.solid, tables.get()) != 0) return -1;
  const auto t0 = std::chrono::steady_clock::now();
  fix_by_constraints(block.block(), ids.solid, 0.001, 2.5e-7, tables->edges.data(), tables->vertices.data(),
                     tables->faces.data(), static_cast<int>(tables->faces.size()));
  const auto t1 = std::chrono::steady_clock::now();
  return std::chrono::duration<double>(t1 - t0).count();
}

void BM_fix_by_constraints_quarters(benchmark::State& state) {
  fix_debug_flag = 0;
  double small = 0, large = 0;
  for (auto _ : state) {
    const double s = fix_once(8), l = fix_once(32);
    if (s < 0 || l < 0) {
      state.SkipWithError("the fix tables could not be built");
      return;
    }
    small += s;
    large += l;
  }
  set_ratio_counters(state, "ratio", {"fix_32_bands_s", large}, {"fix_8_bands_s", small});
}
BENCHMARK(BM_fix_by_constraints_quarters)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
