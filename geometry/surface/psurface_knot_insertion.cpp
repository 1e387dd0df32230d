// Knot insertion into NURBS-form psurfaces, the record rebuilt.
#include "geometry/surface/psurface_knot_insertion.h"

#include <cstdint>
#include <vector>

#include "gco/records/psurface_plane.h"
#include "geometry/surface/psurface_iso.h"

namespace {

// Refines the pole grid of a form 'n' psurface without changing its shape: it unpacks poles and
// weights into flat arrays, lets insert_knot or insert_knot_v grow them, packs the result and
// builds a new record from it. Both public functions come here and differ only in the direction
// flag. The caller's pointer is switched as the last step, so every failure return leaves the old
// record in place.
int insert_along(PSURFACE** psurface, double knot, int multiplicity, bool along_u) {
  if (!psurface || !*psurface) return -1;
  const PSURFACE* s = *psurface;
  const int degree = along_u ? s->degree_u : s->degree_v;
  if (s->form != 'n' || multiplicity < 1 || degree < multiplicity || !s->rows) return -1;
  const int ncols = s->ncols, nrows = s->nrows;
  const int along = along_u ? ncols : nrows;
  if (ncols < 1 || nrows < 1 || along + multiplicity > INT16_MAX) return -1;
  const double* stored = along_u ? s->uknots : s->vknots;
  // The outermost knot at each end is not stored: 4 poles of degree 3 have 6 knots here, not 8.
  const int nknots = along + degree - 1;
  if (!stored || nknots < 1) return -1;
  // Only inside the knot range, and never past the degree's multiplicity.
  if (!(knot > stored[0] && knot < stored[nknots - 1])) return -1;
  // Knots are compared exactly. In degree 3 a knot already present twice takes one more insertion;
  // asking for two gives 2 + 2 > 3 and fails.
  int present = 0;
  for (int i = 0; i < nknots; ++i)
    if (stored[i] == knot) ++present;
  if (present + multiplicity > degree) return -1;

  // Sized for the grown grid because the insertion works in place: 4 columns by 5 rows with one
  // knot along u need 5 * 5 = 25 places, of which the loop below fills the first 20.
  const std::size_t room = static_cast<std::size_t>(along + multiplicity) *
                           static_cast<std::size_t>(along_u ? nrows : ncols);
  std::vector<double> points(3 * room), weights(room);
  for (int r = 0; r < nrows; ++r)
    for (int c = 0; c < ncols; ++c) {
      const double* pole = s->rows[r][c];
      const std::size_t k = static_cast<std::size_t>(r) * static_cast<std::size_t>(ncols) + static_cast<std::size_t>(c);
      for (int x = 0; x < 3; ++x) points[3 * k + static_cast<std::size_t>(x)] = pole[x];
      weights[k] = pole[3];
    }
  std::vector<double> knots(stored, stored + nknots);
  knots.resize(static_cast<std::size_t>(nknots + multiplicity));
  int new_cols = ncols, new_rows = nrows;
  const int inserted =
      along_u ? insert_knot(points.data(), &new_cols, nrows, degree, knots.data(), s->rational,
                            weights.data(), knot, multiplicity)
              : insert_knot_v(points.data(), ncols, &new_rows, degree, knots.data(), s->rational,
                              weights.data(), knot, multiplicity);
  if (inserted != 0 || new_cols * new_rows != static_cast<int>(room)) return -1;

  std::vector<double> poles(4 * room);
  for (std::size_t k = 0; k < room; ++k) {
    for (std::size_t x = 0; x < 3; ++x) poles[4 * k + x] = points[3 * k + x];
    poles[4 * k + 3] = weights[k];
  }
  const double* uknots = along_u ? knots.data() : s->uknots;
  const double* vknots = along_u ? s->vknots : knots.data();
  PSURFACE* made = create_psurface(PSURFACE_MODE_NURBS, s->degree_u, s->degree_v,
                                   static_cast<short>(new_cols), static_cast<short>(new_rows),
                                   poles.data(), s->aux_value, uknots, vknots, s->origin,
                                   s->uniform_u, s->uniform_v, s->rational, s->uclosed,
                                   s->vclosed, s->extra_flags[0], s->extra_flags[1]);
  if (!made) return -1;
  // These are not among the arguments of create_psurface, so they are copied by hand.
  made->work_flags[0] = s->work_flags[0];
  made->work_flags[1] = s->work_flags[1];
  made->pdegen = s->pdegen;
  // The old record had to live until here, as its other knot vector and origin went into the new
  // one. Other pointers to it are dangling from now on.
  free_psurface(psurface);
  *psurface = made;
  return 0;
}

}  // namespace

int insert_u_knot(PSURFACE** psurface, double knot, int multiplicity) {
  return insert_along(psurface, knot, multiplicity, true);
}

int insert_v_knot(PSURFACE** psurface, double knot, int multiplicity) {
  return insert_along(psurface, knot, multiplicity, false);
}
