// Speed of the GCO to Parasolid writer: generated CATIA V4 models of 1,000
// and 4,000 cube volumes, read once through the model read, then the whole
// block written by write_ps_model (preparation, kernel session, one solid
// body per volume placed in the assembly, the transmit file) on a fresh
// copy of the block each time.  The counter "ratio" of the second
// benchmark is the larger model's shortest time over the smaller one's in
// the same run (target: at most 5).
//
// Run by hand, from a build without sanitizers:
//   cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release
//   cmake --build build/bench --target ps_write_bench && build/bench/bench/ps_write_bench

#include <benchmark/benchmark.h>

#include <chrono>
#include <map>
#include <string>

#include "bench/ratio_counters.h"
#include "gco/model/block_copy.h"
#include "gco/model/gco_block.h"
#include "parasolid/ps_writer.h"
#include "runtime/options/entity_masks.h"
#include "tests/support/catia4/catia4_model_reads.h"
#include "tests/support/platform/test_files.h"

namespace {

const std::string& folder() {
  static const Temp_folder dir("ps_write_bench");
  return dir.path();
}

// The block read from the model of n cubes in a row, one volume each.
GCO_block_struct& model_of(int n) {
  static std::map<int, GCO_block_struct> made;
  auto it = made.find(n);
  if (it != made.end()) return it->second;
  GCO_block_struct& block = made[n];
  c4test::read_cube_row_model(n, folder() + "/cubes" + std::to_string(n) + ".model", block);
  return block;
}

// Seconds for writing the model once; the writer's result in *result.
double write_once(GCO_block_struct& model, int* result) {
  GCO_block_struct copy{nullptr, 0, 0, model.read_leg};
  *result = -1;
  if (copy_gco_block(&model, &copy) != 0) return 0;
  reset_entity_masks(Translator_program::gco_to_parasolid);
  const std::string out = folder() + "/out";
  const auto t0 = std::chrono::steady_clock::now();
  *result = write_ps_model(out.c_str(), &copy, copy.num_ents);
  const auto t1 = std::chrono::steady_clock::now();
  free_gco_block(&copy);
  return std::chrono::duration<double>(t1 - t0).count();
}

void BM_ps_write(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  GCO_block_struct& model = model_of(n);
  if (model.num_ents <= n) {
    state.SkipWithError("the model read failed");
    return;
  }
  double seconds = 0;
  for (auto _ : state) {
    int result = 0;
    seconds += write_once(model, &result);
    if (result != 0) state.SkipWithError("the write failed");
  }
  state.counters["us_per_solid"] = benchmark::Counter(seconds * 1e6 / n, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ps_write)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond)->Iterations(1);

// Both sizes in each iteration: the ratio of the two.
void BM_ps_write_ratio(benchmark::State& state) {
  GCO_block_struct& small_model = model_of(1000);
  GCO_block_struct& large_model = model_of(4000);
  if (small_model.num_ents <= 1000 || large_model.num_ents <= 4000) {
    state.SkipWithError("the model read failed");
    return;
  }
  Fastest_case small{"write_1000_s"}, large{"write_4000_s"};
  for (auto _ : state) {
    int result = 0;
    small.add(write_once(small_model, &result));
    if (result != 0) state.SkipWithError("the write failed");
    large.add(write_once(large_model, &result));
    if (result != 0) state.SkipWithError("the write failed");
  }
  set_fastest_ratio_counters(state, "ratio", large, small);
}
BENCHMARK(BM_ps_write_ratio)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
