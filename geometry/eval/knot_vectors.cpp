// Knot vectors held by the model's records: distinct knots and
// multiplicities, allocated through the model's allocation helper.
#include "geometry/eval/knot_vectors.h"

#include <algorithm>

#include "gco/model/gco_alloc.h"
#include "runtime/core/progress.h"

void knot_multiplicities_tol(const double* knots, int count, double relative_tolerance,
                             int* distinct_count, double** values, int** multiplicities) {
  *distinct_count = 0;
  *values = nullptr;
  *multiplicities = nullptr;
  if (count < 1 || !knots) return;
  double* kept = static_cast<double*>(gco_malloc(sizeof(double) * count));
  int* mult = static_cast<int*>(gco_malloc(sizeof(int) * count));
  if (!kept || !mult) {
    log_error("Error in memory allocation\n");
    gco_free(kept);
    gco_free(mult);
    return;
  }
  const double tol = relative_tolerance * (knots[count - 1] - knots[0]);
  int n = 0;
  kept[0] = knots[0];
  mult[0] = 1;
  n = 1;
  for (int i = 1; i < count; ++i) {
    if (knots[i] > kept[n - 1] + tol) {
      kept[n] = knots[i];
      mult[n] = 1;
      ++n;
    } else {
      ++mult[n - 1];
    }
  }
  *distinct_count = n;
  *values = kept;
  *multiplicities = mult;
}

void knot_multiplicities(const double* knots, int count, int* distinct_count,
                         double** values, int** multiplicities) {
  knot_multiplicities_tol(knots, count, 1e-7, distinct_count, values, multiplicities);
}

void uniform_knot_multiplicities(int degree, int pole_count, int* count, double** values,
                                 int** multiplicities) {
  const int a = degree, b = pole_count;
  *count = 0;
  *values = nullptr;
  *multiplicities = nullptr;
  const int n = b - a + 1;
  if (n < 1) return;
  double* v = static_cast<double*>(gco_malloc(sizeof(double) * n));
  int* m = static_cast<int*>(gco_malloc(sizeof(int) * n));
  if (!v || !m) {
    log_error("Error in memory allocation\n");
    gco_free(v);
    gco_free(m);
    return;
  }
  for (int i = 0; i < n; ++i) {
    v[i] = i;
    m[i] = (i == 0 || i == n - 1) ? a : 1;
  }
  *count = n;
  *values = v;
  *multiplicities = m;
}

void get_distinct_knots(const double* knots, int n, int skip, int* count, double** values) {
  *count = 0;
  *values = nullptr;
  if (n < 1 || !knots) return;
  double* out = static_cast<double*>(gco_malloc(sizeof(double) * n));
  if (!out) {
    log_error("Error in memory allocation\n");
    return;
  }
  const double tol = (knots[n - 1] - knots[0]) * 1e-7;
  int written = 0;
  out[written++] = knots[0];
  const int first = std::max(skip, 0);
  const int last = std::min(n - skip, n - 1);
  for (int i = first; i <= last; ++i) {
    if (knots[i] > out[written - 1] + tol) out[written++] = knots[i];
  }
  *count = written;
  *values = out;
}
