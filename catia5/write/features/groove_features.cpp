// Grooves round cylindrical and conical faces, and holes.
#include "catia5/write/features/groove_features.h"

#include <cmath>
#include <numbers>

#include "catia5/write/features/feature_elements.h"
#include "catia5/write/features/feature_vectors.h"
#include "catia5/write/features/sketch_elements.h"
#include "gco/records/analytic_solids.h"
#include "gco/records/brep_topology.h"
#include "gco/records/feature_info.h"
#include "gco/records/features.h"
#include "platform/caa/features/caa_sketch.h"
#include "runtime/core/progress.h"

namespace {

constexpr double pi = std::numbers::pi;
using feature_elements::arc;
using feature_elements::line;
using feature_vectors::cross;
using feature_vectors::dot;

using feature_vectors::copy3;
// The hole record's tip and countersink angles are in degrees; the cone's angle in groove_sketch
// goes to tan as it is.
double radians(double degrees) { return degrees * pi / 180; }

// A groove of the sketch turned a full turn; null without a part factory
// or sketch.
CATISpecObject_var full_groove(const Feature_factories& f, const CATISpecObject_var& sketch) {
  if (!f.part || !sketch) return CATISpecObject_var();
  CATISpecObject_var groove = f.part->CreateGroove(sketch);
  feature_elements::set_turn_angles(groove, 360, 0);
  return groove;
}

const PHOLE* hole_of(const PRIMSOL& p) { return static_cast<const PHOLE*>(p.primitive); }

// The hole's frame: origin O (millimetres), axis A as stored, the
// reference P and X = A x P made unit.
struct Hole_frame {
  double origin[3], axis[3], reference[3], x[3];
};
Hole_frame hole_frame(const PHOLE& h) {
  Hole_frame f{};
  const double s = feature_unit_factor();
  // finfo is read untested here, so the sketch functions need a hole that has it; wr_hole_CATIA5
  // tests it first.
  for (int i = 0; i < 3; ++i) f.origin[i] = h.finfo->location[i] * s;
  copy3(h.finfo->x_dir, f.axis);
  // P is the x direction when the axis has little x in it, else z, so it cannot lie along a unit
  // axis and the cross product cannot vanish. An axis of (0, 0, 1) gives P (1, 0, 0) and X (0, 1,
  // 0).
  const double p[3] = {std::fabs(f.axis[0]) < 0.1 ? 1.0 : 0.0, 0, std::fabs(f.axis[0]) < 0.1 ? 0.0 : 1.0};
  copy3(p, f.reference);
  cross(f.axis, f.reference, f.x);
  // The product is shorter than 1 wherever a unit A and P are not square to each other, and the
  // profiles measure radii along X.
  feature_elements::unit_in_place(f.x);
  return f;
}

// The height at which the countersink's cone meets the hole's wall.
double countersink_height(const PHOLE& h) {
  const double s = feature_unit_factor();
  // Half the difference of the diameters over the tangent of half the angle: at factor 1,
  // diameters of 20 and 10 with 90 degrees give 10 / (2 * 1) = 5.
  return s * (h.csink_diameter - h.diameter) / (2 * std::tan(radians(h.csink_angle) / 2));
}

// The closing line of a hole's half profile from (a, y) to the axis: flat
// at y, or lowered to the tip when the tip angle lies inside (0, 180).
sketch_elem tip_line(const PHOLE& h, double a, double y) {
  // `a` must be the hole's scaled radius, since the cone's height is taken from the diameter: at
  // 10 wide, 118 degrees put the tip about 3.0 beyond y. The last argument of `line` is 1 along
  // the first sketch axis, 2 along the second and 0 for a slanted line.
  const double t = h.tip_angle;
  if (t > 0 && t < 180) return line(a, y, 0, y + feature_unit_factor() * h.diameter / (2 * std::tan(radians(t) / 2)), 0);
  return line(a, y, 0, y, 1);
}

bool known_hole_kind(int kind) { return kind >= 1 && kind <= 3; }

}  // namespace

// ---- grooves ---------------------------------------------------------------------

