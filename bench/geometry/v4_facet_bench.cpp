// The pass that makes a B-rep solid a checked facetted solid for CATIA V4
// (set-up, estimate, edge points, the facets of every face, the topology
// check and the facetted record) on two solids of the same face kinds in
// one run: capped cylinders of 24 and 99 bands of four quarter faces each
// (98 and 398 faces) whose levels 1, 5, 9 ... are cut in eighths, so that
// half the bands' faces have five edges and go by their grid and the
// others are four-edge patches, with two plane caps.  Each iteration builds
// its solid afresh outside the timing.
//
// Counters per solid: faces, facets, seconds (one pass) and facets per
// second.  The summary gives the time of the larger solid over the smaller
// one (`ratio`, target at most 5: linear in the faces, the topology sort
// not quadratic).
//
//   build/release/bench/v4_facet_bench
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "geometry/facets/v4_face_facets.h"
#include "runtime/core/run_state.h"
#include "tests/support/block_builder.h"
#include "tests/support/brep/facet_solid_fixtures.h"
#include "tests/support/brep/v4_facet_pass.h"

namespace {

constexpr double kTolerance = 0.01;

void BM_pass(benchmark::State& state, int bands) {
  double seconds = 0;
  int facets = 0, faces = 0;
  for (auto _ : state) {
    Test_block block;
    const Brep_fixture_ids ids = facet_solids::add_cylinder_bands_solid(block, bands, true);
    faces = static_cast<int>(ids.faces.size());
    v4_facet_set set{};
    v4_pass_result result;
    const auto t0 = std::chrono::steady_clock::now();
    const int r = run_v4_facet_pass(block.block(), ids.solid, kTolerance, &set, &result);
    const auto t1 = std::chrono::steady_clock::now();
    facets = set.nfacets;
    free_v4_facet_set(&set);
    if (r != 0 || result.topology != 0) {
      state.SkipWithError("the pass failed");
      break;
    }
    seconds += std::chrono::duration<double>(t1 - t0).count();
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
  }
  const double n = static_cast<double>(state.iterations() > 0 ? state.iterations() : 1);
  state.counters["faces"] = faces;
  state.counters["facets"] = facets;
  state.counters["seconds"] = seconds / n;
  state.counters["facets_per_second"] = seconds > 0 ? facets * n / seconds : 0.0;
}

class Pass_reporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& reports) override {
    for (const Run& run : reports) {
      if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
      rows_[run.counters.at("faces").value] = run.counters;
    }
    ConsoleReporter::ReportRuns(reports);
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    if (rows_.size() < 2) return;
    auto& small = rows_.begin()->second;
    auto& large = rows_.rbegin()->second;
    std::printf("\n%8s %8s %12s %16s\n", "faces", "facets", "seconds", "facets/second");
    for (auto& [f, c] : rows_)
      std::printf("%8.0f %8.0f %12.6f %16.0f\n", f, c["facets"].value, c["seconds"].value,
                  c["facets_per_second"].value);
    const double ratio = small["seconds"].value > 0 ? large["seconds"].value / small["seconds"].value : 0.0;
    std::printf("\nratio %.3f (%0.f faces over %0.f; target <= 5)\n", ratio, large["faces"].value,
                small["faces"].value);
  }

 private:
  std::map<double, benchmark::UserCounters> rows_;
};

}  // namespace

int main(int argc, char** argv) {
  for (const int bands : {24, 99})
    benchmark::RegisterBenchmark((std::string("v4_facet_pass/bands_") + std::to_string(bands)).c_str(), BM_pass,
                                 bands)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
  benchmark::Initialize(&argc, argv);
  Pass_reporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
