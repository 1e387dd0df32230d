// Surface parameter ranges by type and fitted to faces.
#include "geometry/facets/surface_ranges.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "gco/records/brep_topology.h"
#include "gco/records/curves.h"
#include "geometry/eval/curve_eval.h"
#include "geometry/eval/pcurve_trim.h"
#include "geometry/eval/surface_extents.h"
#include "geometry/facets/facet_support.h"
#include "geometry/surface/generator_curves.h"
#include "geometry/surface/surface_boxes.h"
#include "geometry/surface/surface_trim.h"
#include "math/knots.h"
#include "runtime/core/progress.h"

namespace {

// Shared by the whole module: trim_face_surface clears it on entry and sets it to 1 after the
// first direction it trims, so surface_trimmed must be read before the next face is handled.
int g_surface_trimmed = 0;

// Relies on the type codes from GCO_CYLINDER to GCO_TORUS being consecutive, with the plane's code
// tested apart.
bool analytic_type(int type) {
  return type == GCO_PLANE || (type >= GCO_CYLINDER && type <= GCO_TORUS);
}

// The shape of a string for the directrix message.
void string_shape(const STRING* s, int* nsegs, int* nlocs) {
  *nsegs = s ? s->nsections : 0;
  *nlocs = s && s->nsections > 0 && s->sections ? s->sections[0].npoints : 0;
}

// Shifts every knot (and a trimmed range) of the pcurve by d.
void shift_pcurve_knots(PCURVE* c, double d) {
  // A zero shift returns here too, so the pcurve keeps its cached data when nothing moves.
  if (d == 0 || c->form != 'n' || !c->knots) return;
  // The knot list holds npoints + degree - 1 values, two fewer than the textbook count: 4 poles of
  // degree 3 have 6 knots here, not 8.
  const int m = c->npoints + c->degree - 1;
  for (int i = 0; i < m; ++i) c->knots[i] += d;
  // The extents are knot values as well, so they must move with the knots or the range would name
  // another piece of the curve.
  c->extents[0] += d;
  c->extents[1] += d;
  free_pcurve_cache(&c->cache);
}

// Which setter a direction and an operation use.
enum class Setter { trim, set };

// Finds the setter by entity type and direction (1 for u, otherwise v). The choice between trim
// and set matters for a psurface alone; the other types have one setter for both.
int surface_range(GCO_block_struct* block, int id, int direction, Setter how, double lo, double hi) {
  const int type = facet_slot_type(block, id);
  void* record = facet_slot_record(block, id);
  // Tested before the record, so a plane or an analytic surface gives 0 even when its record is
  // null.
  if (analytic_type(type)) return 0;
  if (!record) return -1;
  switch (type) {
    case GCO_PSURFACE: {
      auto* s = static_cast<PSURFACE*>(record);
      // The trim pair restarts the knots at 0, which trim_face_surface undoes afterwards; the set
      // pair below keeps the knot values.
      if (how == Setter::trim) return direction == 1 ? trim_surface_u_range(s, lo, hi) : trim_surface_v_range(s, lo, hi);
      return direction == 1 ? trim_psurface_u(s, lo, hi) : trim_psurface_v(s, lo, hi);
    }
    case GCO_TCYLINDER: {
      auto* s = static_cast<TCYLINDER*>(record);
      return direction == 1 ? tcyl_set_u_range(s, lo, hi) : tcyl_set_v_range(s, lo, hi);
    }
    case GCO_SREVOLUTION: {
      auto* s = static_cast<SREVOLUTION*>(record);
      return direction == 1 ? srev_set_u_range(s, lo, hi) : srev_set_v_range(s, lo, hi);
    }
    case GCO_RSURFACE:
      // The v range of a ruled surface cannot be set, so trim_face_surface skips that direction
      // before it gets here.
      return direction == 1 ? rsurf_set_u_range(static_cast<RSURFACE*>(record), lo, hi) : -1;
    default:
      return -1;
  }
}

// The face record and its surface.
FACE* face_record(GCO_block_struct* block, int face) { return facet_record<FACE>(block, face, GCO_FACE); }

}  // namespace

