// Speed of the CATIA V4 writer's detail workspaces: 20,000 points written
// in 2,000 details (ten points each, every detail placed by one ditto)
// beside the same points in 20 details (a thousand each), in the same run.
// Each detail pass closes its workspace by linking its own entries alone,
// so the counter "many/few" (the 2,000-detail write's time over the
// 20-detail one's) is held within 1.5.
//
// Run by hand, from a build without sanitizers:
//   cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release
//   cmake --build build/bench --target catia4_detail_bench && build/bench/bench/catia4_detail_bench

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "bench/ratio_counters.h"
#include "catia4/write/leg/write_leg.h"
#include "gco/model/entity_header.h"
#include "gco/model/gco_block.h"
#include "gco/records/point_conic_string.h"
#include "gco/records/structure.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"
#include "runtime/options/entity_masks.h"
#include "tests/support/platform/test_files.h"

namespace {

constexpr int kPoints = 20000;

const std::string& folder() {
  static const Temp_folder dir("catia4_detail_bench");
  return dir.path();
}

int append(GCO_block_struct& b, int type, void* record, char usage) {
  if (b.num_ents >= b.n_alloc && increase_gco_block(&b, 4096) != 0) return -1;
  const int id = b.num_ents++;
  HEntity_definition& slot = b.gco_data[id];
  slot.he_id = id;
  slot.tg_id = -1;
  slot.header = create_entity_header(600, type, 0, 'm', 'y', 'y', usage);
  slot.entity = record;
  return id;
}

// The points in `details` details of equal size, each placed by a ditto.
bool build(GCO_block_struct& b, int details) {
  b = GCO_block_struct{nullptr, 0, 0, 1};
  if (append(b, GCO_DESIGN, create_design(-1), 'n') < 0) return false;
  const int each = kPoints / details;
  const double identity[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
  for (int d = 0; d < details; ++d) {
    std::vector<int> members;
    for (int k = 0; k < each; ++k) {
      const double xyz[3] = {1.0 * k, 0.5 * d, 0.25 * (k + d)};
      const int id = append(b, GCO_POINT, create_point_at(xyz), 'g');
      if (id < 0) return false;
      members.push_back(id);
    }
    const int detail = append(b, GCO_DETAIL, create_detail(2700, each, members.data()), 'g');
    if (detail < 0 || append(b, GCO_DITTO, create_ditto(2710, detail, 1.0, identity), 'n') < 0) return false;
  }
  return true;
}

void prepare_run() {
  reset_run_state();
  reset_entity_masks(Translator_program::gco_to_catia4);
  run_settings.catia4_writer.no_sigtrp = 1;
  run_settings.max_nerr = 0;
  progress_switches = Progress_switches{};
}

// One write of the block of `details` details: its seconds.
bool write(int details, double& seconds) {
  GCO_block_struct block{};
  if (!build(block, details)) return false;
  prepare_run();
  const auto t0 = std::chrono::steady_clock::now();
  const int rc = write_catia_model((folder() + "/details.model").c_str(), "BENCH", block);
  seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  free_gco_block(&block);
  return rc == 0;
}

void BM_catia4_many_details_vs_few(benchmark::State& state) {
  double many = 0, few = 0;
  for (auto _ : state)
    if (!write(2000, many) || !write(20, few)) state.SkipWithError("the write failed");
  set_ratio_counters(state, "many/few", {"many_s", many}, {"few_s", few});
}
BENCHMARK(BM_catia4_many_details_vs_few)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
