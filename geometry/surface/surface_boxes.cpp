// Parameter boxes, collapsed sides and closure of surfaces by type.
#include "geometry/surface/surface_boxes.h"

#include <cmath>
#include <numbers>

#include "gco/records/analytic_solids.h"
#include "gco/records/pcurve.h"
#include "gco/records/point_conic_string.h"
#include "gco/records/psurface_plane.h"
#include "gco/records/swept_surfaces.h"
#include "geometry/eval/curve_length.h"
#include "geometry/eval/surface_extents.h"
#include "geometry/surface/generator_curves.h"
#include "geometry/surface/surface_eval.h"
#include "geometry/surface/surface_support.h"
#include "runtime/core/progress.h"

namespace {
// Works out how far a surface's parameter rectangle reaches, which of its sides shrink to a point
// and which opposite sides meet. uv_range and check_surface_closed find the entity in the block
// and hand it to the routine for its type; the other routines take a single record and share the
// generator helpers. The psurface tests keep their answers in the record (pdegen, uclosed,
// vclosed), so an earlier call can decide what a later one returns.
constexpr double PI = std::numbers::pi;
constexpr double TWO_PI = 2 * std::numbers::pi;
constexpr double FAR = 10000.0;

void set_box(double box[4], double umin, double vmin, double umax, double vmax) {
  box[0] = umin, box[1] = vmin, box[2] = umax, box[3] = vmax;
}

// The generator range rule of the swept surfaces.
void swept_generator_range(const GENERATOR* g, double* lo, double* hi) {
  *lo = 0, *hi = 1;
  if (!g || !g->gen_entity) return;
  if (g->gen_type == GCO_CONIC) {
    const auto* c = static_cast<const CONIC*>(g->gen_entity);
    *lo = c->start_angle, *hi = c->end_angle;
  } else if (g->gen_type == GCO_PCURVE) {
    const auto* c = static_cast<const PCURVE*>(g->gen_entity);
    // Extents count only for a trimmed form 'n' curve; otherwise the knots decide. With 4 poles of
    // degree 3 and knots 0 0 0 1 1 1, index npoints - 1 = 3 is the first knot of the closing
    // group, so the range is 0 to 1. The last branch counts uniform spans: 7 poles of degree 3
    // give 0 to 4.
    if (c->form == 'n' && c->trim_flag == 1) {
      *lo = c->extents[0], *hi = c->extents[1];
    } else if (c->form == 'n' && c->knots && c->npoints >= 1) {
      *lo = c->knots[0], *hi = c->knots[c->npoints - 1];
    } else {
      *lo = 0, *hi = c->npoints - c->degree;
    }
  }
}

// The angle at which R + r cos u falls to zero, where the profile circle meets the axis. R = 1, r
// = 2 gives pi - pi/3 = 2 pi/3, and 1 + 2 * (-1/2) = 0; R = 0 gives pi/2, a sphere's range. Both
// branches are the same angle, since acos(-x) = pi - acos(x). It needs |R| <= r, as acos has no
// value beyond 1.
double torus_half_range(double R, double r) {
  return R > 0 ? PI - std::acos(R / r) : std::acos(-R / r);
}

// Tests each coordinate by itself, limit included, so agreeing poles can lie up to sqrt(3) t
// apart. The weight in the fourth place is not compared.
bool poles_agree(const double* a, const double* b, double t) {
  return std::fabs(a[0] - b[0]) <= t && std::fabs(a[1] - b[1]) <= t && std::fabs(a[2] - b[2]) <= t;
}

// The length of a held curve; 1 when it cannot be measured.
double held_curve_length(const GENERATOR* g) {
  // An empty generator or a type without a case below keeps this 1, so for any tolerance up to 1
  // its side does not count as collapsed.
  double len = 1;
  if (!g || !g->gen_entity) return len;
  switch (g->gen_type) {
    case GCO_CONIC:
      conic_length(static_cast<const CONIC*>(g->gen_entity), &len);
      break;
    case GCO_STRING:
      string_length(static_cast<const STRING*>(g->gen_entity), &len);
      break;
    case GCO_PCURVE:
      // The length is set back to 1 on failure, whatever the call left in it.
      if (pcurve_length(static_cast<PCURVE*>(g->gen_entity), &len) != 0) len = 1;
      break;
    default:
      break;
  }
  return len;
}

// Closure of a held curve within tol: a full arc or ellipse, or an
// untrimmed pcurve whose end poles agree.
bool generator_closed(const GENERATOR* g, double tol) {
  if (!g || !g->gen_entity) return false;
  if (g->gen_type == GCO_CONIC) {
    const auto* c = static_cast<const CONIC*>(g->gen_entity);
    // tol is an angle in radians here, but a distance between poles in the pcurve branch.
    return (c->type == 'e' || c->type == 'a') &&
           std::fabs(c->end_angle - c->start_angle - TWO_PI) <= tol;
  }
  if (g->gen_type == GCO_PCURVE) {
    const auto* c = static_cast<const PCURVE*>(g->gen_entity);
    // The npoints test keeps a single pole from being compared with itself and found closed.
    return c->trim_flag == 0 && c->poles && c->npoints > 1 &&
           poles_agree(c->poles[0], c->poles[c->npoints - 1], tol);
  }
  return false;
}

// Unlike swept_generator_range, this takes a pcurve's extents whatever its form or trim flag, so
// the closure checks rely on the extents being filled in.
void closed_generator_range(const GENERATOR* g, double* lo, double* hi) {
  *lo = 0, *hi = 1;
  if (!g || !g->gen_entity) return;
  if (g->gen_type == GCO_CONIC) {
    const auto* c = static_cast<const CONIC*>(g->gen_entity);
    *lo = c->start_angle, *hi = c->end_angle;
  } else if (g->gen_type == GCO_PCURVE) {
    const auto* c = static_cast<const PCURVE*>(g->gen_entity);
    *lo = c->extents[0], *hi = c->extents[1];
  }
}

// Gives a pointer into the block's own array, or null for an id out of range or a slot without
// header or entity. The callers below turn null into GCO_UNKNOWN and so reach their default case.
HEntity_definition* surface_slot(GCO_block_struct* block, int id) {
  if (!block || !block->gco_data || id < 0 || id >= block->num_ents) return nullptr;
  HEntity_definition* slot = &block->gco_data[id];
  return slot->header && slot->entity ? slot : nullptr;
}

}  // namespace

