// Speed of the CATIA V4 model read: a generated model of points and lines,
// every element a member of the model's set, read into a GCO block with set
// reading on; in the same run the binary .gco file of that block is loaded,
// the reference the read is held to (the read within three times the load).
// Each is run at a quarter of the full size and at the full size (100,000
// points and lines) to show that the read grows linearly: no block scan per
// set member.  The counter "read/load" is the ratio of the two at each size.
//
// Run by hand, from a build without sanitizers:
//   cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release
//   cmake --build build/bench --target catia4_read_bench && build/bench/bench/catia4_read_bench

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <string>

#include "bench/ratio_counters.h"
#include "catia4/decode/masks.h"
#include "catia4/file/input_kind.h"
#include "catia4/read/model_read.h"
#include "gco/file/gco_file.h"
#include "gco/model/gco_block.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"
#include "runtime/options/entity_masks.h"
#include "tests/support/catia4/catia4_read_fixture.h"
#include "tests/support/catia4/catia4_wireframe_builder.h"
#include "tests/support/platform/test_files.h"

namespace {

constexpr int full_elements = 100000;

struct Files {
  std::string model, gco;
};

// The run's own folder under /tmp, removed with what the run wrote in it
// when the run ends.
const std::string& folder() {
  static const Temp_folder dir("catia4_read_bench");
  return dir.path();
}

void prepare_run() {
  reset_entity_masks(Translator_program::catia4_to_gco);
  reset_catia4_masks();
  run_settings.catia4_reader.model = 1;
  run_settings.catia4_reader.set_read = 1;
  // Every channel off: the benchmark times the read, not the progress file.
  progress_switches = Progress_switches{};
}

bool read_model(const std::string& path, GCO_block_struct& block) {
  return c4test::read_model_file(path, block) == 0;
}

// The model of n elements (half points, half lines) and its binary .gco.
const Files& files(int n) {
  static std::map<int, Files> made;
  auto it = made.find(n);
  if (it != made.end()) return it->second;
  c4test::Model_builder b(c4test::Form::aix);
  for (int k = 0; k < n / 2; ++k) {
    b.add_point(k, 0.5 * k, -0.25 * k, 'P' + std::to_string(k));
    c4test::add_named_line(b, {1.0 * k, 0, 0}, {1.0 * k, 1, 1}, 'L' + std::to_string(k));
  }
  Files f{folder() + "/m" + std::to_string(n) + ".model", folder() + "/m" + std::to_string(n) + ".gco"};
  c4test::write_file(f.model, c4test::File_builder().add(b).build());
  prepare_run();
  GCO_block_struct block{};
  if (read_model(f.model, block)) put_gco(f.gco.c_str(), 1, block.gco_data, block.num_ents);
  free_gco_block(&block);
  return made.emplace(n, f).first->second;
}

void BM_catia4_read_vs_gco_load(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const Files& f = files(n);
  double read_seconds = 0, load_seconds = 0;
  int entities = 0;
  for (auto _ : state) {
    prepare_run();
    GCO_block_struct block{};
    auto t0 = std::chrono::steady_clock::now();
    if (!read_model(f.model, block)) state.SkipWithError("the model read failed");
    auto t1 = std::chrono::steady_clock::now();
    entities = block.num_ents;
    free_gco_block(&block);
    GCO_block_struct loaded{nullptr, 0, 0, 0};
    auto t2 = std::chrono::steady_clock::now();
    if (load_gco_file(f.gco.c_str(), &loaded) < 0) state.SkipWithError("the .gco load failed");
    auto t3 = std::chrono::steady_clock::now();
    free_gco_block(&loaded);
    read_seconds += std::chrono::duration<double>(t1 - t0).count();
    load_seconds += std::chrono::duration<double>(t3 - t2).count();
  }
  state.counters["entities"] = entities;
  set_ratio_counters(state, "read/load", {"read_s", read_seconds}, {"load_s", load_seconds});
  state.counters["read_us_per_element"] =
      benchmark::Counter(read_seconds * 1e6 / n, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_catia4_read_vs_gco_load)->Arg(full_elements / 4)->Arg(full_elements)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
