#pragma once
// The small pieces the sketched feature writers build from: white lines
// and arcs of domain 1 (or the one given), the sketch of a description
// (on an axis system of its own when the factories give one) and a unit
// direction.
#include <cmath>
#include <cstdio>
#include <utility>
#include <vector>

#include "catia5/write/features/feature_writers.h"
#include "catia5/write/geometry/sketch_writer.h"
#include "platform/caa/core/caa_math.h"
#include "platform/caa/features/caa_sketch.h"

namespace feature_elements {

constexpr int white = 0xFFFFFF;

// A line (constraint 1 for constant v, 2 for constant u, 0 otherwise).
inline sketch_elem line(double u0, double v0, double u1, double v1, int constraint, int domain = 1) {
  sketch_elem e;
  e.kind = 0;
  e.domain = domain;
  e.colour = white;
  e.first[0] = u0, e.first[1] = v0;
  e.second[0] = u1, e.second[1] = v1;
  e.constraint = constraint;
  return e;
}
// A circular arc from the start to the end angle (radians).
inline sketch_elem arc(double u, double v, double radius, double start, double end, int domain = 1) {
  sketch_elem e;
  e.kind = 1;
  e.domain = domain;
  e.colour = white;
  e.first[0] = u, e.first[1] = v;
  e.radius = radius;
  e.start_angle = start;
  e.end_angle = end;
  return e;
}

inline CATISpecObject_var make_sketch(std::FILE* progress, const catia5_write_args& options, const sketch_def& s,
                                      const Feature_factories& f) {
  std::vector<CATISpecObject_var> created;
  return wr_sketch_CATIA5(progress, options, s, f.sketches, f.axis_systems, created);
}

// The unit direction, (1, 0, 0) for one of no length.
inline CATMathVector unit_or_x(const double v[3]) {
  const double l = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  if (l == 0) return CATMathVector(1, 0, 0);
  return CATMathVector(v[0] / l, v[1] / l, v[2] / l);
}

// The vector scaled to unit length; one whose squared length is below
// 1e-10 is left as it is.
inline void unit_in_place(double v[3]) {
  const double l2 = v[0] * v[0] + v[1] * v[1] + v[2] * v[2];
  if (l2 < 1e-10) return;
  const double l = std::sqrt(l2);
  for (int i = 0; i < 3; ++i) v[i] /= l;
}

// The first and second angle (degrees) of a shaft or groove.  Each
// change is checked against the other angle as it stands (the two
// together above 0 and at most a turn), so the pair is reached through
// pairs that hold on the way: true when the feature has it.
inline bool set_turn_angles(CATIShaft& shaft, double first, double second) {
  const std::vector<std::vector<std::pair<int, double>>> paths = {
      {{1, first}, {2, second}},
      {{2, second}, {1, first}},
      {{2, 0}, {1, 360 - second}, {2, second}, {1, first}},
      {{2, 0}, {1, 180}, {2, 180}, {1, 0}, {2, second}, {1, first}},
  };
  for (const auto& path : paths) {
    for (const auto& [which, degrees] : path) shaft.ModifyAngle(which, degrees);
    double a = 0, b = 0;
    if (SUCCEEDED(shaft.GetAngle(1, a)) && SUCCEEDED(shaft.GetAngle(2, b)) && a == first && b == second) return true;
  }
  return false;
}

// The same on a groove or shaft feature; false for another feature.
inline bool set_turn_angles(const CATISpecObject_var& feature, double first, double second) {
  if (CATVar<CATIGroove> groove{CATBaseUnknown_var(feature.get())}) return set_turn_angles(*groove.get(), first, second);
  if (CATVar<CATIShaft> shaft{CATBaseUnknown_var(feature.get())}) return set_turn_angles(*shaft.get(), first, second);
  return false;
}

}  // namespace feature_elements