void get_srevolution_extents(const SREVOLUTION* s, double box[4]) {
  swept_generator_range(s->generator, &box[0], &box[2]);
  box[1] = s->start_angle;
  box[3] = s->end_angle;
}

void get_tcylinder_extents(const TCYLINDER* s, double box[4]) {
  swept_generator_range(s->generator, &box[0], &box[2]);
  if (s->generator && s->generator->gen_type == GCO_PCURVE && s->generator->gen_entity) {
    const auto* c = static_cast<const PCURVE*>(s->generator->gen_entity);
    if (c->form == 's' || c->form == 'z') box[0] = 0, box[2] = c->npoints - c->degree;
  }
  box[1] = s->low_bound;
  box[3] = s->high_bound;
}

void get_cone_extents(const CONE* cone, double box[4]) {
  // With almost no opening angle the sine in the apex formula goes to zero and the apex runs off
  // to infinity, so the cone gets a cylinder's box.
  if (std::fabs(cone->angle) < 1e-7) {
    set_box(box, -FAR, 0, FAR, TWO_PI);
    return;
  }
  // The u at which radius + u sin(angle) is zero. Radius 5 with sine 0.5 puts the apex at -10 and
  // the box runs from -10 to FAR; with sine -0.5 the apex is at 10 and the box runs from -FAR to
  // 10. Radius 0 takes the first branch, with the apex at 0.
  const double a = -cone->radius / std::sin(cone->angle);
  if (a <= 0)
    set_box(box, a, 0, FAR, TWO_PI);
  else
    set_box(box, -FAR, 0, a, TWO_PI);
}

void get_psurface_extents(const PSURFACE* s, double box[4]) {
  // Numbers of stored knots, so the last one is at mu - 1: 4 poles of degree 3 give mu = 6 and
  // last index 5.
  const int mu = s->ncols + s->degree_u - 1, mv = s->nrows + s->degree_v - 1;
  if (s->form == 'n' && s->uknots && s->vknots && mu > 0 && mv > 0)
    set_box(box, s->uknots[0], s->vknots[0], s->uknots[mu - 1], s->vknots[mv - 1]);
  else
    set_box(box, 0, 0, s->ncols - s->degree_u, s->nrows - s->degree_v);
}

