// Speed of the CATIA V4 assembly read: generated assemblies of 1,000 and
// 10,000 part occurrences, each of its own product and each naming the same
// model file.  The parse of the structure area follows every occurrence's
// references through the block table, and the read looks every product up
// among the details made so far, so both must grow with the number of
// parts.  The counters "parse_ratio" and "read_ratio" of the last benchmark
// are the larger assembly's time over the smaller one's in the same run
// (target: at most 12 for ten times the parts).
//
// The model reader is a stand-in that appends one point per model: the
// benchmark times the assembly, not the model read.  The files live in a
// temporary folder that is removed at the end of the run.
//
// Run by hand, from a build without sanitizers:
//   cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release
//   cmake --build build/bench --target catia4_assembly_bench && build/bench/bench/catia4_assembly_bench

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "bench/ratio_counters.h"
#include "catia4/read/assembly_file.h"
#include "catia4/read/assembly_read.h"
#include "gco/model/entity_header.h"
#include "gco/model/gco_alloc.h"
#include "gco/model/gco_block.h"
#include "gco/records/point_conic_string.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"
#include "tests/support/catia4/catia4_assembly_builder.h"

namespace {

const std::string& folder() {
  static const std::string dir = [] {
    auto d = std::filesystem::temp_directory_path() / ("catia4_assembly_bench_" + std::to_string(getpid()));
    std::filesystem::create_directories(d);
    return d.string();
  }();
  return dir;
}

struct Assembly {
  std::string path;
  std::vector<unsigned char> bytes;
};

// The assembly of n parts: products P0 ... P(n-1), each placed once and each
// naming the model file beside the assembly.
const Assembly& assembly_of(int n) {
  static std::map<int, Assembly> made;
  auto it = made.find(n);
  if (it != made.end()) return it->second;
  const std::string model = folder() + "/part.model";
  std::ofstream(model) << "1\n";
  Catia4_assembly_builder b("TOP");
  for (int k = 0; k < n; ++k) {
    const std::string number = std::to_string(k);
    std::string product = "P", instance = "p";
    product += number;
    instance += number;
    instance += ".1";
    const double x = k;
    b.add_part(product, instance, {1, 0, 0, 0, 1, 0, 0, 0, 1, x, 0, 0}, model);
  }
  std::string path = folder();
  path += "/top";
  path += std::to_string(n);
  path += ".asm";
  Assembly a{path, b.bytes()};
  b.write(a.path);
  return made.emplace(n, std::move(a)).first->second;
}

// A stand-in model reader: one standalone point per model.
int one_point(const std::string&, GCO_block_struct& block, std::vector<int>& added) {
  if (block.num_ents >= block.n_alloc && increase_gco_block(&block, 1000) != 0) return -1;
  const int id = block.num_ents++;
  block.gco_data[id].he_id = id + 1;
  block.gco_data[id].header = create_entity_header(600, GCO_POINT, 0, 'm', 'y', 'y', 'n');
  block.gco_data[id].entity = create_point(100, 0.0, 0.0, 0.0);
  added.push_back(id);
  return 0;
}

void quiet_run() {
  reset_run_state();
  // Every channel off: the benchmark times the read, not the progress file.
  progress_switches = Progress_switches{};
}

// Seconds for one parse of the structure area; the number of parts found.
double parse_once(const Assembly& a, size_t& parts) {
  quiet_run();
  const auto t0 = std::chrono::steady_clock::now();
  Assembly_layout layout;
  int status = -1;
  parts = 0;
  if (read_assembly_layout(a.bytes, a.path.c_str(), layout) == 0)
    parts = parse_assembly_structure(layout, a.bytes, status).size();
  const auto t1 = std::chrono::steady_clock::now();
  return status == 0 ? std::chrono::duration<double>(t1 - t0).count() : -1;
}

// Seconds for one read of the assembly into a block; the number of slots.
double read_once(const Assembly& a, int& slots) {
  quiet_run();
  Assembly_read_options options;
  options.read_model = one_point;
  GCO_block_struct block{nullptr, 0, 0, 1};
  const auto t0 = std::chrono::steady_clock::now();
  const int r = read_catasm_assembly(a.path, block, options);
  const auto t1 = std::chrono::steady_clock::now();
  slots = block.num_ents;
  free_gco_block(&block);
  return r == 0 ? std::chrono::duration<double>(t1 - t0).count() : -1;
}

void BM_assembly_parse(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const Assembly& a = assembly_of(n);
  size_t parts = 0;
  for (auto _ : state)
    if (parse_once(a, parts) < 0 || parts != static_cast<size_t>(n)) state.SkipWithError("the parse failed");
  state.counters["parts"] = static_cast<double>(parts);
}
BENCHMARK(BM_assembly_parse)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_assembly_read(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const Assembly& a = assembly_of(n);
  int slots = 0;
  // A point, its DETAIL and the DITTO that places it, per part.
  for (auto _ : state)
    if (read_once(a, slots) < 0 || slots != 3 * n) state.SkipWithError("the read failed");
  state.counters["slots"] = slots;
}
BENCHMARK(BM_assembly_read)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// Both sizes in each iteration: the ratios of the two parses and reads.
void BM_assembly_ratio(benchmark::State& state) {
  double parse_small = 0, parse_large = 0, read_small = 0, read_large = 0;
  size_t parts = 0;
  int slots = 0;
  for (auto _ : state) {
    parse_small += parse_once(assembly_of(1000), parts);
    parse_large += parse_once(assembly_of(10000), parts);
    read_small += read_once(assembly_of(1000), slots);
    read_large += read_once(assembly_of(10000), slots);
  }
  set_ratio_counters(state, "parse_ratio", {"parse_10000_s", parse_large}, {"parse_1000_s", parse_small});
  set_ratio_counters(state, "read_ratio", {"read_10000_s", read_large}, {"read_1000_s", read_small});
}
BENCHMARK(BM_assembly_ratio)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::error_code ec;
  std::filesystem::remove_all(folder(), ec);
  return 0;
}
