#include "tests/support/catia5/solid_volume.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <vector>

#include "gco/model/attributes.h"
#include "gco/records/brep_topology.h"
#include "gco/records/feature_info.h"
#include "gco/records/features.h"
#include "gco/records/point_conic_string.h"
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

// The vector area of a closed loop of curves, (1/2) the integral of
// P x dP along it (its area times its plane's unit normal), each curve
// taken the way the loop runs (reversed when its end, not its start,
// meets the end of the one before).  A string's points are its polygon's;
// a conic's integrand, from its points and derivatives, by 16-point
// Gauss-Legendre over 32 equal spans of its range: exact to rounding for
// arcs; another curve by the polygon of its points at 4097 parameters.
// None when a curve cannot be evaluated.
std::optional<std::array<double, 3>> loop_vector_area(GCO_block_struct* b, const CONT_DOM& loop) {
  static constexpr double nodes[8] = {0.0950125098376374, 0.2816035507792589, 0.4580167776572274,
                                      0.6178762444026438, 0.7554044083550030, 0.8656312023878318,
                                      0.9445750230732326, 0.9894009349916499};
  static constexpr double weights[8] = {0.1894506104550685, 0.1826034150449236, 0.1691565193950025,
                                        0.1495959888165767, 0.1246289712555339, 0.0951585116824928,
                                        0.0622535239386479, 0.0271524594117541};
  constexpr int spans = 32;
  std::array<double, 3> area{0, 0, 0};
  double last_end[3] = {0, 0, 0};
  for (int c = 0; c < loop.ncurves; ++c) {
    const int id = loop.curve_ids[c];
    double ends[6];
    if (eval_gco_curve_ends(b, id, ends) != 0) return std::nullopt;
    bool reversed = false;
    if (c == 0 && loop.ncurves > 1) {
      // The first curve runs towards the second's nearer end.
      double next[6];
      if (eval_gco_curve_ends(b, loop.curve_ids[1], next) != 0) return std::nullopt;
      const auto gap = [&](int at) {
        return std::min(std::hypot(ends[at] - next[0], ends[at + 1] - next[1], ends[at + 2] - next[2]),
                        std::hypot(ends[at] - next[3], ends[at + 1] - next[4], ends[at + 2] - next[5]));
      };
      reversed = gap(0) < gap(3);
    } else if (c > 0) {
      reversed = std::hypot(ends[3] - last_end[0], ends[4] - last_end[1], ends[5] - last_end[2]) <
                 std::hypot(ends[0] - last_end[0], ends[1] - last_end[1], ends[2] - last_end[2]);
    }
    for (int k = 0; k < 3; ++k) last_end[k] = ends[reversed ? k : 3 + k];
    std::array<double, 3> piece{0, 0, 0};
    const auto add_cross = [&piece](const double* p, const double* d, double w) {
      piece[0] += w * (p[1] * d[2] - p[2] * d[1]);
      piece[1] += w * (p[2] * d[0] - p[0] * d[2]);
      piece[2] += w * (p[0] * d[1] - p[1] * d[0]);
    };
    if (type_of(b, id) == GCO_STRING) {
      const auto* string = static_cast<const STRING*>(b->gco_data[id].entity);
      for (int s = 0; s < string->nsections; ++s) {
        const STRING_SECTION& section = string->sections[s];
        for (int k = 1; k < section.npoints; ++k) {
          const GCO_XYZ& from = section.points[k - 1];
          const GCO_XYZ& to = section.points[k];
          const double p[3] = {from.x, from.y, from.z};
          const double d[3] = {to.x - from.x, to.y - from.y, to.z - from.z};
          add_cross(p, d, 1);
        }
      }
    } else if (type_of(b, id) == GCO_CONIC) {
      // The derivatives are by the conic's own parameter (its angle): by
      // the fraction of its range, times the range.
      const auto* conic = static_cast<const CONIC*>(b->gco_data[id].entity);
      std::vector<double> params, out;
      for (int span = 0; span < spans; ++span)
        for (int g = 0; g < 8; ++g)
          for (double sign : {-1.0, 1.0}) params.push_back((span + 0.5 + 0.5 * sign * nodes[g]) / spans);
      out.resize(6 * params.size());
      if (eval_curve_points(b, id, static_cast<int>(params.size()), params.data(), 1, out.data()) != 0)
        return std::nullopt;
      const double range = conic->end_angle - conic->start_angle;
      for (std::size_t k = 0; k < params.size(); ++k)
        add_cross(&out[6 * k], &out[6 * k + 3], range * weights[(k / 2) % 8] / (2.0 * spans));
    } else {
      // Another curve: the polygon of its points at 4097 parameters.
      constexpr int n = 4097;
      std::vector<double> params(n), out(3 * n);
      for (int k = 0; k < n; ++k) params[k] = static_cast<double>(k) / (n - 1);
      if (eval_gco_curve(b, id, n, params.data(), 1, out.data()) != 0) return std::nullopt;
      for (int k = 1; k < n; ++k) {
        const double d[3] = {out[3 * k] - out[3 * k - 3], out[3 * k + 1] - out[3 * k - 2],
                             out[3 * k + 2] - out[3 * k - 1]};
        add_cross(&out[3 * k - 3], d, 1);
      }
    }
    for (int k = 0; k < 3; ++k) area[k] += (reversed ? -0.5 : 0.5) * piece[k];
  }
  return area;
}

