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

// The shortest time of a case over the iterations.  The load of a shared
// machine only ever adds to a run's time, so for a ratio of two sizes of
// the same work the shortest run of each is the nearest to the work's own
// growth; a single run, or a sum, carries whatever load the moment had.
struct Fastest_case {
  const char* name;
  double seconds = -1;
  void add(double s) {
    if (seconds < 0 || s < seconds) seconds = s;
  }
};

// The counters of a benchmark that times two cases in every iteration: the
// shortest time of each (times `scale`) and the ratio of the two, `over`
// over `under` (0 when either was not timed).
inline void set_fastest_ratio_counters(benchmark::State& state, const char* ratio, const Fastest_case& over,
                                       const Fastest_case& under, double scale = 1) {
  state.counters[over.name] = over.seconds * scale;
  state.counters[under.name] = under.seconds * scale;
  state.counters[ratio] = over.seconds >= 0 && under.seconds > 0 ? over.seconds / under.seconds : 0;
}
