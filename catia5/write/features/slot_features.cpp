// Slots: a pocket of the cross-section and two half-turn end grooves.
#include "catia5/write/features/slot_features.h"

#include <cmath>
#include <numbers>

#include "catia5/write/features/feature_elements.h"
#include "catia5/write/features/feature_vectors.h"
#include "catia5/write/features/sketch_elements.h"
#include "gco/records/feature_info.h"
#include "gco/records/features.h"
#include "platform/caa/features/caa_sketch.h"
#include "runtime/core/progress.h"

namespace {

constexpr double pi = std::numbers::pi;
using feature_elements::arc;
using feature_elements::line;

// The slot's values in millimetres.
struct Slot_values {
  int kind = 1;
  double W = 0, G = 0, F = 0, f = 0, C = 0, u = 0, bottom = 0;  // bottom: the T slot's bottom width
  double origin[3]{}, axis[3]{}, x[3]{}, across[3]{};
};

Slot_values values_of(const PSLOT& p) {
  Slot_values v;
  const double s = feature_unit_factor();
  v.kind = p.slot_type >= 1 && p.slot_type <= 5 ? p.slot_type : 1;
  v.W = s * p.width;
  v.G = s * p.depth;
  v.F = s * (p.distance - p.width) / 2;
  switch (v.kind) {
    case 2:
      v.f = v.W / 2;
      break;
    case 3:
      v.f = v.u = s * p.radius;
      break;
    case 4:
      v.f = s * p.bottom_depth;
      v.F = s * (p.distance - p.bottom_width) / 2;
      v.G = s * p.depth + v.f;
      v.bottom = s * p.bottom_width;
      break;
    case 5:
      v.C = v.G / std::tan(p.angle * pi / 180);
      break;
    default:
      break;
  }
  if (p.finfo) {
    for (int i = 0; i < 3; ++i) {
      v.origin[i] = s * p.finfo->location[i];
      v.axis[i] = p.finfo->x_dir[i];
      v.x[i] = p.finfo->y_dir[i];
    }
  }
  feature_vectors::cross(v.x, v.axis, v.across);
  return v;
}

// The sketch frame at the start (end false) or end centre.  The feature's
// axis points into the material, as the placed features read from NX give
// it: the sketches' second axis is -A, so that the profile, drawn below
// its top line (negative V), is cut along A; the first axis is -U, which
// keeps the sketch plane's normal and the end grooves' turning sense
// about X as they are with U and A.
void frame(const Slot_values& v, bool end, sketch_def& s) {
  const double along = end ? v.F : -v.F;
  for (int i = 0; i < 3; ++i) {
    s.origin[i] = v.origin[i] + along * v.x[i];
    s.first_axis[i] = -v.across[i];
    s.second_axis[i] = -v.axis[i];
  }
}

// The side constraint: vertical unless the dovetail leans it.
int side_flag(const Slot_values& v) { return std::fabs(v.C) < 0.00001 ? 2 : 0; }

// The bottom's right end offset from W/2.
double bottom_offset(const Slot_values& v) {
  switch (v.kind) {
    case 4: return (v.bottom - v.W) / 2;
    case 3: return -v.u;
    case 5: return v.C;
    default: return 0;
  }
}

// A groove of the half section turned between the two angles.
CATISpecObject_var half_turn(const Feature_factories& f, const CATISpecObject_var& sketch, double first,
                             double second) {
  if (!f.part || !sketch) return CATISpecObject_var();
  CATISpecObject_var groove = f.part->CreateGroove(sketch);
  feature_elements::set_turn_angles(groove, first, second);
  return groove;
}

}  // namespace

void slot_cross_section(const PSLOT& p, sketch_def& s) {
  const Slot_values v = values_of(p);
  frame(v, false, s);
  s.axis_line.reset();
  const double W = v.W, G = v.G, f = v.f, C = v.C, u = v.u;
  s.elements.push_back(line(-W / 2, 0, -W / 2 - C, f - G, side_flag(v)));
  double at[2] = {-W / 2 - C, f - G};
  if (v.kind == 4) {
    s.elements.push_back(line(at[0], at[1], -v.bottom / 2, f - G, 1));
    s.elements.push_back(line(-v.bottom / 2, f - G, -v.bottom / 2, -G, 2));
    at[0] = -v.bottom / 2, at[1] = -G;
  } else if (v.kind == 3) {
    s.elements.push_back(arc(-W / 2 + u, u - G, u, pi, 3 * pi / 2));
    at[0] = -W / 2 + u, at[1] = -G;
  }
  if (v.kind == 2) {
    s.elements.push_back(arc(0, W / 2 - G, W / 2, pi, 2 * pi));
    at[0] = W / 2, at[1] = W / 2 - G;
  } else {
    const double right = W / 2 + bottom_offset(v);
    s.elements.push_back(line(at[0], at[1], right, -G, 1));
    at[0] = right, at[1] = -G;
  }
  if (v.kind == 4) {
    s.elements.push_back(line(at[0], at[1], v.bottom / 2, f - G, 2));
    s.elements.push_back(line(v.bottom / 2, f - G, W / 2, f - G, 1));
    at[0] = W / 2, at[1] = f - G;
  } else if (v.kind == 3) {
    s.elements.push_back(arc(W / 2 - u, u - G, u, 3 * pi / 2, 2 * pi));
    at[0] = W / 2, at[1] = u - G;
  }
  s.elements.push_back(line(at[0], at[1], W / 2, 0, side_flag(v)));
  s.elements.push_back(line(W / 2, 0, -W / 2, 0, 1));
}

