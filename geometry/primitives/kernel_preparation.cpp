// Kernel preparation of B-rep blocks.
#include "geometry/primitives/kernel_preparation.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "gco/model/block_copy.h"
#include "gco/model/gco_alloc.h"
#include "gco/model/gco_block.h"
#include "gco/records/curves.h"
#include "gco/records/psurface_plane.h"
#include "gco/records/swept_surfaces.h"
#include "gco/records/topology.h"
#include "geometry/brep/curves/face_curvelist.h"
#include "geometry/brep/splits/pole_splits.h"
#include "geometry/brep/splits/split_faces.h"
#include "geometry/brep/splits/surface_check_splits.h"
#include "geometry/brep/topology/vertex_loops.h"
#include "geometry/convert/curve_to_pcurve.h"
#include "geometry/convert/plane_recognition.h"
#include "geometry/convert/ruled_psurface.h"
#include "geometry/eval/conic_to_pcurve.h"
#include "geometry/eval/curve_eval.h"
#include "geometry/eval/knot_vectors.h"
#include "geometry/eval/pcurve_trim.h"
#include "geometry/eval/psurface_eval.h"
#include "geometry/eval/reverse.h"
#include "geometry/facets/surface_ranges.h"
#include "geometry/primitives/primitive_curves.h"
#include "geometry/surface/generator_curves.h"
#include "geometry/surface/surface_boxes.h"
#include "geometry/surface/surface_trim.h"
#include "math/vectors.h"
#include "runtime/core/identity.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

// Rewrites the records of a B-rep block in place in three passes run by prepare_entities_for_ps:
// curves, then solids, then faces. The passes share no state but the block itself, its slots being
// addressed by id, so an entity pointer goes stale when its record is replaced and is fetched
// again after a face split. Curves and surfaces are replaced either by swapping struct contents,
// which keeps the address that a generator holds, or by freeing the slot's entity and storing a
// new one. The solids pass removes ruled surfaces and splits wide faces, so the last pass works on
// the resulting surfaces and also on the faces the splits added. Most local failures leave the
// entity as it was and let the pass go on.
constexpr double PI = 3.14159265358979323846;

// A slot without a header gives 0. The stored entity_type is passed through gco_dispatch_type, so
// the GCO_ constants are compared with the dispatched value and not with the raw field.
int type_of(const HEntity_definition& slot) {
  return slot.header ? gco_dispatch_type(slot.header->entity_type) : 0;
}

// Ids read from other entities can be passed unchecked: a negative id, one past num_ents and an
// empty slot all give nullptr. The result points into gco_data, so fetch it again after a step
// that appends slots.
HEntity_definition* slot_at(GCO_block_struct* block, int id) {
  if (!block || id < 0 || id >= block->num_ents || !block->gco_data[id].entity) return nullptr;
  return &block->gco_data[id];
}

template <class T>
T* record(GCO_block_struct* block, int id, int type) {
  // The type is compared before the cast, so a surface that an earlier step replaced by another
  // type gives nullptr here. The passes rely on this when two faces share one surface or edge.
  HEntity_definition* slot = slot_at(block, id);
  return slot && type_of(*slot) == type ? static_cast<T*>(slot->entity) : nullptr;
}

// Turns a tolerance in millimetres into model units: with units at 1000, 0.001 becomes 1e-6. Units
// of 1e-6 or less leave the length as it is, which also avoids a division by zero.
double mm(double length) { return run_settings.units > 1e-6 ? length / run_settings.units : length; }

// Puts a new record of `type` into the slot in place of the old one.
void replace_record(GCO_block_struct* block, int id, int type, void* fresh) {
  // The old entity is freed first, so pointers to it dangle afterwards and `fresh` must not share
  // memory with it. The slot's header must exist: it is kept and only its type is rewritten. The
  // block owns `fresh` from here on.
  free_entity_data(block->gco_data, id);
  block->gco_data[id].entity = fresh;
  block->gco_data[id].header->entity_type = type;
}

// A copy of the pcurve with explicit knots: form 'n', weights 1 unless it
// was form 'n', untrimmed over 0 to its last knot when `from_zero`.
PCURVE* explicit_knot_copy(const PCURVE* c) {
  // The weight is set to 1 for every pole and the curve is marked non-rational, so a curve already
  // in form 'n' would lose its weights. Both callers rule that form out before they call.
  if (!c || !c->poles || c->npoints < 1) return nullptr;
  std::vector<double> knots = stored_pcurve_knots(c);
  if (knots.empty()) return nullptr;
  std::vector<double> poles;
  for (int i = 0; i < c->npoints; ++i)
    poles.insert(poles.end(), {c->poles[i][0], c->poles[i][1], c->poles[i][2], 1.0});
  // The range starts at 0 and not at the first stored knot, and the trim flag passed with it is 0.
  const double extents[2] = {0, knots.back()};
  return create_pcurve(PCURVE_MODE_NURBS, c->degree, c->npoints, poles.data(), knots.data(),
                       c->origin, short{0}, extents, short{0}, short{0}, short{0}, short{0},
                       short{0});
}

// A pcurve of form 's' or 'z' replaced in place by its explicit-knot form.
bool make_explicit(PCURVE* c) {
  // A null curve and one already in form 'n' count as done, so false means that the explicit form
  // could not be built.
  if (!c || c->form == 'n') return true;
  PCURVE* fresh = explicit_knot_copy(c);
  if (!fresh) return false;
  // Contents are swapped rather than pointers, so the generator that holds `c` keeps a valid
  // address. The old contents are then freed through `fresh`.
  std::swap(*c, *fresh);
  free_pcurve(&fresh);
  return true;
}