int trim_gco_surface_u(GCO_block_struct* block, int id, double low, double high) {
  return surface_range(block, id, 1, Setter::trim, low, high);
}
int trim_gco_surface_v(GCO_block_struct* block, int id, double low, double high) {
  return surface_range(block, id, 2, Setter::trim, low, high);
}
int set_gco_surface_u_range(GCO_block_struct* block, int id, double low, double high) {
  return surface_range(block, id, 1, Setter::set, low, high);
}
int set_gco_surface_v_range(GCO_block_struct* block, int id, double low, double high) {
  return surface_range(block, id, 2, Setter::set, low, high);
}

// Changes the curve record in place and knows nothing of the surface that uses it, so the callers
// drop the surface's cache themselves. The bounds are in the curve's own terms: angles for a
// conic, knot values for a pcurve, 0 to 1 along a string.
int set_curve_record_range(GENERATOR* g, double low, double high) {
  if (!g || !g->gen_entity) return -1;
  switch (g->gen_type) {
    case GCO_CONIC: {
      auto* c = static_cast<CONIC*>(g->gen_entity);
      c->start_angle = low;
      c->end_angle = high;
      return 0;
    }
    case GCO_PCURVE: {
      // The cut is given the address of the generator's own slot, so if it puts another record
      // there the generator follows. Later accesses go through *c again for the same reason.
      auto** c = reinterpret_cast<PCURVE**>(&g->gen_entity);
      (*c)->extents[0] = low;
      (*c)->extents[1] = high;
      (*c)->trim_flag = 1;
      if (trim_pcurve_entity(c) != 0) return -1;
      // The cut restarts the knots at 0: they go back to the values the
      // surface's parameter had, so that its points stay where they were.
      if ((*c)->trim_flag == 0 && (*c)->knots) shift_pcurve_knots(*c, low - (*c)->knots[0]);
      return 0;
    }
    case GCO_STRING: {
      auto* s = static_cast<STRING*>(g->gen_entity);
      // Only a line is cut to its two new points: the inner points of a
      // longer polyline would be lost.
      if (s->nsections != 1 || !s->sections || s->sections[0].npoints != 2) return -1;
      const double params[2] = {low, high};
      double p[6];
      // Both points are evaluated into p before either is stored, since the string is evaluated
      // from the points about to be overwritten. A line from x = 0 to x = 10 with low 0.2 and high
      // 0.7 becomes x = 2 to x = 7, and its parameter then runs from 0 to 1 over that shorter
      // piece.
      eval_string_at_params(s, 2, params, 1, p);
      GCO_XYZ* pts = s->sections[0].points;
      pts[0] = {p[0], p[1], p[2]};
      pts[1] = {p[3], p[4], p[5]};
      return 0;
    }
    default:
      return -1;
  }
}

int srev_set_u_range(SREVOLUTION* s, double low, double high) {
  // The cache is dropped after the generator has accepted the range; a refused range returns first
  // and leaves it alone.
  if (!s || set_curve_record_range(s->generator, low, high) != 0) return -1;
  free_srevolution_cache(&s->cache);
  return 0;
}

int tcyl_set_u_range(TCYLINDER* t, double low, double high) {
  if (!t || set_curve_record_range(t->generator, low, high) != 0) return -1;
  free_tcylinder_cache(&t->cache);
  return 0;
}

int rsurf_set_u_range(RSURFACE* r, double low, double high) {
  if (!r || !r->curves) return -1;
  int result = 0;
  for (int k = 0; k < 2; ++k) {
    double s, e;
    if (get_generator_extents(r->curves[k], &s, &e) != 0) return -1;
    // low and high are fractions of each rail's own range: with 0.25 and 0.5, a rail running from
    // 2 to 6 is set to 3 and 4. As the results are summed, two failing rails give -2, so callers
    // must test for non-zero and not for -1.
    result += set_curve_record_range(r->curves[k], s + low * (e - s), s + high * (e - s));
  }
  return result;
}

