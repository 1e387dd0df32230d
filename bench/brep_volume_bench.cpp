// Speed of the CATIA V4 volume read and write: generated models of 1,000 and 4,000
// cube volumes (six plane faces each, every edge on a line shared by two
// faces) read through the model read into BREPSOLs.  The topology sort
// works on each volume's own faces and curves, so the read grows with the
// number of volumes: the counter "ratio" of the second benchmark is the
// larger model's read time over the smaller one's in the same run (target:
// at most 5).  The larger model is also written back, its write timed
// beside its read.
//
// Run by hand, from a build without sanitizers:
//   cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release
//   cmake --build build/bench --target brep_volume_bench && build/bench/bench/brep_volume_bench

#include <benchmark/benchmark.h>

#include <chrono>
#include <map>
#include <string>

#include "bench/ratio_counters.h"
#include "catia4/write/leg/write_leg.h"
#include "gco/model/gco_block.h"
#include "tests/support/catia4/catia4_model_reads.h"
#include "tests/support/platform/test_files.h"

namespace {

// The run's own folder under /tmp, removed with what the run wrote in it
// when the run ends.
const std::string& folder() {
  static const Temp_folder dir("brep_volume_bench");
  return dir.path();
}

// The model of n cubes in a row, one volume each.
const std::string& model_of(int n) {
  static std::map<int, std::string> made;
  auto it = made.find(n);
  if (it != made.end()) return it->second;
  const std::string path = folder() + "/cubes" + std::to_string(n) + ".model";
  c4test::write_cube_row_model(n, path);
  return made.emplace(n, path).first->second;
}

// Seconds for one read of the model, and the number of solids made.
double read_once(const std::string& path, int& solids) {
  GCO_block_struct block{};
  double seconds = 0;
  const int r = c4test::read_model_afresh(path, block, &seconds);
  solids = static_cast<int>(c4test::slots_of_type(block, GCO_BREPSOL).size());
  free_gco_block(&block);
  return r == 0 ? seconds : -1;
}

void BM_cube_volumes(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const std::string& path = model_of(n);
  double seconds = 0;
  int solids = 0;
  for (auto _ : state) {
    const double s = read_once(path, solids);
    if (s < 0 || solids != n) state.SkipWithError("the model read failed");
    seconds += s;
  }
  state.counters["solids"] = solids;
  state.counters["us_per_volume"] = benchmark::Counter(seconds * 1e6 / n, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_cube_volumes)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond);

// Both sizes in each iteration: the ratio of the two reads.
void BM_cube_volumes_ratio(benchmark::State& state) {
  double small = 0, large = 0;
  int solids = 0;
  for (auto _ : state) {
    small += read_once(model_of(1000), solids);
    large += read_once(model_of(4000), solids);
  }
  set_ratio_counters(state, "ratio", {"read_4000_s", large}, {"read_1000_s", small});
}
BENCHMARK(BM_cube_volumes_ratio)->Unit(benchmark::kMillisecond)->Iterations(3);

// The 4,000-cube model written back as a CATIA V4 model, its volumes from
// the faces the read made, beside the read of the same model in the same
// run: the counter "write_over_read" is the write's time over the read's
// (target: at most 2).
void BM_cube_volumes_write(benchmark::State& state) {
  const std::string& path = model_of(4000);
  const std::string out = folder() + "/written4000.model";
  double read = 0, write = 0;
  int solids = 0;
  for (auto _ : state) {
    GCO_block_struct block{};
    double read_s = 0;
    const int r = c4test::read_model_afresh(path, block, &read_s);
    if (r < 0 && block.gco_data == nullptr) {
      state.SkipWithError("the model does not open");
      return;
    }
    solids = static_cast<int>(c4test::slots_of_type(block, GCO_BREPSOL).size());
    const auto t2 = std::chrono::steady_clock::now();
    const int w = write_catia_model(out.c_str(), "CUBES", block);
    const auto t3 = std::chrono::steady_clock::now();
    free_gco_block(&block);
    if (r != 0 || w != 0 || solids != 4000) {
      state.SkipWithError("the read or the write failed");
      return;
    }
    read += read_s;
    write += std::chrono::duration<double>(t3 - t2).count();
  }
  set_ratio_counters(state, "write_over_read", {"write_s", write}, {"read_s", read});
}
BENCHMARK(BM_cube_volumes_write)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

BENCHMARK_MAIN();