// The surfaces of the faces of every solid slot of the types.
template <class F>
void for_each_solid_face(GCO_block_struct* block, bool open_too, F f) {
  // faceid is one flat list with the faces of all shells in a row, hence the sum of nfaces as its
  // length. The solid's pointer is held while `f` runs, so `f` may replace curves and surfaces but
  // not the solid or its face list.
  for (int id = 0; id < block->num_ents; ++id) {
    HEntity_definition& slot = block->gco_data[id];
    if (slot.he_id < 0 || !slot.entity) continue;
    const int type = type_of(slot);
    if (type != GCO_BREPSOL && !(open_too && type == GCO_OPENSOL)) continue;
    const BREPSOL* solid = static_cast<const BREPSOL*>(slot.entity);
    const int total = sum_counts(solid->nfaces, solid->nshells);
    for (int k = 0; k < total; ++k) f(id, solid->faceid[k]);
  }
}

// A point of a generator's end and the axis line.
bool snap_end(GENERATOR* generator, bool first, const double foot[3]) {
  // Moves one end of the generator to `foot` and returns false when nothing was moved, as for a
  // conic, whose end is given by its angles and not by a stored point.
  if (generator->gen_type == GCO_STRING) {
    STRING* s = static_cast<STRING*>(generator->gen_entity);
    if (!s || s->nsections < 1 || !s->sections) return false;
    // The first end is the first point of the first section, the last end the last point of the
    // last section, so a string of several sections is handled as one chain.
    STRING_SECTION& section = first ? s->sections[0] : s->sections[s->nsections - 1];
    if (section.npoints < 1 || !section.points) return false;
    GCO_XYZ& p = first ? section.points[0] : section.points[section.npoints - 1];
    p.x = foot[0];
    p.y = foot[1];
    p.z = foot[2];
    return true;
  }
  if (generator->gen_type == GCO_PCURVE) {
    PCURVE* c = static_cast<PCURVE*>(generator->gen_entity);
    // A trimmed curve is refused because its end poles belong to the untrimmed curve, and moving
    // one would not put the trimmed end onto the axis.
    if (!c || !c->poles || c->npoints < 1 || c->trim_flag == 1) return false;
    GCO_POLE& p = c->poles[first ? 0 : c->npoints - 1];
    // Poles are stored relative to the curve's origin, so the origin is taken off the model point.
    // The weight in the fourth place stays as it is, and the cache is dropped because it belongs
    // to the old poles.
    for (int k = 0; k < 3; ++k) p[k] = foot[k] - c->origin[k];
    free_pcurve_cache(&c->cache);
    return true;
  }
  return false;
}

// The generator's ends within the tolerance of the axis moved onto it: -1
// when the generator cannot be evaluated, else the number moved.
int snap_ends(SREVOLUTION* s, double tolerance, double ends[6]) {
  const double params[2] = {0, 1};
  // The checks come before the evaluation in one condition, so a missing generator or an axis with
  // fewer than two points takes the same error path. On success `ends` holds the first end's x, y,
  // z and then the last end's.
  if (!s || !s->generator || !s->axis || s->axis->nsections < 1 ||
      s->axis->sections[0].npoints < 2 ||
      eval_generator_curve(s->generator, 2, params, 1, ends) != 0) {
    log_error(own_text, "Error in evaluation of srev generator curve\n");
    return -1;
  }
  const GCO_XYZ& a0 = s->axis->sections[0].points[0];
  const GCO_XYZ& a1 = s->axis->sections[0].points[1];
  const double A[3] = {a0.x, a0.y, a0.z}, B[3] = {a1.x, a1.y, a1.z};
  int moved = 0;
  for (int e = 0; e < 2; ++e) {
    double foot[3] = {}, t = 0, distance = 0;
    point_line_deviation(A, B, ends + 3 * e, 3, foot, &t, &distance);
    // An end counts as moved only when snap_end could change it, so a conic ending on the axis
    // adds nothing. An end already exactly on the axis does count, as its distance 0 is below the
    // tolerance.
    if (distance < tolerance && snap_end(s->generator, e == 0, foot)) {
      // The caller's copy of the end follows the move, so `ends` matches the generator on return.
      vec_copy(foot, ends + 3 * e);
      ++moved;
    }
  }
  // The surface's cache belongs to the generator before the move.
  if (moved > 0) free_srevolution_cache(&s->cache);
  return moved;
}

// One direction of a range fitted to the face's box [b0, b1]; `period` is
// the closed period when the surface is closed in it (0 otherwise).  True
// when the range changed.
bool fit_range(double s0, double s1, double b0, double b1, bool closed, double* lo, double* hi) {
  // The margin is added only on a side where the box sticks out; a side that already covers the
  // box keeps its value. For a range 0 to 1 and a box -0.1 to 0.5, e is 3e-5 and the open result
  // is -0.10003 to 1. `lo` and `hi` are written only when true is returned.
  const double e = 5e-5 * (b1 - b0);
  double n0 = s0, n1 = s1;
  if (s0 > b0) n0 = b0 - e;
  if (s1 < b1) n1 = b1 + e;
  if (n0 == s0 && n1 == s1) return false;
  const double period = s1 - s0;
  // On a closed surface the widened range may not exceed one period. In the example above, 1.10003
  // is more than 1, so the range becomes the box with its margins, -0.10003 to 0.50003, which is
  // narrower than before.
  if (closed && n1 - n0 > period) {
    if (period - 2 * e > b1 - b0) {
      n0 = b0 - e;
      n1 = b1 + e;
    } else if (period >= b1 - b0) {
      // The box fits in a period but its two margins do not, as with a period of 1 and a box
      // 0.99995 wide. The range then starts at the box and spans exactly one period.
      n0 = b0;
      n1 = b0 + period;
    } else {
      // The box is wider than a whole period, so no range of one period can cover it and the old
      // one stays.
      return false;
    }
  }
  *lo = n0;
  *hi = n1;
  return true;
}

