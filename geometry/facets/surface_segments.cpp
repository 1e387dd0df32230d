// Segment distributions of swept, ruled and parametric surfaces.
#include "geometry/facets/surface_segments.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "gco/records/curves.h"
#include "geometry/facets/curve_segments.h"
#include "geometry/facets/facet_records.h"
#include "geometry/facets/facet_settings.h"
#include "geometry/facets/facet_support.h"
#include "geometry/surface/psurface_iso.h"
#include "math/vectors.h"
#include "runtime/core/progress.h"

namespace {

// The largest turn allowed between two v values of a surface of revolution, in radians: just under
// 30 degrees. Being slightly less than a twelfth of a turn, it gives 13 intervals, not 12, for a
// full turn.
constexpr double ANGLE_LIMIT = 3.14159 / 6;
constexpr int GRID = 20;  // intervals of the merged grid

// Never asks for zero bytes, and the values start at 0. The list comes from the gco allocator
// because the face record that takes it over releases it with gco_free_and_null.
double* new_list(int count) {
  return static_cast<double*>(gco_calloc(static_cast<std::size_t>(std::max(count, 1)), sizeof(double)));
}

// Installs the lists of a face record: v first, u (and its count) last.
void set_v_list(face_fsurf& f, double* values, int count) {
  // The face record owns its list: the old one is released here and the caller must not free
  // `values` afterwards.
  gco_free_and_null(f.vvals);
  f.vvals = values;
  f.nvvals = count;
}
void set_u_list(face_fsurf& f, double* values, int count) {
  gco_free_and_null(f.uvals);
  f.uvals = values;
  f.nuvals = count;
}

// The generator's points and parameters (in its own range) at its count
// for the tolerance: steps 1 and 2 of the swept surfaces.
int generator_u_list(GCO_block_struct* block, int surface, const GENERATOR* g, double tol,
                     const char* kind, std::vector<double>& points, std::vector<double>& params) {
  // A missing generator or curve leaves n at 0 and so shares the logged failure below.
  void* curve = g ? g->gen_entity : nullptr;
  const int type = g ? g->gen_type : 0;
  const int n = curve ? curve_facet_segments(curve, type, tol) : 0;
  if (n <= 0) {
    log_error("Failure to evaluate nsegs for generator curve of %s %s %d\n", kind, facet_id_label(),
              facet_message_id(block, surface));
    return -1;
  }
  // n segments have n + 1 end points, each of three coordinates.
  points.assign(3 * static_cast<std::size_t>(n + 1), 0.0);
  params.assign(n + 1, 0.0);
  if (curve_distributed_points(curve, type, n, points.data(), params.data()) != 0) {
    log_error("Failure to evaluate points for generator curve of %s %s %d\n", kind, facet_id_label(),
              facet_message_id(block, surface));
    return -1;
  }
  double s, e;
  curve_record_range(curve, type, &s, &e);
  // The parameters arrive as fractions of the curve: on a range of 2 to 6, 0.25 becomes 3.
  for (double& p : params) p = s + p * (e - s);
  return 0;
}

// The merged grid scaled to a whole total and its parameters at the whole
// counts (count + 2 values, the last repeating the final one).
double* grid_list(const double* positions, std::vector<double>& merged, int* count) {
  // merged holds running segment counts along the grid, so its last entry is the total.
  const double last = merged[GRID];
  // The 0.01 keeps a total that is barely over a whole number from costing one more segment: 7.005
  // gives 7, while 7.2 gives 8. The result is at least 1.
  const int N = std::max(static_cast<int>(std::ceil(last - 0.01)), 1);
  // Stretches the counts so that the last one falls exactly on N; otherwise the final whole count
  // would lie beyond the grid's end.
  if (last > 0)
    for (double& c : merged) c *= N / last;
  double* list = new_list(N + 2);
  if (!list) return nullptr;
  if (last > 0) {
    params_at_whole_counts(GRID, merged.data(), positions, N, list);
  } else {
    // With a total of 0, N is 1, and the list is just the two ends of the grid.
    list[0] = positions[0];
    list[N] = positions[GRID];
  }
  // The spare slot is filled but not included in the count handed back, which is N + 1.
  list[N + 1] = list[N];
  *count = N + 1;
  return list;
}

// The merged distribution of three iso curves of the psurface in one
// direction (1: constant u, giving the v list).
double* psurface_direction_list(PSURFACE* s, int direction, int* count) {
  // Samples three iso curves and keeps the highest running count at each grid position, so the
  // curve needing most segments up to that point decides. The caller owns the list returned; null
  // means failure.
  std::vector<double> positions(GRID + 1), merged(GRID + 1, 0.0);
  for (int j = 0; j <= GRID; ++j) positions[j] = j * 0.05;
  const double fractions[3] = {0.05, 0.5, 0.95};
  for (int k = 0; k < 3; ++k) {
    PCURVE* iso = nullptr;
    if (psurface_iso_curve(s, direction, fractions[k], 1, &iso) != 0 || !iso) return nullptr;
    const int capacity = facet_distribution_capacity(iso);
    std::vector<double> counts(capacity), params(capacity);
    std::vector<int> flags(capacity);
    int n = 0;
    const int status = nurbs_facet_segments(iso, counts.data(), params.data(), flags.data(), &n);
    // Released before the status is tested, so the failure path does not leak it.
    free_pcurve(&iso);
    if (status != 0 || n < 1) return nullptr;
    // The first curve replaces the provisional 0 to 1 grid by its real parameter range. The merge
    // compares by fraction, so the other two curves fit the same grid.
    if (k == 0)
      for (int j = 0; j <= GRID; ++j) positions[j] = params[0] + j * 0.05 * (params[n] - params[0]);
    merge_count_distribution(positions.data(), merged.data(), GRID, params.data(), counts.data(), n, 1);
  }
  return grid_list(positions.data(), merged, count);
}

}  // namespace