void get_torus_param_range(const TORUS* t, double box[4]) {
  const double R = t->major_radius, r = t->minor_radius;
  if (R > r) {
    set_box(box, 0, 0, TWO_PI, TWO_PI);
    return;
  }
  // Radii this close count as equal. Without the test R / r = 1 - 1e-6 would give an acos of about
  // 0.0014, and the range would stop that far short of pi on both sides.
  const double e = std::fabs(R - r) < 1e-6 * R ? PI : torus_half_range(R, r);
  set_box(box, -e, 0, e, TWO_PI);
}

void psurface_degeneracy_tol(PSURFACE* s, double t, int* uflag, int* vflag, double box[4]) {
  get_psurface_extents(s, box);
  *uflag = *vflag = 0;
  // Undoes the packing at the end of this function: 7 gives 6 % 4 = 2 for u and 6 / 4 = 1 for v.
  // Values below 1 mean not tested yet, which is why 1 is added to the code.
  if (s->pdegen >= 1) {
    *uflag = (s->pdegen - 1) % 4;
    *vflag = (s->pdegen - 1) / 4;
    return;
  }
  const int nc = s->ncols, nr = s->nrows;
  if (!s->rows || nc < 1 || nr < 1) return;
  auto P = [&](int row, int col) { return s->rows[row][col]; };
  bool us = true, ue = true, vs = true, ve = true;
  // Each side is compared with its own first pole, not pole to pole, so small steps cannot add up
  // along it. Columns 0 and nc - 1 are the u sides; rows 0 and nr - 1 are the v sides in the next
  // loop.
  for (int j = 0; j < nr; ++j) {
    us = us && poles_agree(P(j, 0), P(0, 0), t);
    ue = ue && poles_agree(P(j, nc - 1), P(0, nc - 1), t);
  }
  for (int i = 0; i < nc; ++i) {
    vs = vs && poles_agree(P(0, i), P(0, 0), t);
    ve = ve && poles_agree(P(nr - 1, i), P(nr - 1, 0), t);
  }
  // A collapsed side means something only if the surface opens up elsewhere. The columns not
  // already found collapsed are tested at 5 t; if they all shrink to points too, the surface has
  // no width along v and both flags are dropped. The same happens when no column is left: nc = 2
  // with both sides collapsed gives first = 1 and last = 0.
  if (us || ue) {
    const int first = us ? 1 : 0, last = ue ? nc - 2 : nc - 1;
    bool all = true;
    for (int i = first; i <= last && all; ++i)
      for (int j = 0; j < nr && all; ++j) all = poles_agree(P(j, i), P(0, i), 5 * t);
    if (first > last || all) us = ue = false;
  }
  // The same test with rows and columns exchanged.
  if (vs || ve) {
    const int first = vs ? 1 : 0, last = ve ? nr - 2 : nr - 1;
    bool all = true;
    for (int j = first; j <= last && all; ++j)
      for (int i = 0; i < nc && all; ++i) all = poles_agree(P(j, i), P(j, 0), 5 * t);
    if (first > last || all) vs = ve = false;
  }
  *uflag = (us ? 1 : 0) + (ue ? 2 : 0);
  *vflag = (vs ? 1 : 0) + (ve ? 2 : 0);
  // u flag 2 with v flag 1 is stored as 4 + 2 + 1 = 7. Later calls return this without looking at
  // the poles or their own tolerance.
  s->pdegen = static_cast<short>(4 * *vflag + *uflag + 1);
}

void psurface_degeneracy(PSURFACE* s, int* uflag, int* vflag, double box[4]) {
  psurface_degeneracy_tol(s, 1e-6, uflag, vflag, box);
}

void get_rsurface_extents(const RSURFACE* s, double t, int* uflag, int* vflag, double box[4]) {
  set_box(box, 0, 0, 1, 1);
  *uflag = *vflag = 0;
  if (!s || !s->curves) return;
  if (held_curve_length(s->curves[0]) < t) *vflag += 1;
  if (held_curve_length(s->curves[1]) < t) *vflag += 2;
  // The corners are ordered so that points 0 and 1 end the ruling at u = 0 and points 2 and 3 the
  // one at u = 1. If the evaluation fails, the v flags found so far stand.
  const double uv[8] = {0, 0, 0, 1, 1, 0, 1, 1};
  double p[12];
  if (eval_rsurface_at(s, 4, uv, p) != 0) return;
  if (point_distance(p, p + 3) < t) *uflag += 1;
  if (point_distance(p + 6, p + 9) < t) *uflag += 2;
}