// The end test and cut of one end of a psurface direction.  `along_rows`
// picks the second parameter (rows), `finish` the far end.
bool small_end_patch(PSURFACE* s, bool along_rows, bool finish, double tolerance, double* cut) {
  // Decides whether the first or last knot span of one direction is a tiny patch and, if so, gives
  // in `cut` the knot where the surface should start or end. The pole test comes first since it
  // needs no evaluation; the evaluated test then confirms it. `cut` is untouched when false is
  // returned.
  const int D = along_rows ? s->degree_v : s->degree_u;
  const int n = along_rows ? s->nrows : s->ncols;
  const double* stored = along_rows ? s->vknots : s->uknots;
  // Knot vectors here hold n + D - 1 values, without the extra knot at each end of the textbook
  // form. Six poles of degree 3 have 8 knots, such as 0 0 0 1 2 3 3 3.
  const int count = n + D - 1;
  // The limits keep k(D + 1) inside the array and leave at least one knot between the ends, so
  // that cutting a span leaves some surface.
  if (!stored || D < 1 || n < D + 2 || count < D + 2) return false;
  // Reads the knots inward from the chosen end, so the rest of the test is the same for both ends.
  // For 0 0 0 1 2 3 3 3 and the far end, k(0) is 3, k(3) is 2 and k(4) is 1.
  auto k = [&](int j) { return finish ? stored[count - 1 - j] : stored[j]; };
  const double span = std::fabs(k(D) - k(0));
  const double two = std::fabs(k(D + 1) - k(0));
  // A zero span has no patch to cut, and `two` is a divisor below.
  if (span <= 0 || two <= 0) return false;
  // The end span's share of the first two spans. With knots 0 0 0 1 2 3 3 3 it is 1 / 2, so poles
  // may lie up to twice the tolerance apart and still pass.
  const double r = D < 2 ? 1.0 : span / two;
  // Pole test: the boundary row (column) against the next.
  const int other = along_rows ? s->ncols : s->nrows;
  const int b = finish ? n - 1 : 0, c = finish ? n - 2 : 1;
  for (int i = 0; i < other; ++i) {
    const GCO_POLE& p = along_rows ? s->rows[b][i] : s->rows[i][b];
    const GCO_POLE& q = along_rows ? s->rows[c][i] : s->rows[i][c];
    // Weights are left out: the distance is between the stored x, y, z of the two poles.
    const double d[3] = {p[0] - q[0], p[1] - q[1], p[2] - q[2]};
    if (vector_length(d) * r > tolerance) return false;
  }
  // The distinct knots across.
  const double* across = along_rows ? s->uknots : s->vknots;
  // The knots of the other direction, with repeats merged when they differ by no more than 1e-7 of
  // the whole range. They are the places across the patch where the surface is sampled.
  const int across_count = (along_rows ? s->ncols + s->degree_u : s->nrows + s->degree_v) - 1;
  if (!across || across_count < 1) return false;
  std::vector<double> values;
  for (int j = 0; j < across_count; ++j)
    if (values.empty() || across[j] - values.back() > 1e-7 * (across[across_count - 1] - across[0]))
      values.push_back(across[j]);
  // Maps a parameter `t` along the tested direction and `w` across it to (u, v), so the sampling
  // below need not know which direction is tested.
  auto point = [&](double t, double w, double out[3]) {
    const double uv[2] = {along_rows ? w : t, along_rows ? t : w};
    return eval_psurface_point(s, 1, uv, out) == 0;
  };
  const double t0 = k(0), t1 = k(D), tm = (t0 + t1) / 2;
  const double whole_end = finish ? stored[0] : stored[count - 1];
  // Halfway between the tested end and the opposite end of the full range.
  const double whole_mid = (t0 + whole_end) / 2;
  bool whole_moves = false;
  for (double w : values) {
    double p0[3] = {}, p[3] = {};
    if (!point(t0, w, p0)) return false;
    // At each place across, the start, middle and end of the span must stay within the tolerance
    // of the span's start; one point farther off rejects the patch.
    for (double t : {t0, tm, t1}) {
      if (!point(t, w, p)) return false;
      if (point_distance(p, p0) > tolerance) return false;
    }
    // The middle and far end of the whole range must leave the tolerance at one place across at
    // least. Otherwise the surface is small throughout in this direction, and cutting its end
    // would not remove a special patch.
    for (double t : {whole_mid, whole_end}) {
      if (!point(t, w, p)) return false;
      if (point_distance(p, p0) > tolerance) whole_moves = true;
    }
  }
  if (!whole_moves) return false;
  *cut = t1;
  return true;
}

}  // namespace

