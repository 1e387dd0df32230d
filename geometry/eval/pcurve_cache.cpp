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
  Basis_memo& memo = memo_for(c);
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
  auto evaluate = [&](const Sample* list, std::size_t size, std::vector<double>& out) {
    const std::size_t first = cursor;
    for (std::size_t i = 0; i < size; ++i, ++cursor) {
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
    out.resize(6 * size);
    return eval_pcurve_derivs_from_basis(c, int(size), memo.spans.data() + first,
                                         memo.tables.data() + width * first, out.data());
  };
  std::vector<double>& records = lists.records;
  if (evaluate(samples.data(), samples.size(), records) != 0) {
    gco_free(values);
    gco_free(mults);
    return -1;
  }

  std::vector<Sample>& added = lists.added;
  std::vector<std::size_t>& after = lists.after;
  added.clear();
  after.clear();
  bool refined = false;
  if (samples.size() <= 500) {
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
    refined = !added.empty() && evaluate(added.data(), added.size(), lists.extra) == 0;
  }

  // The samples in order: each interval's first sample, then the ones
  // added inside it.
  const std::size_t total = samples.size() + (refined ? added.size() : 0);
  auto* cache = static_cast<PCURVE_CACHE*>(gco_calloc(1, sizeof(PCURVE_CACHE)));
  double* params = static_cast<double*>(gco_malloc(sizeof(double) * total));
  double* points = static_cast<double*>(gco_malloc(sizeof(double) * 6 * total));
  if (!cache || !params || !points) {
    gco_free(cache);
    gco_free(params);
    gco_free(points);
    gco_free(values);
    gco_free(mults);
    return -1;
  }
  const double* knot_records = records.data();
  const double* extra = lists.extra.data();
  const Sample* inside = added.data();
  const std::size_t* owner = after.data();
  const std::size_t knot_count = samples.size(), inside_count = refined ? added.size() : 0;
  std::size_t a = 0, at = 0;
  for (std::size_t i = 0; i < knot_count; ++i) {
    params[at] = samples[i].t;
    for (int k = 0; k < 6; ++k) points[6 * at + k] = knot_records[6 * i + k];
    ++at;
    for (; a < inside_count && owner[a] == i; ++a, ++at) {
      params[at] = inside[a].t;
      for (int k = 0; k < 6; ++k) points[6 * at + k] = extra[6 * a + k];
    }
  }
  cache->nknots = count;
  cache->knot_values = values;
  cache->knot_mults = mults;
  cache->nsamples = int(total);
  cache->sample_params = params;
  cache->sample_points = points;
  c->cache = cache;
  return 0;
}
