// Speed of the NX write leg: blocks of 2,000 and 20,000 points, each named
// (a TAG), coloured (an RGB COLOUR, eight colours in turn) and with a user
// attribute written ("write_attrs_all"), through the whole leg into a part
// file.  Every step costs the same per entity in both blocks: the counter
// "large_over_small" of BM_write_points is the larger block's time per
// entity over the smaller one's (target: at most 1.5).  Every point must
// reach the part.
//
// Run by hand, from a build without sanitizers:
//   cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release
//   cmake --build build/bench --target nx_write_bench && build/bench/bench/nx_write_bench

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/ratio_counters.h"
#include "gco/records/curves.h"
#include "gco/records/structure.h"
#include "nx/writer/leg/write_leg.h"
#include "nx/writer/services/write_state.h"
#include "platform/nxopen/api/uf_objects.h"
#include "platform/nxopen/api/uf_session.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"
#include "tests/support/block_builder.h"
#include "tests/support/platform/run_folder.h"

namespace {

std::string folder() { return run_folder("nx_write_bench"); }

// Seconds per point for a block of n points; -1 when a point is lost.
double seconds_per_entity(int n) {
  reset_run_state();
  progress_switches.screen_print = 0;
  run_settings.nx_writer.write_attrs = 2;
  Test_block b(n + 2);
  b.add(GCO_DESIGN, create_design(900, "BENCH", 'a', 0, 0, 1.0));
  for (int i = 0; i < n; ++i) {
    const int id = b.add(GCO_POINT, create_point(POINT_MODE_VALUES, double(i), double(i % 7), 0.5));
    std::string name = "P";
    name += std::to_string(i);
    b.add_text(id, 1001, "TAG", name.c_str(), 'k');
    b.add_ints(id, 1002, "COLOUR", {100, (i % 8) * 30 * 65536 + 255}, 'k');
    b.add_ints(id, 0, "INDEX", {i});
  }
  std::string file = folder();
  file += "/points";
  file += std::to_string(n);
  file += ".prt";
  std::remove(file.c_str());
  const auto t0 = std::chrono::steady_clock::now();
  wr_gco_block_ug(file.c_str(), *b.block());
  const auto t1 = std::chrono::steady_clock::now();
  if (UF_is_initialized() != 1 && UF_initialize() != 0) return -1;
  tag_t part = NULL_TAG;
  if (UF_PART_open(file.c_str(), &part, nullptr) != 0) return -1;
  int points = 0;
  for (tag_t o = NULL_TAG; UF_OBJ_cycle_objs_in_part(part, UF_point_type, &o) == 0 && o != NULL_TAG;) ++points;
  UF_PART_close(part, 1, 1);
  std::remove(file.c_str());
  if (points != n) return -1;
  return std::chrono::duration<double>(t1 - t0).count() / n;
}

void BM_write_points(benchmark::State& state) {
  double small = 0, large = 0;
  for (auto _ : state) {
    const double s = seconds_per_entity(2000);
    const double l = seconds_per_entity(20000);
    if (s < 0 || l < 0) state.SkipWithError("a point was lost");
    small += s;
    large += l;
  }
  set_ratio_counters(state, "large_over_small", {"entity_20000_us", large}, {"entity_2000_us", small}, 1e6);
}
BENCHMARK(BM_write_points)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
