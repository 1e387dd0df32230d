// Speed of the NX read leg: parts of 10,000 and 100,000 points, each named,
// read by get_ug_gco into a GCO block (session, part open, count, block,
// DESIGN, every point read and finished with its colour and name).  Every
// step costs the same per entity in both parts: the counter
// "large_over_small" of BM_read_points is the larger part's time per
// entity over the smaller one's (target: at most 1.5).  Every point must
// reach the block.
//
// Run by hand, from a build without sanitizers:
//   cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release
//   cmake --build build/bench --target nx_read_bench && build/bench/bench/nx_read_bench

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/ratio_counters.h"
#include "gco/model/gco_block.h"
#include "nx/read/read_driver.h"
#include "platform/nxopen/uf_geometry.h"
#include "platform/nxopen/uf_objects.h"
#include "platform/nxopen/uf_session.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

std::string folder() {
  static std::string made;
  if (made.empty()) {
    char name[] = "/tmp/nx_read_bench.XXXXXX";
    if (!mkdtemp(name)) std::abort();
    made = name;
  }
  return made;
}

// The part file of n named points (made once).
std::string points_part(int n) {
  char tail[64];
  std::snprintf(tail, sizeof tail, "/points%d.prt", n);
  std::string file = folder();
  file += tail;
  if (std::FILE* f = std::fopen(file.c_str(), "r")) {
    std::fclose(f);
    return file;
  }
  if (UF_initialize() != 0) std::abort();
  tag_t part = NULL_TAG;
  if (UF_PART_new(file.c_str(), 1, &part) != 0) std::abort();
  for (int i = 0; i < n; ++i) {
    const double p[3] = {double(i), double(i % 7), 0.5};
    tag_t point = NULL_TAG;
    if (UF_CURVE_create_point(p, &point) != 0) std::abort();
    char name[32];
    std::snprintf(name, sizeof name, "P%d", i);
    UF_OBJ_set_name(point, name);
    UF_OBJ_set_color(point, 1 + i % 8);
  }
  if (UF_PART_save() != 0) std::abort();
  UF_PART_close_all();
  UF_terminate();
  return file;
}

// Seconds per point of the read of a part of n points; -1 when a point is
// lost.
double seconds_per_entity(int n) {
  const std::string file = points_part(n);
  reset_run_state();
  progress_switches.screen_print = 0;
  GCO_block_struct block{nullptr, 0, 0, 5};
  const auto t0 = std::chrono::steady_clock::now();
  const int count = get_ug_gco(file.c_str(), &block);
  const auto t1 = std::chrono::steady_clock::now();
  int points = 0;
  for (int i = 1; i < block.num_ents; ++i)
    if (block.gco_data[i].header && gco_dispatch_type(block.gco_data[i].header->entity_type) == GCO_POINT) ++points;
  free_gco_block(&block);
  if (count != n + 1 || points != n) return -1;
  return std::chrono::duration<double>(t1 - t0).count() / n;
}

void BM_read_points(benchmark::State& state) {
  Fastest_case small{"entity_10000_us"}, large{"entity_100000_us"};
  for (auto _ : state) {
    const double s = seconds_per_entity(10000);
    const double l = seconds_per_entity(100000);
    if (s < 0 || l < 0) state.SkipWithError("a point was lost");
    small.add(s);
    large.add(l);
  }
  set_fastest_ratio_counters(state, "large_over_small", large, small, 1e6);
}
BENCHMARK(BM_read_points)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
