// Surface evaluation and normals by entity type.
#include "geometry/surface/surface_dispatch.h"

#include <cmath>

#include "gco/records/analytic_solids.h"
#include "gco/records/psurface_plane.h"
#include "gco/records/swept_surfaces.h"
#include "geometry/eval/psurface_eval.h"
#include "math/vectors.h"
#include "geometry/surface/surface_boxes.h"
#include "geometry/surface/surface_eval.h"

namespace {
// Evaluates a surface entity of the block at parameter pairs by passing its record to the
// evaluator for its type. There are two parallel dispatchers, one giving points with first
// derivatives and one for positions. The normal is built on the first, and where a derivative
// vanishes it takes the box and collapsed sides from surface_boxes to find a second tangent
// nearby. An unusable slot or a type without a case gives -1.
HEntity_definition* surface_slot(GCO_block_struct* block, int id) {
  if (!block || !block->gco_data || id < 0 || id >= block->num_ents) return nullptr;
  HEntity_definition* slot = &block->gco_data[id];
  return slot->header && slot->entity ? slot : nullptr;
}
}  // namespace

// Writes nine doubles a point: position, u derivative, v derivative. out must hold 9 * count, and
// uv holds count pairs.
int eval_surface_points(GCO_block_struct* block, int id, int count, const double* uv,
                        double* out) {
  HEntity_definition* slot = surface_slot(block, id);
  if (!slot) return -1;
  const void* r = slot->entity;
  switch (gco_dispatch_type(slot->header->entity_type)) {
    case GCO_PSURFACE:
      return eval_psurface_points(static_cast<PSURFACE*>(const_cast<void*>(r)), count, uv, out);
    case GCO_TCYLINDER:
      return eval_tcylinder_points(static_cast<const TCYLINDER*>(r), count, uv, out);
    case GCO_SREVOLUTION:
      return eval_srevolution_derivs(static_cast<const SREVOLUTION*>(r), count, uv, out);
    case GCO_RSURFACE:
      return eval_rsurface_points(static_cast<const RSURFACE*>(r), count, uv, out);
    case GCO_PLANE:
      return eval_plane_points(static_cast<const PLANE*>(r), count, uv, out);
    case GCO_CYLINDER:
      return eval_cylinder_points(static_cast<const CYLINDER*>(r), count, uv, out);
    case GCO_CONE:
      return eval_cone_points(static_cast<const CONE*>(r), count, uv, out);
    case GCO_SPHERE:
      return eval_sphere_points(static_cast<const SPHERE*>(r), count, uv, out);
    case GCO_TORUS:
      return eval_torus_points(static_cast<const TORUS*>(r), count, uv, out);
    default:
      return -1;
  }
}

// The evaluator names do not tell the two dispatchers apart: eval_srevolution_points belongs to
// this one, eval_rsurface_points to the one above. A new surface type needs a case in both.
int eval_gco_surface(GCO_block_struct* block, int id, int count, const double* uv, double* out) {
  HEntity_definition* slot = surface_slot(block, id);
  if (!slot) return -1;
  const void* r = slot->entity;
  switch (gco_dispatch_type(slot->header->entity_type)) {
    case GCO_PSURFACE:
      return eval_psurface_point(static_cast<PSURFACE*>(const_cast<void*>(r)), count, uv, out);
    case GCO_TCYLINDER:
      return eval_tcylinder_uv_points(static_cast<const TCYLINDER*>(r), count, uv, out);
    case GCO_SREVOLUTION:
      return eval_srevolution_points(static_cast<const SREVOLUTION*>(r), count, uv, out);
    case GCO_RSURFACE:
      return eval_rsurface_at(static_cast<const RSURFACE*>(r), count, uv, out);
    case GCO_PLANE:
      return eval_plane_uv_points(static_cast<const PLANE*>(r), count, uv, out);
    case GCO_CYLINDER:
      return eval_cylinder_at(static_cast<const CYLINDER*>(r), count, uv, out);
    case GCO_CONE:
      return eval_cone_at(static_cast<const CONE*>(r), count, uv, out);
    case GCO_SPHERE:
      return eval_sphere_at(static_cast<const SPHERE*>(r), count, uv, out);
    case GCO_TORUS:
      return eval_torus_at(static_cast<const TORUS*>(r), count, uv, out);
    default:
      return -1;
  }
}

