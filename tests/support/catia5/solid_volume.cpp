#include "tests/support/catia5/solid_volume.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <vector>

#include "gco/model/attributes.h"
#include "gco/records/analytic_solids.h"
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

// What rounding a corner of radius r leaves of the square r x r beside
// it: its area, and how far its centroid lies from the round's centre
// along each side.
double corner_area(double r) { return (1 - std::numbers::pi / 4) * r * r; }
double corner_centroid(double r) { return 2 * r / (3 * (4 - std::numbers::pi)); }

// The volume a blind slot takes out of the material as the write cuts it:
// a pocket of its cross-section between the centres of its two rounded
// ends (its length less its width apart), and its half cross-section
// turned half a turn about each centre, a whole turn together (by Pappus,
// 2 pi times the half section's first moment about the turning axis).  A
// rectangular slot's section is its width W by its depth G; a ball-end
// slot's walls run straight down to its ball's centre, G - W/2 deep, above
// the ball's half disc; a U slot's two floor corners are rounded by its U
// radius.  None for a through slot, a T or dovetail slot or dimensions that
// make no such section.
std::optional<double> slot_volume(const PSLOT& slot) {
  constexpr double pi = std::numbers::pi;
  const double w = slot.width, g = slot.depth, between = slot.distance - slot.width;
  if (slot.through_flag != 0 || !(w > 0) || !(g > 0) || !(between >= 0)) return std::nullopt;
  double section = 0, moment = 0;  // the whole section's area; its half's moment about the axis
  if (slot.slot_type == 1) {
    section = w * g;
    moment = g * w * w / 8;
  } else if (slot.slot_type == 2) {
    const double r = w / 2;
    if (g < r) return std::nullopt;
    section = w * (g - r) + pi * r * r / 2;
    moment = (g - r) * r * r / 2 + r * r * r / 3;
  } else if (slot.slot_type == 3) {
    const double u = slot.radius;
    if (!(u >= 0) || 2 * u > w || u > g) return std::nullopt;
    const double corner = corner_area(u);
    section = w * g - 2 * corner;
    moment = g * w * w / 8 - corner * (w / 2 - u + corner_centroid(u));
  } else {
    return std::nullopt;
  }
  return section * between + 2 * pi * moment;
}

// The volume a groove takes out of a shaft (or a bore's wall) as the write
// cuts it: its profile turned a whole turn about the face's axis, by
// Pappus.  The profile reaches from the face's radius R to the groove's
// floor at g, half its diameter, over its width w: a rectangular groove's
// is the rectangle between them; a ball-end groove's walls run straight
// from the face to the ball's centre (w/2 short of the floor) and the
// ball's half disc lies beyond it; a U groove's rectangle has its floor
// corners rounded by its U radius.  Only on a cylindrical face (its first
// face) whose axis runs through the feature's origin; none on another face
// or of dimensions that make no such profile.
std::optional<double> groove_volume(GCO_block_struct* b, const PGRVE& groove) {
  constexpr double pi = std::numbers::pi;
  const FEATURE_INFO* info = groove.finfo;
  if (!info || info->nfaces < 1 || !info->face_ids || type_of(b, info->face_ids[0]) != GCO_FACE)
    return std::nullopt;
  const int surface = static_cast<const FACE*>(b->gco_data[info->face_ids[0]].entity)->surfid;
  if (type_of(b, surface) != GCO_CYLINDER) return std::nullopt;
  const auto* cylinder = static_cast<const CYLINDER*>(b->gco_data[surface].entity);
  const double* axis = cylinder->centre_vector;
  const double length = std::hypot(axis[0], axis[1], axis[2]);
  if (!(length > 0)) return std::nullopt;
  double to[3], along = 0;
  for (int k = 0; k < 3; ++k) {
    to[k] = info->location[k] - cylinder->centre_point[k];
    along += to[k] * axis[k] / length;
  }
  const double off = std::hypot(to[0] - along * axis[0] / length, to[1] - along * axis[1] / length,
                                to[2] - along * axis[2] / length);
  const double r = cylinder->radius, g = groove.diameter / 2, w = groove.width;
  if (off > 1e-9 * (1 + r) || !(w > 0) || !(g > 0) || !(r > 0)) return std::nullopt;
  // The floor inside the face's radius (a shaft) or outside it (a bore).
  const double side = g > r ? -1 : 1;
  // The band of the width between two radii turned a whole turn.
  const auto band = [w](double from, double to_radius) {
    return pi * w * std::fabs(to_radius * to_radius - from * from);
  };
  if (groove.groove_type == 1) return band(g, r);
  if (groove.groove_type == 2) {
    const double e = w / 2, centre = g + side * e;
    if (side * (r - centre) < 0) return std::nullopt;
    return band(centre, r) + 2 * pi * (pi * e * e / 2) * (centre - side * 4 * e / (3 * pi));
  }
  if (groove.groove_type == 3) {
    const double u = groove.radius;
    if (!(u >= 0) || 2 * u > w || side * (r - g) < u) return std::nullopt;
    return band(g, r) - 2 * 2 * pi * corner_area(u) * (g + side * (u - corner_centroid(u)));
  }
  return std::nullopt;
}