int refine_negative_weight_pcurve(PCURVE* pcurve) {
  // The curve must already have explicit knots, which is why callers run make_explicit or check
  // the form first. A non-rational curve has no weights to look at and counts as done.
  if (!pcurve || pcurve->form != 'n' || pcurve->rational != 1 || !pcurve->poles || !pcurve->knots)
    return 0;
  bool negative = false;
  for (int i = 0; i < pcurve->npoints; ++i) negative = negative || pcurve->poles[i][3] < 0;
  if (!negative) return 0;
  const int degree = pcurve->degree;
  int count = pcurve->npoints;
  std::vector<double> knots(pcurve->knots, pcurve->knots + count + degree - 1);
  int distinct = 0;
  double* values = nullptr;
  int* mults = nullptr;
  knot_multiplicities(knots.data(), static_cast<int>(knots.size()), &distinct, &values, &mults);
  std::vector<double> middles;
  // All middles are computed before the first insertion, so each original span gets one new knot
  // and the new spans are not halved again. Distinct knots 0, 1, 3 give 0.5 and 2.
  for (int j = 0; j + 1 < distinct; ++j) middles.push_back((values[j] + values[j + 1]) / 2);
  gco_free(values);
  gco_free(mults);
  // insert_curve_knot takes positions and weights in separate arrays, so the four-part poles are
  // taken apart here and put together again afterwards. Knot insertion keeps the curve's shape.
  std::vector<double> poles, weights;
  for (int i = 0; i < count; ++i) {
    poles.insert(poles.end(), {pcurve->poles[i][0], pcurve->poles[i][1], pcurve->poles[i][2]});
    weights.push_back(pcurve->poles[i][3]);
  }
  // The work is done on local copies, so a failure here leaves the caller's curve untouched.
  // `count` must follow the growing number of poles, as it sizes the new curve below.
  for (double t : middles)
    if (insert_curve_knot(poles, count, degree, knots, 1, weights, 3, t, 1) != 0) return -1;
  std::vector<double> weighted;
  for (int i = 0; i < count; ++i)
    weighted.insert(weighted.end(), {poles[3 * i], poles[3 * i + 1], poles[3 * i + 2], weights[i]});
  PCURVE* fresh = create_pcurve(PCURVE_MODE_NURBS, pcurve->degree, static_cast<short>(count),
                                weighted.data(), knots.data(), pcurve->origin, pcurve->trim_flag,
                                pcurve->extents, pcurve->uniform, pcurve->rational,
                                pcurve->extra_flags[0], pcurve->extra_flags[1],
                                pcurve->extra_flags[2]);
  if (!fresh) return -1;
  // create_pcurve takes no edge or surface ids and no surface tag, so they are carried over by
  // hand; without this the swap would drop them from the caller's curve.
  fresh->edge_srf_id_lo = pcurve->edge_srf_id_lo;
  fresh->edge_crv_id_lo = pcurve->edge_crv_id_lo;
  fresh->edge_srf_id_hi = pcurve->edge_srf_id_hi;
  fresh->edge_crv_id_hi = pcurve->edge_crv_id_hi;
  fresh->sp_surface_tag = pcurve->sp_surface_tag;
  std::swap(*pcurve, *fresh);
  free_pcurve(&fresh);
  return 0;
}

int arc_to_rational_pcurve(const CONIC* conic, PCURVE** pcurve) {
  if (!conic || !pcurve) return -1;
  const double sweep = conic->end_angle - conic->start_angle;
  // Parabolas, hyperbolas, unknown types and sweeps above 3.14 leave here, before the test for an
  // empty sweep, so conic_to_pcurve deals with their angles itself.
  if (conic->type == 'h' || conic->type == 'p' || sweep > 3.14 ||
      (conic->type != 'a' && conic->type != 'e'))
    return conic_to_pcurve(conic, pcurve);
  // An arc that ends at or before its start angle is refused rather than wrapped by a full turn.
  if (sweep <= 0) return -1;
  // The conic's frame: its centre and axes in the model; the major axis
  // turned by theta for an ellipse.
  double centre[3] = {}, x[3] = {}, y[3] = {};
  const double v[3] = {conic->vertex.x, conic->vertex.y, conic->vertex.z};
  // The vertex is stored in the conic's own frame, so it is turned by the orientation to give the
  // centre in the model. The first two columns of the matrix are the axes of the conic's plane.
  mat3_mul_point(&conic->orient[0][0], v, centre);
  const double th = conic->type == 'a' ? 0.0 : conic->theta;
  for (int i = 0; i < 3; ++i) {
    const double cx = conic->orient[i][0], cy = conic->orient[i][1];
    x[i] = std::cos(th) * cx + std::sin(th) * cy;
    y[i] = -std::sin(th) * cx + std::cos(th) * cy;
  }
  // A circular arc uses hmajor for both axes and ignores theta and hminor.
  const double a = conic->hmajor, b = conic->type == 'a' ? conic->hmajor : conic->hminor;
  const double phi = sweep / 2;
  const double t0 = conic->start_angle, t1 = conic->end_angle;
  // In the conic's plane: points and unit tangents scaled by the semi-axes
  // (the affine image of the circle's construction).
  const double f = 2 * std::sin(phi) / (1 + 2 * std::cos(phi));
  const double plane[4][2] = {
      {a * std::cos(t0), b * std::sin(t0)},
      {a * (std::cos(t0) - f * std::sin(t0)), b * (std::sin(t0) + f * std::cos(t0))},
      {a * (std::cos(t1) + f * std::sin(t1)), b * (std::sin(t1) - f * std::cos(t1))},
      {a * std::cos(t1), b * std::sin(t1)}};
  // About 0.8047 for the quarter circle. Up to the 3.14 limit it stays above 1 / 3, so no weight
  // reaches zero.
  const double inner = (1 + 2 * std::cos(phi)) / 3;
  std::vector<double> poles;
  for (int i = 0; i < 4; ++i) {
    // Poles are offsets from the centre, which is handed to create_pcurve as the origin; adding
    // the centre here would count it twice.
    for (int k = 0; k < 3; ++k) poles.push_back(plane[i][0] * x[k] + plane[i][1] * y[k]);
    poles.push_back(i == 0 || i == 3 ? 1.0 : inner);
  }
  // Four poles of degree 3 need 4 + 3 - 1 = 6 knots. The parameter runs over the conic's angles
  // and equals the angle at both ends and the middle, but not exactly in between.
  const double knots[6] = {t0, t0, t0, t1, t1, t1};
  const double extents[2] = {t0, t1};
  PCURVE* c = create_pcurve(PCURVE_MODE_NURBS, short{3}, short{4}, poles.data(), knots, centre,
                            short{0}, extents, short{0}, short{1}, short{0}, short{0}, short{0});
  if (!c) return -1;
  *pcurve = c;
  return 0;
}