bool groove_sketch(const PRIMSOL& p, GCO_block_struct* block, sketch_def& s, const char** why) {
  const char* reason = nullptr;
  auto refuse = [&](const char* r) {
    if (why) *why = r;
    return false;
  };
  const auto* g = static_cast<const PGRVE*>(p.primitive);
  if (!g || !g->finfo) return refuse("has no feature information");
  const FEATURE_INFO& info = *g->finfo;
  if (info.nfaces < 1 || !info.face_ids || !block || !block->gco_data) return refuse("has no parent face");
  const int face_id = info.face_ids[0];
  if (face_id < 0 || face_id >= block->num_ents || gco_slot_type(block, face_id) != GCO_FACE ||
      !block->gco_data[face_id].entity)
    return refuse("has no parent face");
  const int surface = static_cast<const FACE*>(block->gco_data[face_id].entity)->surfid;
  if (surface <= 0 || surface >= block->num_ents || !block->gco_data[surface].entity)
    return refuse("has a parent face without a surface");
  const int type = gco_slot_type(block, surface);
  const double k = feature_unit_factor();
  const double w = k * g->width;
  double R = 0, h = 1, f = 0;
  if (type == GCO_CYLINDER) {
    const auto& c = *static_cast<const CYLINDER*>(block->gco_data[surface].entity);
    copy3(c.centre_vector, s.first_axis);
    copy3(c.ref_axis, s.second_axis);
    R = k * c.radius;
  } else if (type == GCO_CONE) {
    const auto& c = *static_cast<const CONE*>(block->gco_data[surface].entity);
    copy3(c.centre_vector, s.first_axis);
    copy3(c.ref_axis, s.second_axis);
    const double d[3] = {info.location[0] - c.centre_point[0], info.location[1] - c.centre_point[1],
                         info.location[2] - c.centre_point[2]};
    const double D = std::sqrt(dot(d, d));
    double sense = 1;
    for (int i = 0; i < 3; ++i)
      if (std::fabs(info.x_dir[i] - c.centre_vector[i]) > 0.001) sense = -1;
    h = dot(info.x_dir, c.centre_vector) < 0 ? -sense : sense;
    R = k * c.radius + std::tan(c.angle) * D * k;
    f = std::tan(c.angle) * w / 2;
  } else {
    reason = "lies on a face that is neither a cylinder nor a cone";
  }
  if (reason) return refuse(reason);
  for (int i = 0; i < 3; ++i) s.origin[i] = info.location[i] * k;
  const double gr = k * g->diameter / 2;
  // d points from the floor at gr back towards the face at R: -1 when the groove is cut outward
  // from a bore, otherwise 1.
  const double d = gr > R ? -1 : 1;
  const double u = k * g->radius;
  // How far short of the floor the side walls stop to leave room for the rounding: half the width
  // for a ball end, the corner radius for a U, nothing for a rectangle.
  const double e = g->groove_type == 2 ? w / 2 : g->groove_type == 3 ? u : 0;
  // On a cone the opening is moved away from the floor to where the sloping wall is farthest from
  // it, so the profile spans the face over its whole width. With h at 1, R 20 and f 2, a floor at
  // 15 gives T 22 and one at 25 gives T 18.
  const double T = R + d * h * f;
  const bool inside = gr < R;
  // In the sketch u runs along the face's axis and v is the distance from it, so the turning axis
  // is v = 0.
  s.axis_line = sketch_axis_line{{-w, 0}, {w, 0}};
  s.elements.push_back(line(-w / 2, T, -w / 2, gr + d * e, 2));
  double end_v = gr;
  if (g->groove_type == 2) {
    // The half circle bulges toward the floor: with w 4 and a floor of 15 inside a face of 20, the
    // centre is at v 17 and the arc runs from (-2, 17) through (0, 15) to (2, 17).
    s.elements.push_back(arc(0, gr + d * e, w / 2, inside ? pi : 0, inside ? 2 * pi : pi));
    end_v = gr + d * e;
  } else if (g->groove_type == 3) {
    s.elements.push_back(arc(-w / 2 + u, gr + d * u, u, inside ? pi : pi / 2, inside ? 3 * pi / 2 : pi));
    s.elements.push_back(line(-w / 2 + u, gr, w / 2 - u, gr, 1));
    s.elements.push_back(arc(w / 2 - u, gr + d * u, u, inside ? 3 * pi / 2 : 0, inside ? 2 * pi : pi / 2));
    end_v = gr + d * u;
  } else {
    s.elements.push_back(line(-w / 2, gr, w / 2, gr, 1));
  }
  // end_v is where the floor shape left off, and the line after this one closes the contour at the
  // height it began.
  s.elements.push_back(line(w / 2, end_v, w / 2, T, 2));
  s.elements.push_back(line(w / 2, T, -w / 2, T, 1));
  return true;
}

