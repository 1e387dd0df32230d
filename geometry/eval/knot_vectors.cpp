// Knot vectors held by the model's records: distinct knots and
// multiplicities, allocated through the model's allocation helper.
#include "geometry/eval/knot_vectors.h"

#include <algorithm>
#include <vector>

#include "gco/model/gco_alloc.h"
#include "geometry/eval/bspline_basis.h"
#include "runtime/core/progress.h"

// One pass over ascending knots. Both arrays have room for count entries, the case of all knots
// distinct, so only the first *distinct_count of them are filled. Unusable input gives the same
// empty result as a failed allocation, but without the log line.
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
    // The comparison is with the first knot of the current group, not with the preceding knot, so
    // a chain of tiny steps cannot merge without end. Over a range of 1 with tolerance 1e-7, the
    // knots 0, 0.6e-7 and 1.2e-7 give 0 twice and then a new entry 1.2e-7.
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
  // Degree 3 with 6 poles gives the four values 0, 1, 2, 3 with multiplicities 3, 1, 1, 3; their
  // sum 8 is the stored knot count 6 + 3 - 1.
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
  // For 0 0 0 1 2 2 2 and skip 3 only the indices 3 and 4 are looked at, which yields 0, 1, 2. The
  // second bound matters for skip 0, where n - skip would lie one past the array.
  const int last = std::min(n - skip, n - 1);
  for (int i = first; i <= last; ++i) {
    if (knots[i] > out[written - 1] + tol) out[written++] = knots[i];
  }
  *count = written;
  *values = out;
}

