// Speed of the NX write leg on assemblies: blocks of 1,000 and 10,000
// distinct details, each a named point placed once by a ditto of the top
// design, written whole (a sub-part per detail, a component per ditto).
// Every step should cost the same per detail in both: the counter
// "large_over_small" of BM_assembly_details is the larger block's time over
// the smaller one's (target: at most 15 for ten times the details: loaded
// parts are found by name through an index and the occurrence tree grows
// in place).  The top part must hold one component per ditto.
// BM_unique_detail_names times the unique-name pass alone on 100,000
// details beside 10,000, a tenth of them in pairs of one name
// ("large_over_small", the shortest pass of each over five runs, target at
// most 15: the pass walks the details once, each name met found by name).
//
// Run by hand, from a build without sanitizers:
//   cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release
//   cmake --build build/bench --target nx_assembly_bench && build/bench/bench/nx_assembly_bench

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench/ratio_counters.h"
#include "gco/records/curves.h"
#include "gco/records/structure.h"
#include "nx/writer/services/detail_names.h"
#include "nx/writer/structure/sub_parts.h"
#include "nx/writer/leg/write_leg.h"
#include "platform/nxopen/api/uf_assem.h"
#include "platform/nxopen/api/uf_session.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"
#include "tests/support/block_builder.h"
#include "tests/support/platform/run_folder.h"

namespace {

// The run's folder, removed when the benchmark ends.
std::string& root() { return run_folder("nx_assembly_bench"); }

// A fresh folder per block (its sub-parts beside the top part).
std::string folder(int n) {
  const std::string dir = root() + "/d" + std::to_string(n);
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

int components_of(const std::string& file) {
  if (UF_is_initialized() != 1 && UF_initialize() != 0) return -1;
  tag_t part = NULL_TAG;
  UF_PART_load_status_t load{};
  const int opened = UF_PART_open(file.c_str(), &part, &load);
  UF_PART_free_load_status(&load);
  if (opened != 0) return -1;
  int n = 0;
  for (tag_t i = UF_ASSEM_cycle_inst_of_part(part, NULL_TAG); i != NULL_TAG; i = UF_ASSEM_cycle_inst_of_part(part, i))
    ++n;
  UF_PART_close_all();
  return n;
}

// Seconds for an assembly of n distinct details; -1 when a component is
// lost.
double seconds_for(int n) {
  reset_run_state();
  reset_sub_parts();
  progress_switches.screen_print = 0;
  Test_block b(3 * n + 2);
  b.add(GCO_DESIGN, create_design(900, "BENCH", 'a', 0, 0, 1.0));
  const double at[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
  for (int i = 0; i < n; ++i) {
    const int p = b.add(GCO_POINT, create_point(POINT_MODE_VALUES, double(i), 0.0, 0.0), Slot_spec{0, 'm', 'g'});
    const int d = b.add(GCO_DETAIL, create_detail(2700, 1, &p), Slot_spec{0, 'm', 'g'});
    const std::string name = "DETAIL" + std::to_string(i);
    b.add_text(d, 1001, "TAG", name.c_str(), 'k');
    double place[12];
    std::copy(at, at + 12, place);
    place[10] = 10.0 * i;
    b.add(GCO_DITTO, create_ditto(2710, d, 1.0, place));
  }
  const std::string top = folder(n) + "/assy.prt";
  const auto t0 = std::chrono::steady_clock::now();
  wr_gco_block_ug(top.c_str(), *b.block());
  const auto t1 = std::chrono::steady_clock::now();
  const int found = components_of(top);
  reset_sub_parts();
  std::filesystem::remove_all(std::filesystem::path(top).parent_path());
  if (found != n) return -1;
  return std::chrono::duration<double>(t1 - t0).count();
}

void BM_assembly_details(benchmark::State& state) {
  double small = 0, large = 0;
  for (auto _ : state) {
    const double s = seconds_for(1000);
    const double l = seconds_for(10000);
    if (s < 0 || l < 0) state.SkipWithError("a component was lost");
    small += s;
    large += l;
  }
  std::filesystem::remove_all(root());
  root().clear();
  set_ratio_counters(state, "large_over_small", {"details_10000_ms", large}, {"details_1000_ms", small}, 1e3);
}
BENCHMARK(BM_assembly_details)->Unit(benchmark::kMillisecond)->Iterations(1);

// Seconds of the unique-name pass over n details named "DETAIL<k>", each
// tenth one's name taken again by the next; -1 when a pair keeps its name.
double unique_names_seconds(int n) {
  reset_run_state();
  progress_switches.screen_print = 0;
  Test_block b(2 * n + 1);
  b.add(GCO_DESIGN, create_design(900, "BENCH", 'a', 0, 0, 1.0));
  const int p = b.add(GCO_POINT, create_point(POINT_MODE_VALUES, 0.0, 0.0, 0.0), Slot_spec{0, 'm', 'g'});
  int paired = -1;
  for (int i = 0; i < n; ++i) {
    const int d = b.add(GCO_DETAIL, create_detail(2700, 1, &p), Slot_spec{0, 'm', 'g'});
    const std::string name = "DETAIL" + std::to_string(i % 10 == 1 ? i - 1 : i);
    b.add_text(d, 1001, "TAG", name.c_str(), 'k');
    if (i == 1) paired = d;
  }
  const auto t0 = std::chrono::steady_clock::now();
  make_detail_names_unique(*b.block());
  const auto t1 = std::chrono::steady_clock::now();
  const ATTRIBUTES* a = b[paired].attributes;
  if (!a || a->count < 1 || std::string(a->items[0].values[0].t) != "DETAIL0::2") return -1;
  return std::chrono::duration<double>(t1 - t0).count();
}

// The shortest pass of each size over a few runs: the small one's pass
// takes about a millisecond, which one stall of the machine can double.
void BM_unique_detail_names(benchmark::State& state) {
  Fastest_case small{"details_10000_ms"}, large{"details_100000_ms"};
  for (auto _ : state) {
    const double s = unique_names_seconds(10000);
    const double l = unique_names_seconds(100000);
    if (s < 0 || l < 0) state.SkipWithError("a pair of one name kept it");
    small.add(s);
    large.add(l);
  }
  set_fastest_ratio_counters(state, "large_over_small", large, small, 1e3);
}
BENCHMARK(BM_unique_detail_names)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
