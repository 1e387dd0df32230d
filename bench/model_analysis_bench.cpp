// Speed of the model analysis report: write_model_analysis over a flat
// sheet of 16,000 square faces beside one of 1,000, in the same run.  The
// report's work per face must not grow with the solid's edge count: the
// counter "large/small per face" (the 16,000-face report's time per face
// over the 1,000-face one's) is held within 20.
//
// Run by hand, from a build without sanitizers:
//   cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release
//   cmake --build build/bench --target model_analysis_bench && build/bench/bench/model_analysis_bench

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <string>

#include "gco/records/point_conic_string.h"
#include "gco/records/psurface_plane.h"
#include "geometry/brep/analysis/model_analysis.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"
#include "tests/support/block_builder.h"
#include "tests/support/brep_fixtures.h"
#include "tests/support/platform/test_files.h"

namespace {

const std::string& folder() {
  static const Temp_folder dir("model_analysis_bench");
  return dir.path();
}

// An OPENSOL of nx by ny unit squares in the xy plane (normal +z), each
// face on a plane of its own, the inner edges shared by two faces.
void add_grid_sheet(Test_block& block, int nx, int ny) {
  Curved_shape sheet;
  sheet.complet = 1;
  for (int j = 0; j <= ny; ++j)
    for (int i = 0; i <= nx; ++i) sheet.vertices.push_back({1.0 * i, 1.0 * j, 0.0});
  const auto vertex = [nx](int i, int j) { return j * (nx + 1) + i; };
  const auto add_line = [&](int a, int b) {
    const auto& p = sheet.vertices[a];
    const auto& q = sheet.vertices[b];
    sheet.edges.push_back({GCO_STRING,
                           create_string(STRING_ITEM_LINE, p[0], p[1], p[2], q[0], q[1], q[2], STRING_ITEM_END),
                           a, b});
  };
  // Edges along x first (row by row), then along y.
  for (int j = 0; j <= ny; ++j)
    for (int i = 0; i < nx; ++i) add_line(vertex(i, j), vertex(i + 1, j));
  const int along_y = static_cast<int>(sheet.edges.size());
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i <= nx; ++i) add_line(vertex(i, j), vertex(i, j + 1));
  const auto x_edge = [nx](int i, int j) { return j * nx + i; };
  const auto y_edge = [nx, along_y](int i, int j) { return along_y + j * (nx + 1) + i; };
  const double x_axis[3] = {1, 0, 0}, y_axis[3] = {0, 1, 0};
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i) {
      const double org[3] = {1.0 * i, 1.0 * j, 0.0};
      sheet.faces.push_back({GCO_PLANE,
                             create_plane(PLANE_MODE_VALUES, 0.0, 0.0, 1.0, 0.0, org, x_axis, y_axis),
                             1,
                             {{along(x_edge(i, j), 1), along(y_edge(i + 1, j), 1), along(x_edge(i, j + 1), -1),
                               along(y_edge(i, j), -1)}}});
    }
  add_curved_shape(block, sheet);
}

// One report over a fresh sheet of nx by ny faces: its seconds.
bool report(int nx, int ny, double& seconds) {
  Test_block block;
  add_grid_sheet(block, nx, ny);
  reset_run_state();
  progress_switches = Progress_switches{};
  const std::string path = folder() + "/progress.log";
  if (path.size() >= sizeof progress_file_path) return false;
  std::strcpy(progress_file_path, path.c_str());
  if (open_progress_file() != 0) return false;
  const auto t0 = std::chrono::steady_clock::now();
  const int rc = write_model_analysis(block.block(), 0.001, -1);
  seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  close_progress_file();
  return rc == 0;
}

void BM_model_analysis_large_vs_small_sheet(benchmark::State& state) {
  double large = 0, small = 0;
  for (auto _ : state)
    if (!report(160, 100, large) || !report(40, 25, small)) state.SkipWithError("the report failed");
  state.counters["large_s"] = benchmark::Counter(large, benchmark::Counter::kAvgIterations);
  state.counters["small_s"] = benchmark::Counter(small, benchmark::Counter::kAvgIterations);
  // Per face: 16,000 faces against 1,000.
  state.counters["large/small per face"] = small > 0 ? (large / 16000.0) / (small / 1000.0) : 0;
}
BENCHMARK(BM_model_analysis_large_vs_small_sheet)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
