// Psurface operations of the edge fixes.
#include "geometry/solidfix/edge_fix_psurfaces.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "gco/model/block_references.h"
#include "gco/model/gco_alloc.h"
#include "gco/records/pcurve.h"
#include "gco/records/psurface_plane.h"
#include "geometry/brep/curves/curve_massage.h"
#include "geometry/eval/knot_vectors.h"
#include "geometry/facets/surface_ranges.h"
#include "geometry/solidfix/fix_records.h"
#include "geometry/surface/surface_boxes.h"
#include "geometry/surface/surface_inversion.h"
#include "runtime/core/progress.h"

namespace {

using Index = std::size_t;

// Plain distance between two absolute points; poles stored relative to an origin must have it
// added first.
double dist3(const double* a, const double* b) {
  return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

// A psurface side by form: its poles in order, degree, pole count and
// stored knot vector along it.
struct Side_view {
  // These point into the psurface's own rows, so a write through them changes the surface, and
  // their coordinates are relative to its origin.
  std::vector<double*> poles;
  int degree = 0;
  // Borrowed from the psurface, which stays the owner. It is the knot vector of the whole
  // direction, shared by all rows or columns running that way.
  double* knots = nullptr;
  int count() const { return static_cast<int>(poles.size()); }
};

// Forms 1 and 2 are the first and last column, running along v; forms 3 and 4 are the first and
// last row, running along u. A side without stored knots or with fewer than two poles is refused,
// although out has been filled by then.
bool side_view(PSURFACE* s, int form, Side_view& out) {
  if (!s || !s->rows || form < 1 || form > 4) return false;
  const bool along_u = form == 3 || form == 4;
  const int n = along_u ? s->ncols : s->nrows;
  out.poles.clear();
  for (int i = 0; i < n; ++i)
    out.poles.push_back(form == 3   ? s->rows[0][i]
                        : form == 4 ? s->rows[s->nrows - 1][i]
                        : form == 1 ? s->rows[i][0]
                                    : s->rows[i][s->ncols - 1]);
  out.degree = along_u ? s->degree_u : s->degree_v;
  out.knots = along_u ? s->uknots : s->vknots;
  return out.knots != nullptr && n >= 2;
}

// Each pole is taken with its own surface's origin, so sides of surfaces with different origins
// compare in absolute space. The result stays squared; a limit of 0.01 has to be given as 1e-4.
double squared_gap(const double* a, const double* oa, const double* b, const double* ob) {
  double sum = 0;
  for (int k = 0; k < 3; ++k) {
    const double d = (a[k] + oa[k]) - (b[k] + ob[k]);
    sum += d * d;
  }
  return sum;
}

// Every pole of each row divided into k steps along the row.
void raise_rows(int& ncols, int nrows, std::vector<double>& poles, int k) {
  std::vector<double> out;
  // Each of the ncols - 1 spans becomes k steps and one closing pole remains: 4 columns with k = 3
  // give 3 * 3 + 1 = 10.
  const int new_cols = k * (ncols - 1) + 1;
  out.reserve(4 * static_cast<Index>(new_cols) * static_cast<Index>(nrows));
  for (int r = 0; r < nrows; ++r)
    for (int j = 0; j < ncols; ++j) {
      const double* P = &poles[4 * static_cast<Index>(r * ncols + j)];
      out.insert(out.end(), P, P + 4);
      // The last pole of a row has no successor to blend with, so the row ends here.
      if (j + 1 == ncols) break;
      const double* Q = P + 4;
      // The k - 1 poles between P and Q are evenly spaced blends of all four components; k = 3
      // puts them at one third and two thirds of the way.
      for (int m = 1; m < k; ++m)
        for (int c = 0; c < 4; ++c) out.push_back((m * Q[c] + (k - m) * P[c]) / k);
    }
  ncols = new_cols;
  poles.swap(out);
}

// The transpose of a net of nrows rows of ncols poles.
std::vector<double> transposed(int ncols, int nrows, const std::vector<double>& poles) {
  // The pole at row r, column c lands at row c, column r, so the result has ncols rows of nrows
  // poles. A caller has to swap its two counts to match.
  std::vector<double> out(poles.size());
  for (int r = 0; r < nrows; ++r)
    for (int c = 0; c < ncols; ++c)
      std::copy(&poles[4 * static_cast<Index>(r * ncols + c)], &poles[4 * static_cast<Index>(r * ncols + c)] + 4,
                &out[4 * static_cast<Index>(c * nrows + r)]);
  return out;
}

// Stored vectors hold count + degree - 1 values, and the generated one keeps to that length. A
// count of 5 with degree 3 gives 0 0 0 1 2 2 2, which is seven values.
std::vector<double> stored_knots(const double* knots, int count, int degree) {
  if (knots) return std::vector<double>(knots, knots + count + degree - 1);
  // Poles only: the index range with end knots of multiplicity degree.
  std::vector<double> out;
  for (int i = 0; i < degree - 1; ++i) out.push_back(0);
  for (int i = 0; i <= count - degree; ++i) out.push_back(i);
  for (int i = 0; i < degree - 1; ++i) out.push_back(count - degree);
  return out;
}

}  // namespace

// Works on absolute copies of the poles: the ends are put on the surface, the massage-point fit
// rewrites the curve, and the knots it added are found by comparing the new vector with a copy of
// the old one.
int fit_iso_curve_to_surface(PCURVE* curve, double start[3], double end[3], GCO_block_struct* block, int surface,
                             double t, double** poles, double** weights, int* npoles, double** added_knots,
                             int* nadded) {
  if (!curve || !curve->poles || !curve->knots || curve->npoints < 2 || !start || !end || !block) return -1;
  // 1. The curve's poles, weights and knots.
  const int n = curve->npoints, p = curve->degree;
  std::vector<double> pts(3 * static_cast<Index>(n)), ws(static_cast<Index>(n));
  for (int i = 0; i < n; ++i) {
    // Poles are stored relative to the curve's origin, while the projections and the fit work with
    // absolute points.
    for (int k = 0; k < 3; ++k) pts[3 * static_cast<Index>(i) + static_cast<Index>(k)] = curve->poles[i][k] + curve->origin[k];
    ws[static_cast<Index>(i)] = curve->poles[i][3];
  }
  // A copy, because the fit changes the curve in place and step 6 still needs the knots from
  // before it.
  const std::vector<double> knots(curve->knots, curve->knots + n + p - 1);

  // 2. How far the ends lie from the curve's end poles.
  const double d0 = dist3(start, &pts[0]), d1 = dist3(end, &pts[3 * static_cast<Index>(n - 1)]);
  if (fix_debug_flag && (d0 > 0.001 || d1 > 0.001)) log_debug("Edge projection end points distance %f %f\n", d0, d1);

  // 3. The ends on the surface.
  double e0[9], e1[9], uv0[2] = {0, 0}, uv1[2] = {0, 0};
  // Both ends are projected before anything is written, so a failure at either one leaves the
  // points and the curve as they were. Just the first three values of e0 and e1 are used.
  if (surface_point_to_uv(start, block, surface, t, 0, 1, e0, uv0) != 0 ||
      surface_point_to_uv(end, block, surface, t, 0, 1, e1, uv1) != 0)
    return -1;
  const double g0 = dist3(start, e0), g1 = dist3(end, e1);
  if (fix_debug_flag && (g0 > t || g1 > t)) log_debug("Edge projection end points surface distance %f %f\n", g0, g1);

  // 4. The end poles and the points on those surface points.
  std::copy(e0, e0 + 3, start);
  std::copy(e1, e1 + 3, end);
  std::copy(e0, e0 + 3, &pts[0]);
  // The end poles and the caller's points now hold the same coordinates, so the fit starts from
  // ends that lie on the surface.
  std::copy(e1, e1 + 3, &pts[3 * static_cast<Index>(n - 1)]);

  // 5. The curve onto the surface.
  if (massage_points_fit(block, surface, -1, curve, t, n, p, knots.data(), pts.data(), ws.data(), curve->rational, 0) !=
      0)
    return -1;

  // 6. The knots the refinement added.
  const int grown = curve->npoints;
  std::vector<double> added;
  {
    const int nk = grown + p - 1;
    Index j = 0;
    // Both vectors are walked in step: a value equal to the next old knot uses that knot up, any
    // other is new. Old 0 0 1 1 against new 0 0 0.5 1 1 gives 0.5. The count is capped at the
    // number of added poles, as each added pole brings one knot.
    for (int i = 0; i + 1 < nk && static_cast<int>(added.size()) < grown - n; ++i) {
      const double value = curve->knots[i];
      if (j < knots.size() && std::fabs(value - knots[j]) < 1e-10)
        ++j;
      else
        added.push_back(value);
    }
  }

  // 7. The arrays handed back.
  auto* out_poles = static_cast<double*>(gco_malloc(sizeof(double) * 3 * static_cast<Index>(grown)));
  auto* out_weights = static_cast<double*>(gco_malloc(sizeof(double) * static_cast<Index>(grown)));
  // At least one element is requested, because an allocation of size zero may return null and
  // would look like a failure below.
  auto* out_knots = static_cast<double*>(gco_malloc(sizeof(double) * (added.empty() ? 1 : added.size())));
  if (!out_poles || !out_weights || !out_knots) {
    gco_free(out_poles);
    gco_free(out_weights);
    gco_free(out_knots);
    return -1;
  }
  for (int i = 0; i < grown; ++i) {
    for (int k = 0; k < 3; ++k) out_poles[3 * i + k] = curve->poles[i][k] + curve->origin[k];
    out_weights[i] = curve->poles[i][3];
  }
  // The caller's pointers are set after the last possible failure, so a call that returns -1
  // leaves them untouched.
  std::copy(added.begin(), added.end(), out_knots);
  *poles = out_poles;
  *weights = out_weights;
  *npoles = grown;
  *added_knots = out_knots;
  *nadded = static_cast<int>(added.size());
  return 0;
}

// Checks everything before the first write, then rescales the first side's interior knots into the
// second side's range and copies the interior poles. Corner poles and end knots of the second
// surface stay, so its two adjoining sides keep their end points.
int match_psurf_edges(GCO_block_struct* block, int first, int form1, int second, int form2) {
  if (!block) return -1;
  auto* s1 = static_cast<PSURFACE*>(typed_record(block->gco_data, block->num_ents, first, GCO_PSURFACE));
  auto* s2 = static_cast<PSURFACE*>(typed_record(block->gco_data, block->num_ents, second, GCO_PSURFACE));
  Side_view a, b;
  // The same record on both sides is refused, since one side would be overwritten while the
  // surface also serves as the source.
  if (!side_view(s1, form1, a) || !side_view(s2, form2, b) || s1 == s2) return -1;
  const int n = a.count();
  // Knots and poles are carried over one to one, which needs equal counts and degrees.
  if (n != b.count() || a.degree != b.degree) return -1;
  const int last = n + a.degree - 2;  // the last stored knot
  const double* A0 = a.poles.front();
  const double* A1 = a.poles.back();
  const double* B0 = b.poles.front();
  const double* B1 = b.poles.back();
  const double* o1 = s1->origin;
  const double* o2 = s2->origin;
  const double* k1 = a.knots;
  double* k2 = b.knots;
  const double span1 = k1[last] - k1[0];
  // The first side's knot range is a divisor in the next line.
  if (!(span1 != 0)) return -1;
  // With a first range of 0 to 2 and a second of 10 to 11 the scale is 0.5; a knot at 0.5 becomes
  // 10.25 when the sides run the same way and 10.75 when they run opposite ways.
  const double scale = (k2[last] - k2[0]) / span1;
  const bool same = squared_gap(A0, o1, B0, o2) < 1e-4 && squared_gap(A1, o1, B1, o2) < 1e-4;
  // The same direction takes precedence, so a closed side, whose two ends coincide, is matched in
  // order.
  const bool opposite = !same && squared_gap(A0, o1, B1, o2) < 1e-4 && squared_gap(A1, o1, B0, o2) < 1e-4;
  if (!same && !opposite) return -1;
  std::vector<double> k(k2, k2 + last + 1);
  // End knots are skipped, but repeated knots next to them map exactly onto the second side's end
  // values, which carries the end multiplicity over.
  for (int i = 1; i < last; ++i) {
    if (same)
      k[static_cast<Index>(i)] = k2[0] + (k1[i] - k1[0]) * scale;
    else
      k[static_cast<Index>(last - i)] = k2[last] - (k1[i] - k1[0]) * scale;
  }
  std::copy(k.begin(), k.end(), k2);
  for (int j = 1; j + 1 < n; ++j) {
    const double* from = a.poles[static_cast<Index>(j)];
    double* to = b.poles[static_cast<Index>(same ? j : n - 1 - j)];
    // The absolute position is from + o1; subtracting o2 makes it relative to the second surface's
    // origin.
    for (int c = 0; c < 3; ++c) to[c] = from[c] + o1[c] - o2[c];
    to[3] = from[3];
  }
  // Data cached for the surface was derived from the knots and poles just replaced.
  free_psurface_cache(&s2->cache);
  return 0;
}

// Copies the net into one flat array, raises u directly and v through a transpose, and builds a
// new record from the result. The caller owns that record.
int raise_linear_psurface_degree(const PSURFACE* psurface, int k, PSURFACE** out) {
  if (!psurface || !out || !psurface->rows || k < 1) return -1;
  if (psurface->degree_u != 1 && psurface->degree_v != 1) return -1;
  int ncols = psurface->ncols, nrows = psurface->nrows;
  int du = psurface->degree_u, dv = psurface->degree_v;
  std::vector<double> poles;
  for (int r = 0; r < nrows; ++r)
    for (int c = 0; c < ncols; ++c) poles.insert(poles.end(), psurface->rows[r][c], psurface->rows[r][c] + 4);
  // When the psurface stores no knots the index knots stand in, so the new record gets explicit
  // vectors in both directions.
  std::vector<double> uk = stored_knots(psurface->uknots, ncols, du);
  std::vector<double> vk = stored_knots(psurface->vknots, nrows, dv);
  auto repeat = [k](const std::vector<double>& knots) {
    std::vector<double> r;
    // Linear knots 0 1 2 of three poles become 0 0 0 1 1 1 2 2 2 for k = 3: nine values, as seven
    // poles of degree 3 need.
    for (double x : knots)
      for (int i = 0; i < k; ++i) r.push_back(x);
    return r;
  };
  // Kept as flags because du and dv are overwritten below, while the uniform flags still depend on
  // which direction was raised.
  const bool raise_u = du == 1, raise_v = dv == 1;
  if (raise_u) {
    raise_rows(ncols, nrows, poles, k);
    uk = repeat(uk);
    du = k;
  }
  if (raise_v) {
    // The raising works along rows, so the net is turned, raised and turned back. By the second
    // turn nrows already holds the new count.
    std::vector<double> t = transposed(ncols, nrows, poles);
    raise_rows(nrows, ncols, t, k);
    poles = transposed(nrows, ncols, t);
    vk = repeat(vk);
    dv = k;
  }
  // A raised direction loses its uniform flag, because its repeated knots are no longer evenly
  // spaced.
  PSURFACE* made = create_psurface(PSURFACE_MODE_NURBS, static_cast<short>(du), static_cast<short>(dv),
                                   static_cast<short>(ncols), static_cast<short>(nrows), poles.data(), psurface->aux_value,
                                   uk.data(), vk.data(), psurface->origin,
                                   static_cast<short>(raise_u ? 0 : psurface->uniform_u),
                                   static_cast<short>(raise_v ? 0 : psurface->uniform_v), psurface->rational,
                                   psurface->uclosed, psurface->vclosed, static_cast<short>(0), psurface->extra_flags[1]);
  if (!made) return -1;
  // These fields are not arguments of create_psurface and have to be carried over by hand.
  made->work_flags[0] = psurface->work_flags[0];
  made->work_flags[1] = psurface->work_flags[1];
  made->pdegen = psurface->pdegen;
  *out = made;
  return 0;
}

// Looks through the distinct knots in increasing order and stops at the first one near enough. The
// limit scales with the span on the side where the value lies.
int snap_to_psurface_knot(const PSURFACE* psurface, double* value, int direction, double f) {
  if (!psurface || !value) return 0;
  const bool along_u = direction == 1;
  const int count = along_u ? psurface->ncols : psurface->nrows;
  const int degree = along_u ? psurface->degree_u : psurface->degree_v;
  const std::vector<double> knots = stored_knots(along_u ? psurface->uknots : psurface->vknots, count, degree);
  int nd = 0;
  // Filled by get_distinct_knots and released here before returning.
  double* distinct = nullptr;
  get_distinct_knots(knots.data(), static_cast<int>(knots.size()), degree, &nd, &distinct);
  int moved = 0;
  if (distinct && nd >= 2) {
    const double x = *value;
    // The absolute difference lets a value slightly below the first knot snap as well; a value
    // beyond the last knot does not.
    if (std::fabs(x - distinct[0]) < f * (distinct[1] - distinct[0])) {
      *value = distinct[0];
      moved = 1;
    }
    for (int i = 1; i < nd && !moved; ++i) {
      const double below = distinct[i] - x;
      // With knots 0 1 3 and f = 0.001, 0.9995 moves up to 1 (limit 0.001) and 1.0015 moves down
      // to 1 (limit 0.002). A value exactly on a knot also reports 1.
      if (below >= 0 && below < f * (distinct[i] - distinct[i - 1])) {
        *value = distinct[i];
        moved = 1;
      } else if (i + 1 < nd && x > distinct[i] && x - distinct[i] < f * (distinct[i + 1] - distinct[i])) {
        *value = distinct[i];
        moved = 1;
      }
    }
  }
  gco_free(distinct);
  return moved;
}

// A psurface may be set twice, first at the knot and then to the clamped request; any other
// surface gets just the final setting.
int trim_surface_to_knot(GCO_block_struct* block, int id, int direction, int end, double low, double high) {
  if (direction != 1 && direction != 2) return 0;
  auto set_range = [&](double a, double b) {
    return direction == 1 ? set_gco_surface_u_range(block, id, a, b) : set_gco_surface_v_range(block, id, a, b);
  };
  if (auto* s = static_cast<PSURFACE*>(typed_record(block->gco_data, block->num_ents, id, GCO_PSURFACE))) {
    // The range asked for stays within the surface's box: a cut made at
    // a knot is not undone by the range setting that follows it.
    double box[4];
    get_psurface_extents(s, box);
    double snapped = end == 1 ? low : high;
    // A snap that would widen the requested range is ignored, as is one that leaves the value
    // where it was.
    if (snap_to_psurface_knot(s, &snapped, direction, 0.001) == 1 && (end == 1 ? snapped > low : snapped < high)) {
      const int rc = end == 1 ? set_range(snapped, high) : set_range(low, snapped);
      if (rc != 0) return rc;
      // The cut has narrowed the surface, and the clamping below must use the new limits.
      get_psurface_extents(s, box);
    }
    // The box is ordered u low, v low, u high, v high. With low = 0.9995 and a cut at knot 1, low
    // is raised to 1 here.
    low = std::max(low, direction == 1 ? box[0] : box[1]);
    high = std::min(high, direction == 1 ? box[2] : box[3]);
  }
  return set_range(low, high);
}