int srev_set_v_range(SREVOLUTION* s, double low, double high) {
  if (!s) return -1;
  s->start_angle = low;
  s->end_angle = high;
  free_srevolution_cache(&s->cache);
  return 0;
}

int tcyl_set_v_range(TCYLINDER* t, double low, double high) {
  if (!t) return -1;
  // A directrix of another curve type gives a null d, which takes the same error path below and is
  // logged with both counts 0.
  STRING* d = t->directrix && t->directrix->gen_type == GCO_STRING
                  ? static_cast<STRING*>(t->directrix->gen_entity)
                  : nullptr;
  if (!d || d->nsections != 1 || !d->sections || d->sections[0].npoints != 2) {
    int nsegs, nlocs;
    string_shape(d, &nsegs, &nlocs);
    log_error("  Tcyl unsupported directrix definition nsegs %d nlocs %d\n", nsegs, nlocs);
    return -1;
  }
  const double lo = t->low_bound, hi = t->high_bound;
  // The old bounds are the divisor in the mapping below, so an empty range cannot be carried over
  // to a new one.
  if (hi == lo) return -1;
  GCO_XYZ* p = d->sections[0].points;
  // Copies of the old end points: p[0] is overwritten before p[1] is worked out, and both must
  // come from the old line.
  const GCO_XYZ p0 = p[0], p1 = p[1];
  // Linear along the old line, and not clamped, so a bound outside the old range extends it. With
  // bounds 0 and 10 at x = 0 and x = 10, low 2 gives f = 0.2 and x = 2, while low -1 gives f =
  // -0.1 and x = -1.
  auto at = [&](double v) {
    const double f = (v - lo) / (hi - lo);
    return GCO_XYZ{p0.x + f * (p1.x - p0.x), p0.y + f * (p1.y - p0.y), p0.z + f * (p1.z - p0.z)};
  };
  p[0] = at(low);
  p[1] = at(high);
  t->low_bound = low;
  t->high_bound = high;
  free_tcylinder_cache(&t->cache);
  return 0;
}

int surface_trimmed() { return g_surface_trimmed; }

// Rewrites the poles of every edge curve of the face by a linear map in the chosen directions.
// Mode is a pair of bits, 1 for u and 2 for v. The surface is not touched, so the caller must
// change its range to match.
int rescale_face_curves_uv(FACE* face, int mode, const double from[4], const double to[4]) {
  if (!face || mode < 1 || mode > 3) return -1;
  const bool map_u = mode & 1, map_v = mode & 2;
  // A side that is not mapped may be of any length, since it is never divided by.
  if ((map_u && std::fabs(from[2] - from[0]) < 1e-6) || (map_v && std::fabs(from[3] - from[1]) < 1e-6))
    return -1;
  // Box `from` 2 to 6 onto `to` 0 to 1 sends x = 3 to (3 - 2) * 1 / 4 = 0.25. Values outside the
  // box are carried on along the same line.
  auto map = [&](double x, int k) {
    return to[k] + (x - from[k]) * (to[k + 2] - to[k]) / (from[k + 2] - from[k]);
  };
  // The edge curves of all the loops lie in one flat list, so its length is the sum of the loops'
  // edge counts.
  const int total = sum_counts(face->nedges, face->ndom);
  for (int i = 0; i < total && face->edgecurve; ++i) {
    PCURVE* c = face->edgecurve[i];
    if (!c || !c->poles || c->npoints < 1) continue;
    double origin[2];
    for (int k = 0; k < 2; ++k) {
      const bool mapped = k == 0 ? map_u : map_v;
      // Poles are stored relative to the curve's origin, so the true value is pole plus origin.
      // The new origin is the mapped first pole, taken before the loop below overwrites it; the
      // first pole then becomes 0 in a mapped direction.
      origin[k] = mapped ? map(c->poles[0][k] + c->origin[k], k) : c->origin[k];
    }
    for (int j = 0; j < c->npoints; ++j)
      for (int k = 0; k < 2; ++k) {
        const bool mapped = k == 0 ? map_u : map_v;
        if (!mapped) continue;
        c->poles[j][k] = map(c->poles[j][k] + c->origin[k], k) - origin[k];
      }
    // Stored after the poles, because the loop above still needs the old origin to rebuild each
    // true value.
    c->origin[0] = origin[0];
    c->origin[1] = origin[1];
    free_pcurve_cache(&c->cache);
  }
  return 0;
}

