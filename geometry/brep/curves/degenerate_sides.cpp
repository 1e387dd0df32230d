/*
 * Flattens the collapsed sides of a surface net to a point in place, and clears side codes that
 * turn out to name ordinary curves. The helpers gather pointers into the net's own rows, so
 * writing through a gathered list moves the surface itself. A side is judged by comparing it with
 * the column or row next to it. Neither entry point calls the other; a caller that wants both must
 * refine the codes first, because collapsing overwrites the very poles the test reads.
 */
#include "geometry/brep/curves/degenerate_sides.h"

#include <cstddef>
#include <vector>

#include "gco/records/psurface_plane.h"

namespace {

// The poles of one side: u sides are columns (index 0 or ncols - 1), v sides
// rows (index 0 or nrows - 1).
std::vector<double*> side_poles(PSURFACE* s, bool u_side, bool high) {
  std::vector<double*> out;
  if (u_side) {
    const int c = high ? s->ncols - 1 : 0;
    for (int r = 0; r < s->nrows; ++r) out.push_back(s->rows[r][c]);
  } else {
    const int r = high ? s->nrows - 1 : 0;
    for (int c = 0; c < s->ncols; ++c) out.push_back(s->rows[r][c]);
  }
  return out;
}

void set_to_mean(const std::vector<double*>& poles) {
  if (poles.empty()) return;
  double m[3] = {0, 0, 0};
  for (const double* p : poles)
    for (int d = 0; d < 3; ++d) m[d] += p[d];
  for (double& v : m) v /= static_cast<double>(poles.size());
  for (double* p : poles)
    for (int d = 0; d < 3; ++d) p[d] = m[d];
}

void collapse_sides(PSURFACE* s, bool u_side, int code) {
  if (code == 1 || code == 3) set_to_mean(side_poles(s, u_side, false));
  if (code == 2 || code == 3) set_to_mean(side_poles(s, u_side, true));
}

double dot_step(const double* a0, const double* a1, const double* b0, const double* b1) {
  double d = 0;
  for (int k = 0; k < 3; ++k) d += (a1[k] - a0[k]) * (b1[k] - b0[k]);
  return d;
}

// True when the side (its poles) runs the way of its neighbour and never
// turns back: a real curve, not a pole.
bool is_real_side(const std::vector<double*>& side, const std::vector<double*>& next) {
  const std::size_t n = side.size();
  if (n < 2 || next.size() != n) return false;
  // A closed side has a zero chord and is refused here, as is one with a coordinate that is not a
  // number, since neither compares greater than 0.
  if (!(dot_step(side[0], side[n - 1], next[0], next[n - 1]) > 0)) return false;
  if (n >= 3)
    for (std::size_t i = 0; i + 2 < n; ++i)
      if (dot_step(side[i], side[i + 1], side[i + 1], side[i + 2]) < 0) return false;
  return true;
}

std::vector<double*> column(PSURFACE* s, int c) {
  std::vector<double*> out;
  for (int r = 0; r < s->nrows; ++r) out.push_back(s->rows[r][c]);
  return out;
}

std::vector<double*> row(PSURFACE* s, int r) {
  std::vector<double*> out;
  for (int c = 0; c < s->ncols; ++c) out.push_back(s->rows[r][c]);
  return out;
}

}  // namespace

void collapse_psurface_edge(PSURFACE* s, int a, int b) {
  if (s == nullptr || s->rows == nullptr || s->ncols < 1 || s->nrows < 1) return;
  if (a == 3 && s->degree_u == 1 && s->ncols == 2) return;
  if (b == 3 && s->degree_v == 1 && s->nrows == 2) return;
  if (a != 0 && b != 0) {
    if (a == 3 || b == 3) return;
    std::vector<double*> poles = side_poles(s, true, a == 2);
    const std::vector<double*> v = side_poles(s, false, b == 2);
    // The corner pole the two sides share is in the list twice and so weighs double: a 3 by 3 net
    // gives six entries for five poles.
    poles.insert(poles.end(), v.begin(), v.end());
    set_to_mean(poles);
    return;
  }
  if (a != 0) collapse_sides(s, true, a);
  if (b != 0) collapse_sides(s, false, b);
}

void refine_degenerate_side_codes(PSURFACE* s, int& a, int& b) {
  if (s == nullptr || s->rows == nullptr || s->ncols < 2 || s->nrows < 2) return;
  if ((a == 1 || a == 3) && is_real_side(column(s, 0), column(s, 1))) a = a == 1 ? 0 : 2;
  // Reads the code as the line above left it: with both columns real, 3 becomes 2 and then 0; with
  // only the last one real, 3 becomes 1.
  if ((a == 2 || a == 3) && is_real_side(column(s, s->ncols - 1), column(s, s->ncols - 2))) a = a == 2 ? 0 : 1;
  if ((b == 1 || b == 3) && is_real_side(row(s, 0), row(s, 1))) b = b == 1 ? 0 : 2;
  if ((b == 2 || b == 3) && is_real_side(row(s, s->nrows - 1), row(s, s->nrows - 2))) b = b == 2 ? 0 : 1;
}
