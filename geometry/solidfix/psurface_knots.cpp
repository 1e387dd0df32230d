// Knot insertion and degree elevation of psurfaces along one direction.
#include "geometry/solidfix/psurface_knots.h"

#include <algorithm>
#include <vector>

#include "gco/model/gco_alloc.h"
#include "gco/records/psurface_plane.h"
#include "geometry/eval/knot_vectors.h"
#include "geometry/surface/psurface_iso.h"

namespace {

// The pole net of a psurface in work arrays, row after row: x, y, z per
// pole and one weight each, with the stored knots of both directions.
struct Pole_grid {
  // Poles per row, so the count along u; nrows is the count along v. Pole (r, c) sits at index r *
  // ncols + c.
  int ncols = 0, nrows = 0;
  int degree_u = 0, degree_v = 0;
  int rational = 0;
  // The coordinates are held as stored in the record: relative to its origin and not multiplied by
  // the weight. A knot vector stays empty when the record has none in that direction.
  std::vector<double> xyz, weights, uknots, vknots;
};

// Copies the record without touching it, so a caller whose later step fails can drop the grid and
// leave the surface as it was.
bool load_grid(const PSURFACE* s, Pole_grid& g) {
  if (!s || !s->rows || s->ncols < 1 || s->nrows < 1) return false;
  g.ncols = s->ncols;
  g.nrows = s->nrows;
  g.degree_u = s->degree_u;
  g.degree_v = s->degree_v;
  g.rational = s->rational == 1 ? 1 : 0;
  g.xyz.clear();
  g.weights.clear();
  for (int r = 0; r < g.nrows; ++r)
    for (int c = 0; c < g.ncols; ++c) {
      g.xyz.insert(g.xyz.end(), s->rows[r][c], s->rows[r][c] + 3);
      // On a non-rational surface the fourth pole value is ignored and 1 is used instead.
      g.weights.push_back(g.rational ? s->rows[r][c][3] : 1.0);
    }
  // Stored knot vectors leave out one knot at each end, hence count + degree - 1 values: a cubic
  // with 4 poles keeps 6 knots, not 8.
  if (s->uknots) g.uknots.assign(s->uknots, s->uknots + g.ncols + g.degree_u - 1);
  if (s->vknots) g.vknots.assign(s->vknots, s->vknots + g.nrows + g.degree_v - 1);
  return true;
}

// Inserts t `times` along u (direction 1) or v into the grid.
bool insert_in_grid(Pole_grid& g, int direction, double t, int times) {
  // A multiplicity of 0 counts as success and leaves the grid alone, even when the direction has
  // no knots.
  if (times < 1) return true;
  const bool along_u = direction == 1;
  std::vector<double>& knots = along_u ? g.uknots : g.vknots;
  const int along = along_u ? g.ncols : g.nrows;
  const int across = along_u ? g.nrows : g.ncols;
  const int degree = along_u ? g.degree_u : g.degree_v;
  // An empty knot vector fails here too, since along + degree - 1 is at least 1 for these degrees.
  if (degree < 1 || static_cast<int>(knots.size()) != along + degree - 1 || along < degree + 1) return false;
  const std::size_t grown = static_cast<std::size_t>(along + times) * static_cast<std::size_t>(across);
  // The insertion works inside these buffers, so they must have their final size before the raw
  // pointers are taken.
  g.xyz.resize(3 * grown);
  g.weights.resize(grown);
  knots.resize(knots.size() + static_cast<std::size_t>(times));
  int n = along;
  // Poles of a row lie next to each other while those of a column are ncols apart, so u and v need
  // different routines; note that the two count arguments change places between them.
  const int rc = along_u ? insert_knot(g.xyz.data(), &n, across, degree, knots.data(), g.rational,
                                       g.weights.data(), t, times)
                         : insert_knot_in_blocks(g.xyz.data(), across, &n, degree, knots.data(),
                                                 g.rational, g.weights.data(), t, times);
  // After a failure the buffers already have the grown size but the counts do not, so the grid
  // must not be used any further.
  if (rc != 0 || n != along + times) return false;
  (along_u ? g.ncols : g.nrows) = n;
  return true;
}

std::vector<double> grid_poles(const Pole_grid& g) {
  std::vector<double> poles;
  poles.reserve(4 * static_cast<std::size_t>(g.ncols) * static_cast<std::size_t>(g.nrows));
  for (int i = 0; i < g.ncols * g.nrows; ++i) {
    poles.insert(poles.end(), &g.xyz[3 * static_cast<std::size_t>(i)], &g.xyz[3 * static_cast<std::size_t>(i)] + 3);
    poles.push_back(g.rational ? g.weights[static_cast<std::size_t>(i)] : 1.0);
  }
  return poles;
}

// Puts the grid's net, knots and counts into the record; false (the record
// as it was) when the room cannot be had.
bool store_grid(PSURFACE* s, const Pole_grid& g) {
  const std::size_t count = static_cast<std::size_t>(g.ncols) * static_cast<std::size_t>(g.nrows);
  auto* block = static_cast<GCO_POLE*>(gco_malloc(sizeof(GCO_POLE) * count));
  auto* rows = static_cast<GCO_POLE**>(gco_malloc(sizeof(GCO_POLE*) * static_cast<std::size_t>(g.nrows)));
  double* uk = g.uknots.empty() ? nullptr : static_cast<double*>(gco_malloc(sizeof(double) * g.uknots.size()));
  double* vk = g.vknots.empty() ? nullptr : static_cast<double*>(gco_malloc(sizeof(double) * g.vknots.size()));
  // A null knot pointer is a failure just when there were knots to store; an empty vector
  // legitimately gives null.
  if (!block || !rows || (!g.uknots.empty() && !uk) || (!g.vknots.empty() && !vk)) {
    gco_free(block);
    gco_free(rows);
    gco_free(uk);
    gco_free(vk);
    return false;
  }
  const std::vector<double> poles = grid_poles(g);
  std::copy(poles.begin(), poles.end(), &block[0][0]);
  // All rows point into the one block: with 5 columns, row 2 starts at pole 10.
  for (int r = 0; r < g.nrows; ++r) rows[r] = block + static_cast<std::size_t>(r) * static_cast<std::size_t>(g.ncols);
  std::copy(g.uknots.begin(), g.uknots.end(), uk);
  std::copy(g.vknots.begin(), g.vknots.end(), vk);
  // The first row pointer is the start of the whole pole block, so this one call releases the
  // entire net, and it has to come before the row table itself is freed.
  if (s->rows && s->nrows > 0) gco_free(s->rows[0]);
  gco_free(s->rows);
  gco_free(s->uknots);
  gco_free(s->vknots);
  s->rows = rows;
  s->uknots = uk;
  s->vknots = vk;
  s->ncols = static_cast<short>(g.ncols);
  s->nrows = static_cast<short>(g.nrows);
  s->degree_u = static_cast<short>(g.degree_u);
  s->degree_v = static_cast<short>(g.degree_v);
  free_psurface_cache(&s->cache);
  return true;
}

// Grows a copy of the net, builds a new record from it and swaps that in at the end, so every
// failure before the swap leaves the caller's record valid.
int insert_psurface_knots(PSURFACE** psurface, int direction, const double* knots, const int* multiplicities,
                          int count) {
  if (!psurface || !*psurface || count < 0 || (count > 0 && (!knots || !multiplicities))) return -1;
  PSURFACE* s = *psurface;
  const int degree = direction == 1 ? s->degree_u : s->degree_v;
  if (s->form != 'n') return -1;
  for (int i = 0; i < count; ++i)
    if (multiplicities[i] > degree || multiplicities[i] < 0) return -1;
  Pole_grid g;
  if (!load_grid(s, g)) return -1;
  // Each insertion works on the grid as grown by the ones before it.
  for (int i = 0; i < count; ++i)
    if (!insert_in_grid(g, direction, knots[i], multiplicities[i])) return -1;
  const std::vector<double> poles = grid_poles(g);
  PSURFACE* made = create_psurface(PSURFACE_MODE_NURBS, static_cast<short>(g.degree_u), static_cast<short>(g.degree_v),
                                   static_cast<short>(g.ncols), static_cast<short>(g.nrows), poles.data(), s->aux_value,
                                   g.uknots.data(), g.vknots.data(), s->origin, s->uniform_u, s->uniform_v,
                                   s->rational, s->uclosed, s->vclosed, s->extra_flags[0], s->extra_flags[1]);
  if (!made) return -1;
  // These fields are not among the arguments of create_psurface, so they are carried over by hand,
  // before the old record is freed.
  made->work_flags[0] = s->work_flags[0];
  made->work_flags[1] = s->work_flags[1];
  made->pdegen = s->pdegen;
  // Any other pointer to the old record is invalid from here on.
  free_psurface(psurface);
  *psurface = made;
  return 0;
}

}  // namespace