int rsurface_rail_to_pcurve(const GENERATOR* rail, PCURVE** pcurve) {
  if (!rail || !rail->gen_entity || !pcurve) return -1;
  switch (rail->gen_type) {
    case GCO_CONIC:
      return arc_to_rational_pcurve(static_cast<const CONIC*>(rail->gen_entity), pcurve);
    case GCO_STRING:
      return string_to_pcurve(static_cast<const STRING*>(rail->gen_entity), pcurve);
    case GCO_PCURVE: {
      const PCURVE* c = static_cast<const PCURVE*>(rail->gen_entity);
      const std::vector<double> knots = stored_pcurve_knots(c);
      // No knots means that the rail cannot be copied, so the caller gets -1 and `pcurve` is not
      // written.
      if (knots.empty() || !c->poles) return -1;
      std::vector<double> poles;
      // The fourth pole value is used as a weight only in form 'n'; other forms get 1 and a
      // cleared rational flag.
      const bool weighted = c->form == 'n';
      for (int i = 0; i < c->npoints; ++i)
        poles.insert(poles.end(), {c->poles[i][0], c->poles[i][1], c->poles[i][2],
                                   weighted ? c->poles[i][3] : 1.0});
      const double extents[2] = {knots.front(), knots.back()};
      PCURVE* copy = create_pcurve(PCURVE_MODE_NURBS, c->degree, c->npoints, poles.data(),
                                   knots.data(), c->origin, short{0}, extents, short{0},
                                   weighted ? c->rational : short{0}, short{0}, short{0}, short{0});
      if (!copy) return -1;
      *pcurve = copy;
      return 0;
    }
    default:
      return -1;
  }
}

int rsurface_to_psurface(const RSURFACE* rsurface, PSURFACE** psurface) {
  if (!rsurface || !rsurface->curves || !psurface) return -1;
  PCURVE *first = nullptr, *second = nullptr;
  // The rails are built before anything is joined, so a failure of the first rail has just the
  // second to free.
  if (rsurface_rail_to_pcurve(rsurface->curves[1], &second) != 0) return -1;
  if (rsurface_rail_to_pcurve(rsurface->curves[0], &first) != 0) {
    free_pcurve(&second);
    return -1;
  }
  // Reversing one rail changes which ends the rulings join: the start of one rail then meets the
  // end of the other.
  if (rsurface->jdir == 1) reverse_pcurve(&first);
  // `first` is tested again because reverse_pcurve gets its address and may leave it null; that
  // case takes the same error path as a failed join.
  const int result = first ? ruled_psurface_from_pcurves(first, second, psurface) : -1;
  if (first) free_pcurve(&first);
  free_pcurve(&second);
  if (result != 0) {
    log_error("Error in conversion of ruled surface to psurface %d\n", result);
    return -1;
  }
  return 0;
}

int prepare_curves_for_ps(GCO_block_struct* block) {
  if (!block) return 0;
  const double straight = mm(1e-5);
  // Open solids are included here, while prepare_solids_for_ps takes only BREPSOL.
  for_each_solid_face(block, true, [&](int, int face_id) {
    FACE* face = record<FACE>(block, face_id, GCO_FACE);
    if (!face) return;
    HEntity_definition* surface = slot_at(block, face->surfid);
    GENERATOR* generator = nullptr;
    if (surface && type_of(*surface) == GCO_SREVOLUTION)
      generator = static_cast<SREVOLUTION*>(surface->entity)->generator;
    if (surface && type_of(*surface) == GCO_TCYLINDER)
      generator = static_cast<TCYLINDER*>(surface->entity)->generator;
    if (generator && generator->gen_type == GCO_PCURVE && generator->gen_entity) {
      PCURVE* c = static_cast<PCURVE*>(generator->gen_entity);
      // The generator is changed in place and the surface's cache dropped afterwards, even when no
      // weight had to be refined. A generator that cannot be made explicit is left as it is.
      if (make_explicit(c)) {
        refine_negative_weight_pcurve(c);
        if (type_of(*surface) == GCO_SREVOLUTION)
          free_srevolution_cache(&static_cast<SREVOLUTION*>(surface->entity)->cache);
        else
          free_tcylinder_cache(&static_cast<TCYLINDER*>(surface->entity)->cache);
      }
    }
    // edgeptr lists the edges of all the face's loops in a row. An edge shared by two faces comes
    // up twice: the second time its curve is either a STRING, which the lookup skips, or already
    // in form 'n'.
    const int total = sum_counts(face->nedges, face->ndom);
    for (int u = 0; u < total; ++u) {
      const EDGE* edge = record<EDGE>(block, face->edgeptr[u], GCO_EDGE);
      PCURVE* c = edge ? record<PCURVE>(block, edge->curvid, GCO_PCURVE) : nullptr;
      if (!c) continue;
      STRING* line = nullptr;
      if (pcurve_is_straight(c, straight, &line) == 0 && line) {
        // This frees `c`, so the loop must go on to the next edge without touching it again.
        replace_record(block, edge->curvid, GCO_STRING, line);
        continue;
      }
      if (c->form != 'n') {
        PCURVE* fresh = explicit_knot_copy(c);
        // When no explicit form can be made, the slot keeps its old curve.
        if (fresh) replace_record(block, edge->curvid, GCO_PCURVE, fresh);
      } else {
        refine_negative_weight_pcurve(c);
      }
    }
  });
  return 0;
}

