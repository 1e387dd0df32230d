// Evaluation by gco id beside direct calls of the per-type evaluators in
// the same run: eval_gco_surface on 10^6 (u, v) pairs of a torus against
// eval_torus_at, and eval_gco_curve on 10^6 parameters of a pcurve against
// eval_pcurve.  Each benchmark reports by_id_over_direct, the target being
// at most 1.2.
#include <benchmark/benchmark.h>

#include <chrono>
#include <numbers>
#include <vector>

#include "gco/model/entity_header.h"
#include "gco/records/analytic_solids.h"
#include "gco/records/pcurve.h"
#include "geometry/eval/curve_eval.h"
#include "geometry/eval/pcurve_eval.h"
#include "geometry/surface/surface_dispatch.h"
#include "geometry/surface/surface_eval.h"
#include "tests/support/geometry/nurbs_nets.h"

namespace {

constexpr int COUNT = 1000000;
using Clock = std::chrono::steady_clock;

// A block of one slot holding the record.
struct One_slot_block {
  GCO_block_struct block{};
  One_slot_block(int type, void* record) {
    block.gco_data = static_cast<HEntity_definition*>(gco_calloc(1, sizeof(HEntity_definition)));
    block.gco_data[0] = HEntity_definition{0, -1, create_entity_header(600, type, 0, 'm', 'y', 'y', 'n'),
                                           nullptr, nullptr, record};
    block.num_ents = block.n_alloc = 1;
  }
  ~One_slot_block() { free_gco_block(&block); }
};

void report(benchmark::State& state, double by_id, double direct) {
  const double points = double(state.iterations()) * COUNT;
  state.counters["by_id_ns_per_point"] = by_id * 1e9 / points;
  state.counters["direct_ns_per_point"] = direct * 1e9 / points;
  state.counters["by_id_over_direct"] = by_id / direct;
}

void BM_torus_by_id(benchmark::State& state) {
  const double centre[3] = {0, 0, 0}, x[3] = {1, 0, 0}, z[3] = {0, 0, 1};
  TORUS* torus = create_torus(3300, 5.0, 2.0, centre, x, z);
  One_slot_block holder(GCO_TORUS, torus);
  std::vector<double> uv(2 * COUNT);
  for (int i = 0; i < COUNT; ++i) {
    uv[2 * i] = 2 * std::numbers::pi * static_cast<double>((i * 7919LL) % COUNT) / COUNT;
    uv[2 * i + 1] = 2 * std::numbers::pi * i / COUNT;
  }
  std::vector<double> out(3 * COUNT);
  double by_id = 0, direct = 0;
  for (auto _ : state) {
    auto a = Clock::now();
    benchmark::DoNotOptimize(eval_gco_surface(&holder.block, 0, COUNT, uv.data(), out.data()));
    benchmark::ClobberMemory();
    auto b = Clock::now();
    benchmark::DoNotOptimize(eval_torus_at(torus, COUNT, uv.data(), out.data()));
    benchmark::ClobberMemory();
    auto c = Clock::now();
    by_id += std::chrono::duration<double>(b - a).count();
    direct += std::chrono::duration<double>(c - b).count();
  }
  report(state, by_id, direct);
}
BENCHMARK(BM_torus_by_id)->Unit(benchmark::kMillisecond);

void BM_pcurve_by_id(benchmark::State& state) {
  PCURVE* curve = nurbs_nets::cubic_curve(50, false);
  One_slot_block holder(GCO_PCURVE, curve);
  const std::vector<double> k = nurbs_nets::curve_knots(curve);
  std::vector<double> t(COUNT);
  for (int i = 0; i < COUNT; ++i) t[i] = k.front() + (k.back() - k.front()) * (i + 0.5) / COUNT;
  std::vector<double> out(3 * COUNT);
  double by_id = 0, direct = 0;
  for (auto _ : state) {
    auto a = Clock::now();
    benchmark::DoNotOptimize(eval_gco_curve(&holder.block, 0, COUNT, t.data(), 0, out.data()));
    benchmark::ClobberMemory();
    auto b = Clock::now();
    benchmark::DoNotOptimize(eval_pcurve(curve, COUNT, t.data(), 0, out.data()));
    benchmark::ClobberMemory();
    auto c = Clock::now();
    by_id += std::chrono::duration<double>(b - a).count();
    direct += std::chrono::duration<double>(c - b).count();
  }
  report(state, by_id, direct);
}
BENCHMARK(BM_pcurve_by_id)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