int insert_psurface_u_knots(PSURFACE** psurface, const double* knots, const int* multiplicities, int count) {
  return insert_psurface_knots(psurface, 1, knots, multiplicities, count);
}

int insert_psurface_v_knots(PSURFACE** psurface, const double* knots, const int* multiplicities, int count) {
  return insert_psurface_knots(psurface, 2, knots, multiplicities, count);
}

// Unlike the insertions above, this keeps the address of the record, so pointers to it stay good;
// pointers to its rows, poles or knots do not.
int insert_psurface_knots_in_place(PSURFACE* psurface, int direction, const double* knots, int count) {
  if (!psurface || count < 0 || (count > 0 && !knots)) return -1;
  // With a count of 0 the loop below would never notice missing knots, so they are refused here.
  if (!(direction == 1 ? psurface->uknots : psurface->vknots)) return -1;
  Pole_grid g;
  if (!load_grid(psurface, g)) return -1;
  // A knot listed twice is inserted twice; that is how a higher multiplicity is asked for.
  for (int i = 0; i < count; ++i)
    if (!insert_in_grid(g, direction, knots[i], 1)) return -1;
  return store_grid(psurface, g) ? 0 : -1;
}

// Raises each row or column as a separate curve in four coordinates, then divides the weight out
// again. The record is written in the last statement, so each earlier return leaves it unchanged.
int increase_psurface_degree(PSURFACE* psurface, int direction, int increment) {
  if (!psurface || increment < 1) return -1;
  const bool along_u = direction == 1;
  Pole_grid g;
  if (!load_grid(psurface, g)) return -1;
  std::vector<double>& stored = along_u ? g.uknots : g.vknots;
  const int along = along_u ? g.ncols : g.nrows;
  const int across = along_u ? g.nrows : g.ncols;
  const int degree = along_u ? g.degree_u : g.degree_v;
  if (degree < 1 || static_cast<int>(stored.size()) != along + degree - 1) return -1;
  // The full knot vector: the stored one with its end values once more.
  std::vector<double> full;
  full.reserve(stored.size() + 2);
  // For a cubic of 4 poles the stored 0 0 0 1 1 1 becomes 0 0 0 0 1 1 1 1.
  full.push_back(stored.front());
  full.insert(full.end(), stored.begin(), stored.end());
  full.push_back(stored.back());
  // Maps pole a of curve c to its place in the old grid: with 3 columns, a = 2 and c = 1 give 5
  // along u and 7 along v.
  auto index = [&](int a, int c) {
    return static_cast<std::size_t>(along_u ? c * g.ncols + a : a * g.ncols + c);
  };
  int new_along = 0;
  std::vector<double> new_full;
  std::vector<std::vector<double>> raised(static_cast<std::size_t>(across));
  for (int c = 0; c < across; ++c) {
    std::vector<double> h;
    h.reserve(4 * static_cast<std::size_t>(along));
    for (int a = 0; a < along; ++a) {
      const std::size_t i = index(a, c);
      const double w = g.weights[i];
      // Coordinates are multiplied by the weight because a rational curve is a plain polynomial
      // spline in this form, which can be raised linearly.
      for (int k = 0; k < 3; ++k) h.push_back(g.xyz[3 * i + static_cast<std::size_t>(k)] * w);
      h.push_back(w);
    }
    int n = 0, nk = 0;
    double* poles = nullptr;
    double* knots = nullptr;
    if (degree_elevate_bspline(along, h.data(), degree, full.data(), increment, &n, &poles, &nk, &knots) != 0)
      return -1;
    // All curves share one knot vector, so the first result supplies the new knots and pole count,
    // and the others must agree on the count.
    if (c == 0) {
      new_along = n;
      new_full.assign(knots, knots + nk);
    }
    const bool same = n == new_along;
    raised[static_cast<std::size_t>(c)].assign(poles, poles + 4 * static_cast<std::size_t>(n));
    gco_free(poles);
    gco_free(knots);
    // Tested after both arrays are freed, so that this return does not leak them.
    if (!same) return -1;
  }
  if (new_full.size() < 3) return -1;
  // The copy brings along the counts and knots of the other direction. The raised vector then
  // loses its two outer knots to match the stored form: a quadratic of 3 poles raised by 1 gives 0
  // 0 0 0 1 1 1 1, stored as 0 0 0 1 1 1.
  Pole_grid out = g;
  (along_u ? out.ncols : out.nrows) = new_along;
  (along_u ? out.degree_u : out.degree_v) = degree + increment;
  (along_u ? out.uknots : out.vknots).assign(new_full.begin() + 1, new_full.end() - 1);
  const std::size_t total = static_cast<std::size_t>(new_along) * static_cast<std::size_t>(across);
  out.xyz.assign(3 * total, 0.0);
  out.weights.assign(total, 1.0);
  for (int c = 0; c < across; ++c)
    for (int a = 0; a < new_along; ++a) {
      const std::size_t i = static_cast<std::size_t>(along_u ? c * new_along + a : a * out.ncols + c);
      const double* h = &raised[static_cast<std::size_t>(c)][4 * static_cast<std::size_t>(a)];
      const double w = h[3];
      // A zero weight cannot be divided out.
      if (w == 0) return -1;
      for (int k = 0; k < 3; ++k) out.xyz[3 * i + static_cast<std::size_t>(k)] = h[k] / w;
      out.weights[i] = w;
    }
  return store_grid(psurface, out) ? 0 : -1;
}