int srev_facet_segments(GCO_block_struct* block, face_fsurf* faces, int row, double tol) {
  if (!faces || row < 0) return -1;
  face_fsurf& f = faces[row];
  SREVOLUTION* s = facet_record<SREVOLUTION>(block, f.surfid, GCO_SREVOLUTION);
  if (!s) return -1;
  std::vector<double> points, params;
  if (generator_u_list(block, f.surfid, s->generator, tol, "srev", points, params) != 0) return -1;
  double axis[6];
  if (!s->axis || s->axis->nsections < 1 || s->axis->sections[0].npoints < 2) return -1;
  const GCO_XYZ* ap = s->axis->sections[0].points;
  axis[0] = ap[0].x, axis[1] = ap[0].y, axis[2] = ap[0].z;
  axis[3] = ap[1].x, axis[4] = ap[1].y, axis[5] = ap[1].z;
  // The generator point farthest from the axis traces the largest circle, and that circle sets the
  // angular step.
  double r2 = 0;
  for (std::size_t i = 0; i < params.size(); ++i) {
    double foot[3], t, d;
    point_line_deviation(axis, axis + 3, points.data() + 3 * i, 3, foot, &t, &d);
    r2 = std::max(r2, d * d);
  }
  double step = ANGLE_LIMIT;
  // A chord across angle t leaves a circle of radius r by r(1 - cos(t/2)); solving for the
  // tolerance gives this step. With r = 10 and tolerance 0.1 it is about 0.283, so a full turn
  // takes 23 intervals and 24 values. When the tolerance exceeds the radius the formula is
  // skipped, since r may be 0 and the cosine out of range.
  if (!(tol * tol > r2)) step = std::min(2 * std::acos(1 - tol / std::sqrt(r2)), ANGLE_LIMIT);
  const double sweep = s->end_angle - s->start_angle;
  const int m = static_cast<int>(std::ceil(std::fabs(sweep / step))) + 1;
  double* v = new_list(m);
  double* u = new_list(static_cast<int>(params.size()));
  // Both lists are made before either is installed, so a failed allocation leaves the face record
  // as it was.
  if (!v || !u) {
    gco_free_and_null(v);
    gco_free_and_null(u);
    return -1;
  }
  // A zero sweep gives m = 1, and the test avoids dividing by zero.
  for (int i = 0; i < m; ++i) v[i] = m > 1 ? s->start_angle + sweep * i / (m - 1) : s->start_angle;
  std::copy(params.begin(), params.end(), u);
  set_v_list(f, v, m);
  set_u_list(f, u, static_cast<int>(params.size()));
  return 0;
}