int eval_surface_normal(GCO_block_struct* block, int id, const double uv[2], double normal[3]) {
  double e[9];
  if (eval_surface_points(block, id, 1, uv, e) != 0) return -1;
  double su[3] = {e[3], e[4], e[5]}, sv[3] = {e[6], e[7], e[8]};
  // The way on is only for a derivative that cannot be normalised. Two usable but nearly parallel
  // derivatives end here with the result of cross_product_tol.
  if (normalise_vector(su) == 0 && normalise_vector(sv) == 0)
    return cross_product_tol(su, sv, normal, 0.001);
  int fu = 0, fv = 0;
  double box[4] = {0, 0, 1, 1};
  // For a psurface not tested before, this stores the flags found at 0.001 in the record, and
  // later calls get them back whatever their tolerance.
  get_gco_surface_uv_range_tol(block, id, 0.001, &fu, &fv, box);
  const double u = uv[0], v = uv[1];
  // A point counts as on a side within a thousandth of the range, and the second tangent is taken
  // a tenth of the range away. For v from 0 to 2 pi that step is about 0.63, wide enough to turn
  // the tangent clearly.
  const double tu = 0.001 * (box[2] - box[0]), su_step = 0.1 * (box[2] - box[0]);
  const double tv = 0.001 * (box[3] - box[1]), sv_step = 0.1 * (box[3] - box[1]);
  int result = -1;
  // The named derivative (3: u, 6: v) at A and at B, crossed.
  auto try_pair = [&](double ua, double va, double ub, double vb, int which) {
    // A failed evaluation or a vanishing tangent returns early and leaves result as it was, so the
    // next side can still be tried.
    const double pairs[4] = {ua, va, ub, vb};
    double ev[18];
    if (eval_surface_points(block, id, 2, pairs, ev) != 0) return;
    double a[3] = {ev[which], ev[which + 1], ev[which + 2]};
    double b[3] = {ev[9 + which], ev[10 + which], ev[11 + which]};
    if (normalise_vector(a) != 0 || normalise_vector(b) != 0) return;
    result = cross_product_tol(a, b, normal, 0.001);
  };
  // Near the upper end of the range the step goes backwards to stay inside the box.
  const bool near_vmax = std::fabs(box[3] - v) < sv_step;
  const bool near_umax = std::fabs(box[2] - u) < su_step;
  // On a collapsed u side every v gives the same point, so the v derivative vanishes, but u
  // derivatives at two v values are both tangents there. Lower v goes first, which gives the
  // direction that du x dv has just inside the surface. Stepping back from vmax therefore also
  // swaps the pair.
  if ((fu == 1 || fu == 3) && std::fabs(u - box[0]) < tu) {
    if (near_vmax)
      try_pair(u, v - sv_step, u, v, 3);
    else
      try_pair(u, v, u, v + sv_step, 3);
    if (result == 0) return 0;
  }
  // At the far end the lines of constant v run into the point instead of out of it, which reverses
  // the turn, so the higher v goes first.
  if ((fu == 2 || fu == 3) && std::fabs(u - box[2]) < tu) {
    if (near_vmax)
      try_pair(u, v, u, v - sv_step, 3);
    else
      try_pair(u, v + sv_step, u, v, 3);
    if (result == 0) return 0;
  }
  // Here the u derivative vanishes and v derivatives at two u values are crossed. As v is the
  // second factor of du x dv, the order is opposite to the u sides: higher u first at the start,
  // lower u first at the end.
  if ((fv == 1 || fv == 3) && std::fabs(v - box[1]) < tv) {
    if (near_umax)
      try_pair(u, v, u - su_step, v, 6);
    else
      try_pair(u + su_step, v, u, v, 6);
    if (result == 0) return 0;
  }
  if ((fv == 2 || fv == 3) && std::fabs(v - box[3]) < tv) {
    if (near_umax)
      try_pair(u - su_step, v, u, v, 6);
    else
      try_pair(u, v, u + su_step, v, 6);
    if (result == 0) return 0;
  }
  // Still -1 if no side applied or no pair gave two tangents, otherwise the code of the last cross
  // product that failed.
  return result;
}
