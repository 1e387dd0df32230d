#include "tests/support/catia5/pocket_volume.h"

#include <cmath>
#include <numbers>

#include "gco/records/analytic_solids.h"
#include "gco/records/features.h"

namespace cv5trip {

namespace {

const PRIMSOL* primitive_at(GCO_block_struct* b, int id, int prim_type) {
  if (id <= 0 || id >= b->num_ents || !b->gco_data[id].header || !b->gco_data[id].entity ||
      gco_dispatch_type(b->gco_data[id].header->entity_type) != GCO_PRIMSOL)
    return nullptr;
  const auto* p = static_cast<const PRIMSOL*>(b->gco_data[id].entity);
  return p->prim_type == prim_type && p->primitive ? p : nullptr;
}

}  // namespace

std::optional<Drafted_pocket> drafted_pocket_volume(GCO_block_struct* b, int id) {
  constexpr double pi = std::numbers::pi;
  if (id <= 0 || id >= b->num_ents || !b->gco_data[id].header || !b->gco_data[id].entity ||
      gco_dispatch_type(b->gco_data[id].header->entity_type) != GCO_CSGSOL)
    return std::nullopt;
  // The box then the pocket taken from the result, or both in one step.
  const auto* csg = static_cast<const CSGSOL*>(b->gco_data[id].entity);
  if (!csg->oper || csg->noper < 1 || csg->noper > 2) return std::nullopt;
  const int* last = csg->oper[csg->noper - 1];
  if (last[0] != 3 && last[0] != 103) return std::nullopt;
  if (csg->noper == 2 && (csg->oper[0][0] != 0 || last[1] != -1)) return std::nullopt;
  const PRIMSOL* box = primitive_at(b, csg->noper == 2 ? csg->oper[0][1] : last[1], PSOL_PPIPED);
  const PRIMSOL* pocket = primitive_at(b, last[2], PSOL_POCKET);
  if (!box || !pocket) return std::nullopt;
  const auto& p = *static_cast<const PPOCK*>(pocket->primitive);
  const bool corners = p.pocket_type == 1 && p.corner_radius > 0.00001, floor = p.floor_radius > 0;
  if (!(std::fabs(p.taper_angle) > 0.00001) || !(corners || floor)) return std::nullopt;
  const std::string rounds = corners && floor ? "corners and floor" : corners ? "corners" : "floor";
  const auto& r = *static_cast<const PPIPD*>(box->primitive);
  const double* x = r.x_axis;
  const double* y = r.y_axis;
  const double* z = r.z_axis;
  const double det =
      x[0] * (y[1] * z[2] - y[2] * z[1]) - x[1] * (y[0] * z[2] - y[2] * z[0]) + x[2] * (y[0] * z[1] - y[1] * z[0]);
  const double block = std::fabs(det) * r.lengths[0] * r.lengths[1] * r.lengths[2];
  // The walls come in by h t at the depth h.
  const double t = std::tan(p.taper_angle * pi / 180), h = p.depth;
  if (p.pocket_type == 2) {
    // A frustum of radii R and R - h t.
    const double big = p.diameter / 2, small = big - h * t;
    if (!(big > 0) || small < 0) return std::nullopt;
    return Drafted_pocket{block - pi * h * (big * big + big * small + small * small) / 3, rounds};
  }
  if (p.pocket_type != 1) return std::nullopt;
  // The section d = s t in from the top's rounded rectangle (area a, rim
  // c) is a - c d + k d^2: k = pi while the corners stay round, 4 for
  // sharp ones.
  const double rc = p.corner_radius > 0.00001 ? p.corner_radius : 0, d = h * t;
  if (rc - d < 0 && rc > 0) return std::nullopt;
  if (!(p.length - 2 * d > 0 && p.width - 2 * d > 0)) return std::nullopt;
  const double a = p.length * p.width - (4 - pi) * rc * rc, c = 2 * (p.length + p.width) - (8 - 2 * pi) * rc;
  const double k = rc > 0 ? pi : 4;
  return Drafted_pocket{block - (a * h - c * t * h * h / 2 + k * t * t * h * h * h / 3), rounds};
}

}  // namespace cv5trip
