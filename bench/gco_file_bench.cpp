// Speed of the .gco file: writing and loading a block of points and strings
// in both forms, beside a plain sequential read of the same file.  Each is
// run at a tenth of the full size and at the full size (a million points and
// a hundred thousand strings) to show that the times grow linearly.
//
// Run by hand, from a build without sanitizers:
//   cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release
//   cmake --build build/bench --target gco_file_bench && build/bench/bench/gco_file_bench

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

#include "gco/file/gco_file.h"
#include "gco/model/entity_header.h"
#include "gco/model/gco_block.h"
#include "gco/records/curves.h"
#include "gco/records/structure.h"
#include "runtime/core/run_state.h"

namespace {

constexpr int full_points = 1000000;
constexpr int points_per_string = 8;

// A block of a DESIGN, `points` points and points / 10 strings.
struct Bench_block {
  explicit Bench_block(int points) {
    const int strings = points / 10;
    const int count = 1 + points + strings;
    grow_gco_block(&block, count, 0, nullptr);
    add(GCO_DESIGN, create_design(900, "BENCH", 6, 0, 0, 1.0));
    for (int k = 0; k < points; ++k)
      add(GCO_POINT, create_point(POINT_MODE_VALUES, k * 0.5, -k / 3.0, 1e-3 * k));
    std::vector<double> xyz(3 * points_per_string);
    for (int k = 0; k < strings; ++k) {
      for (int p = 0; p < 3 * points_per_string; ++p) xyz[p] = k + p * 0.25;
      add(GCO_STRING,
          create_string(STRING_ITEM_POINTS_ADDRESS, points_per_string, xyz.data(), STRING_ITEM_END));
    }
  }
  ~Bench_block() { free_gco_block(&block); }
  void add(int type, void* record) {
    HEntity_definition& slot = block.gco_data[block.num_ents];
    slot.he_id = block.num_ents;
    slot.tg_id = -1;
    slot.header = create_entity_header(600, type, 1, 'm', 'y', 'y', 'n');
    slot.entity = record;
    ++block.num_ents;
  }
  GCO_block_struct block{};
};

std::string bench_path(int form, int points) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path();
  return (dir / ("gco_bench_" + std::to_string(::getpid()) + "_" + std::to_string(points) +
                 (form == GCO_FORM_ASCII ? ".agco" : ".bgco")))
      .string();
}

// Files written once per form and size, removed at the end of the run.
std::map<std::pair<int, int>, std::string>& written_files() {
  static std::map<std::pair<int, int>, std::string> files;
  return files;
}

const std::string& file_for(int form, int points) {
  auto& files = written_files();
  const auto key = std::make_pair(form, points);
  auto found = files.find(key);
  if (found != files.end()) return found->second;
  Bench_block b(points);
  const std::string path = bench_path(form, points);
  run_settings.quiet = 1;
  put_gco(path.c_str(), form, b.block.gco_data, b.block.num_ents);
  return files.emplace(key, path).first->second;
}

void set_counters(benchmark::State& state, int points, const std::string& path) {
  state.SetItemsProcessed(state.iterations() * (1 + points + points / 10));
  std::error_code ec;
  const auto size = std::filesystem::file_size(path, ec);
  if (!ec) state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(size));
}

void BM_write(benchmark::State& state) {
  const int form = static_cast<int>(state.range(0));
  const int points = static_cast<int>(state.range(1));
  Bench_block b(points);
  const std::string path = bench_path(form, points) + ".out";
  run_settings.quiet = 1;
  for (auto _ : state) {
    if (put_gco(path.c_str(), form, b.block.gco_data, b.block.num_ents) != 0)
      state.SkipWithError("put_gco failed");
  }
  set_counters(state, points, path);
  std::filesystem::remove(path);
}

void BM_load(benchmark::State& state) {
  const int form = static_cast<int>(state.range(0));
  const int points = static_cast<int>(state.range(1));
  const std::string& path = file_for(form, points);
  const int expected = 1 + points + points / 10;
  for (auto _ : state) {
    GCO_block_struct loaded{};
    if (load_gco_file(path.c_str(), &loaded) != expected) state.SkipWithError("load failed");
    state.PauseTiming();
    free_gco_block(&loaded);
    state.ResumeTiming();
  }
  set_counters(state, points, path);
}

// The same file read from start to end in 64 KiB pieces, nothing decoded.
void BM_plain_read(benchmark::State& state) {
  const int form = static_cast<int>(state.range(0));
  const int points = static_cast<int>(state.range(1));
  const std::string& path = file_for(form, points);
  std::vector<char> buffer(1 << 16);
  for (auto _ : state) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
      state.SkipWithError("cannot open");
      break;
    }
    std::size_t total = 0;
    std::size_t got = 0;
    while ((got = std::fread(buffer.data(), 1, buffer.size(), f)) > 0) total += got;
    std::fclose(f);
    benchmark::DoNotOptimize(total);
  }
  set_counters(state, points, path);
}

void sizes(benchmark::internal::Benchmark* b) {
  for (int form : {GCO_FORM_BINARY, GCO_FORM_ASCII})
    for (int points : {full_points / 10, full_points}) b->Args({form, points});
  b->ArgNames({"ascii", "points"})->Unit(benchmark::kMillisecond)->UseRealTime();
}

}  // namespace

BENCHMARK(BM_write)->Apply(sizes);
BENCHMARK(BM_load)->Apply(sizes);
BENCHMARK(BM_plain_read)->Apply(sizes);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  for (const auto& [key, path] : written_files()) std::filesystem::remove(path);
  return 0;
}
