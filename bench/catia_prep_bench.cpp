// Speed of the CATIA V4 writer's face pre-processing and edge tolerance
// passes: 4,000 cube solids beside 1,000, in the same run.  Each face's
// test for another face on its surface looks the surface up instead of
// walking every face, so the counter "ratio" (the 4,000 cubes' time over
// the 1,000's) is held within 5.
//
// Run by hand, from a build without sanitizers:
//   cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release
//   cmake --build build/bench --target catia_prep_bench && build/bench/bench/catia_prep_bench

#include <benchmark/benchmark.h>

#include <chrono>

#include "bench/ratio_counters.h"
#include "catia4/write/preparation/face_preprocessing.h"
#include "catia4/write/records/writer_state.h"
#include "gco/records/structure.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"
#include "tests/support/block_builder.h"
#include "tests/support/brep_fixtures.h"

namespace {

// The two passes over a block of `cubes` cubes: false when they report an
// error.
bool prepare(int cubes, double& seconds) {
  reset_run_state();
  progress_switches = Progress_switches{};
  reset_writer_state();
  writer_state().model_dimension = 10000;
  writer_state().units = 1;
  Test_block block(cubes * 60 + 8);
  block.add(GCO_DESIGN, create_design(-1));
  for (int k = 0; k < cubes; ++k) add_cube_brep(block, 10.0);
  int count = block.count(), errors = 0;
  const auto t0 = std::chrono::steady_clock::now();
  const int rc = preprocess_faces_catia(block.block(), &count, &errors);
  fix_edge_tolerances_catia(block.block(), count, &errors);
  seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  return rc == 0 && errors == 0;
}

void BM_catia_prep_cubes(benchmark::State& state) {
  double large = 0, small = 0;
  for (auto _ : state)
    if (!prepare(4000, large) || !prepare(1000, small)) state.SkipWithError("the preparation reported errors");
  set_ratio_counters(state, "ratio", {"cubes_4000_s", large}, {"cubes_1000_s", small});
}
BENCHMARK(BM_catia_prep_cubes)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
