// Parameter boxes of surfaces by type.
#include "geometry/eval/surface_extents.h"

#include <cmath>

#include "gco/records/analytic_solids.h"
#include "gco/records/curves.h"

namespace {

constexpr double pi = 3.141592653589793;

void generator_range(const GENERATOR* generator, double* low, double* high) {
  *low = 0.0;
  *high = 1.0;
  if (!generator || !generator->gen_entity) return;
  if (generator->gen_type == GCO_CONIC) {
    const CONIC* conic = static_cast<const CONIC*>(generator->gen_entity);
    *low = conic->start_angle;
    *high = conic->end_angle;
  } else if (generator->gen_type == GCO_PCURVE) {
    const PCURVE* curve = static_cast<const PCURVE*>(generator->gen_entity);
    if (curve->form == 'n') {
      if (curve->trim_flag == 1) {
        *low = curve->extents[0];
        *high = curve->extents[1];
      } else if (curve->knots && curve->npoints >= 1) {
        *low = curve->knots[0];
        *high = curve->knots[curve->npoints - 1];
      }
    } else {
      *low = 0.0;
      *high = curve->npoints - curve->degree;
    }
  }
}

void psurface_range(const double* knots, int count, int degree, char form, double* low,
                    double* high) {
  if (form == 'n' && knots && count + degree - 2 >= 0) {
    *low = knots[0];
    *high = knots[count + degree - 2];
  } else {
    *low = 0.0;
    *high = count - degree;
  }
}

}  // namespace

void get_srevolution_extents(const SREVOLUTION* surface, double box[4]) {
  generator_range(surface->generator, &box[0], &box[2]);
  box[1] = surface->start_angle;
  box[3] = surface->end_angle;
}

void get_tcylinder_extents(const TCYLINDER* surface, double box[4]) {
  generator_range(surface->generator, &box[0], &box[2]);
  box[1] = surface->low_bound;
  box[3] = surface->high_bound;
}

void get_cone_extents(const CONE* cone, double box[4]) {
  box[0] = -10000.0;
  box[2] = 10000.0;
  if (std::fabs(cone->angle) >= 1e-7) {
    const double apex = -cone->radius / std::sin(cone->angle);
    if (apex <= 0.0)
      box[0] = apex;
    else
      box[2] = apex;
  }
  box[1] = 0.0;
  box[3] = 2.0 * pi;
}

void get_torus_param_range(const TORUS* torus, double box[4]) {
  const double R = torus->major_radius, r = torus->minor_radius;
  double e = pi;
  if (!(R > r)) {
    if (std::fabs(R - r) >= 1e-6 * std::fabs(R) && r != 0.0)
      e = pi - std::acos(std::fmax(-1.0, std::fmin(1.0, std::fabs(R) / r)));
  }
  box[0] = R > r ? 0.0 : -e;
  box[2] = R > r ? 2.0 * pi : e;
  box[1] = 0.0;
  box[3] = 2.0 * pi;
}

void get_surface_extents(GCO_block_struct* block, int id, double* umin, double* vmin,
                         double* umax, double* vmax) {
  double box[4] = {0.0, 0.0, 1.0, 1.0};
  const HEntity_definition* slot =
      block && block->gco_data && id >= 0 && id < block->num_ents ? &block->gco_data[id] : nullptr;
  if (slot && slot->header && slot->entity) {
    const void* record = slot->entity;
    switch (gco_dispatch_type(slot->header->entity_type)) {
      case GCO_PSURFACE: {
        const PSURFACE* s = static_cast<const PSURFACE*>(record);
        psurface_range(s->uknots, s->ncols, s->degree_u, s->form, &box[0], &box[2]);
        psurface_range(s->vknots, s->nrows, s->degree_v, s->form, &box[1], &box[3]);
        break;
      }
      case GCO_TCYLINDER:
        get_tcylinder_extents(static_cast<const TCYLINDER*>(record), box);
        break;
      case GCO_SREVOLUTION:
        get_srevolution_extents(static_cast<const SREVOLUTION*>(record), box);
        break;
      case GCO_CYLINDER:
        box[0] = -10000.0;
        box[2] = 10000.0;
        box[1] = 0.0;
        box[3] = 2.0 * pi;
        break;
      case GCO_CONE:
        get_cone_extents(static_cast<const CONE*>(record), box);
        break;
      case GCO_SPHERE:
        box[0] = -pi / 2.0;
        box[2] = pi / 2.0;
        box[1] = 0.0;
        box[3] = 2.0 * pi;
        break;
      case GCO_TORUS:
        get_torus_param_range(static_cast<const TORUS*>(record), box);
        break;
      default:
        break;
    }
  }
  *umin = box[0];
  *vmin = box[1];
  *umax = box[2];
  *vmax = box[3];
}