// Handles u, then v, comparing the face's range with the surface's in each. The steps depend on
// each other: a face one period away is moved first, then the surface is cut, then the knots or
// the face's curves are adjusted so that both agree again.
int trim_face_surface(GCO_block_struct* block, int face_id) {
  g_surface_trimmed = 0;
  FACE* face = face_record(block, face_id);
  if (!face) return -1;
  // A face without boundaries covers its whole surface: nothing to trim.
  if (face->ndom < 1) return 0;
  const int surface = face->surfid;
  const int type = facet_slot_type(block, surface);
  double fbox[4];
  if (uv_box_of_face_curves(face, fbox) != 0) return -1;
  for (int dir = 1; dir <= 2; ++dir) {
    if (dir == 2 && type == GCO_RSURFACE) continue;
    double sbox[4];
    get_surface_extents(block, surface, &sbox[0], &sbox[1], &sbox[2], &sbox[3]);
    const int k = dir - 1;
    // From here b and a are the surface's lower and upper ends, d and c the face's, e the
    // surface's span and m a margin of 5 per cent of it.
    const double b = sbox[k], a = sbox[k + 2];
    const double e = a - b, m = 0.05 * e;
    double d = fbox[k], c = fbox[k + 2];
    int uclosed = 0, vclosed = 0;
    double cbox[4];
    if (check_surface_closed(block, surface, &uclosed, &vclosed, cbox) != 0) return -1;
    if ((dir == 1 ? uclosed : vclosed) != 0) {
      // The face lies across the seam by more than the margin on both sides, so no single cut
      // range holds it. On a range of 0 to 10 a face from 9 to 11 is left untrimmed.
      if ((d < b - m && c > b + m) || (d < a - m && c > a + m)) continue;
      double shift = 0;
      // Looks for a face lying a whole period below the range, or in the next line above it. On a
      // range of 0 to 10 a face from -6 to -2 gets a shift of 10 and becomes 4 to 8.
      if (b - e - m < d && d < b - m && c < b + 0.01 * m) shift = e;
      else if (a + m < c && c < a + e + m && d > a - 0.01 * m) shift = -e;
      if (shift != 0) {
        // The face moves one period onto the range.
        double from[4] = {fbox[0], fbox[1], fbox[2], fbox[3]};
        double to[4] = {fbox[0], fbox[1], fbox[2], fbox[3]};
        to[k] += shift;
        to[k + 2] += shift;
        // rescale_face_curves_uv refuses a side shorter than 1e-6. Giving both boxes a length of 1
        // keeps the map a pure shift for a face that is flat in this direction.
        if (from[k + 2] - from[k] < 1e-6) {
          from[k + 2] = from[k] + 1;
          to[k + 2] = to[k] + 1;
        }
        if (rescale_face_curves_uv(face, dir, from, to) != 0) return -1;
        // The local bounds and the box follow the moved curves, since the cut below and the later
        // rescaling are worked out from them.
        d += shift;
        c += shift;
        fbox[k] = d;
        fbox[k + 2] = c;
      } else if ((d + c) / 2 < b || (d + c) / 2 > a) {
        // The middle of the face is outside the range and no whole-period move fits, so this
        // direction stays as it is.
        continue;
      }
    }
    // Written as a negation so that a span that is not a number is skipped as well.
    if (!(0.9 * e > c - d)) continue;
    // An end moves when the face stops more than 5 per cent short of it, and then 1 per cent of
    // the span is left as spare. For a surface from 0 to 10 and a face from 3 to 9.8, high stays
    // 10 and low becomes 2.9.
    const double high = c < a - m ? c + 0.01 * e : a;
    const double low = d > b + m ? d - 0.01 * e : b;
    if (high == a && low == b) continue;
    const int status = dir == 1 ? trim_gco_surface_u(block, surface, low, high)
                                : trim_gco_surface_v(block, surface, low, high);
    if (status != 0) return -1;
    g_surface_trimmed = 1;
    if (type == GCO_PSURFACE) {
      auto* s = facet_record<PSURFACE>(block, surface, GCO_PSURFACE);
      if (s->form != 'n' || !s->uknots || !s->vknots) {
        // A surface without explicit knots has nothing to shift, so uniform ones are made first,
        // in both directions because form 'n' covers both.
        const int nu = s->ncols + s->degree_u - 1, nv = s->nrows + s->degree_v - 1;
        auto* uk = static_cast<double*>(gco_malloc(sizeof(double) * nu));
        auto* vk = static_cast<double*>(gco_malloc(sizeof(double) * nv));
        // Both arrays must exist before the old knots are freed, so a failed allocation leaves the
        // knots as they were.
        if (!uk || !vk) {
          gco_free_and_null(uk);
          gco_free_and_null(vk);
          return -1;
        }
        make_uniform_knots(s->degree_u, nu, uk);
        make_uniform_knots(s->degree_v, nv, vk);
        gco_free_and_null(s->uknots);
        gco_free_and_null(s->vknots);
        s->uknots = uk;
        s->vknots = vk;
        s->form = 'n';
      }
      // The trim restarts the direction at 0: its knots go back by the new
      // lower end, so the face's (u, v) still name the same points.
      double* knots = dir == 1 ? s->uknots : s->vknots;
      const int count = dir == 1 ? s->ncols + s->degree_u - 1 : s->nrows + s->degree_v - 1;
      // A cut at low = 2.9 whose knots restart at 0 is moved up by 2.9. Measuring from knots[0]
      // gives the right shift wherever the knots start.
      const double shift = low - knots[0];
      for (int i = 0; i < count; ++i) knots[i] += shift;
      // The piece that is left is shorter than a period and no longer meets itself, so the closed
      // mark has to go.
      if (dir == 1) s->uclosed = 0;
      else s->vclosed = 0;
      free_psurface_cache(&s->cache);
    }
    // The u of a ruled surface or of a string generator runs from 0 to 1 over whatever is left
    // after the cut, so the face's curves must be mapped to it. Conic and pcurve generators keep
    // their own values and need no change.
    if (dir == 1) {
      bool rescale = type == GCO_RSURFACE;
      const GENERATOR* g = nullptr;
      if (type == GCO_SREVOLUTION) g = facet_record<SREVOLUTION>(block, surface, GCO_SREVOLUTION)->generator;
      if (type == GCO_TCYLINDER) g = facet_record<TCYLINDER>(block, surface, GCO_TCYLINDER)->generator;
      if (g && g->gen_type == GCO_STRING) rescale = true;
      if (rescale) {
        // With low 0.2 and high 0.7, a curve point at u = 0.45 moves to 0.5. The v sides are equal
        // in both boxes and mode 1 leaves v alone.
        const double from[4] = {low, fbox[1], high, fbox[3]};
        const double to[4] = {0, fbox[1], 1, fbox[3]};
        if (rescale_face_curves_uv(face, 1, from, to) != 0) return -1;
        // The curves have just changed, so the box is measured again before the v pass uses it.
        if (uv_box_of_face_curves(face, fbox) != 0) return -1;
      }
    }
  }
  return 0;
}

