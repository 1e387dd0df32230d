#pragma once
// Geometry data of the CATIA V4 polynomial curve and surface elements in
// either model form, for the tests of their decoders: chains of power-form
// segments and grids of power-form patches in the writer's layout.
#include <string>
#include <vector>

#include "tests/support/catia4_model_builder.h"

namespace c4test {

// One segment: c coefficients per coordinate, constant term first.
struct Power_segment {
  std::vector<double> x, y, z;
};

// A chain record: halves 0 and 1 the first and last segment used, the local
// start and end parameters, the segment count and the segments (z left out
// when dims is 2).  `count` overrides the stored segment count when >= 0.
std::vector<double> curve_record(Form form, int first, int last, double u0, double u1,
                                 const std::vector<Power_segment>& segments, int dims = 3, int count = -1);

// One patch: cu x cv coefficients per coordinate, the u index fastest.
struct Power_patch {
  int cu = 0, cv = 0;
  std::vector<double> x, y, z;
};

// A patch-net record of np x nq patches given with the inner (v) index
// fastest.
std::vector<double> surface_record(Form form, int np, int nq, const std::vector<Power_patch>& patches);

// Power-form value of coefficients c at s.
double power_value(const std::vector<double>& c, double s);
// Tensor-product value of cu x cv coefficients at (s, t).
double patch_value(const std::vector<double>& c, int cu, int cv, double s, double t);

}  // namespace c4test

namespace c4test {
// A curve container (type 3) with its spline geometry element holding the
// chain record as given (already in the model's form): its range in the
// kind-3 sub-record, its segments in the kind-2 one.
int add_polynomial_curve(Model_builder& b, const std::vector<double>& record, const std::string& id);
}  // namespace c4test