// Walks the spans from left to right. Each span is cut out as a Bezier segment by inserting its
// right knot up to multiplicity p, the segment is raised with a fixed weight matrix, and the
// surplus knots at its left end are then removed again while its poles are joined to those already
// written.
int degree_elevate_bspline(int n, const double* Pw, int p, const double* U, int t, int* nh_out,
                           double** Q_out, int* mh_out, double** Uh_out) {
  *nh_out = 0;
  *mh_out = 0;
  *Q_out = nullptr;
  *Uh_out = nullptr;
  if (!Pw || !U || p < 1 || n < p + 1 || t < 0) return -1;
  const int m = n + p;  // index of the last knot
  // The distinct knots (relative tolerance 1e-8) size the result.
  int distinct = 0;
  double* values = nullptr;
  int* mults = nullptr;
  // Only the number of distinct knots is wanted here, so the arrays go back at once. Fewer than
  // two means that there is no span to raise.
  knot_multiplicities_tol(U, m + 1, 1e-8, &distinct, &values, &mults);
  gco_free(values);
  gco_free(mults);
  if (distinct < 2) return -1;
  const int ph = p + t, ph2 = ph / 2;
  // n + t * (distinct - 1) poles and m + 1 + t * distinct knots are the sizes of the result; the
  // remaining 2 * (ph + 1) entries are working room.
  const int room_poles = n + t * (distinct - 1) + 2 * (ph + 1);
  const int room_knots = m + 1 + t * distinct + 2 * (ph + 1);
  double* Qw = static_cast<double*>(gco_malloc(sizeof(double) * 4 * room_poles));
  double* Uh = static_cast<double*>(gco_malloc(sizeof(double) * room_knots));
  if (!Qw || !Uh) {
    gco_free(Qw);
    gco_free(Uh);
    return -1;
  }
  std::vector<double> bezalfs((ph + 1) * (p + 1), 0.0);
  // BA(i, j) is the weight of old Bezier pole j in raised pole i. For p = 1 and t = 1 the middle
  // row is 1/2, 1/2: the new pole is the midpoint of the segment.
  auto BA = [&](int i, int j) -> double& { return bezalfs[i * (p + 1) + j]; };
  std::vector<double> bpts(4 * (p + 1)), ebpts(4 * (ph + 1)), next(4 * std::max(p - 1, 1)),
      alfs(std::max(p - 1, 1));
  BA(0, 0) = BA(ph, p) = 1.0;
  for (int i = 1; i <= ph2; ++i) {
    const double inv = 1.0 / binomial_coefficient(ph, i);
    for (int j = std::max(0, i - t); j <= std::min(p, i); ++j) {
      // binomial_coefficient(k, 0) is 1 for k >= 1; C(0, 0) is taken as 1 here.
      const double cpj = binomial_coefficient(p, j);
      const double ctij = (t == 0 && i - j == 0) ? 1.0 : binomial_coefficient(t, i - j);
      BA(i, j) = inv * cpj * ctij;
    }
  }
  // The weights are symmetric under reversal of the segment, so the upper rows mirror those
  // computed above.
  for (int i = ph2 + 1; i <= ph - 1; ++i)
    for (int j = std::max(0, i - t); j <= std::min(p, i); ++j) BA(i, j) = BA(ph - i, p - j);
  auto copy4 = [](double* dst, const double* src) {
    for (int k = 0; k < 4; ++k) dst[k] = src[k];
  };
  // kind and cind are the next free knot and pole in the output, a and b the last copies of the
  // current span's left and right knots, and mh the index of the last output knot. r = -1 marks
  // that no knot has been inserted yet.
  int mh = ph, kind = ph + 1, r = -1, a = p, b = p + 1, cind = 1;
  double ua = U[0];
  copy4(Qw, Pw);
  for (int i = 0; i <= ph; ++i) Uh[i] = ua;
  for (int i = 0; i <= p; ++i) copy4(&bpts[4 * i], &Pw[4 * i]);
  while (b < m) {
    int i = b;
    while (b < m && U[b] == U[b + 1]) ++b;
    // b now stands on the last copy of the knot. With p = 3 and knots 0 0 0 0 1 2 2 2 2 the knot 1
    // gives mul 1 and r 2, so two insertions; the end knot gives mul 4 and r -1, so none.
    const int mul = b - i + 1;
    mh += mul + t;
    const double ub = U[b];
    const int oldr = r;
    r = p - mul;
    // Raised poles outside lbz .. rbz are not stored, because the knot removal at the left or
    // right end of the segment replaces them.
    const int lbz = oldr > 0 ? (oldr + 2) / 2 : 1;
    const int rbz = r > 0 ? ph - (r + 1) / 2 : ph;
    if (r > 0) {
      const double numer = ub - ua;
      for (int k = p; k > mul; --k) alfs[k - mul - 1] = numer / (U[a + k] - ua);
      for (int j = 1; j <= r; ++j) {
        const int save = r - j, s = mul + j;
        for (int k = p; k >= s; --k) {
          const double al = alfs[k - s];
          for (int c = 0; c < 4; ++c)
            bpts[4 * k + c] = al * bpts[4 * k + c] + (1 - al) * bpts[4 * (k - 1) + c];
        }
        // The last pole after each insertion already belongs to the following segment; it is kept
        // because bpts is overwritten on the way.
        copy4(&next[4 * save], &bpts[4 * p]);
      }
    }
    for (int e = lbz; e <= ph; ++e) {
      for (int c = 0; c < 4; ++c) ebpts[4 * e + c] = 0.0;
      for (int j = std::max(0, e - t); j <= std::min(p, e); ++j)
        for (int c = 0; c < 4; ++c) ebpts[4 * e + c] += BA(e, j) * bpts[4 * j + c];
    }
    // Takes the left knot out oldr - 1 times, working inwards from both sides: on poles already in
    // Qw and on the new segment's ebpts. This must come before the copy into Qw below.
    if (oldr > 1) {
      int first = kind - 2, last = kind;
      const double den = ub - ua;
      const double bet = (ub - Uh[kind - 1]) / den;
      for (int tr = 1; tr < oldr; ++tr) {
        int ii = first, jj = last, kj = jj - kind + 1;
        while (jj - ii > tr) {
          if (ii < cind) {
            const double alf = (ub - Uh[ii]) / (ua - Uh[ii]);
            for (int c = 0; c < 4; ++c)
              Qw[4 * ii + c] = alf * Qw[4 * ii + c] + (1 - alf) * Qw[4 * (ii - 1) + c];
          }
          if (jj >= lbz) {
            const double g = (jj - tr <= kind - ph + oldr) ? (ub - Uh[jj - tr]) / den : bet;
            for (int c = 0; c < 4; ++c)
              ebpts[4 * kj + c] = g * ebpts[4 * kj + c] + (1 - g) * ebpts[4 * (kj + 1) + c];
          }
          ++ii;
          --jj;
          --kj;
        }
        --first;
        ++last;
      }
    }
    // The first span's knots were written before the loop. Later ones get ph - oldr copies: for ph
    // 4 and oldr 2 that is 2, the old single knot plus one for the raised degree.
    if (a != p)
      for (int k = 0; k < ph - oldr; ++k) Uh[kind++] = ua;
    for (int j = lbz; j <= rbz; ++j) copy4(&Qw[4 * cind++], &ebpts[4 * j]);
    if (b < m) {
      // The next segment starts with the r poles saved during insertion; the rest are original
      // poles, untouched so far.
      for (int j = 0; j < r; ++j) copy4(&bpts[4 * j], &next[4 * j]);
      for (int j = r; j <= p; ++j) copy4(&bpts[4 * j], &Pw[4 * (b - p + j)]);
      a = b;
      ++b;
      ua = ub;
    } else {
      for (int k = 0; k <= ph; ++k) Uh[kind + k] = ub;
    }
  }
  *nh_out = mh - ph;
  *mh_out = mh + 1;
  *Q_out = Qw;
  *Uh_out = Uh;
  return 0;
}

// Also runs for a holder that was never filled, with both pointers still null. Copying is deleted
// so that two holders cannot release the same arrays.
Distinct_knots::~Distinct_knots() {
  gco_free(values);
  gco_free(mults);
}
