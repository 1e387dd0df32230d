// The evaluation cache of a pcurve.
#include "geometry/eval/pcurve_cache.h"

#include <algorithm>
#include <cmath>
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

  auto evaluate = [&](const std::vector<Sample>& list, std::vector<double>& out) {
    std::vector<double> t(list.size());
    std::vector<int> spans(list.size());
    for (std::size_t i = 0; i < list.size(); ++i) {
      t[i] = list[i].t;
      spans[i] = list[i].span;
    }
    out.assign(6 * list.size(), 0.0);
    return eval_pcurve_derivs(c, int(list.size()), t.data(), 0, spans.data(), 1, out.data());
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