CATISpecObject_var wr_groove_CATIA5(std::FILE* progress, const catia5_write_args& options, int operation,
                                    const PRIMSOL& primitive, GCO_block_struct* block,
                                    const Feature_factories& factories, int& status) {
  status = 0;
  sketch_def s;
  const char* why = "";
  // The parent face is checked ahead of the operation, so an unusable one sets status 1 under any
  // operation.
  if (!groove_sketch(primitive, block, s, &why)) {
    log_error("Error: Groove %s: no groove is made\n", why);
    status = 1;
    free_sketch_elements(s);
    return CATISpecObject_var();
  }
  // Only a groove feature step makes the groove; under any other
  // operation nothing is made and nothing is updated.
  if (operation != 102) {
    free_sketch_elements(s);
    return CATISpecObject_var();
  }
  const CATISpecObject_var sketch = feature_elements::make_sketch(progress, options, s, factories);
  if (!sketch) {
    status = 1;
    free_sketch_elements(s);
    return sketch;
  }
  const CATISpecObject_var groove = full_groove(factories, sketch);
  // The result is not looked at: a groove whose update failed is deactivated but still returned,
  // with status 0.
  update_feature_guarded(groove, {"Error: While updating groove : %s\n", "Info: Created groove primitive %s\n", true});
  free_sketch_elements(s);
  return groove;
}

// ---- holes -----------------------------------------------------------------------

void hole_circle_sketch(const PHOLE& h, sketch_def& s) {
  const Hole_frame f = hole_frame(h);
  copy3(f.origin, s.origin);
  copy3(f.x, s.first_axis);
  copy3(f.reference, s.second_axis);
  s.axis_line.reset();
  s.elements.push_back(arc(0, 0, feature_unit_factor() * h.diameter / 2, 0, 2 * pi));
}

bool hole_counter_sketch(const PHOLE& h, sketch_def& s) {
  if (!known_hole_kind(h.drill_type)) return false;
  const double k = feature_unit_factor();
  const Hole_frame f = hole_frame(h);
  copy3(f.origin, s.origin);
  copy3(f.x, s.first_axis);
  copy3(f.axis, s.second_axis);
  // The added 1 keeps the axis line from shrinking to a point when cbore_depth is 0.
  s.axis_line = sketch_axis_line{{0, 0}, {0, k * h.cbore_depth + 1}};
  const double a = k * h.diameter / 2;
  // y becomes the depth where the counter meets the hole's wall. Diameters of 20 and 10 at 90
  // degrees trace (0, 0), (10, 0), (5, 5) and, with no tip, (0, 5); the open side lies on the axis
  // line.
  double y = 0;
  if (h.drill_type == 2) {
    const double c = k * h.csink_diameter / 2;
    y = countersink_height(h);
    s.elements.push_back(line(0, 0, c, 0, 1));
    s.elements.push_back(line(c, 0, a, y, 0));
  } else if (h.drill_type == 3) {
    const double b = k * h.cbore_diameter / 2;
    y = k * h.cbore_depth;
    s.elements.push_back(line(0, 0, b, 0, 1));
    s.elements.push_back(line(b, 0, b, y, 2));
    s.elements.push_back(line(b, y, a, y, 1));
  } else {
    return false;  // a simple hole has no counter
  }
  s.elements.push_back(tip_line(h, a, y));
  return true;
}