int fix_degenerate_surface_vertex_loops(GCO_block_struct* block, int face_id, int uclosed,
                                        int vclosed, int udegen, int vdegen) {
  // Closure in one direction and collapse at a side are both needed; without both there is nothing
  // to do and the face is not even looked up.
  if (!(uclosed || vclosed) || !(udegen || vdegen)) return 0;
  FACE* face = record<FACE>(block, face_id, GCO_FACE);
  if (!face) return -1;
  const int total = sum_counts(face->nedges, face->ndom);
  bool has_curves = false;
  // Remembers whether the face came with (u, v) curves of its own, since only curves made here may
  // be freed at the end.
  for (int u = 0; u < total; ++u) has_curves = has_curves || face->edgecurve[u];
  int result = 0;
  if (!has_curves) {
    result = make_face_curvelist_rebuild(block, face_id);
    if (result != 0) return result;
  }
  const HEntity_definition* surface = slot_at(block, face->surfid);
  const int type = surface ? type_of(*surface) : 0;
  const bool split = (type == GCO_SREVOLUTION &&
                      static_cast<const SREVOLUTION*>(surface->entity)->generator &&
                      static_cast<const SREVOLUTION*>(surface->entity)->generator->gen_type ==
                          GCO_CONIC) ||
                     type == GCO_SPHERE || type == GCO_PSURFACE;
  if (split) result = split_degenerate_edges(block, face_id);
  // The split may have changed the block, so the face pointer is fetched again before its curve
  // list is finished.
  face = record<FACE>(block, face_id, GCO_FACE);
  result = finish_face_curvelist(face, block);
  // New entities are placed from the first slot past the end, and both calls advance the same
  // counter. num_ents is raised afterwards, and only if the counter went beyond it.
  int next_free = block->num_ents;
  // The directions cross: a surface closed in v collapses to a point along a u side, and one
  // closed in u along a v side.
  if (vclosed && udegen) result = process_degenerate_surface_edges(udegen, face, block, &next_free);
  if (uclosed && vdegen) result = process_degenerate_surface_edges_alt(vdegen, face, block, &next_free);
  if (next_free > block->num_ents) block->num_ents = next_free;
  // Gives the face back without (u, v) curves, as it came. The uses are counted again because edge
  // splits can add to them.
  if (!has_curves) {
    face = record<FACE>(block, face_id, GCO_FACE);
    const int uses = sum_counts(face->nedges, face->ndom);
    for (int u = 0; u < uses; ++u)
      if (face->edgecurve[u]) free_pcurve(&face->edgecurve[u]);
  }
  return result;
}

int get_int_list_copy(GCO_block_struct* block, int face, int direction, double parameter,
                      int* new_count, std::vector<int>& ids) {
  // The split writes to a local list, so after a failure the caller sees an empty list and a count
  // of 0 even if some ids had been collected.
  std::vector<int> made;
  const int result = process_split_face(block, face, direction, parameter, made);
  ids.clear();
  if (new_count) *new_count = 0;
  if (result == 0) {
    ids = made;
    if (new_count) *new_count = static_cast<int>(made.size());
  }
  return result;
}

int prepare_solids_for_ps(GCO_block_struct* block) {
  if (!block) return 0;
  const double flat = mm(1e-6);
  // num_ents is read anew each round because splits append slots; the new slots are passed over
  // unless they hold a solid.
  for (int id = 0; id < block->num_ents; ++id) {
    if (block->gco_data[id].he_id < 0 || type_of(block->gco_data[id]) != GCO_BREPSOL ||
        !block->gco_data[id].entity)
      continue;
    // The face ids are copied out so that the loops below do not read the solid's record while
    // faces are being replaced and split. Faces made by a split are therefore not visited again
    // for this solid.
    std::vector<int> shell_faces;
    {
      const BREPSOL* solid = static_cast<const BREPSOL*>(block->gco_data[id].entity);
      shell_faces.assign(solid->faceid, solid->faceid + sum_counts(solid->nfaces, solid->nshells));
    }
    for (int face_id : shell_faces) {
      FACE* face = record<FACE>(block, face_id, GCO_FACE);
      if (!face) continue;
      const int surface = face->surfid;
      if (RSURFACE* ruled = record<RSURFACE>(block, surface, GCO_RSURFACE)) {
        PSURFACE* converted = nullptr;
        // If the conversion fails, the surface stays ruled and the pass goes on. A surface shared
        // with an earlier face is already a PSURFACE here.
        if (rsurface_to_psurface(ruled, &converted) == 0)
          replace_record(block, surface, GCO_PSURFACE, converted);
      }
      if (!slot_at(block, surface)) continue;
      int udegen = 0, vdegen = 0, uclosed = 0, vclosed = 0;
      double box[4] = {0, 0, 0, 0}, closed_box[4] = {0, 0, 0, 0};
      get_gco_surface_uv_range_tol(block, surface, 1e-6, &udegen, &vdegen, box);
      // Vertex loops are made only when the closure test itself succeeds and finds a closed
      // direction, and the range test has reported a collapsed side.
      if (check_surface_closed(block, surface, &uclosed, &vclosed, closed_box) == 0 &&
          (uclosed || vclosed) && (udegen || vdegen) &&
          fix_degenerate_surface_vertex_loops(block, face_id, uclosed, vclosed, udegen, vdegen) !=
              0) {
        log_error("Error checking degenerate surface id %d for vertex loop\n", surface);
        run_error_flag = 1;
      }
      PSURFACE* ps = record<PSURFACE>(block, surface, GCO_PSURFACE);
      // Looked up after the ruled conversion, so a ruled surface that became a 2 x 2 patch can
      // still end as a plane.
      if (ps && ps->ncols == 2 && ps->nrows == 2) {
        PLANE* plane = nullptr;
        if (psurface_to_plane(ps, &plane, flat) == 0 && plane)
          replace_record(block, surface, GCO_PLANE, plane);
      }
    }
    // Faces on surfaces of revolution of a conic wider than half a turn
    // are split at the middle angle, shell by shell.
    std::vector<int> counts;
    {
      const BREPSOL* solid = static_cast<const BREPSOL*>(block->gco_data[id].entity);
      counts.assign(solid->nfaces, solid->nfaces + solid->nshells);
    }
    // New faces are collected per shell, so that each can join the shell of the face it was split
    // from.
    std::vector<std::vector<int>> split_from(counts.size());
    bool failed = false, split_any = false;
    size_t at = 0;
    for (size_t shell = 0; shell < counts.size() && !failed; ++shell) {
      // `at` runs through the flat face list across all shells. It advances in the loop header, so
      // the faces skipped by `continue` still move it on.
      for (int k = 0; k < counts[shell] && !failed; ++k, ++at) {
        const int face_id = shell_faces[at];
        FACE* face = record<FACE>(block, face_id, GCO_FACE);
        if (!face) continue;
        const SREVOLUTION* srev = record<SREVOLUTION>(block, face->surfid, GCO_SREVOLUTION);
        if (!srev || !srev->generator || srev->generator->gen_type != GCO_CONIC) continue;
        const CONIC* conic = static_cast<const CONIC*>(srev->generator->gen_entity);
        // A conic from 0 to 4 radians is cut at 2, giving two faces of 2 radians each. A sweep of
        // exactly pi is left whole.
        if (!conic || conic->end_angle - conic->start_angle <= PI) continue;
        const double middle = (conic->start_angle + conic->end_angle) / 2;
        GCO_block_struct before{};
        bool keep_check = false;
        // With surface checks on, the surface is copied before the split, because the check data
        // are shared out afterwards from the undivided original.
        if (run_settings.surf_check && adjust_surface_check_angles(block, face_id) == 0) {
          const int surface = face->surfid;
          if (copy_entity_list(block->gco_data, &surface, 1, &before) != 0) {
            free_gco_block(&before);
            return -1;
          }
          keep_check = true;
        }
        std::vector<int> made;
        int n = 0;
        // Direction 1 is u, the parameter along the generator, so `middle` is one of the conic's
        // own angles.
        if (get_int_list_copy(block, face_id, 1, middle, &n, made) != 0) {
          failed = true;
        } else if (!made.empty()) {
          split_any = true;
          split_from[shell].insert(split_from[shell].end(), made.begin(), made.end());
          if (keep_check) {
            // The original face comes first in the list, followed by the faces made from it.
            std::vector<int> faces{face_id};
            faces.insert(faces.end(), made.begin(), made.end());
            if (apportion_surface_check_data(block, faces, &before, 0) != 0) {
              log_error("Memory allocation error in surface split process for face %d\n",
                        face_id);
              free_gco_block(&before);
              return -1;
            }
          }
        }
        free_gco_block(&before);
      }
    }
    if (!split_any || failed) continue;
    // The solid's faces again: each shell's own, then those split from them.
    std::vector<int> nfaces, faceids;
    at = 0;
    for (size_t shell = 0; shell < counts.size(); ++shell) {
      for (int k = 0; k < counts[shell]; ++k) faceids.push_back(shell_faces[at++]);
      faceids.insert(faceids.end(), split_from[shell].begin(), split_from[shell].end());
      nfaces.push_back(counts[shell] + static_cast<int>(split_from[shell].size()));
    }
    BREPSOL* old = static_cast<BREPSOL*>(block->gco_data[id].entity);
    BREPSOL* fresh = create_bsolid(CREATE_BSOLID_FULL, old->complet, old->nshells, nfaces.data(),
                                   faceids.data());
    if (!fresh) return -1;
    // The slot keeps its entity pointer and takes the new contents; the old face lists go with
    // `fresh` when it is freed.
    std::swap(*old, *fresh);
    free_brep(&fresh);
  }
  return 0;
}

