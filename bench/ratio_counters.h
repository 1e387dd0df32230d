#pragma once
// The counters of a benchmark that times two cases in every iteration: the
// mean of each case's time over the iterations (its total times `scale`,
// 1e3 for milliseconds, 1e6 for microseconds) and the ratio of the two
// totals, `over` over `under` (0 when `under` took no time).

#include <benchmark/benchmark.h>

struct Timed_case {
  const char* name;
  double total;
};

inline void set_ratio_counters(benchmark::State& state, const char* ratio, Timed_case over, Timed_case under,
                               double scale = 1) {
  state.counters[over.name] = benchmark::Counter(over.total * scale, benchmark::Counter::kAvgIterations);
  state.counters[under.name] = benchmark::Counter(under.total * scale, benchmark::Counter::kAvgIterations);
  state.counters[ratio] = under.total > 0 ? over.total / under.total : 0;
}