bool hole_blind_sketch(const PHOLE& h, sketch_def& s) {
  if (!known_hole_kind(h.drill_type)) return false;
  const double k = feature_unit_factor();
  const Hole_frame f = hole_frame(h);
  copy3(f.origin, s.origin);
  copy3(f.x, s.first_axis);
  copy3(f.axis, s.second_axis);
  const double depth = k * h.depth, a = k * h.diameter / 2;
  s.axis_line = sketch_axis_line{{0, 0}, {0, depth}};
  // The radius at the mouth, from which the profile narrows to a. A simple hole 10 wide and 30
  // deep with a 118 degree tip traces (0, 0), (5, 0), (5, 30) and about (0, 33).
  const double q = h.drill_type == 2 ? k * h.csink_diameter / 2 : h.drill_type == 3 ? k * h.cbore_diameter / 2 : a;
  s.elements.push_back(line(0, 0, q, 0, 1));
  double y = 0;
  if (h.drill_type == 2) {
    y = countersink_height(h);
    s.elements.push_back(line(q, 0, a, y, 0));
  } else if (h.drill_type == 3) {
    y = k * h.cbore_depth;
    s.elements.push_back(line(q, 0, q, y, 2));
    s.elements.push_back(line(q, y, a, y, 1));
  }
  s.elements.push_back(line(a, y, a, depth, 2));
  s.elements.push_back(tip_line(h, a, depth));
  return true;
}

int wr_hole_CATIA5(std::FILE* progress, const catia5_write_args& options, int operation, const PRIMSOL& primitive,
                   GCO_block_struct*, const Feature_factories& factories, CATISpecObject_var& current, int& status) {
  status = 0;
  const PHOLE* h = hole_of(primitive);
  if (!h || !h->finfo) return status;
  // The kind is settled here because the sketch functions' own false results are not looked at
  // below.
  if (!known_hole_kind(h->drill_type)) {
    log_error("Error: Hole of kind %d is neither simple, countersunk nor counterbored: no hole is made\n",
              h->drill_type);
    status = 1;
    return status;
  }
  if (h->through_flag != 0) {
    sketch_def circle;
    hole_circle_sketch(*h, circle);
    const CATISpecObject_var sketch = feature_elements::make_sketch(progress, options, circle, factories);
    free_sketch_elements(circle);
    if (!sketch) {
      status = 1;
      return status;
    }
    if (!factories.part) return status;
    const CATISpecObject_var pocket = factories.part->CreatePocket(sketch);
    if (CATVar<CATIPrism> prism{CATBaseUnknown_var(pocket.get())}) {
      prism->ModifyDirection(feature_elements::unit_or_x(h->finfo->x_dir));
      prism->ModifyLimitType(1, 1);
      prism->ModifyLimitType(2, 0);
      prism->ModifyLimitOffset(2, 0);
    }
    // Handed over before the update, so that a pocket whose update fails, though deactivated, is
    // still the current feature.
    if (pocket) current = pocket;
    const int updated = update_feature_guarded(
        pocket, {"Error: While updating thru hole : %s\n", "Info: Created thru hole primitive %s\n", true});
    if (updated <= 0 || h->drill_type == 1) return status;
    sketch_def counter;
    hole_counter_sketch(*h, counter);
    CATISpecObject_var groove;
    if (operation == 100) {
      const CATISpecObject_var profile = feature_elements::make_sketch(progress, options, counter, factories);
      if (!profile) status = 1;
      groove = full_groove(factories, profile);
    }
    free_sketch_elements(counter);
    // Without a counter groove the pocket, updated already, stays.
    if (!groove) return status;
    current = groove;
    update_feature_guarded(groove, {"Error: While updating groove : %s\n", "Info: Created groove primitive %s\n", true});
    return status;
  }
  // A blind hole under another operation makes nothing, with status 0 and `current` as it was
  // given.
  if (operation != 100) return status;
  sketch_def blind;
  hole_blind_sketch(*h, blind);
  const CATISpecObject_var profile = feature_elements::make_sketch(progress, options, blind, factories);
  free_sketch_elements(blind);
  if (!profile) {
    status = 1;
    return status;
  }
  const CATISpecObject_var groove = full_groove(factories, profile);
  if (!groove) return status;
  current = groove;
  update_feature_guarded(groove,
                         {"Error: While updating hole groove : %s\n", "Info: Created hole groove primitive %s\n", true});
  return status;
}

CATISpecObject_var wr_hole_feature_CATIA5(std::FILE* progress, const catia5_write_args& options, int operation,
                                          const PRIMSOL& primitive, GCO_block_struct* block,
                                          const Feature_factories& factories, int& status) {
  // The handle can come back filled with status 1, when a through hole was made but its counter's
  // sketch was not.
  CATISpecObject_var current;
  wr_hole_CATIA5(progress, options, operation, primitive, block, factories, current, status);
  return current;
}
