// Spreading collapsed boundary spans of close-primitive surfaces.
#include "geometry/primitives/close_degenerate_spans.h"

#include <array>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "gco/model/gco_alloc.h"
#include "gco/records/psurface_plane.h"
#include "geometry/eval/knot_vectors.h"
#include "math/vectors.h"

namespace {

// The pole at position i along the line `index` of the direction.
double* pole_at(PSURFACE* s, int direction, int index, int i) {
  // Direction 1 walks along a row, so index is the row and i the column; direction 2 swaps the two
  // roles.
  return direction == 1 ? s->rows[index][i] : s->rows[i][index];
}

int line_length(const PSURFACE* s, int direction) { return direction == 1 ? s->ncols : s->nrows; }

bool within_per_coordinate(const double* a, const double* b, double x) {
  return std::fabs(a[0] - b[0]) <= x && std::fabs(a[1] - b[1]) <= x && std::fabs(a[2] - b[2]) <= x;
}

// The step between moved poles: twice the tolerance, or the gap shared out
// among k + 1 steps when it is shorter than 2 k + 2 tolerances.
double step_of(double gap, int k, double x) { return gap > (2 * k + 2) * x ? 2 * x : gap / (k + 1); }

// Spreads the collapsed spans of one direction; 1, 0 or -1.
int spread_direction(PSURFACE* s, double x, int direction) {
  const int p = direction == 1 ? s->degree_u : s->degree_v;
  const int n_poles = line_length(s, direction);
  const double* knots = direction == 1 ? s->uknots : s->vknots;
  if (!knots || p < 1) return 0;
  int count = 0;
  double* values = nullptr;
  int* mults = nullptr;
  knot_multiplicities(knots, n_poles + p - 1, &count, &values, &mults);
  int result = 0;
  const int last_line = direction == 1 ? s->nrows - 1 : s->ncols - 1;
  int b = 0;
  for (int j = 0; j < count - 1 && result >= 0; ++j) {
    // b is the sum of the multiplicities before knot j, which makes it the pole at that knot. For
    // degree 3 with multiplicities 3, 3, 3, 3 and 10 poles, knot 1 gives b = 3 and the span covers
    // poles 3 to 6.
    if (j > 0 && mults[j] == p) {
      for (int line : {0, last_line}) {
        if (b + p >= n_poles) break;
        bool collapsed = true;
        const double* first = pole_at(s, direction, line, b);
        for (int i = b + 1; i <= b + p && collapsed; ++i)
          collapsed = within_per_coordinate(pole_at(s, direction, line, i), first, x);
        if (!collapsed) continue;
        if (spread_collapsed_poles(s, x, direction, line, b) != 0) {
          result = -1;
          break;
        }
        result = 1;
        // With a single line, first and last coincide, and this keeps it from being spread twice.
        if (line == last_line) break;
      }
    }
    b += mults[j];
  }
  // The loops are left by break or by the negative result, not by return, so both arrays are freed
  // on failure as well.
  gco_free(values);
  gco_free(mults);
  return result;
}

}  // namespace

int spread_collapsed_poles(PSURFACE* surface, double tolerance, int direction, int index, int n) {
  const double x = tolerance;
  const int p = direction == 1 ? surface->degree_u : surface->degree_v;
  const int length = line_length(surface, direction);
  if (n < 3 || n >= length) return -1;
  auto at = [&](int i) { return pole_at(surface, direction, index, i); };
  const double g1 = point_distance(at(n - 1), at(n));
  // Coincident poles give no direction, and the division by g1 needs a gap.
  if (g1 <= x) return -1;
  double e1[3];
  for (int c = 0; c < 3; ++c) e1[c] = (at(n - 1)[c] - at(n)[c]) / g1;
  // The forward direction is found before anything moves.
  const int m0 = n + p - 1;
  if (m0 >= length) return -1;
  int k2 = p - p / 2;
  int q = m0 + 1;
  // Each pole past m0 that still coincides with it is added to k2, so it moves along with the
  // span.
  for (; q < length && point_distance(at(q), at(m0)) <= x; ++q) ++k2;
  if (q >= length) return -1;
  const double g2 = point_distance(at(q), at(m0));
  double e2[3];
  for (int c = 0; c < 3; ++c) e2[c] = (at(q)[c] - at(m0)[c]) / g2;
  const int k1 = p / 2 - 1;
  // For degree 3 with the first distinct pole at n + 4, k2 is 3. At tolerance 0.1 a gap of 1 gives
  // steps of 0.2, while a gap of 0.7 is below 0.8 and gives 0.175. The last moved pole thus stays
  // short of pole q.
  const double s1 = step_of(g1, k1, x), s2 = step_of(g2, k2, x);
  // Every moved pole starts from where it was.
  std::vector<std::array<double, 3>> start(static_cast<std::size_t>(length));
  for (int i = 0; i < length; ++i) start[static_cast<std::size_t>(i)] = {at(i)[0], at(i)[1], at(i)[2]};
  for (int i = 1; i <= k1; ++i) {
    double* pole = at(n + k1 - i);
    for (int c = 0; c < 3; ++c) pole[c] = start[static_cast<std::size_t>(n + k1 - i)][c] + i * s1 * e1[c];
  }
  for (int i = 1; i <= k2; ++i) {
    // Both loops count from pole n + p / 2 - 1, which stays put: pole n for degree 3, pole n + 1
    // for degree 4.
    const int moved = n + p / 2 - 1 + i;
    if (moved >= length) break;
    double* pole = at(moved);
    for (int c = 0; c < 3; ++c) pole[c] = start[static_cast<std::size_t>(moved)][c] + i * s2 * e2[c];
  }
  free_psurface_cache(&surface->cache);
  return 0;
}

int fix_close_degenerate_segments(PSURFACE* surface, double tolerance) {
  if (!surface || surface->form != 'n' || !surface->rows) return 0;
  const int u = spread_direction(surface, tolerance, 1);
  if (u < 0) return -1;
  // The second direction works on poles the first may already have moved, and those moves remain
  // if it fails.
  const int v = spread_direction(surface, tolerance, 2);
  if (v < 0) return -1;
  return u > 0 || v > 0 ? 1 : 0;
}