int tcyl_facet_segments(GCO_block_struct* block, face_fsurf* faces, int row, double tol) {
  if (!faces || row < 0) return -1;
  face_fsurf& f = faces[row];
  TCYLINDER* t = facet_record<TCYLINDER>(block, f.surfid, GCO_TCYLINDER);
  if (!t) return -1;
  std::vector<double> points, params;
  if (generator_u_list(block, f.surfid, t->generator, tol, "tcyl", points, params) != 0) return -1;
  double* v = new_list(2);
  double* u = new_list(static_cast<int>(params.size()));
  if (!v || !u) {
    gco_free_and_null(v);
    gco_free_and_null(u);
    return -1;
  }
  // The surface is straight in v, so its two bounds are enough.
  v[0] = t->low_bound;
  v[1] = t->high_bound;
  std::copy(params.begin(), params.end(), u);
  set_v_list(f, v, 2);
  set_u_list(f, u, static_cast<int>(params.size()));
  return 0;
}

// Fills running counts against parameters, with n + 1 entries for n intervals. The caller provides
// the room: two entries for a conic or a string, and for a pcurve the 4 * (npoints + degree) that
// rsurf_facet_segments reserves.
int rail_segment_distribution(void* curve, int type, double* counts, double* params, int* n) {
  *n = 0;
  if (!curve) return -1;
  if (type == GCO_CONIC || type == GCO_STRING) {
    // Uses the global facet tolerance, not one passed in. The segments are taken as evenly spread,
    // so 8 of them become the samples 0 and 8 at parameters 0 and 1.
    const int segs = curve_facet_segments(curve, type, facet_tolerance());
    if (segs <= 0) return -1;
    counts[0] = 0;
    counts[1] = segs;
    params[0] = 0;
    params[1] = 1;
    *n = 1;
    return 0;
  }
  if (type != GCO_PCURVE) return -1;
  PCURVE* c = static_cast<PCURVE*>(curve);
  std::vector<int> flags(4 * static_cast<std::size_t>(c->npoints + c->degree));
  if (nurbs_facet_segments(c, counts, params, flags.data(), n) != 0 || *n < 1) return -1;
  return 0;
}

// Raises each grid entry to the curve's running count at the same fraction of its length. Since it
// only raises, curves can be merged in any order, but merged must start at zero.
void merge_count_distribution(const double* positions, double* merged, int count,
                              const double* params, const double* counts, int n, int direction) {
  if (n < 1 || count < 1) return;
  const double p0 = params[0], p1 = params[n], total = counts[n];
  const double g0 = positions[0], g1 = positions[count];
  int k = 0;
  // k is kept between calls, so a forward pass over the grid walks the samples once.
  auto count_at = [&](double t) {
    // Linear in the bracketing samples; the search restarts when t goes back.
    if (t < params[k]) k = 0;
    while (k < n - 1 && params[k + 1] < t) ++k;
    const double dp = params[k + 1] - params[k];
    const double f = dp > 0 ? std::clamp((t - params[k]) / dp, 0.0, 1.0) : 0.0;
    return counts[k] + f * (counts[k + 1] - counts[k]);
  };
  for (int j = 0; j < count; ++j) {
    const double fraction = g1 != g0 ? (positions[j] - g0) / (g1 - g0) : 0;
    double c;
    // Direction 1 reads the curve forwards; otherwise it is counted from its far end. With 6 of 8
    // segments spread over the first half, the entry at a quarter is 3 forwards and 8 - 7 = 1
    // backwards.
    if (direction == 1) c = count_at(p0 + fraction * (p1 - p0));
    else c = total - count_at(p1 - fraction * (p1 - p0));
    merged[j] = std::max(merged[j], c);
  }
  // The last entry takes the total itself, so rounding in the interpolation cannot lose part of a
  // segment.
  merged[count] = std::max(merged[count], total);
}