// Uses the set functions, which keep parameter values, so the face's curves need no rewriting
// here.
int extend_gco_surface_range(GCO_block_struct* block, int face_id) {
  FACE* face = face_record(block, face_id);
  if (!face) return -1;
  const int surface = face->surfid;
  int udegen = 0, vdegen = 0;
  double box[4] = {0, 0, 0, 0};
  get_gco_surface_uv_range(block, surface, &udegen, &vdegen, box);
  int uclosed = 0, vclosed = 0;
  double cbox[4];
  if (check_surface_closed(block, surface, &uclosed, &vclosed, cbox) != 0) return -1;
  double fbox[4];
  if (uv_box_of_face_curves(face, fbox) != 0) return -1;
  for (int dir = 1; dir <= 2; ++dir) {
    if ((dir == 1 ? uclosed : vclosed) != 0) continue;
    const int k = dir - 1;
    // Bit 1 marks the lower end as collapsed and bit 2 the upper one; a marked end is not moved.
    const int flag = dir == 1 ? udegen : vdegen;
    // A face from 0 to 12 gives a margin of 0.0006, so a surface ending at 10 is widened to
    // 12.0006.
    const double m = 5e-5 * (fbox[k + 2] - fbox[k]);
    double low = box[k], high = box[k + 2];
    bool moved = false;
    if (fbox[k] < low && !(flag & 1)) {
      low = fbox[k] - m;
      moved = true;
    }
    if (fbox[k + 2] > high && !(flag & 2)) {
      high = fbox[k + 2] + m;
      moved = true;
    }
    // Without this a ruled surface would fail on its v direction, which has no setter, even when
    // the face stays inside it.
    if (!moved) continue;
    const int status = dir == 1 ? set_gco_surface_u_range(block, surface, low, high)
                                : set_gco_surface_v_range(block, surface, low, high);
    if (status != 0) return -1;
  }
  return 0;
}

