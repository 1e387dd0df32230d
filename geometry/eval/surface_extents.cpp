// Parameter extents of surfaces and of the curves that sweep them.
#include "geometry/eval/surface_extents.h"

#include <cmath>
#include <numbers>

#include "gco/records/curves.h"
#include "gco/records/point_conic_string.h"
#include "gco/records/psurface_plane.h"
#include "gco/records/swept_surfaces.h"
#include "gco/records/topology.h"

namespace {
constexpr double TWO_PI = 2 * std::numbers::pi;
constexpr double FAR = 10000.0;
constexpr double TORUS_TOLERANCE = 1e-6;

void set_box(double box[4], double umin, double vmin, double umax, double vmax) {
  box[0] = umin;
  box[1] = vmin;
  box[2] = umax;
  box[3] = vmax;
}

void generator_range(const GENERATOR* generator, double* start, double* end) {
  if (!generator) {
    *start = 0;
    *end = 1;
    return;
  }
  curve_parameter_range(generator->gen_type, generator->gen_entity, start, end);
}
}  // namespace

void curve_parameter_range(int type, const void* curve, double* start, double* end) {
  *start = 0;
  *end = 1;
  if (!curve) return;
  if (type == GCO_CONIC) {
    const auto* conic = static_cast<const CONIC*>(curve);
    *start = conic->start_angle;
    *end = conic->end_angle;
  } else if (type == GCO_STRING) {
    const auto* string = static_cast<const STRING*>(curve);
    if (string->nsections > 0 && string->sections) *end = string->sections[0].npoints - 1;
  } else if (type == GCO_PCURVE) {
    const auto* pcurve = static_cast<const PCURVE*>(curve);
    if (pcurve->trim_flag == 1) {
      *start = pcurve->extents[0];
      *end = pcurve->extents[1];
    } else if (pcurve->knots && pcurve->npoints + pcurve->degree - 1 > 0) {
      *start = pcurve->knots[0];
      *end = pcurve->knots[pcurve->npoints + pcurve->degree - 2];
    } else {
      *end = pcurve->npoints - pcurve->degree;
    }
  }
}

void cone_uv_range(const CONE* cone, int* udegen, int* vdegen, double box[4]) {
  *vdegen = 0;
  const double a = cone->angle, r = cone->radius;
  if (std::fabs(a) < 1e-7) {
    *udegen = 0;
    set_box(box, -FAR, 0, FAR, TWO_PI);
    return;
  }
  const double apex = -r / std::sin(a);
  if (std::fabs(apex) < 1e-11) {
    *udegen = a > 0 ? 1 : 2;
    if (a > 0)
      set_box(box, 0, 0, FAR, TWO_PI);
    else
      set_box(box, -FAR, 0, 0, TWO_PI);
  } else if (apex < 0) {
    *udegen = 1;
    set_box(box, apex, 0, FAR, TWO_PI);
  } else {
    *udegen = 2;
    set_box(box, -FAR, 0, apex, TWO_PI);
  }
}

void get_torus_uv_range_flags(const TORUS* torus, int* udegen, int* vdegen, double box[4]) {
  torus_uv_range_tol(torus, TORUS_TOLERANCE, udegen, vdegen, box);
}

void torus_uv_range_tol(const TORUS* torus, double tol, int* udegen, int* vdegen,
                                  double box[4]) {
  const double big = torus->major_radius, small = torus->minor_radius;
  *vdegen = 0;
  if (big > small) {
    *udegen = 0;
    set_box(box, 0, 0, TWO_PI, TWO_PI);
    return;
  }
  *udegen = 3;
  double h = 0;
  if (std::fabs(big - small) < big * tol)
    h = std::numbers::pi;
  else if (big > 0)
    h = std::numbers::pi - std::acos(big / small);
  else
    h = std::acos(-big / small);
  set_box(box, -h, 0, h, TWO_PI);
}

void get_surface_extents(const GCO_block_struct* block, int id, double* umin, double* vmin,
                         double* umax, double* vmax) {
  double box[4] = {0, 0, 1, 1};
  const HEntity_definition* slot =
      block && block->gco_data && id >= 0 && id < block->num_ents ? &block->gco_data[id] : nullptr;
  const void* record = slot && slot->header ? slot->entity : nullptr;
  int udegen = 0, vdegen = 0;
  switch (record ? gco_dispatch_type(slot->header->entity_type) : GCO_UNKNOWN) {
    case GCO_PSURFACE: {
      const auto* s = static_cast<const PSURFACE*>(record);
      const int nu = s->ncols + s->degree_u - 1, nv = s->nrows + s->degree_v - 1;
      if (s->form == 'n' && s->uknots && s->vknots && nu > 0 && nv > 0)
        set_box(box, s->uknots[0], s->vknots[0], s->uknots[nu - 1], s->vknots[nv - 1]);
      else
        set_box(box, 0, 0, s->ncols - s->degree_u, s->nrows - s->degree_v);
      break;
    }
    case GCO_TCYLINDER: {
      const auto* s = static_cast<const TCYLINDER*>(record);
      generator_range(s->generator, &box[0], &box[2]);
      box[1] = s->low_bound;
      box[3] = s->high_bound;
      break;
    }
    case GCO_SREVOLUTION: {
      const auto* s = static_cast<const SREVOLUTION*>(record);
      generator_range(s->generator, &box[0], &box[2]);
      box[1] = s->start_angle;
      box[3] = s->end_angle;
      break;
    }
    case GCO_CONE:
      cone_uv_range(static_cast<const CONE*>(record), &udegen, &vdegen, box);
      break;
    case GCO_TORUS:
      get_torus_uv_range_flags(static_cast<const TORUS*>(record), &udegen, &vdegen, box);
      break;
    case GCO_CYLINDER:
      set_box(box, -FAR, 0, FAR, TWO_PI);
      break;
    case GCO_SPHERE:
      set_box(box, -std::numbers::pi / 2, 0, std::numbers::pi / 2, TWO_PI);
      break;
    default:
      break;
  }
  *umin = box[0];
  *vmin = box[1];
  *umax = box[2];
  *vmax = box[3];
}