int rsurf_facet_segments(GCO_block_struct* block, face_fsurf* faces, int row, double /*tol*/) {
  if (!faces || row < 0) return -1;
  face_fsurf& f = faces[row];
  RSURFACE* r = facet_record<RSURFACE>(block, f.surfid, GCO_RSURFACE);
  if (!r || !r->curves || !r->curves[0] || !r->curves[1]) return -1;
  std::vector<double> counts[2], params[2];
  int n[2] = {0, 0};
  for (int k = 0; k < 2; ++k) {
    const GENERATOR* g = r->curves[k];
    int room = 4;
    if (g->gen_type == GCO_PCURVE && g->gen_entity) {
      const PCURVE* c = static_cast<const PCURVE*>(g->gen_entity);
      // Sized from the pcurve itself because rail_segment_distribution writes without knowing the
      // room; 4 is ample for the two samples of the other types.
      room = std::max(4 * (c->npoints + c->degree), 4);
    }
    counts[k].assign(room, 0.0);
    params[k].assign(room, 0.0);
    if (rail_segment_distribution(g->gen_entity, g->gen_type, counts[k].data(), params[k].data(), &n[k]) != 0) {
      log_error("Failure to calculate segment distribution for rsurf %s %d\n", facet_id_label(),
                facet_message_id(block, f.surfid));
      return -1;
    }
  }
  std::vector<double> positions(GRID + 1), merged(GRID + 1, 0.0);
  // The u of a ruled surface is a fraction along both rails, so the grid stays 0 to 1 whatever the
  // rails' own ranges are.
  for (int j = 0; j <= GRID; ++j) positions[j] = j * 0.05;
  merge_count_distribution(positions.data(), merged.data(), GRID, params[0].data(), counts[0].data(), n[0], 1);
  // A non-zero jdir joins the start of one rail to the end of the other, so the second rail is
  // counted backwards.
  merge_count_distribution(positions.data(), merged.data(), GRID, params[1].data(), counts[1].data(), n[1],
                           r->jdir == 0 ? 1 : -1);
  int count = 0;
  double* u = grid_list(positions.data(), merged, &count);
  double* v = new_list(2);
  if (!u || !v) {
    gco_free_and_null(u);
    gco_free_and_null(v);
    return -1;
  }
  v[0] = r->Vstart;
  v[1] = r->Vend;
  set_v_list(f, v, 2);
  set_u_list(f, u, count);
  return 0;
}

int psurf_facet_segments(GCO_block_struct* block, face_fsurf* faces, int row, double /*tol*/) {
  if (!faces || row < 0) return -1;
  face_fsurf& f = faces[row];
  PSURFACE* s = facet_record<PSURFACE>(block, f.surfid, GCO_PSURFACE);
  if (!s) return -1;
  int nv = 0, nu = 0;
  // Curves of constant u run along v, so direction 1 gives the v list and direction 2 the u list.
  double* v = psurface_direction_list(s, 1, &nv);
  if (!v) return -1;
  set_v_list(f, v, nv);
  double* u = psurface_direction_list(s, 2, &nu);
  if (!u) return -1;
  set_u_list(f, u, nu);
  return 0;
}

void quarter_fsurf_params(face_fsurf* faces, int row) {
  if (!faces || row < 0) return;
  face_fsurf& f = faces[row];
  auto quarter = [](double*& list, int& count) {
    // A list of two values describes a straight direction or a single interval and is not split.
    if (count <= 2 || !list) return;
    // Each interval becomes four and the end value is added once: 0, 1, 2 becomes nine values from
    // 0 to 2 in steps of 0.25.
    const int c = 4 * (count - 1) + 1;
    double* out = new_list(c);
    // When no memory is left the old list and its count stay in use, and the caller is not told.
    if (!out) return;
    for (int i = 0; i + 1 < count; ++i)
      for (int j = 0; j < 4; ++j) out[4 * i + j] = list[i] + (list[i + 1] - list[i]) * j / 4;
    out[c - 1] = list[count - 1];
    gco_free(list);
    list = out;
    count = c;
  };
  quarter(f.uvals, f.nuvals);
  quarter(f.vvals, f.nvvals);
}
