// Comparisons of two psurfaces that meet at an edge.
#include "geometry/solidfix/geometric_pairs.h"

#include <array>
#include <cmath>
#include <vector>

#include "gco/records/psurface_plane.h"

namespace {

// Judges how the sides of two psurfaces along an edge relate and answers with a small code.
// compare_psurf_edges first asks psurfs_identical, then settles the form pairs that do not name
// two pole rows, and then compares corners, pole count and degree, interior poles and knots in
// that order, so the first mismatch decides the code. Both comparisons get their knots from
// direction_knots, which lets a stored knot vector be compared with an implicit one. The surfaces
// are only read; pole lines and knots are local copies.
double dist3(const double* a, const double* b) {
  return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

// The stored knots of one direction (1 u, 2 v): the record's own for form
// 'n', else the implicit clamped index range 0 to poles - degree with the
// end values repeated degree times.
std::vector<double> direction_knots(const PSURFACE* s, int direction) {
  const int poles = direction == 1 ? s->ncols : s->nrows;
  const int degree = direction == 1 ? s->degree_u : s->degree_v;
  // The knot vector carries no extra knot at either end: 4 poles of degree 3 give the 6 knots 0 0
  // 0 1 1 1, and 5 poles give 0 0 0 1 2 2 2.
  const int count = poles + degree - 1;
  std::vector<double> knots;
  if (count <= 0) return knots;
  const double* stored = direction == 1 ? s->uknots : s->vknots;
  if (s->form == 'n' && stored) return std::vector<double>(stored, stored + count);
  knots.reserve(static_cast<std::size_t>(count));
  for (int k = 0; k < degree; ++k) knots.push_back(0.0);
  for (int k = 1; k < poles - degree; ++k) knots.push_back(k);
  for (int k = 0; k < degree && static_cast<int>(knots.size()) < count; ++k) knots.push_back(poles - degree);
  return knots;
}

bool boundary_form(int form) { return form >= 1 && form <= 4; }
bool interior_form(int form) { return form == 5 || form == 6; }

// The line of poles along a boundary (absolute points): forms 1 and 2 the
// first and last column (along v), 3 and 4 the first and last row (along
// u).
std::vector<std::array<double, 3>> boundary_poles(const PSURFACE* s, int form) {
  std::vector<std::array<double, 3>> line;
  if (!s->rows || s->ncols < 1 || s->nrows < 1) return line;
  const bool column = form <= 2;
  const int n = column ? s->nrows : s->ncols;
  for (int k = 0; k < n; ++k) {
    const int r = column ? k : (form == 3 ? 0 : s->nrows - 1);
    const int c = column ? (form == 1 ? 0 : s->ncols - 1) : k;
    const double* p = s->rows[r][c];
    line.push_back({p[0] + s->origin[0], p[1] + s->origin[1], p[2] + s->origin[2]});
  }
  return line;
}

}  // namespace

int psurfs_identical(const PSURFACE* a, const PSURFACE* b, double x) {
  if (!a || !b || !a->rows || !b->rows) return 0;
  if (a->ncols != b->ncols || a->nrows != b->nrows || a->degree_u != b->degree_u || a->degree_v != b->degree_v)
    return 0;
  for (int direction = 1; direction <= 2; ++direction) {
    const std::vector<double> ka = direction_knots(a, direction), kb = direction_knots(b, direction);
    if (ka.size() != kb.size()) return 0;
    if (ka.empty()) continue;
    // The tolerance scales with the knot range of a, so a direction whose knots all coincide has
    // to match exactly.
    const double range = std::fabs(ka.back() - ka.front());
    for (std::size_t k = 0; k < ka.size(); ++k)
      if (std::fabs(ka[k] - kb[k]) > 1e-6 * range) return 0;
  }
  // Poles are compared relative to their own origins and the origins separately below, so the same
  // shape stored about origins farther apart than x answers 0.
  for (int r = 0; r < a->nrows; ++r)
    for (int c = 0; c < a->ncols; ++c)
      if (dist3(a->rows[r][c], b->rows[r][c]) > x) return 0;
  return dist3(a->origin, b->origin) <= x ? 10 : 0;
}

int compare_psurf_edges(const PSURFACE* a, const PSURFACE* b, int g, int f, double x) {
  if (!a || !b) return 0;
  if (psurfs_identical(a, b, x) == 10) return 10;
  if (g == 0 || f == 0 || (boundary_form(g) && interior_form(f)) || (interior_form(g) && boundary_form(f))) {
    if ((boundary_form(f) && g == 0) || (boundary_form(g) && f == 0) || (g != 0 && f != 0)) return 4;
    return 0;
  }
  // Two interior lines name no pole row: no usable relation.
  if (!boundary_form(g) || !boundary_form(f)) return 0;

  const auto la = boundary_poles(a, g), lb = boundary_poles(b, f);
  if (la.empty() || lb.empty()) return 0;
  const double* s1 = la.front().data();
  const double* e1 = la.back().data();
  const double* s2 = lb.front().data();
  const double* e2 = lb.back().data();
  // On a closed boundary both pairings can hold; same then wins and the interior poles are
  // compared in forward order only.
  const bool same = dist3(s1, s2) < x && dist3(e1, e2) < x;
  const bool reverse = !same && dist3(s1, e2) < x && dist3(e1, s2) < x;
  if (!same && !reverse) {
    const double* ca[2] = {s1, e1};
    const double* cb[2] = {s2, e2};
    for (const double* p : ca)
      for (const double* q : cb)
        if (dist3(p, q) <= x) return 3;
    return 4;
  }
  const int degree_a = g <= 2 ? a->degree_v : a->degree_u;
  const int degree_b = f <= 2 ? b->degree_v : b->degree_u;
  if (la.size() != lb.size() || degree_a != degree_b) return 2;
  const std::size_t n = la.size();
  // The end poles were paired above, so only the interior is left. In a reverse pairing of 5
  // poles, k = 1 meets index 3 of the other line.
  for (std::size_t k = 1; k + 1 < n; ++k)
    if (dist3(la[k].data(), lb[reverse ? n - 1 - k : k].data()) > x) return 0;

  // The knots along the two boundaries, mapped linearly (and turned round
  // for the reverse pairing) onto each other.
  const std::vector<double> ka = direction_knots(a, g <= 2 ? 2 : 1), kb = direction_knots(b, f <= 2 ? 2 : 1);
  if (ka.size() != kb.size() || ka.empty()) return 2;
  const double ra = ka.back() - ka.front(), rb = kb.back() - kb.front();
  // A zero range would divide by zero in the mapping below.
  if (std::fabs(ra) <= 0 || std::fabs(rb) <= 0) return 2;
  for (std::size_t k = 0; k < ka.size(); ++k) {
    // Reverse example: knots 0 0 1 4 4 against 0 0 3 4 4. At k = 2, t is 0.25, mapped is 4 - 0.25
    // * 4 = 3, and the knot at the mirrored index 2 is 3, so they agree.
    const double t = (ka[k] - ka.front()) / ra;
    const double mapped = reverse ? kb.back() - t * rb : kb.front() + t * rb;
    const double other = kb[reverse ? kb.size() - 1 - k : k];
    if (std::fabs(mapped - other) > 0.001 * std::fabs(rb)) return 2;
  }
  return 1;
}

int match_psurface_boundaries(const PSURFACE* first, const PSURFACE* partner, int form1, int form2,
                              double tolerance) {
  // Identical surfaces are answered with 10 by the comparison and therefore give 0 here.
  return compare_psurf_edges(first, partner, form1, form2, tolerance) == 1 ? 1 : 0;
}
