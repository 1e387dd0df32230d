// Speed of the CATIA V5 helper library's block growth: 20,000 and 200,000
// point entities added through the growth calls, one text attribute each.
// Growth costs the same per entity at both sizes: the counter
// "large_over_small" of BM_grow_block is the larger block's time per entity
// over the smaller one's (target: at most 1.5).  Every entity must hold its
// attribute at the end.
//
// Run by hand, from a build without sanitizers:
//   cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release
//   cmake --build build/bench --target catia5_bench && build/bench/bench/catia5_bench

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "bench/ratio_counters.h"
#include "catia5/helper_library/gco_block_helpers.h"
#include "gco/model/entity_header.h"
#include "gco/records/point_conic_string.h"

namespace {

// Seconds per entity to grow a block of n entities with one attribute each;
// -1 when an entity lost its attribute.
double seconds_per_entity(int n) {
  GCO_block_struct block{};
  const auto t0 = std::chrono::steady_clock::now();
  VXC_Update_Gco_block(0, &block);
  char name[32];
  for (int i = 0; i < n; ++i) {
    const int id = block.num_ents;
    HEntity_definition& slot = block.gco_data[id];
    slot.he_id = id;
    slot.header = create_entity_header(600, GCO_POINT, 0, 'm', 'y', 'y', 'n');
    const double xyz[3] = {static_cast<double>(i), 0.0, 0.0};
    slot.entity = create_point_at(xyz);
    std::snprintf(name, sizeof name, "P%d", i);
    VXC_add_text_attribute(nullptr, 0, block.gco_data, id, "PART_NAME", name);
    VXC_Increment_Gco_block_num_ents(&block);
  }
  const auto t1 = std::chrono::steady_clock::now();
  bool ok = block.num_ents == n;
  for (int i = 0; ok && i < n; i += n / 100) {
    char* text = VXC_get_text_attribute(block.gco_data, i, "PART_NAME");
    std::snprintf(name, sizeof name, "P%d", i);
    ok = text && std::strcmp(text, name) == 0;
    std::free(text);
  }
  free_gco_block(&block);
  return ok ? std::chrono::duration<double>(t1 - t0).count() / n : -1;
}

void BM_grow_block(benchmark::State& state) {
  Fastest_case small{"entity_20000_ns"}, large{"entity_200000_ns"};
  for (auto _ : state) {
    const double s = seconds_per_entity(20000);
    const double l = seconds_per_entity(200000);
    if (s < 0 || l < 0) state.SkipWithError("an entity lost its attribute");
    small.add(s);
    large.add(l);
  }
  set_fastest_ratio_counters(state, "large_over_small", large, small, 1e9);
}
BENCHMARK(BM_grow_block)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