// An untapered boss: its cylinder.
std::optional<double> boss_volume(const PBOSS& boss) {
  if (boss.taper_angle != 0) return std::nullopt;
  return std::numbers::pi * boss.diameter * boss.diameter / 4 * boss.height;
}

// The volume of an operand of a history as the write builds it; none for
// a kind of operand the list of written_history_volume leaves out.
std::optional<double> written_operand_volume(GCO_block_struct* b, int id) {
  if (type_of(b, id) != GCO_PRIMSOL) return std::nullopt;
  const auto* solid = static_cast<const PRIMSOL*>(b->gco_data[id].entity);
  if (!solid->primitive) return std::nullopt;
  switch (solid->prim_type) {
    case PSOL_CYLINDER:
    case PSOL_CONE:
      // Without a height stored, as long as its axis points are apart.
      if (const auto* rot = static_cast<const PROT*>(solid->primitive); !(rot->value3 > 0)) {
        PROT along = *rot;
        along.value3 = std::hypot(rot->axis[0] - rot->origin[0], rot->axis[1] - rot->origin[1],
                                  rot->axis[2] - rot->origin[2]);
        PRIMSOL copy = *solid;
        copy.primitive = &along;
        return primitive_volume(copy);
      }
      return primitive_volume(*solid);
    case PSOL_SPHERE:
    case PSOL_PPIPED:
    case PSOL_TORUS:
      return primitive_volume(*solid);
    case PSOL_PRISM:
      return prism_volume(b, *static_cast<const PLSWP*>(solid->primitive));
    case PSOL_PAD:
      return pad_volume(*static_cast<const PPAD*>(solid->primitive));
    case PSOL_BOSS:
      return boss_volume(*static_cast<const PBOSS*>(solid->primitive));
    case PSOL_SLOT:
      return slot_volume(*static_cast<const PSLOT*>(solid->primitive));
    case PSOL_GROOVE:
      return groove_volume(b, *static_cast<const PGRVE*>(solid->primitive));
    default:
      return std::nullopt;
  }
}

// The operations of a history that add an operand's material to the
// result before (union, boss, pad) and those that take it away
// (subtraction, hole, slot, groove, pocket).
bool adds(int code) { return code == 1 || code == 104 || code == 105; }
bool takes(int code) { return code == 3 || (code >= 100 && code <= 103); }

}  // namespace

std::optional<double> written_history_volume(GCO_block_struct* block, int id) {
  if (type_of(block, id) != GCO_CSGSOL) return std::nullopt;
  const auto* csg = static_cast<const CSGSOL*>(block->gco_data[id].entity);
  if (csg->noper < 1 || !csg->oper) return std::nullopt;
  std::vector<std::optional<double>> steps;
  const auto operand = [&](int k) -> std::optional<double> {
    if (k > 0) return written_operand_volume(block, k);
    const std::size_t step = static_cast<std::size_t>(-static_cast<long>(k)) - 1;
    return k < 0 && step < steps.size() ? steps[step] : std::nullopt;
  };
  for (int k = 0; k < csg->noper; ++k) {
    const int code = csg->oper[k][0];
    const std::optional<double> first = operand(csg->oper[k][1]);
    std::optional<double> result;
    if (code == 0 && csg->oper[k][2] == 0) {
      result = first;
    } else if (adds(code) || takes(code)) {
      const std::optional<double> second = operand(csg->oper[k][2]);
      if (first && second) result = adds(code) ? *first + *second : *first - *second;
    }
    if (!result) return std::nullopt;
    steps.push_back(result);
  }
  return steps.back();
}

std::vector<std::string> written_shape_features(GCO_block_struct* block, int id) {
  std::vector<std::string> out;
  if (type_of(block, id) != GCO_CSGSOL) return out;
  const auto* csg = static_cast<const CSGSOL*>(block->gco_data[id].entity);
  const auto note = [&out](const char* what) {
    if (std::find(out.begin(), out.end(), what) == out.end()) out.push_back(what);
  };
  for (int k = 0; csg->oper && k < csg->noper; ++k)
    for (const int operand : {csg->oper[k][1], csg->oper[k][2]}) {
      if (type_of(block, operand) != GCO_PRIMSOL) continue;
      const auto* solid = static_cast<const PRIMSOL*>(block->gco_data[operand].entity);
      if (!solid->primitive) continue;
      if (solid->prim_type == PSOL_SLOT && static_cast<const PSLOT*>(solid->primitive)->through_flag == 0)
        note("slot ends");
      else if (solid->prim_type == PSOL_GROOVE && static_cast<const PGRVE*>(solid->primitive)->groove_type == 2)
        note("ball-end groove");
      else if (const FEATURE_INFO* info = solid->prim_type == PSOL_PRISM
                                               ? static_cast<const PLSWP*>(solid->primitive)->finfo
                                               : nullptr;
               info && info->nfaces > 0)
        note("prism limits");
    }
  return out;
}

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

bool same_volume_closely(double a, double b) {
  return std::fabs(a - b) <= 1e-6 * std::max(std::fabs(a), std::fabs(b)) + 1e-12;
}

}  // namespace cv5trip
