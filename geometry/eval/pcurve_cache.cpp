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
// the table bspline_basis_derivatives would make.
struct Basis_memo {
  int degree = -1;
  std::vector<double> knots;
  std::vector<double> t;
  std::vector<int> spans;
  std::vector<double> tables;
};

thread_local Basis_memo memos[2];
thread_local int next_memo = 0;

Basis_memo& memo_for(const PCURVE* c) {
  const int m = c->npoints + c->degree - 1;
  for (Basis_memo& memo : memos)
    if (memo.degree == c->degree && static_cast<int>(memo.knots.size()) == m &&
        std::equal(memo.knots.begin(), memo.knots.end(), c->knots, [](double a, double b) {
          return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
        }))
      return memo;
  Basis_memo& memo = memos[next_memo];
  next_memo = 1 - next_memo;
  memo.degree = c->degree;
  memo.knots.assign(c->knots, c->knots + m);
  memo.t.clear();
  memo.spans.clear();
  memo.tables.clear();
  return memo;
}

}  // namespace

int build_pcurve_cache(PCURVE* c) {
  if (!c) return -1;
  free_pcurve_cache(&c->cache);
  const int p = c->degree;
  const int n = c->npoints;
  if (!c->poles || !c->knots || p < 1 || n < p + 1) return -1;
  const int m = n + p - 1;
  int count = 0;
  double* values = nullptr;
  int* mults = nullptr;
  if (c->form == 'n') {
    knot_multiplicities(c->knots, m, &count, &values, &mults);
  } else {
    uniform_knot_multiplicities(p, n, &count, &values, &mults);
  }
  if (count < 2) {
    gco_free(values);
    gco_free(mults);
    return -1;
  }
  std::vector<Sample> samples;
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

  // The basis tables of both evaluations, in sample order, from the memo
  // of these knots where it holds the same parameter and span at the same
  // place; the memo follows this curve's samples from the first difference.
  Basis_memo& memo = memo_for(c);
  const std::size_t width = 2 * static_cast<std::size_t>(p + 1);
  std::size_t cursor = 0;
  std::vector<int> spans;
  std::vector<double> tables;
  auto evaluate = [&](const std::vector<Sample>& list, std::vector<double>& out) {
    spans.resize(list.size());
    tables.resize(width * list.size());
    for (std::size_t i = 0; i < list.size(); ++i, ++cursor) {
      const double t = list[i].t;
      const int span = list[i].span;
      spans[i] = span;
      double* table = &tables[width * i];
      if (cursor < memo.t.size() &&
          std::bit_cast<std::uint64_t>(memo.t[cursor]) == std::bit_cast<std::uint64_t>(t) &&
          memo.spans[cursor] == span) {
        std::copy_n(&memo.tables[width * cursor], width, table);
        continue;
      }
      if (span < 0 || span > n - p - 1) return -1;
      if (bspline_basis_derivatives(n + p - 1, p, c->knots, t, 1, span, table) != 0) return -1;
      memo.t.resize(cursor);
      memo.spans.resize(cursor);
      memo.tables.resize(width * cursor);
      memo.t.push_back(t);
      memo.spans.push_back(span);
      memo.tables.insert(memo.tables.end(), table, table + width);
    }
    out.assign(6 * list.size(), 0.0);
    return eval_pcurve_derivs_from_basis(c, int(list.size()), spans.data(), tables.data(), out.data());
  };
  std::vector<double> records;
  if (evaluate(samples, records) != 0) {
    gco_free(values);
    gco_free(mults);
    return -1;
  }

  if (samples.size() <= 500) {
    std::vector<Sample> added;
    std::vector<std::size_t> after;  // index of the interval's first sample
    added.reserve(8 * samples.size());
    after.reserve(8 * samples.size());
    for (std::size_t i = 0; i + 1 < samples.size(); ++i) {
      if (samples[i].side == LEFT_OF_BREAK && samples[i + 1].side == RIGHT_OF_BREAK) continue;
      const double* P0 = &records[6 * i];
      const double* P1 = &records[6 * (i + 1)];
      const double dt = samples[i + 1].t - samples[i].t;
      const double L = dot3(P0 + 3, P1 + 3) * dt;
      const double chord[3] = {P1[0] - P0[0], P1[1] - P0[1], P1[2] - P0[2]};
      const double K = dot3(chord, P0 + 3);
      const bool cut = L < 0 || K < 1e-6 || std::fabs(dot3(P0 + 3, P0 + 3) * dt + L) > std::fabs(p * K) ||
                       samples.size() == 2 || c->rational == 1 ||
                       samples[i].side == RIGHT_OF_BREAK || samples[i + 1].side == LEFT_OF_BREAK;
      if (!cut) continue;
      const int v = (L < 0 && c->rational == 1) ? 8 : (p < 4 ? 4 : p + 1);
      for (int k = 1; k < v; ++k) {
        added.push_back({samples[i].t + dt * k / v, samples[i].span, PLAIN});
        after.push_back(i);
      }
    }
    std::vector<double> extra;
    if (!added.empty() && evaluate(added, extra) == 0) {
      std::vector<Sample> merged;
      std::vector<double> merged_records;
      merged.reserve(samples.size() + added.size());
      merged_records.reserve(records.size() + extra.size());
      std::size_t a = 0;
      for (std::size_t i = 0; i < samples.size(); ++i) {
        merged.push_back(samples[i]);
        merged_records.insert(merged_records.end(), &records[6 * i], &records[6 * i] + 6);
        while (a < added.size() && after[a] == i) {
          merged.push_back(added[a]);
          merged_records.insert(merged_records.end(), &extra[6 * a], &extra[6 * a] + 6);
          ++a;
        }
      }
      samples.swap(merged);
      records.swap(merged_records);
    }
  }

  auto* cache = static_cast<PCURVE_CACHE*>(gco_calloc(1, sizeof(PCURVE_CACHE)));
  double* params = static_cast<double*>(gco_malloc(sizeof(double) * samples.size()));
  double* points = static_cast<double*>(gco_malloc(sizeof(double) * records.size()));
  if (!cache || !params || !points) {
    gco_free(cache);
    gco_free(params);
    gco_free(points);
    gco_free(values);
    gco_free(mults);
    return -1;
  }
  for (std::size_t i = 0; i < samples.size(); ++i) params[i] = samples[i].t;
  std::copy(records.begin(), records.end(), points);
  cache->nknots = count;
  cache->knot_values = values;
  cache->knot_mults = mults;
  cache->nsamples = int(samples.size());
  cache->sample_params = params;
  cache->sample_points = points;
  c->cache = cache;
  return 0;
}