void trim_small_end_patches(PSURFACE* psurface, double tolerance) {
  if (!psurface || psurface->form != 'n' || !psurface->rows) return;
  for (const bool rows : {true, false}) {
    // Knots and counts are read inside the loop, so the column test sees the surface as the row
    // trim left it.
    const double* knots = rows ? psurface->vknots : psurface->uknots;
    const int count = rows ? psurface->nrows + psurface->degree_v - 1
                           : psurface->ncols + psurface->degree_u - 1;
    if (!knots || count < 2) continue;
    double lo = knots[0], hi = knots[count - 1], cut = 0;
    bool change = false;
    // Both ends are tested on the uncut surface and then trimmed in one call. Each end loses at
    // most one span per call.
    if (small_end_patch(psurface, rows, false, tolerance, &cut)) {
      lo = cut;
      change = true;
    }
    if (small_end_patch(psurface, rows, true, tolerance, &cut)) {
      hi = cut;
      change = true;
    }
    // With a single inner knot both ends can ask for a cut at that same knot. Nothing would
    // remain, so this direction is left whole.
    if (!change || hi <= lo) continue;
    if (rows)
      trim_psurface_v(psurface, lo, hi);
    else
      trim_psurface_u(psurface, lo, hi);
  }
}

int snap_srev_generator_ends(SREVOLUTION* srevolution, double tolerance) {
  double ends[6] = {};
  // The number of ends moved is dropped: moving none is also a success.
  return snap_ends(srevolution, tolerance, ends) < 0 ? -1 : 0;
}

int snap_srev_generator_to_axis(GCO_block_struct* block, int face_id, double tolerance) {
  FACE* face = record<FACE>(block, face_id, GCO_FACE);
  SREVOLUTION* s = face ? record<SREVOLUTION>(block, face->surfid, GCO_SREVOLUTION) : nullptr;
  if (!s) return -1;
  double ends[6] = {};
  const int moved = snap_ends(s, tolerance, ends);
  if (moved < 0) return -1;
  // One snapped end is enough to finish; the crossing test below is for a generator with neither
  // end moved.
  if (moved > 0) return 0;
  // The axis can be read without checks here, since snap_ends has returned -1 for a missing or too
  // short one.
  const GCO_XYZ& a0 = s->axis->sections[0].points[0];
  const GCO_XYZ& a1 = s->axis->sections[0].points[1];
  const double A[3] = {a0.x, a0.y, a0.z}, D[3] = {a1.x - a0.x, a1.y - a0.y, a1.z - a0.z};
  double chord[3], t1 = 0, t2 = 0, point[3];
  vec_sub(ends + 3, ends, chord);
  // t1 runs along the chord from the generator's first end to its last, so strictly between 0 and
  // 1 the axis is crossed inside the profile and not at an end.
  if (intersect_lines_3d(ends, chord, A, D, &t1, &t2, point) == 1 && t1 > 0 && t1 < 1) {
    double box[4] = {};
    // The box is ordered u low, v low, u high, v high, hence indices 0 and 2. A face without a box
    // leaves the range alone and still gives 0.
    if (uv_box_of_face_curves(face, box) == 0) return srev_set_u_range(s, box[0], box[2]);
  }
  return 0;
}

