// Speed of the CATIA V4 writer: a generated model of points and lines read
// into a GCO block (the reference: the model read of the same entities)
// and the block written as a model again, in the same run.  The counter
// "write/read" is the write's shortest time over the read's (held within
// 2); the second benchmark writes with "validate" (the element map of
// every entity) beside a write without it ("validate/plain", held within
// 1.5).
// Each runs at a quarter of the full size and at the full size (100,000
// points and lines) to show that the write grows linearly.
//
// Run by hand, from a build without sanitizers:
//   cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release
//   cmake --build build/bench --target catia4_write_bench && build/bench/bench/catia4_write_bench

#include <benchmark/benchmark.h>

#include <chrono>
#include <map>
#include <string>

#include "bench/ratio_counters.h"
#include "catia4/decode/masks.h"
#include "catia4/file/input_kind.h"
#include "catia4/read/model_read.h"
#include "catia4/write/leg/write_leg.h"
#include "gco/model/gco_block.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"
#include "runtime/options/entity_masks.h"
#include "tests/support/catia4/catia4_read_fixture.h"
#include "tests/support/catia4/catia4_wireframe_builder.h"
#include "tests/support/platform/test_files.h"

namespace {

constexpr int full_elements = 100000;

const std::string& folder() {
  static const Temp_folder dir("catia4_write_bench");
  return dir.path();
}

void prepare_run() {
  reset_run_state();
  reset_entity_masks(Translator_program::catia4_to_gco);
  reset_catia4_masks();
  run_settings.catia4_reader.model = 1;
  run_settings.catia4_writer.no_sigtrp = 1;
  // Every channel off: the benchmark times the read and the write, not the
  // progress file.
  progress_switches = Progress_switches{};
}

bool read_model(const std::string& path, GCO_block_struct& block) {
  return c4test::read_model_file(path, block) == 0;
}

// The model of n elements (half points, half lines), as the writer writes
// it: the builder's model read and written once.
const std::string& model(int n) {
  static std::map<int, std::string> made;
  auto it = made.find(n);
  if (it != made.end()) return it->second;
  c4test::Model_builder b(c4test::Form::aix);
  for (int k = 0; k < n / 2; ++k) {
    b.add_point(k, 0.5 * k, -0.25 * k, 'P' + std::to_string(k));
    c4test::add_named_line(b, {1.0 * k, 0, 0}, {1.0 * k, 1, 1}, 'L' + std::to_string(k));
  }
  const std::string built = folder() + "/built" + std::to_string(n) + ".model";
  const std::string path = folder() + "/m" + std::to_string(n) + ".model";
  c4test::write_file(built, c4test::File_builder().add(b).build());
  prepare_run();
  GCO_block_struct block{};
  if (read_model(built, block)) write_catia_model(path.c_str(), "BENCH", block);
  free_gco_block(&block);
  return made.emplace(n, path).first->second;
}

// One read of the model and one write of its block: the seconds of each.
bool read_and_write(const std::string& path, bool validate, double& read_seconds, double& write_seconds) {
  prepare_run();
  GCO_block_struct block{};
  const auto t0 = std::chrono::steady_clock::now();
  const bool read = read_model(path, block);
  const auto t1 = std::chrono::steady_clock::now();
  run_settings.validate = validate ? 1 : 0;
  const int written = read ? write_catia_model((folder() + "/out.model").c_str(), "BENCH", block) : -1;
  const auto t2 = std::chrono::steady_clock::now();
  free_gco_block(&block);
  read_seconds += std::chrono::duration<double>(t1 - t0).count();
  write_seconds += std::chrono::duration<double>(t2 - t1).count();
  return read && written == 0;
}

void BM_catia4_write_vs_read(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const std::string& path = model(n);
  // The shortest read and write: the load of a shared machine falls on
  // either of the two, one after the other.
  Fastest_case read{"read_s"}, write{"write_s"};
  for (auto _ : state) {
    double read_seconds = 0, write_seconds = 0;
    if (!read_and_write(path, false, read_seconds, write_seconds)) state.SkipWithError("the read or write failed");
    read.add(read_seconds);
    write.add(write_seconds);
  }
  set_fastest_ratio_counters(state, "write/read", write, read);
}
BENCHMARK(BM_catia4_write_vs_read)
    ->Arg(full_elements / 4)
    ->Arg(full_elements)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

void BM_catia4_write_validate_vs_plain(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const std::string& path = model(n);
  // The shortest write of each kind: the two differ by a tenth or so, less
  // than the load of a shared machine can add to one run.
  Fastest_case plain{"plain_s"}, validate{"validate_s"};
  for (auto _ : state) {
    double read_seconds = 0, plain_seconds = 0, validate_seconds = 0;
    if (!read_and_write(path, false, read_seconds, plain_seconds) ||
        !read_and_write(path, true, read_seconds, validate_seconds))
      state.SkipWithError("the read or write failed");
    plain.add(plain_seconds);
    validate.add(validate_seconds);
  }
  set_fastest_ratio_counters(state, "validate/plain", validate, plain);
}
BENCHMARK(BM_catia4_write_validate_vs_plain)
    ->Arg(full_elements / 4)
    ->Arg(full_elements)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
