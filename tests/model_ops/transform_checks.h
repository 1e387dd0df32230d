#pragma once
// Test-only helpers for transformation tests: transforms built from a few
// numbers, the .gco body text of a record, and a comparison of two such
// texts number by number within a tolerance, so that a record can be
// checked whole after a transform and its inverse.

#include <gtest/gtest.h>

#include <string>

#include "model_ops/transform.h"

// A transform with its derived values, as the dispatcher takes them.
struct Test_transform {
  Gco_transform transform{};
  Gco_transform unit_trans{};
  double scale = 0.0;
  double det = 0.0;
};

// s times the rotation by `degrees` about z, then the translation t.
Test_transform turn_about_z(double degrees, double s = 1.0, const double t[3] = nullptr);
// s times the identity with the translation t.
Test_transform scaled(double s, double tx = 0.0, double ty = 0.0, double tz = 0.0);
// The mirror in the plane x = 0 (diag(-1, 1, 1)), then the translation t.
Test_transform mirror_x(double tx = 0.0, double ty = 0.0, double tz = 0.0);
// A general placement: rotation by `degrees` about the unit axis, scale s,
// translation t, mirrored in x = 0 first when `mirror` is set.
Test_transform placement(const double axis[3], double degrees, double s, const double t[3],
                         bool mirror = false);
// The inverse of a transform (linear part inverted, translation undone).
Test_transform inverse_of(const Test_transform& t);

// The ASCII .gco body of a record of the given type, written at `path`.
std::string record_body_text(const std::string& path, int type, void* record);

// Success when the two texts have the same tokens, numbers equal within
// `tolerance` (absolute) and every other token equal.
::testing::AssertionResult bodies_near(const std::string& expected, const std::string& actual,
                                       double tolerance);
