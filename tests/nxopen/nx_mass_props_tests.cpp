// Mass properties of solids of closed-form size: the answer is the body's
// own whatever accuracy is asked, from the coarsest the routine takes to
// the finest, by value or by tolerances.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "platform/nxopen/api/uf_bodies.h"
#include "platform/nxopen/api/uf_features.h"
#include "tests/nxopen/nx_feature_support.h"
#include "tests/nxopen/nx_fixture.h"
#include "tests/support/nxopen/nx_body_samples.h"

namespace {

using namespace nx_feature_support;

constexpr double pi = M_PI;

struct Solid_case {
  const char* name;
  std::function<tag_t()> make;  // the body, in the millimetre part
  double volume, area;          // mm^3, mm^2
  Vec centre;                   // mm
};

struct Accuracy_case {
  const char* name;
  int type;      // 1 by value, 2 by tolerances
  double value;  // acc_value[0]; the tolerances are all this for type 2
};

tag_t sphere(const Vec& centre, double diameter) {
  tag_t feature = NULL_TAG;
  return UF_MODL_create_sphere1(UF_NULLSIGN, centre.data(), text(diameter).c_str(), &feature) == 0 ? body_of(feature)
                                                                                                   : NULL_TAG;
}

// The sample torus (major radius 20 mm, minor 5 mm, about z through the
// origin) under an NX tag of the part.
tag_t torus() {
  const int kernel = nx_make_sample_body("torus");
  tag_t body = NULL_TAG;
  return kernel > 0 && UF_PS_create_obj_from_ps_tag(kernel, &body) == 0 ? body : NULL_TAG;
}

// A 40 x 30 x 20 block with a hole of diameter 10 through its height
// about (10, 15): subtracted by the boolean.
tag_t bored_block() {
  const tag_t b = body_of(block({0, 0, 0}, 40, 30, 20));
  const tag_t pin = body_of(cylinder({10, 15, -5}, {0, 0, 1}, 30, 10));
  int n = 0;
  tag_t* results = nullptr;
  if (UF_MODL_subtract_bodies(b, pin, &n, &results) != 0 || n != 1) return NULL_TAG;
  const tag_t out = results[0];
  UF_free(results);
  return out;
}

TEST_F(Nx_test, MassPropertiesOfClosedFormSolidsAtEveryAccuracy) {
  const double hole = pi * 25 * 20;
  const Solid_case solids[] = {
      {"box", [] { return body_of(block({1, 2, 3}, 10, 20, 30)); }, 6000, 2 * (200 + 600 + 300), {6, 12, 18}},
      {"cylinder", [] { return body_of(cylinder({0, 0, 5}, {0, 0, 1}, 30, 8)); }, pi * 16 * 30,
       2 * pi * 16 + pi * 8 * 30, {0, 0, 20}},
      {"sphere", [] { return sphere({3, -4, 7}, 12); }, 4.0 / 3 * pi * 216, 4 * pi * 36, {3, -4, 7}},
      {"torus", torus, 2 * pi * pi * 20 * 25, 4 * pi * pi * 20 * 5, {0, 0, 0}},
      {"block less a hole", bored_block, 24000 - hole, 2 * (1200 + 800 + 600) - 2 * pi * 25 + pi * 10 * 20,
       {(24000 * 20 - hole * 10) / (24000 - hole), 15, 10}},
  };
  const Accuracy_case accuracies[] = {
      {"the coarsest value", 1, std::numeric_limits<double>::min()},
      {"a value of 0.5", 1, 0.5},
      {"the writer's default 0.99", 1, 0.99},
      {"the finest value", 1, 1},
      {"coarse tolerances", 2, 0.5},
  };
  for (const Solid_case& s : solids) {
    SCOPED_TRACE(s.name);
    const tag_t body = s.make();
    ASSERT_NE(body, NULL_TAG);
    for (const Accuracy_case& a : accuracies) {
      SCOPED_TRACE(a.name);
      double acc[11];
      for (double& v : acc) v = a.type == 1 ? 0.0 : a.value;
      acc[0] = a.value;
      double props[47], statistics[13];
      // Grams and centimetres: the values in cm^3, cm^2 and cm.
      ASSERT_EQ(UF_MODL_ask_mass_props_3d(&body, 1, 1, 3, 1.0, a.type, acc, props, statistics), 0);
      EXPECT_NEAR(props[1] * 1e3, s.volume, 1e-8 * s.volume);
      EXPECT_NEAR(props[0] * 1e2, s.area, 1e-8 * s.area);
      EXPECT_NEAR(props[2], props[1], 1e-15 * props[1]) << "mass at density 1";
      for (int k = 0; k < 3; ++k) EXPECT_NEAR(props[3 + k] * 10, s.centre[static_cast<std::size_t>(k)], 1e-8 * 40) << k;
    }
  }
}

// Several bodies together: their volumes and areas add, the centre is the
// volume-weighted mean, at the coarsest accuracy as at the finest.
TEST_F(Nx_test, MassPropertiesOfBodiesTogetherAtTheCoarsestAccuracy) {
  const tag_t bodies[2] = {body_of(block({0, 0, 0}, 10, 10, 10)), sphere({50, 0, 0}, 10)};
  ASSERT_NE(bodies[0], NULL_TAG);
  ASSERT_NE(bodies[1], NULL_TAG);
  const double ball = 4.0 / 3 * pi * 125, volume = 1000 + ball;
  for (const double value : {std::numeric_limits<double>::min(), 1.0}) {
    SCOPED_TRACE(value);
    const double acc[11] = {value};
    double props[47], statistics[13];
    ASSERT_EQ(UF_MODL_ask_mass_props_3d(bodies, 2, 1, 4, 1.0, 1, acc, props, statistics), 0);
    EXPECT_NEAR(props[1] * 1e9, volume, 1e-8 * volume);
    EXPECT_NEAR(props[0] * 1e6, 600 + 100 * pi, 1e-8 * (600 + 100 * pi));
    EXPECT_NEAR(props[3] * 1e3, (1000 * 5 + ball * 50) / volume, 1e-8 * 50);
    EXPECT_NEAR(props[4] * 1e3, 1000 * 5 / volume, 1e-8 * 50);
  }
}

}  // namespace
