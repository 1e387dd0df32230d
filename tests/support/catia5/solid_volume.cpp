#include "tests/support/catia5/solid_volume.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "gco/model/attributes.h"
#include "gco/records/brep_topology.h"
#include "gco/records/features.h"
#include "geometry/eval/curve_eval.h"
#include "platform/parasolid/api/kernel_measure.h"
#include "platform/parasolid/core/kernel_session.h"
#include "psbody/bodies/primitive_body.h"
#include "runtime/core/run_state.h"

namespace cv5trip {

namespace {

int type_of(const GCO_block_struct* b, int id) {
  if (id < 0 || id >= b->num_ents || !b->gco_data[id].header || !b->gco_data[id].entity) return 0;
  return gco_dispatch_type(b->gco_data[id].header->entity_type);
}

// The length of a curve from its points at 1025 parameters over its range.
std::optional<double> curve_length(GCO_block_struct* b, int id) {
  constexpr int n = 1025;
  std::vector<double> params(n), points(3 * n);
  for (int k = 0; k < n; ++k) params[k] = static_cast<double>(k) / (n - 1);
  if (eval_gco_curve(b, id, n, params.data(), 1, points.data()) != 0) return std::nullopt;
  double length = 0;
  for (int k = 1; k < n; ++k)
    length += std::hypot(points[3 * k] - points[3 * k - 3], points[3 * k + 1] - points[3 * k - 2],
                         points[3 * k + 2] - points[3 * k - 1]);
  return length;
}


// The volume a sphere, box, cylinder, cone or torus primitive's dimensions
// give: a sphere's radius value2, a cylinder's radius value2 and height
// value3, a cone's radii value1 (base) and value2 (top) and height value3,
// a torus's radii value1 (to the tube's centre) and value2 (the tube's); a
// box its three lengths along its axes.
std::optional<double> primitive_volume(const PRIMSOL& solid) {
  constexpr double pi = std::numbers::pi;
  if (solid.prim_type == PSOL_PPIPED) {
    const auto* box = static_cast<const PPIPD*>(solid.primitive);
    const double* x = box->x_axis;
    const double* y = box->y_axis;
    const double* z = box->z_axis;
    const double det = x[0] * (y[1] * z[2] - y[2] * z[1]) - x[1] * (y[0] * z[2] - y[2] * z[0]) +
                       x[2] * (y[0] * z[1] - y[1] * z[0]);
    return std::fabs(det) * box->lengths[0] * box->lengths[1] * box->lengths[2];
  }
  const auto* rot = static_cast<const PROT*>(solid.primitive);
  switch (solid.prim_type) {
    case PSOL_SPHERE:
      return 4.0 / 3.0 * pi * std::pow(rot->value2, 3);
    case PSOL_CYLINDER:
      return pi * rot->value2 * rot->value2 * rot->value3;
    case PSOL_CONE:
      return pi * rot->value3 / 3.0 * (rot->value1 * rot->value1 + rot->value1 * rot->value2 + rot->value2 * rot->value2);
    case PSOL_TORUS:
      return 2.0 * pi * pi * rot->value1 * rot->value2 * rot->value2;
    default:
      return std::nullopt;
  }
}

}  // namespace

std::optional<double> stored_or_swept_volume(GCO_block_struct* block, int id) {
  if (double mprops[5]; get_solid_mprops(block->gco_data, id, mprops) == 0) return mprops[0];
  if (type_of(block, id) != GCO_PRIMSOL) return std::nullopt;
  const auto* primitive = static_cast<const PRIMSOL*>(block->gco_data[id].entity);
  if (!primitive->primitive) return std::nullopt;
  if (const std::optional<double> v = primitive_volume(*primitive)) return v;
  if (primitive->prim_type != PSOL_PIPE) return std::nullopt;
  const auto* pipe = static_cast<const PPIPE*>(primitive->primitive);
  if (pipe->ncurves < 1 || !pipe->curve_ids) return std::nullopt;
  double length = 0;
  for (int k = 0; k < pipe->ncurves; ++k) {
    const std::optional<double> piece = curve_length(block, pipe->curve_ids[k]);
    if (!piece) return std::nullopt;
    length += *piece;
  }
  const double ring = pipe->outer_radius * pipe->outer_radius - pipe->inner_radius * pipe->inner_radius;
  return std::numbers::pi * ring * length;
}

std::optional<double> kernel_volume(GCO_block_struct* block, int id) {
  if (type_of(block, id) != GCO_BREPSOL) return std::nullopt;
  kernel_session_start(KERNEL_STANDALONE);
  int body = 0;
  double volume = 0;
  const bool measured =
      primitive_brep_to_ps_body(block, id, &body) == 0 && kernel_solid_volume(body, 1 - 1e-9, &volume) == 0;
  kernel_session_start(KERNEL_STANDALONE);
  if (!measured) return std::nullopt;
  // The kernel works in metres: model units per metre is the run's scale.
  return volume * std::pow(run_settings.scale, 3);
}

bool same_volume(double a, double b) {
  return std::fabs(a - b) <= 1e-4 * std::max(std::fabs(a), std::fabs(b)) + 1e-12;
}

}  // namespace cv5trip