// Reports collapsed sides, not closure, which is check_ruled_closed's task. uv_range calls it when
// no tolerance is given.
void check_rsurface_closed(const RSURFACE* s, int* uflag, int* vflag, double box[4]) {
  set_box(box, 0, 0, 1, 1);
  *uflag = *vflag = 0;
  if (!s || !s->curves) return;
  if (held_curve_length(s->curves[0]) < 0.001) *vflag += 1;
  if (held_curve_length(s->curves[1]) < 0.001) *vflag += 2;
  const double t[2] = {0, 1};
  double a[6], b[6];
  if (eval_generator_curve(s->curves[0], 2, t, 1, a) != 0 ||
      eval_generator_curve(s->curves[1], 2, t, 1, b) != 0)
    return;
  // With jdir 1 the end of curve 1 lies at u = 0.
  const double* a0 = s->jdir == 1 ? a + 3 : a;
  const double* a1 = s->jdir == 1 ? a : a + 3;
  // a0 and b are the two ends of the ruling at u = 0, a1 and b + 3 those at u = 1, so each test
  // asks whether that ruling has shrunk to a point.
  if (point_distance(a0, b) < 0.001) *uflag += 1;
  if (point_distance(a1, b + 3) < 0.001) *uflag += 2;
}

void srevolution_ends_on_axis_tol(const SREVOLUTION* s, double tol, int* uflag, int* vflag,
                                  double box[4]) {
  *uflag = *vflag = 0;
  get_srevolution_extents(s, box);
  double a0[3], a1[3];
  // Without two axis points the flags stay 0, but the box is already filled in.
  if (!string_line_points(s->axis, a0, a1)) return;
  const double t[2] = {box[0], box[2]};
  double g[6];
  if (eval_generator_curve(s->generator, 2, t, 0, g) != 0) return;
  if (distance_to_line(a0, a1, g) < tol) *uflag += 1;
  if (distance_to_line(a0, a1, g + 3) < tol) *uflag += 2;
}

void srevolution_ends_on_axis(const SREVOLUTION* s, int* uflag, int* vflag, double box[4]) {
  *uflag = *vflag = 0;
  get_srevolution_extents(s, box);
  double a0[3], a1[3];
  if (!string_line_points(s->axis, a0, a1)) return;
  double p[3];
  // Turning about the axis keeps a point's distance from it, so any v would do for each end of the
  // generator; the two opposite corners of the box are used.
  const double lo[2] = {box[0], box[1]}, hi[2] = {box[2], box[3]};
  if (eval_srevolution_points(s, 1, lo, p) == 0 && distance_to_line(a0, a1, p) < 1e-5)
    *uflag = 1;
  if (eval_srevolution_points(s, 1, hi, p) != 0) return;
  if (distance_to_line(a0, a1, p) < 1e-5) *uflag += 2;
}

void check_psurface_closed(PSURFACE* s, int* uclosed, int* vclosed, double box[4]) {
  check_psurface_closed_tol(s, 0.001, uclosed, vclosed, box);
}

void check_psurface_closed_tol(PSURFACE* s, double t, int* uclosed, int* vclosed,
                               double box[4]) {
  get_psurface_extents(s, box);
  // Only a positive result is taken from the record. Two zeros can mean open or not tested, so the
  // poles are looked at again.
  if (s->uclosed + s->vclosed > 0) {
    *uclosed = s->uclosed;
    *vclosed = s->vclosed;
    return;
  }
  const int nc = s->ncols, nr = s->nrows;
  auto P = [&](int row, int col) { return s->rows[row][col]; };
  auto gap = [](const double* a, const double* b) {
    return std::fabs(a[0] - b[0]) + std::fabs(a[1] - b[1]) + std::fabs(a[2] - b[2]);
  };
  int uc = 0, vc = 0;
  if (s->rows && nc >= 3) {
    // Closed in u needs the first and last pole of every row to agree, and at least one row with
    // an inner pole well away from its first. The second condition keeps a patch whose poles all
    // crowd together from passing as closed. With an end gap of 0.0004, some inner pole must be
    // more than 0.004 away, measured as the sum of coordinate differences. A row collapsed to a
    // point does no harm if another row opens up.
    bool ends = true, interior = false;
    for (int j = 0; j < nr && ends; ++j) {
      ends = poles_agree(P(j, 0), P(j, nc - 1), t);
      const double g = gap(P(j, 0), P(j, nc - 1));
      for (int i = 1; i <= nc - 2; ++i)
        if (gap(P(j, i), P(j, 0)) > 10 * g) interior = true;
    }
    uc = ends && interior ? 1 : 0;
  }
  if (s->rows && nr >= 3) {
    // The same test along the columns, between the first and last row.
    bool ends = true, interior = false;
    for (int i = 0; i < nc && ends; ++i) {
      ends = poles_agree(P(0, i), P(nr - 1, i), t);
      const double g = gap(P(0, i), P(nr - 1, i));
      for (int j = 1; j <= nr - 2; ++j)
        if (gap(P(j, i), P(0, i)) > 10 * g) interior = true;
    }
    vc = ends && interior ? 1 : 0;
  }
  s->uclosed = static_cast<short>(uc);
  s->vclosed = static_cast<short>(vc);
  *uclosed = uc;
  *vclosed = vc;
}

