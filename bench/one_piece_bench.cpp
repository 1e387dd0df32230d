// Speed of the one-piece kernel solids: generated CATIA V4 models of 1,000
// and 4,000 cube volumes, read once through the model read, then every
// BREPSOL made as one kernel solid (primitive_brep_to_ps_body, with its
// copy of the solid, preparation, topology, geometry and tolerances) in a
// fresh kernel session.  Each solid's copy and ranges work on its own
// entities, so the time grows with the number of volumes: the counter
// "ratio" of the second benchmark is the larger model's shortest time over
// the smaller one's in the same run, each timed after a run of its own
// (target: at most 5).
//
// Run by hand, from a build without sanitizers:
//   cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release
//   cmake --build build/bench --target one_piece_bench && build/bench/bench/one_piece_bench

#include <benchmark/benchmark.h>

#include <chrono>
#include <map>
#include <string>
#include <vector>

#include "bench/ratio_counters.h"
#include "gco/model/gco_block.h"
#include "platform/parasolid/core/kernel_session.h"
#include "psbody/bodies/primitive_body.h"
#include "tests/support/catia4/catia4_model_reads.h"
#include "tests/support/platform/test_files.h"

namespace {

const std::string& folder() {
  static const Temp_folder dir("one_piece_bench");
  return dir.path();
}

// The block read from the model of n cubes in a row, one volume each, and
// its solids.
struct Read_model {
  GCO_block_struct block{nullptr, 0, 0, 1};
  std::vector<int> solids;
};

Read_model& model_of(int n) {
  static std::map<int, Read_model> made;
  auto it = made.find(n);
  if (it != made.end()) return it->second;
  Read_model& r = made[n];
  if (c4test::read_cube_row_model(n, folder() + "/cubes" + std::to_string(n) + ".model", r.block) != 0) return r;
  r.solids = c4test::slots_of_type(r.block, GCO_BREPSOL);
  return r;
}

// Seconds for making every solid of the model as a kernel solid, and the
// number of solids made.
double build_once(Read_model& model, int& made) {
  kernel_session_start(KERNEL_STANDALONE);
  made = 0;
  const auto t0 = std::chrono::steady_clock::now();
  for (int solid : model.solids) {
    int body = 0;
    if (primitive_brep_to_ps_body(&model.block, solid, &body) == 0 && body != 0) ++made;
  }
  const auto t1 = std::chrono::steady_clock::now();
  kernel_session_start(KERNEL_STANDALONE);
  return std::chrono::duration<double>(t1 - t0).count();
}

void BM_one_piece_solids(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Read_model& model = model_of(n);
  if (static_cast<int>(model.solids.size()) != n) {
    state.SkipWithError("the model read failed");
    return;
  }
  double seconds = 0;
  int made = 0;
  for (auto _ : state) {
    seconds += build_once(model, made);
    if (made != n) state.SkipWithError("a solid failed");
  }
  state.counters["solids"] = made;
  state.counters["us_per_solid"] = benchmark::Counter(seconds * 1e6 / n, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_one_piece_solids)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond)->Iterations(1);

// Both sizes in each iteration: the ratio of the two.
void BM_one_piece_solids_ratio(benchmark::State& state) {
  Read_model& small_model = model_of(1000);
  Read_model& large_model = model_of(4000);
  if (small_model.solids.size() != 1000 || large_model.solids.size() != 4000) {
    state.SkipWithError("the model read failed");
    return;
  }
  Fastest_case small{"build_1000_s"}, large{"build_4000_s"};
  int made = 0;
  for (auto _ : state) {
    // Each size is timed right after an untimed run of itself, so that
    // both meet the memory their own work leaves: timed after the larger
    // run, the smaller one finds its memory taken already and the larger
    // one never does.
    build_once(small_model, made);
    small.add(build_once(small_model, made));
    if (made != 1000) state.SkipWithError("a solid failed");
    build_once(large_model, made);
    large.add(build_once(large_model, made));
    if (made != 4000) state.SkipWithError("a solid failed");
  }
  set_fastest_ratio_counters(state, "ratio", large, small);
}
BENCHMARK(BM_one_piece_solids_ratio)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
