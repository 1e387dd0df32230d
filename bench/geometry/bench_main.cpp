// The main of geometry_bench: the console output, then a table of every
// row's occt_over_ours (the median when the run has repetitions) with the
// nets the row numbers stand for and the rows below the target of 1.0.
//
//   build/bench/bench/geometry_bench --benchmark_repetitions=5
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "bench/geometry/bench_nets.h"

using namespace geometry_bench;

namespace {

class Ratio_reporter : public benchmark::ConsoleReporter {
 public:
  Ratio_reporter() : benchmark::ConsoleReporter(OO_Tabular) {}

  void ReportRuns(const std::vector<Run>& reports) override {
    for (const Run& run : reports) {
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      const std::string name = run.run_name.str();
      if (run.error_occurred) {
        errors_[name] = run.error_message;
        continue;
      }
      if ((run.run_type != Run::RT_Iteration && !median) || run.iterations == 0) continue;
      auto ratio = run.counters.find("occt_over_ours");
      if (ratio == run.counters.end()) continue;
      if (median) {
        medians_[name] = ratio->second.value;
      } else if (!medians_.count(name)) {
        singles_[name] = ratio->second.value;
      }
      if (!order_.count(name)) order_[name] = static_cast<int>(order_.size());
    }
    ConsoleReporter::ReportRuns(reports);
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    std::printf("\nCurve nets:");
    for (int i = 0; i < curve_net_count; ++i)
      std::printf(" %d: degree %d, %d poles%s;", i, curve_nets[i].degree, curve_nets[i].poles,
                  curve_nets[i].rational ? ", rational" : "");
    std::printf("\nSurface nets:");
    for (int i = 0; i < surface_net_count; ++i)
      std::printf(" %d: degrees %d x %d, %d x %d poles%s;", i, surface_nets[i].degree_u,
                  surface_nets[i].degree_v, surface_nets[i].ncols, surface_nets[i].nrows,
                  surface_nets[i].rational ? ", rational" : "");
    std::printf("\nOrders: 0 sorted, 1 shuffled, 2 clustered in one span.\n\n");
    std::vector<std::string> names(order_.size());
    for (const auto& [name, at] : order_) names[at] = name;
    std::printf("%-64s %14s\n", "row", "occt_over_ours");
    int below = 0;
    for (const std::string& name : names) {
      auto m = medians_.find(name);
      const double value = m != medians_.end() ? m->second : singles_[name];
      if (value < 1.0) ++below;
      std::printf("%-64s %14.2f%s\n", name.c_str(), value, value < 1.0 ? "  below 1.0" : "");
    }
    for (const auto& [name, message] : errors_)
      std::printf("%-64s %14s  %s\n", name.c_str(), "error", message.c_str());
    std::printf("\n%d of %zu rows below 1.0, %zu rows with errors\n", below, names.size(),
                errors_.size());
  }

 private:
  std::map<std::string, int> order_;
  std::map<std::string, double> medians_, singles_;
  std::map<std::string, std::string> errors_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  Ratio_reporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