// Both curves must close for the surface to close in u. The v direction runs from one curve to the
// other and is always reported open.
void check_ruled_closed(const RSURFACE* s, int* uclosed, int* vclosed, double box[4]) {
  set_box(box, 0, 0, 1, 1);
  *uclosed = s && s->curves && generator_closed(s->curves[0], 0.001) &&
                     generator_closed(s->curves[1], 0.001)
                 ? 1
                 : 0;
  *vclosed = 0;
}

void check_tcylinder_closed(const TCYLINDER* s, int* uclosed, int* vclosed, double box[4]) {
  closed_generator_range(s->generator, &box[0], &box[2]);
  box[1] = s->low_bound;
  box[3] = s->high_bound;
  *uclosed = generator_closed(s->generator, 0.001) ? 1 : 0;
  *vclosed = 0;
}

// Both tests use 1e-4, for v in radians: a sweep from 0 to 6.2831 is about 0.00009 short of a full
// turn and counts as closed, while one to 6.283 is about 0.0002 short and does not.
void check_srevolution_closed(const SREVOLUTION* s, int* uclosed, int* vclosed,
                              double box[4]) {
  closed_generator_range(s->generator, &box[0], &box[2]);
  box[1] = s->start_angle;
  box[3] = s->end_angle;
  *uclosed = generator_closed(s->generator, 1e-4) ? 1 : 0;
  *vclosed = std::fabs(s->end_angle - s->start_angle - TWO_PI) <= 1e-4 ? 1 : 0;
}

// Follows the same cases as get_torus_param_range. When R is clearly below r the profile stops at
// the axis on both ends, so u is open; v is a full turn in all cases.
void check_torus_closed(const TORUS* t, int* uclosed, int* vclosed, double box[4]) {
  const double R = t->major_radius, r = t->minor_radius;
  *vclosed = 1;
  if (R > r) {
    *uclosed = 1;
    set_box(box, 0, 0, TWO_PI, TWO_PI);
  } else if (R * 1e-6 > std::fabs(R - r)) {
    *uclosed = 1;
    set_box(box, -PI, 0, PI, TWO_PI);
  } else {
    *uclosed = 0;
    const double h = torus_half_range(R, r);
    set_box(box, -h, 0, h, TWO_PI);
  }
}

int check_surface_closed(GCO_block_struct* block, int id, int* uclosed, int* vclosed,
                         double box[4]) {
  HEntity_definition* slot = surface_slot(block, id);
  void* rec = slot ? slot->entity : nullptr;
  // The psurface case may write to its record, as the closure flags are stored there. The default
  // case leaves the outputs as they were.
  switch (slot ? gco_dispatch_type(slot->header->entity_type) : GCO_UNKNOWN) {
    case GCO_PSURFACE:
      check_psurface_closed(static_cast<PSURFACE*>(rec), uclosed, vclosed, box);
      return 0;
    case GCO_TCYLINDER:
      check_tcylinder_closed(static_cast<TCYLINDER*>(rec), uclosed, vclosed, box);
      return 0;
    case GCO_SREVOLUTION:
      check_srevolution_closed(static_cast<SREVOLUTION*>(rec), uclosed, vclosed, box);
      return 0;
    case GCO_RSURFACE:
      check_ruled_closed(static_cast<RSURFACE*>(rec), uclosed, vclosed, box);
      return 0;
    case GCO_PLANE:
      *uclosed = *vclosed = 0;
      set_box(box, -FAR, -FAR, FAR, FAR);
      return 0;
    case GCO_CYLINDER:
    case GCO_SPHERE:
      *uclosed = 0, *vclosed = 1;
      get_surface_extents(block, id, &box[0], &box[1], &box[2], &box[3]);
      return 0;
    case GCO_CONE:
      *uclosed = 0, *vclosed = 1;
      get_cone_extents(static_cast<CONE*>(rec), box);
      return 0;
    case GCO_TORUS:
      check_torus_closed(static_cast<TORUS*>(rec), uclosed, vclosed, box);
      return 0;
    default:
      log_error("Error in checking of surface for closed condition\n");
      return -1;
  }
}