int double_closed_psurface(PSURFACE* s, int direction, int side) {
  if (!s || !s->rows || (direction != 1 && direction != 2) || (side != 1 && side != -1)) return -1;
  if ((direction == 1 ? s->uclosed : s->vclosed) == 0) return -1;
  const int ncols = s->ncols, nrows = s->nrows;
  const int n = direction == 1 ? ncols : nrows;
  const int degree = direction == 1 ? s->degree_u : s->degree_v;
  // The new count is stored in a short: 16384 poles give 32767, the largest that fits.
  if (n < 2 || 2 * n - 1 > 32767) return -1;
  // Knots of both directions (uniform ones for a surface without them).
  const int nu = ncols + s->degree_u - 1, nv = nrows + s->degree_v - 1;
  // Worked on as copies, so the surface stays unchanged until every allocation has succeeded.
  std::vector<double> uk(nu), vk(nv);
  if (s->form == 'n' && s->uknots && s->vknots) {
    std::copy(s->uknots, s->uknots + nu, uk.begin());
    std::copy(s->vknots, s->vknots + nv, vk.begin());
  } else {
    make_uniform_knots(s->degree_u, nu, uk.data());
    make_uniform_knots(s->degree_v, nv, vk.data());
  }
  std::vector<double>& old_knots = direction == 1 ? uk : vk;
  const int old_count = n + degree - 1;
  const double period = old_knots[old_count - 1] - old_knots[0];
  std::vector<double> knots;
  if (side == 1) {
    knots = old_knots;
    // Adds n - 1 knots and skips the first `degree` of them, which the old end already supplies.
    // Four cubic poles with knots 0 0 0 1 1 1 get 2 2 2 appended: 9 knots for 7 poles.
    for (int i = degree; i <= n + degree - 2; ++i) knots.push_back(old_knots[i] + period);
  } else {
    // The mirror case: the last `degree` knots of the lower period are left out, so 0 0 0 1 1 1
    // gets -1 -1 -1 in front.
    for (int i = 0; i < n - 1; ++i) knots.push_back(old_knots[i] - period);
    knots.insert(knots.end(), old_knots.begin(), old_knots.end());
  }
  // The pole on the seam is shared by the two periods and stored once, hence 2n - 1 and not 2n.
  const int new_cols = direction == 1 ? 2 * n - 1 : ncols;
  const int new_rows = direction == 2 ? 2 * n - 1 : nrows;
  auto* block = static_cast<GCO_POLE*>(gco_malloc(sizeof(GCO_POLE) * new_cols * new_rows));
  auto** rows = static_cast<GCO_POLE**>(gco_malloc(sizeof(GCO_POLE*) * new_rows));
  auto* new_knots = static_cast<double*>(gco_malloc(sizeof(double) * knots.size()));
  auto* other_knots = static_cast<double*>(gco_malloc(sizeof(double) * (direction == 1 ? nv : nu)));
  if (!block || !rows || !new_knots || !other_knots) {
    gco_free_and_null(block);
    gco_free_and_null(rows);
    gco_free_and_null(new_knots);
    gco_free_and_null(other_knots);
    return -1;
  }
  for (int r = 0; r < new_rows; ++r) {
    rows[r] = block + static_cast<std::size_t>(r) * new_cols;
    // Past the first period the source index starts again at 1: four rows are read as 0 1 2 3 1 2
    // 3. The order is the same for either side; the knots alone tell which side was added.
    const int src_r = direction == 2 && r >= nrows ? r - nrows + 1 : r;
    for (int col = 0; col < new_cols; ++col) {
      const int src_c = direction == 1 && col >= ncols ? col - ncols + 1 : col;
      for (int x = 0; x < 4; ++x) rows[r][col][x] = s->rows[src_r][src_c][x];
    }
  }
  std::copy(knots.begin(), knots.end(), new_knots);
  const std::vector<double>& other = direction == 1 ? vk : uk;
  std::copy(other.begin(), other.end(), other_knots);
  // The poles are one block that starts at rows[0], so it is freed before the row array that holds
  // its address. The new rows are laid out the same way.
  gco_free(s->rows[0]);
  gco_free(s->rows);
  gco_free_and_null(s->uknots);
  gco_free_and_null(s->vknots);
  s->rows = rows;
  s->uknots = direction == 1 ? new_knots : other_knots;
  s->vknots = direction == 1 ? other_knots : new_knots;
  s->ncols = static_cast<short>(new_cols);
  s->nrows = static_cast<short>(new_rows);
  s->form = 'n';
  free_psurface_cache(&s->cache);
  return 0;
}