int fit_srev_range_to_face(GCO_block_struct* block, int face_id) {
  FACE* face = record<FACE>(block, face_id, GCO_FACE);
  SREVOLUTION* s = face ? record<SREVOLUTION>(block, face->surfid, GCO_SREVOLUTION) : nullptr;
  double B[4] = {};
  if (!s || uv_box_of_face_curves(face, B) != 0) return -1;
  double S[4] = {}, closed_box[4] = {};
  get_srevolution_extents(s, S);
  int uclosed = 0, vclosed = 0;
  check_srevolution_closed(s, &uclosed, &vclosed, closed_box);
  int changed = 0;
  double lo = 0, hi = 0;
  // A string generator is treated as open in u whatever the closure test says, so fit_range can
  // widen its range but not shift it to one period.
  const bool string = s->generator && s->generator->gen_type == GCO_STRING;
  if (fit_range(S[0], S[2], B[0], B[2], !string && uclosed, &lo, &hi)) {
    if (srev_set_u_range(s, lo, hi) != 0) return -1;
    changed = 1;
  }
  // u has already been set at this point, so a -1 from the v step can come back with the u range
  // changed.
  if (fit_range(S[1], S[3], B[1], B[3], vclosed, &lo, &hi)) {
    if (srev_set_v_range(s, lo, hi) != 0) return -1;
    changed = 1;
  }
  return changed;
}

int fit_tcyl_range_to_face(GCO_block_struct* block, int face_id) {
  FACE* face = record<FACE>(block, face_id, GCO_FACE);
  TCYLINDER* t = face ? record<TCYLINDER>(block, face->surfid, GCO_TCYLINDER) : nullptr;
  double B[4] = {};
  if (!t || uv_box_of_face_curves(face, B) != 0) return -1;
  double S[4] = {}, closed_box[4] = {};
  get_tcylinder_extents(t, S);
  int uclosed = 0, vclosed = 0;
  check_tcylinder_closed(t, &uclosed, &vclosed, closed_box);
  int changed = 0;
  double lo = 0, hi = 0;
  const bool string = t->generator && t->generator->gen_type == GCO_STRING;
  if (fit_range(S[0], S[2], B[0], B[2], !string && uclosed, &lo, &hi)) {
    if (tcyl_set_u_range(t, lo, hi) != 0) return -1;
    changed = 1;
  }
  // v is passed as open even if the closure test reports otherwise, so this range can only grow.
  if (fit_range(S[1], S[3], B[1], B[3], false, &lo, &hi)) {
    if (tcyl_set_v_range(t, lo, hi) != 0) return -1;
    changed = 1;
  }
  return changed;
}

int avoid_small_surface_patches(GCO_block_struct* block) {
  if (!block) return 0;
  const double T = mm(0.001);
  // Goes by face slots and not by solids, so faces outside any solid and those added by earlier
  // splits are handled too.
  for (int id = 0; id < block->num_ents; ++id) {
    HEntity_definition& slot = block->gco_data[id];
    if (slot.he_id < 0 || !slot.entity || type_of(slot) != GCO_FACE) continue;
    const int surface = static_cast<FACE*>(slot.entity)->surfid;
    if (RSURFACE* ruled = record<RSURFACE>(block, surface, GCO_RSURFACE)) {
      PSURFACE* converted = nullptr;
      if (rsurface_to_psurface(ruled, &converted) == 0)
        replace_record(block, surface, GCO_PSURFACE, converted);
    }
    // Looked up after the ruled conversion, so a surface just converted goes through the PSURFACE
    // case below.
    HEntity_definition* s = slot_at(block, surface);
    if (!s) continue;
    switch (type_of(*s)) {
      case GCO_PSURFACE: {
        PSURFACE* ps = static_cast<PSURFACE*>(s->entity);
        if (ps->form != 'n') break;
        // The pole counts before the trim are kept because trim_small_end_patches returns nothing;
        // a changed count is the sign that something was cut.
        const short ncols = ps->ncols, nrows = ps->nrows;
        trim_small_end_patches(ps, T);
        if (ps->ncols != ncols || ps->nrows != nrows) {
          log_info("Surface %s %d has been ", entity_id_label ? entity_id_label : "", s->he_id);
          log_info(own_text, "modified to avoid small patches\n");
        }
        break;
      }
      case GCO_SREVOLUTION:
        // Snapping comes first because it can move the generator or set the u range to the bare
        // face box, which the fit then checks against the face. Neither result is tested, so one
        // bad face does not stop the pass.
        snap_srev_generator_to_axis(block, id, T);
        fit_srev_range_to_face(block, id);
        break;
      case GCO_TCYLINDER:
        fit_tcyl_range_to_face(block, id);
        break;
      default:
        break;
    }
  }
  // Goes by surface slots this time, so surfaces of revolution that no face refers to are reached
  // as well. Ends snapped above are simply put on the axis again.
  for (int id = 0; id < block->num_ents; ++id) {
    HEntity_definition& slot = block->gco_data[id];
    if (slot.he_id < 0 || !slot.entity || type_of(slot) != GCO_SREVOLUTION) continue;
    snap_srev_generator_ends(static_cast<SREVOLUTION*>(slot.entity), T);
  }
  return 0;
}

int prepare_entities_for_ps(GCO_block_struct* block) {
  // A failing pass ends the sequence, and what the earlier passes changed stays in the block. A
  // null block passes through all three as a success.
  int result = prepare_curves_for_ps(block);
  if (result != 0) {
    log_error(own_text, "ERROR : while processing curves for Parasolid\n");
    return result;
  }
  result = prepare_solids_for_ps(block);
  if (result != 0) {
    log_error(own_text, "ERROR : while processing solids for Parasolid\n");
    return result;
  }
  result = avoid_small_surface_patches(block);
  if (result != 0) {
    log_error(own_text, "ERROR : while processing faces for Parasolid\n");
    return result;
  }
  return 0;
}
