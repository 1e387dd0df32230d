// Speed of the NX Open layer's parts: 10,000 and 100,000 named lines, each
// with a string attribute, created, found again by name, saved to the
// part file and opened again, in the same run.  Every step costs the same
// per object in both parts: the counter "large_over_small" of
// BM_part_objects is the larger part's time per object over the smaller
// one's, each size's fastest of the iterations (target: at most 1.5).
// Every line must be found by its name, and the opened part must hold
// every line again.
//
// Run by hand, from a build without sanitizers:
//   cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release
//   cmake --build build/bench --target nxopen_bench && build/bench/bench/nxopen_bench

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/ratio_counters.h"
#include "platform/nxopen/api/uf_geometry.h"
#include "platform/nxopen/api/uf_objects.h"
#include "platform/nxopen/api/uf_session.h"
#include "tests/support/platform/run_folder.h"

namespace {

std::string folder() { return run_folder("nxopen_bench"); }

// Seconds per line for a part of n lines; -1 when a step fails.
double seconds_per_object(int n) {
  std::string file = folder();
  file += "/lines";
  file += std::to_string(n);
  file += ".prt";
  std::remove(file.c_str());
  if (!UF_is_initialized() && UF_initialize() != 0) return -1;
  const auto t0 = std::chrono::steady_clock::now();
  tag_t part;
  if (UF_PART_new(file.c_str(), UF_PART_METRIC, &part) != 0) return -1;
  char value[] = "bench";
  UF_ATTR_value_t attribute;
  attribute.type = UF_ATTR_string;
  attribute.value.string = value;
  for (int i = 0; i < n; ++i) {
    UF_CURVE_line_t line = {{double(i), 0, 0}, {double(i), 1, 0.5}};
    tag_t tag;
    std::string name = "L";
    name += std::to_string(i);
    if (UF_CURVE_create_line(&line, &tag) || UF_OBJ_set_name(tag, name.c_str()) ||
        UF_ATTR_assign(tag, "KIND", attribute))
      return -1;
  }
  for (int i = 0; i < n; ++i) {
    tag_t found = NULL_TAG;
    std::string name = "L";
    name += std::to_string(i);
    if (UF_OBJ_cycle_by_name(name.c_str(), &found) || found == NULL_TAG) return -1;
  }
  if (UF_PART_save() || UF_PART_close(part, 0, 0)) return -1;
  tag_t opened;
  if (UF_PART_open(file.c_str(), &opened, nullptr)) return -1;
  int lines = 0;
  for (tag_t o = NULL_TAG; UF_OBJ_cycle_objs_in_part(opened, UF_line_type, &o) == 0 && o != NULL_TAG;) ++lines;
  if (lines != n || UF_PART_close(opened, 0, 1)) return -1;
  const auto t1 = std::chrono::steady_clock::now();
  std::remove(file.c_str());
  return std::chrono::duration<double>(t1 - t0).count() / n;
}

void BM_part_objects(benchmark::State& state) {
  // One larger part first, untimed: the store's node pool then holds
  // blocks freed in another order than they were carved, as it does in
  // any session past its first part, for both sizes alike.  Measured from
  // a fresh pool only the first smaller part would run on blocks in
  // carving order, and the ratio would swing with the iteration count.
  if (seconds_per_object(100000) < 0) state.SkipWithError("a step failed or a line was lost");
  Fastest_case small{"object_10000_us"}, large{"object_100000_us"};
  for (auto _ : state) {
    const double s = seconds_per_object(10000);
    const double l = seconds_per_object(100000);
    if (s < 0 || l < 0) state.SkipWithError("a step failed or a line was lost");
    small.add(s);
    large.add(l);
  }
  set_fastest_ratio_counters(state, "large_over_small", large, small, 1e6);
}
BENCHMARK(BM_part_objects)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
