// Speed of the GCO to JT translation's product structure: a block of 100
// leaf details (a point each) placed by 1,000 and by 10,000 top-level
// dittos, each translated to a JT tree (one part per detail, an instance
// for every further ditto), in the same run.  Both cost the same per
// ditto: the counter "large_over_small" of BM_ditto_tree is the larger
// block's time per ditto over the smaller one's (target: at most 1.5).
// The tree must hold a node for every ditto.
//
// Run by hand, from a build without sanitizers:
//   cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release
//   cmake --build build/bench --target jt_write_bench && build/bench/bench/jt_write_bench

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "bench/ratio_counters.h"
#include "gco/records/point_conic_string.h"
#include "gco/records/structure.h"
#include "jt/config/gco_config_options.h"
#include "jt/translate/jt_tree.h"
#include "runtime/core/run_state.h"
#include "tests/support/jt/jt_fixtures.h"

namespace {

constexpr int details = 100;

// The seconds per ditto of one translation of `dittos` dittos, or -1 when
// a ditto found no node.
double seconds_per_ditto(int dittos) {
  Test_block b(2 * details + dittos + 1);
  b.add(GCO_DESIGN, create_design(900, "B", 'a', 0, 0, 1.0));
  int first = -1;
  for (int d = 0; d < details; ++d) {
    char name[16];
    std::snprintf(name, sizeof name, "P%d", d);
    const int detail = add_jt_point_detail(b, name, d);
    if (first < 0) first = detail;
  }
  int last = -1;
  for (int i = 0; i < dittos; ++i) last = add_jt_ditto(b, first + 2 * (i % details), i, 0, 0, "d");
  jtk_reset();
  JtkEntityFactory::init(1, 0, nullptr);
  run_settings = Run_settings{};
  reset_jt_translation();
  const auto t0 = std::chrono::steady_clock::now();
  translate_gco_to_jt(b.block(), "tree.jt", nullptr, nullptr);
  const auto t1 = std::chrono::steady_clock::now();
  const bool ok = b[last].tg_id == last;
  jtk_reset();
  return ok ? std::chrono::duration<double>(t1 - t0).count() / dittos : -1;
}

void BM_ditto_tree(benchmark::State& state) {
  Fastest_case small{"ditto_1000_us"}, large{"ditto_10000_us"};
  for (auto _ : state) {
    const double s = seconds_per_ditto(1000);
    const double l = seconds_per_ditto(10000);
    if (s < 0 || l < 0) state.SkipWithError("a ditto found no node");
    small.add(s);
    large.add(l);
  }
  set_fastest_ratio_counters(state, "large_over_small", large, small, 1e6);
}
BENCHMARK(BM_ditto_tree)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