void match_psurface_seam(PSURFACE* s, int uflag, int vflag) {
  if (!s || !s->rows) return;
  const int nc = s->ncols, nr = s->nrows;
  // The u pass must come first. Row 0 then already has matching ends when the v pass copies it, so
  // with both flags set all four corners end up equal to the pole at row 0, column 0.
  if (uflag == 1)
    for (int j = 0; j < nr; ++j)
      for (int k = 0; k < 3; ++k) s->rows[j][nc - 1][k] = s->rows[j][0][k];
  if (vflag == 1)
    for (int i = 0; i < nc; ++i)
      for (int k = 0; k < 3; ++k) s->rows[nr - 1][i][k] = s->rows[0][i][k];
}

namespace {
// Flags start at 0 and the box is left to each case, so a caller that may meet another type has to
// fill the box beforehand. Without a tolerance psurfaces and tori use 1e-6, while surfaces of
// revolution and ruled surfaces go to separate routines with limits of their own.
void uv_range(GCO_block_struct* block, int id, bool with_tol, double tol, int* udegen,
              int* vdegen, double box[4]) {
  *udegen = *vdegen = 0;
  HEntity_definition* slot = surface_slot(block, id);
  void* rec = slot ? slot->entity : nullptr;
  switch (slot ? gco_dispatch_type(slot->header->entity_type) : GCO_UNKNOWN) {
    case GCO_PSURFACE:
      psurface_degeneracy_tol(static_cast<PSURFACE*>(rec), with_tol ? tol : 1e-6, udegen, vdegen,
                              box);
      break;
    case GCO_TCYLINDER:
      get_tcylinder_extents(static_cast<TCYLINDER*>(rec), box);
      break;
    case GCO_SREVOLUTION:
      if (with_tol)
        srevolution_ends_on_axis_tol(static_cast<SREVOLUTION*>(rec), tol, udegen, vdegen, box);
      else
        srevolution_ends_on_axis(static_cast<SREVOLUTION*>(rec), udegen, vdegen, box);
      break;
    case GCO_RSURFACE:
      if (with_tol)
        get_rsurface_extents(static_cast<RSURFACE*>(rec), tol, udegen, vdegen, box);
      else
        check_rsurface_closed(static_cast<RSURFACE*>(rec), udegen, vdegen, box);
      break;
    case GCO_PLANE:
      set_box(box, -FAR, -FAR, FAR, FAR);
      break;
    case GCO_CYLINDER:
      set_box(box, -FAR, 0, FAR, TWO_PI);
      break;
    case GCO_CONE:
      cone_uv_range(static_cast<CONE*>(rec), udegen, vdegen, box);
      break;
    case GCO_SPHERE:
      *udegen = 3;
      set_box(box, -PI / 2, 0, PI / 2, TWO_PI);
      break;
    case GCO_TORUS:
      torus_uv_range_tol(static_cast<TORUS*>(rec), with_tol ? tol : 1e-6, udegen, vdegen, box);
      break;
    default:
      break;
  }
}
}  // namespace

void get_gco_surface_uv_range(GCO_block_struct* block, int id, int* udegen, int* vdegen,
                              double box[4]) {
  // The 0 is not read, because with_tol is false.
  uv_range(block, id, false, 0, udegen, vdegen, box);
}

void get_gco_surface_uv_range_tol(GCO_block_struct* block, int id, double tol, int* udegen,
                                  int* vdegen, double box[4]) {
  uv_range(block, id, true, tol, udegen, vdegen, box);
}
