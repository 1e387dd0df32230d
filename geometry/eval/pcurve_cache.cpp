// The evaluation cache of a pcurve.
#include "geometry/eval/pcurve_cache.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

#include "gco/model/gco_alloc.h"
#include "gco/records/pcurve.h"
#include "geometry/eval/bspline_basis.h"
#include "geometry/eval/knot_vectors.h"
#include "geometry/eval/nurbs_eval.h"

namespace {

enum Side : char { PLAIN = 0, LEFT_OF_BREAK = 1, RIGHT_OF_BREAK = 2 };

struct Sample {
  double t;
  int span;
  Side side;
};

// The span a sample evaluates with: the one to the right of a knot it lies
// on (the last span for the last knot), unless it is the left side of a
// break.
int sample_span(const PCURVE* c, double t, Side side) {
  const int m = c->npoints + c->degree - 1;
  const double range = c->knots[m - 1] - c->knots[0];
  int span = -1;
  const double probe = side == LEFT_OF_BREAK ? t : t + 2e-9 * range;
  find_knot_span(m, c->degree, c->knots, probe, &span);
  return std::clamp(span, 0, c->npoints - c->degree - 1);
}

double dot3(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// The basis tables of the last caches built on one knot vector, in the
// order of their samples: the samples follow from the knots (and, where an
// interval is cut, mostly from them), so curves on the same knots, such as
// the iso curves of one surface in one direction, evaluate their samples
// with the same tables.  A table is taken only for the same degree, the
// same knot values and the same parameter and span, bit for bit, so it is
// the table bspline_basis_derivatives would make.  The memo also keeps the
// samples at the distinct knots with their spans, which follow from the
// degree, the knots and whether they are explicit.
struct Basis_memo {
  int degree = -1;
  bool explicit_knots = false;
  std::vector<double> knots;
  bool have_knot_samples = false;
  std::vector<Sample> knot_samples;
  std::vector<double> t;
  std::vector<int> spans;
  std::vector<double> tables;
};

thread_local Basis_memo memos[2];
thread_local int next_memo = 0;

Basis_memo& memo_for(const PCURVE* c) {
  const int m = c->npoints + c->degree - 1;
  const bool explicit_knots = c->form == 'n';
  for (Basis_memo& memo : memos)
    if (memo.degree == c->degree && memo.explicit_knots == explicit_knots &&
        static_cast<int>(memo.knots.size()) == m &&
        std::equal(memo.knots.begin(), memo.knots.end(), c->knots, [](double a, double b) {
          return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
        }))
      return memo;
  Basis_memo& memo = memos[next_memo];
  next_memo = 1 - next_memo;
  memo.degree = c->degree;
  memo.explicit_knots = explicit_knots;
  memo.knots.assign(c->knots, c->knots + m);
  memo.have_knot_samples = false;
  memo.knot_samples.clear();
  memo.t.clear();
  memo.spans.clear();
  memo.tables.clear();
  return memo;
}

// The working lists of one build, kept between builds for their room.
struct Build_lists {
  std::vector<double> records, extra;
  std::vector<Sample> added;
  std::vector<std::size_t> after;  // index of the interval's first sample
};

thread_local Build_lists lists;
// Builds begun on this thread: a partial cache reads the memo's tables
// only while no other build has begun.
thread_local unsigned long builds = 0;

// The first stage of a build: the distinct knots, the samples at them
// evaluated (into lists.records), the intervals cut (lists.added and
// lists.after) and the basis tables of the added samples in the memo from
// index added_first on.  refined: the added samples have their tables (else
// the cache keeps the knot samples only).
struct Plan {
  int count = 0;
  double* values = nullptr;
  int* mults = nullptr;
  Basis_memo* memo = nullptr;
  std::size_t added_first = 0;
  bool refined = false;
};

int plan_cache(PCURVE* c, Plan* plan) {
  ++builds;
  free_pcurve_cache(&c->cache);
  const int p = c->degree;
  const int n = c->npoints;
  if (!c->poles || !c->knots || p < 1 || n < p + 1) return -1;
  const int m = n + p - 1;
  int& count = plan->count;
  if (c->form == 'n') {
    knot_multiplicities(c->knots, m, &count, &plan->values, &plan->mults);
  } else {
    uniform_knot_multiplicities(p, n, &count, &plan->values, &plan->mults);
  }
  const double* values = plan->values;
  const int* mults = plan->mults;
  auto fail = [&] {
    gco_free(plan->values);
    gco_free(plan->mults);
    plan->values = nullptr;
    plan->mults = nullptr;
    return -1;
  };
  if (count < 2) return fail();
  Basis_memo& memo = memo_for(c);
  plan->memo = &memo;
  if (!memo.have_knot_samples) {
    std::vector<Sample>& samples = memo.knot_samples;
    samples.clear();
    samples.reserve(2 * static_cast<std::size_t>(count));
    samples.push_back({values[0], 0, PLAIN});
    for (int j = 1; j + 1 < count; ++j) {
      if (c->form == 'n' && mults[j] >= p) {
        const double d = 0.001 * std::min(values[j] - values[j - 1], values[j + 1] - values[j]);
        samples.push_back({values[j] - d, 0, LEFT_OF_BREAK});
        samples.push_back({values[j] + d, 0, RIGHT_OF_BREAK});
      } else {
        samples.push_back({values[j], 0, PLAIN});
      }
    }
    samples.push_back({values[count - 1], 0, PLAIN});
    for (Sample& s : samples) s.span = sample_span(c, s.t, s.side);
    memo.have_knot_samples = true;
  }
  const std::vector<Sample>& samples = memo.knot_samples;

  // The basis tables of both evaluations, in sample order, from the memo
  // of these knots where it holds the same parameter and span at the same
  // place; the memo follows this curve's samples from the first difference
  // and hands its tables to the sums.
  const std::size_t width = 2 * static_cast<std::size_t>(p + 1);
  std::size_t cursor = 0;
  auto tables = [&](const Sample* list, std::size_t size) {
    std::size_t i = 0;
    // The run the memo already holds.
    const std::size_t held = memo.t.size();
    const double* held_t = memo.t.data();
    const int* held_spans = memo.spans.data();
    while (i < size && cursor < held &&
           std::bit_cast<std::uint64_t>(held_t[cursor]) == std::bit_cast<std::uint64_t>(list[i].t) &&
           held_spans[cursor] == list[i].span) {
      ++i;
      ++cursor;
    }
    for (; i < size; ++i, ++cursor) {
      const double t = list[i].t;
      const int span = list[i].span;
      if (cursor < memo.t.size() &&
          std::bit_cast<std::uint64_t>(memo.t[cursor]) == std::bit_cast<std::uint64_t>(t) &&
          memo.spans[cursor] == span)
        continue;
      if (span < 0 || span > n - p - 1) return -1;
      memo.t.resize(cursor);
      memo.spans.resize(cursor);
      memo.tables.resize(width * (cursor + 1));
      if (bspline_basis_derivatives(n + p - 1, p, c->knots, t, 1, span, &memo.tables[width * cursor]) != 0) {
        memo.tables.resize(width * cursor);
        return -1;
      }
      memo.t.push_back(t);
      memo.spans.push_back(span);
    }
    return 0;
  };
  std::vector<double>& records = lists.records;
  records.resize(6 * samples.size());
  if (tables(samples.data(), samples.size()) != 0 ||
      eval_pcurve_derivs_from_basis(c, int(samples.size()), memo.spans.data(), memo.tables.data(),
                                    records.data()) != 0)
    return fail();

  std::vector<Sample>& added = lists.added;
  std::vector<std::size_t>& after = lists.after;
  added.clear();
  after.clear();
  if (samples.size() <= 500) {
    // At most seven samples inside each interval.
    const std::size_t knot_count = samples.size();
    added.resize(7 * knot_count);
    after.resize(7 * knot_count);
    Sample* into = added.data();
    std::size_t* owner = after.data();
    std::size_t made = 0;
    const Sample* at = samples.data();
    const double* rec = records.data();
    const bool rational = c->rational == 1;
    for (std::size_t i = 0; i + 1 < knot_count; ++i) {
      if (at[i].side == LEFT_OF_BREAK && at[i + 1].side == RIGHT_OF_BREAK) continue;
      const double* P0 = &rec[6 * i];
      const double* P1 = &rec[6 * (i + 1)];
      const double dt = at[i + 1].t - at[i].t;
      const double L = dot3(P0 + 3, P1 + 3) * dt;
      const double chord[3] = {P1[0] - P0[0], P1[1] - P0[1], P1[2] - P0[2]};
      const double K = dot3(chord, P0 + 3);
      const bool cut = L < 0 || K < 1e-6 || std::fabs(dot3(P0 + 3, P0 + 3) * dt + L) > std::fabs(p * K) ||
                       knot_count == 2 || rational ||
                       at[i].side == RIGHT_OF_BREAK || at[i + 1].side == LEFT_OF_BREAK;
      if (!cut) continue;
      const int v = (L < 0 && rational) ? 8 : (p < 4 ? 4 : p + 1);
      for (int k = 1; k < v; ++k, ++made) {
        into[made] = {at[i].t + dt * k / v, at[i].span, PLAIN};
        owner[made] = i;
      }
    }
    added.resize(made);
    after.resize(made);
    plan->added_first = cursor;
    plan->refined = !added.empty() && tables(added.data(), added.size()) == 0;
  }
  return 0;
}

// The cache of a plan in sample order (each interval's first sample, then
// the ones added inside it): the parameters and the knot samples' points
// in place, the added samples' points from `extra` or, without it, zero.
// Null after a failed allocation (the plan's knot arrays freed).
PCURVE_CACHE* lay_out_cache(Plan& plan, bool with_added, const double* extra) {
  const std::vector<Sample>& samples = plan.memo->knot_samples;
  const std::size_t knot_count = samples.size(), inside_count = with_added ? lists.added.size() : 0;
  const std::size_t total = knot_count + inside_count;
  auto* cache = static_cast<PCURVE_CACHE*>(gco_calloc(1, sizeof(PCURVE_CACHE)));
  double* params = static_cast<double*>(gco_malloc(sizeof(double) * total));
  double* points = static_cast<double*>(extra ? gco_malloc(sizeof(double) * 6 * total)
                                              : gco_calloc(6 * total, sizeof(double)));
  if (!cache || !params || !points) {
    gco_free(cache);
    gco_free(params);
    gco_free(points);
    gco_free(plan.values);
    gco_free(plan.mults);
    return nullptr;
  }
  const double* knot_records = lists.records.data();
  const Sample* inside = lists.added.data();
  const std::size_t* owner = lists.after.data();
  std::size_t a = 0, at = 0;
  for (std::size_t i = 0; i < knot_count; ++i) {
    params[at] = samples[i].t;
    for (int k = 0; k < 6; ++k) points[6 * at + k] = knot_records[6 * i + k];
    ++at;
    for (; a < inside_count && owner[a] == i; ++a, ++at) {
      params[at] = inside[a].t;
      if (extra)
        for (int k = 0; k < 6; ++k) points[6 * at + k] = extra[6 * a + k];
    }
  }
  cache->nknots = plan.count;
  cache->knot_values = plan.values;
  cache->knot_mults = plan.mults;
  cache->nsamples = int(total);
  cache->sample_params = params;
  cache->sample_points = points;
  return cache;
}

}  // namespace

int build_pcurve_cache(PCURVE* c) {
  if (!c) return -1;
  Plan plan;
  if (plan_cache(c, &plan) != 0) return -1;
  const std::size_t width = 2 * static_cast<std::size_t>(c->degree + 1);
  const Basis_memo& memo = *plan.memo;
  const std::vector<Sample>& added = lists.added;
  bool refined = false;
  if (plan.refined) {
    lists.extra.resize(6 * added.size());
    refined = eval_pcurve_derivs_from_basis(c, int(added.size()), memo.spans.data() + plan.added_first,
                                            memo.tables.data() + width * plan.added_first,
                                            lists.extra.data()) == 0;
  }
  PCURVE_CACHE* cache = lay_out_cache(plan, refined, lists.extra.data());
  if (!cache) return -1;
  c->cache = cache;
  return 0;
}

int build_partial_pcurve_cache(PCURVE* c, Pcurve_partial_cache* partial) {
  if (!c || !partial) return -1;
  Plan plan;
  if (plan_cache(c, &plan) != 0) return -1;
  // Without samples inside the intervals the cache is whole from the start.
  PCURVE_CACHE* cache = lay_out_cache(plan, plan.refined, nullptr);
  if (!cache) return -1;
  c->cache = cache;
  const int total = cache->nsamples;
  Pcurve_partial_cache& pc = *partial;
  pc.curve = c;
  pc.build = builds;
  pc.failed = false;
  pc.ready.assign(total, 1);
  pc.next_knot.assign(total, -1);
  pc.spans.assign(total, 0);
  pc.table.assign(total, -1);
  const Basis_memo& memo = *plan.memo;
  const std::vector<Sample>& samples = memo.knot_samples;
  const std::vector<Sample>& added = lists.added;
  const std::size_t inside_count = plan.refined ? added.size() : 0;
  // The knot samples' places: each follows the samples added before it.
  char* ready = pc.ready.data();
  int* next_knot = pc.next_knot.data();
  int* spans = pc.spans.data();
  int* table = pc.table.data();
  const std::size_t* owner = lists.after.data();
  const std::size_t knot_count = samples.size();
  const int first_table = static_cast<int>(plan.added_first);
  int at = 0;
  std::size_t a = 0;
  int previous = -1;
  for (std::size_t i = 0; i < knot_count; ++i) {
    if (previous >= 0) next_knot[previous] = at;
    spans[at] = samples[i].span;
    previous = at++;
    for (; a < inside_count && owner[a] == i; ++a, ++at) {
      ready[at] = 0;
      spans[at] = added[a].span;
      table[at] = first_table + static_cast<int>(a);
    }
  }
  pc.tables = memo.tables.data();
  // The poles as the sums take them (the rational flag as the knot
  // samples' evaluation left it).
  const int n = c->npoints;
  pc.xyz.resize(3 * static_cast<std::size_t>(n));
  pc.weights.resize(n);
  for (int i = 0; i < n; ++i) {
    for (int k = 0; k < 3; ++k) pc.xyz[3 * i + k] = c->poles[i][k];
    pc.weights[i] = c->poles[i][3];
  }
  pc.rational = c->rational;
  return 0;
}

bool fill_partial_pcurve_sample(Pcurve_partial_cache* partial, int i, bool alone) {
  Pcurve_partial_cache& pc = *partial;
  if (pc.failed || pc.build != builds || !pc.curve || !pc.curve->cache) {
    pc.failed = true;
    return false;
  }
  if (pc.ready[i]) return true;
  PCURVE* c = pc.curve;
  const int p = c->degree;
  const std::size_t width = 2 * static_cast<std::size_t>(p + 1);
  // The whole run of samples inside the interval at once: the search reads
  // them one after the other, and their sums are independent.
  int first = i, last = i;
  while (!alone && first > 0 && !pc.ready[first - 1]) --first;
  while (!alone && last + 1 < c->cache->nsamples && !pc.ready[last + 1]) ++last;
  for (int j = first; j <= last; ++j) {
    const int span = pc.spans[j];
    if (span < 0 || span > c->npoints - p - 1 ||
        eval_nurbs_derivatives(pc.xyz.data(), pc.weights.data(), p, pc.rational, 3, 1,
                               pc.tables + width * pc.table[j], span, c->origin,
                               c->cache->sample_points + 6 * static_cast<std::size_t>(j)) != 0) {
      pc.failed = true;
      return false;
    }
    pc.ready[j] = 1;
  }
  return true;
}

bool partial_pcurve_interval_box(const Pcurve_partial_cache& pc, int i, double box[6]) {
  const PCURVE* c = pc.curve;
  const int end = pc.next_knot[i];
  if (!c || end < 0) return false;
  const int first = std::min(pc.spans[i], pc.spans[end]);
  const int last = std::max(pc.spans[i], pc.spans[end]) + c->degree;
  if (first < 0 || last >= c->npoints) return false;
  for (int k = 0; k < 3; ++k) box[k] = box[3 + k] = c->poles[first][k];
  for (int j = first; j <= last; ++j) {
    if (pc.rational && !(c->poles[j][3] > 0)) return false;
    for (int k = 0; k < 3; ++k) {
      box[k] = std::min(box[k], c->poles[j][k]);
      box[3 + k] = std::max(box[3 + k], c->poles[j][k]);
    }
  }
  for (int k = 0; k < 3; ++k) {
    box[k] += c->origin[k];
    box[3 + k] += c->origin[k];
  }
  return true;
}