void slot_half_section(const PSLOT& p, bool end, sketch_def& s) {
  const Slot_values v = values_of(p);
  frame(v, end, s);
  const double W = v.W, G = v.G, f = v.f, u = v.u;
  s.axis_line = sketch_axis_line{{0, 0}, {0, G}};
  double at[2] = {0, 0};
  if (v.kind != 2) {
    const double right = W / 2 + bottom_offset(v);
    s.elements.push_back(line(0, -G, right, -G, 1));
    at[0] = right, at[1] = -G;
    if (v.kind == 3) {
      s.elements.push_back(arc(W / 2 - u, u - G, u, 3 * pi / 2, 2 * pi));
      at[0] = W / 2, at[1] = u - G;
    } else if (v.kind == 4) {
      s.elements.push_back(line(right, -G, right, f - G, 2));
      s.elements.push_back(line(right, f - G, W / 2, f - G, 1));
      at[0] = W / 2, at[1] = f - G;
    }
  } else {
    s.elements.push_back(arc(0, W / 2 - G, W / 2, 3 * pi / 2, 2 * pi));
    at[0] = W / 2, at[1] = W / 2 - G;
  }
  s.elements.push_back(line(at[0], at[1], W / 2, 0, side_flag(v)));
  s.elements.push_back(line(W / 2, 0, 0, 0, 1));
}

CATISpecObject_var wr_slot_CATIA5(std::FILE* progress, const catia5_write_args& options, int,
                                  const PRIMSOL& primitive, GCO_block_struct*, const Feature_factories& factories,
                                  int& status) {
  status = 0;
  const auto* p = static_cast<const PSLOT*>(primitive.primitive);
  if (!p || !p->finfo || !factories.part) return CATISpecObject_var();
  const Slot_values v = values_of(*p);
  sketch_def section;
  slot_cross_section(*p, section);
  const CATISpecObject_var sketch = feature_elements::make_sketch(progress, options, section, factories);
  free_sketch_elements(section);
  if (!sketch) {
    status = 1;
    return sketch;
  }
  CATISpecObject_var result = factories.part->CreatePocket(sketch);
  if (CATVar<CATIPrism> prism{CATBaseUnknown_var(result.get())}) {
    prism->ModifyDirection(feature_elements::unit_or_x(v.x));
    if (p->through_flag != 0) {
      prism->ModifyLimitType(1, 1);
      prism->ModifyLimitType(2, 1);
    } else {
      prism->ModifyLimitType(1, 0);
      prism->ModifyLimitOffset(1, 2 * v.F);
      prism->ModifyLimitType(2, 0);
      prism->ModifyLimitOffset(2, 0);
    }
  }
  if (update_feature_guarded(result, {"Error: While updating slot pocket instance : %s\n",
                                      "Info: Created slot pocket primitive %s\n", false}) <= 0 ||
      p->through_flag != 0)
    return result;
  struct End {
    bool at_end;
    double first, second;
    Update_lines lines;
  };
  // The end groove turns the other half turn, from 0 to 180 degrees about
  // the axis line (first angle 180, second 0: a second angle of 360 would
  // take the pair past a whole turn).
  const End ends[2] = {
      {false, 0, 180, {"Error: While updating slot groove instance : %s\n", "Info: Created slot groove primitive %s\n"}},
      {true, 180, 0, {"Error: While updating slot end instance : %s\n", "Info: Created slot end primitive %s\n"}}};
  for (const End& e : ends) {
    sketch_def half;
    slot_half_section(*p, e.at_end, half);
    const CATISpecObject_var profile = feature_elements::make_sketch(progress, options, half, factories);
    free_sketch_elements(half);
    if (!profile) {
      status = 1;
      return result;
    }
    const CATISpecObject_var groove = half_turn(factories, profile, e.first, e.second);
    if (!groove) return result;
    result = groove;
    if (update_feature_guarded(groove, e.lines) <= 0) return result;
  }
  return result;
}
