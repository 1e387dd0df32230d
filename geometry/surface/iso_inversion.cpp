// The general fallback of point inversion: alternating projections onto
// the surface's iso curves, and the projection onto a generator curve.
#include <cmath>

#include "gco/model/gco_block.h"
#include "gco/records/psurface_plane.h"
#include "gco/records/swept_surfaces.h"
#include "geometry/eval/curve_projection.h"
#include "geometry/eval/surface_extents.h"
#include "geometry/surface/generator_curves.h"
#include "geometry/surface/surface_dispatch.h"
#include "geometry/surface/surface_inversion.h"
#include "geometry/surface/surface_trim.h"

namespace {

// Projects the point onto the iso curve of `direction` at `value`: the
// curve parameter and the foot.  1 when the curve cannot be extracted, -1
// when the projection fails, 0 on success.
int project_on_iso(GCO_block_struct* block, int id, int direction, double value,
                   const double P[3], double tol, double* t, double foot[3], double* d) {
  int type = 0;
  void* curve = nullptr;
  // Code 1 stays apart from -1 because the caller gives up on it at once, while a failed
  // projection can still leave another curve to use.
  if (surface_iso_curve(block, id, direction, value, 0, &type, &curve) != 0) return 1;
  const int rc = project_point_to_curve_near(curve, type, P, tol, foot, t, d);
  free_generator_curve(&curve, type);
  // The line of constant u of a tabulated cylinder runs 0 to 1 from the low
  // to the high bound.
  const HEntity_definition& slot = block->gco_data[id];
  if (rc == 0 && direction == 1 && gco_dispatch_type(slot.header->entity_type) == GCO_TCYLINDER) {
    // With bounds 2 and 6, a curve parameter of 0.25 becomes v = 3.
    const auto* tc = static_cast<const TCYLINDER*>(slot.entity);
    *t = tc->low_bound + *t * (tc->high_bound - tc->low_bound);
  }
  return rc == 0 ? 0 : -1;
}

}  // namespace

int project_point_to_generator(const GENERATOR* g, const double point[3], double foot[3],
                               double* param, double* distance) {
  if (!generator_supported(g)) return -1;
  return project_point_to_curve(g->gen_entity, g->gen_type, point, foot, param, distance);
}

// With use_start equal to 1, uv holds the start on entry; otherwise it is only output. Each pass
// holds one coordinate, projects P onto that iso curve, takes the foot's parameter as the other
// coordinate and swaps the roles. A failure returns -1 and may leave uv changed.
int surface_point_to_uv_iso(const double P[3], GCO_block_struct* block, int id, double tol,
                            int use_start, double eval[9], double uv[2]) {
  if (!block || !block->gco_data || id < 0 || id >= block->num_ents) return -1;
  HEntity_definition& slot = block->gco_data[id];
  if (!slot.header || !slot.entity) return -1;
  if (use_start != 1) {
    int rc = -1;
    switch (gco_dispatch_type(slot.header->entity_type)) {
      case GCO_PSURFACE: {
        double d;
        rc = psurface_iso_net_start(P, static_cast<PSURFACE*>(slot.entity), uv, &d);
        break;
      }
      case GCO_TCYLINDER:
        rc = tcylinder_start(P, static_cast<TCYLINDER*>(slot.entity), uv);
        break;
      case GCO_SREVOLUTION:
        rc = srevolution_start(P, static_cast<SREVOLUTION*>(slot.entity), uv);
        break;
      case GCO_RSURFACE: {
        double d;
        rc = rsurface_start(P, static_cast<RSURFACE*>(slot.entity), uv, &d);
        break;
      }
      default:
        break;
    }
    // Types without a start routine land here, as do start routines that fail. The middle of the
    // extents stands unless a sampled curve has a foot nearer than 100000.
    if (rc != 0) {
      double box[4];
      get_surface_extents(block, id, &box[0], &box[1], &box[2], &box[3]);
      uv[0] = (box[0] + box[2]) / 2;
      uv[1] = (box[1] + box[3]) / 2;
      double best = 100000;
      for (int direction = 1; direction <= 2; ++direction) {
        for (int j = 0; j <= 4; ++j) {
          // Both ends are sampled: extents of 0 to 8 give 0, 2, 4, 6 and 8.
          const double value = direction == 1 ? box[0] + j * (box[2] - box[0]) / 4
                                              : box[1] + j * (box[3] - box[1]) / 4;
          double t, foot[3], d;
          const int r = project_on_iso(block, id, direction, value, P, tol, &t, foot, &d);
          if (r == 1) return -1;
          if (r == 0 && d < best) {
            best = d;
            uv[0] = direction == 1 ? value : t;
            uv[1] = direction == 1 ? t : value;
          }
        }
      }
    }
  }
  // Feet are found a hundred times finer than tol, so the movement tested against tol below is not
  // mere projection error.
  const double ptol = 0.01 * tol;
  double tu, tv, fu[3], fv[3], du, dv;
  const int ru = project_on_iso(block, id, 1, uv[0], P, ptol, &tu, fu, &du);
  const int rv = project_on_iso(block, id, 2, uv[1], P, ptol, &tv, fv, &dv);
  if (ru == 1 || rv == 1) return -1;
  if (ru != 0 && rv != 0) return -1;
  double best, last_foot[3];
  int direction;
  // The nearer foot wins, a tie going to the constant u curve. Its parameter replaces v, so the
  // next curve has to be the one of constant v; projecting on the same u again would only repeat
  // the foot.
  if (ru == 0 && (rv != 0 || du <= dv)) {
    uv[1] = tu;
    best = du;
    direction = 2;
    for (int k = 0; k < 3; ++k) last_foot[k] = fu[k];
  } else {
    uv[0] = tv;
    best = dv;
    direction = 1;
    for (int k = 0; k < 3; ++k) last_foot[k] = fv[k];
  }
  double last_move = 2 * tol * tol;
  for (int pass = 0; pass < 20; ++pass) {
    double t, foot[3], d;
    const double value = direction == 1 ? uv[0] : uv[1];
    const int r = project_on_iso(block, id, direction, value, P, ptol, &t, foot, &d);
    if (r == 1) return -1;
    if (r != 0) {
      // A last movement below about 3.2 tol counts as near enough to keep the uv reached so far
      // when a later projection fails.
      if (pass > 1 && last_move < 10 * tol * tol)
        return eval_surface_points(block, id, 1, uv, eval) == 0 ? 0 : -1;
      return -1;
    }
    double move = 0;
    for (int k = 0; k < 3; ++k) move += (foot[k] - last_foot[k]) * (foot[k] - last_foot[k]);
    // The first movement is replaced by a value above the threshold, so only a growing distance
    // can end the loop on pass 0.
    if (pass == 0) move = 2 * tol * tol;
    // A growing distance keeps uv from the better pass before; a small movement takes the new
    // parameter only when it is nearer. Movements are squared lengths, hence tol * tol.
    if (d > best || move < tol * tol) {
      if (d < best) uv[direction == 1 ? 1 : 0] = t;
      return eval_surface_points(block, id, 1, uv, eval) == 0 ? 0 : -1;
    }
    best = d;
    uv[direction == 1 ? 1 : 0] = t;
    for (int k = 0; k < 3; ++k) last_foot[k] = foot[k];
    last_move = move;
    direction = direction == 1 ? 2 : 1;
  }
  // Running out of passes is no failure: the last uv is returned if it evaluates.
  return eval_surface_points(block, id, 1, uv, eval) == 0 ? 0 : -1;
}