// The volume a prism's record gives: its contour's area (each contour
// solid's largest loop less its others) times its length along its
// direction, by the direction's cosine to the contour's plane; none for a
// tapered or thin-walled prism.
std::optional<double> prism_volume(GCO_block_struct* b, const PLSWP& prism) {
  if (prism.taper_angle != 0 || prism.offset1 != 0 || prism.offset2 != 0 || !prism.contour) return std::nullopt;
  const double* d = prism.direction;
  const double length = std::hypot(d[0], d[1], d[2]);
  if (!(length > 0)) return std::nullopt;
  double volume = 0;
  for (int s = 0; s < prism.contour->ncsols; ++s) {
    const CONT_SOL* solid = prism.contour->csols[s];
    if (!solid) return std::nullopt;
    std::vector<double> loops;
    for (int l = 0; l < solid->ndoms; ++l) {
      if (!solid->doms[l] || solid->doms[l]->ncurves < 1) return std::nullopt;
      const std::optional<std::array<double, 3>> a = loop_vector_area(b, *solid->doms[l]);
      if (!a) return std::nullopt;
      loops.push_back(std::fabs((*a)[0] * d[0] + (*a)[1] * d[1] + (*a)[2] * d[2]) / length);
    }
    if (loops.empty()) return std::nullopt;
    std::sort(loops.begin(), loops.end());
    volume += loops.back();
    for (std::size_t l = 0; l + 1 < loops.size(); ++l) volume -= loops[l];
  }
  return volume * std::fabs(prism.limit2 - prism.limit1);
}

// A rectangular pad's volume: its length by its width, less what its
// rounded corners leave of their squares, by its height; none for a
// tapered pad or another kind.
std::optional<double> pad_volume(const PPAD& pad) {
  if (pad.pad_type != 1 || pad.taper_angle != 0) return std::nullopt;
  const double r = pad.corner_radius;
  return (pad.length * pad.width - (4 - std::numbers::pi) * r * r) * pad.height;
}

}  // namespace

std::optional<double> stored_or_swept_volume(GCO_block_struct* block, int id) {
  if (double mprops[5]; get_solid_mprops(block->gco_data, id, mprops) == 0) return mprops[0];
  if (type_of(block, id) != GCO_PRIMSOL) return std::nullopt;
  const auto* primitive = static_cast<const PRIMSOL*>(block->gco_data[id].entity);
  if (!primitive->primitive) return std::nullopt;
  if (const std::optional<double> v = primitive_volume(*primitive)) return v;
  if (primitive->prim_type == PSOL_PRISM) return prism_volume(block, *static_cast<const PLSWP*>(primitive->primitive));
  if (primitive->prim_type == PSOL_PAD) return pad_volume(*static_cast<const PPAD*>(primitive->primitive));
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