int mark_psurface_closed(GCO_block_struct* block, int face_id) {
  FACE* face = face_record(block, face_id);
  if (!face) return -1;
  PSURFACE* s = facet_record<PSURFACE>(block, face->surfid, GCO_PSURFACE);
  // No psurface record means there is nothing to double, which counts as success.
  if (!s) return 0;
  int uclosed = 0, vclosed = 0;
  double box[4];
  check_psurface_closed(s, &uclosed, &vclosed, box);
  if (!uclosed && !vclosed) return 0;
  double fbox[4];
  if (uv_box_of_face_curves(face, fbox) != 0) return -1;
  for (int dir = 1; dir <= 2; ++dir) {
    if ((dir == 1 ? uclosed : vclosed) == 0) continue;
    double range[4];
    get_psurface_extents(s, range);
    const int k = dir - 1;
    const double s0 = range[k], s1 = range[k + 2], f0 = fbox[k], f1 = fbox[k + 2];
    // On a range of 0 to 10 a face from 8 to 12 covers 4, less than 9, and passes the upper end,
    // so side is 1 and the doubled range of 0 to 20 holds it. A face covering 90 per cent or more
    // is left, even when it passes an end.
    const bool narrow = f1 - f0 < 0.9 * (s1 - s0);
    int side = 0;
    if (narrow && f1 > s1) side = 1;
    else if (narrow && f0 < s0) side = -1;
    if (side != 0 && double_closed_psurface(s, dir, side) != 0) return -1;
  }
  return 0;
}
