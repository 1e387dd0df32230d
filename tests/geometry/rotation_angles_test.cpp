// Rotation angles of rotation matrices, round trip and gimbal cases.
#include "math/rotation_angles.h"

#include <cmath>
#include <numbers>

#include <gtest/gtest.h>

namespace {
constexpr double PI = std::numbers::pi;
}

TEST(RotationAnglesTest, KnownMatrices) {
  const double identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  // Filled with 9 so that an angle left unwritten would fail the checks for zero.
  double a[3] = {9, 9, 9};
  ASSERT_EQ(matrix_to_rotation_angles(identity, a), 0);
  EXPECT_EQ(a[0], 0);
  EXPECT_EQ(a[1], 0);
  EXPECT_EQ(a[2], 0);

  const double thirty[3] = {PI / 6, 0, 0};
  double m[9];
  rotation_matrix_from_angles(thirty, m);
  // sin(pi / 6) = 0.5 stands in the second row, third column.
  EXPECT_NEAR(m[5], 0.5, 1e-15);
  ASSERT_EQ(matrix_to_rotation_angles(m, a), 0);
  EXPECT_NEAR(a[0], PI / 6, 1e-12);
  EXPECT_NEAR(a[1], 0, 1e-12);
  EXPECT_NEAR(a[2], 0, 1e-12);

  // ay = pi/2 with ax = 0: m2 = -1, case of the pole with m5 = 0.
  const double pole[3] = {0, PI / 2, 0.4};
  rotation_matrix_from_angles(pole, m);
  EXPECT_DOUBLE_EQ(m[2], -1);
  ASSERT_EQ(matrix_to_rotation_angles(m, a), 0);
  EXPECT_EQ(a[0], 0);
  // At the pole different triples give the same matrix, so the result is judged by the matrix it
  // rebuilds and not by the angle 0.4.
  double back[9];
  rotation_matrix_from_angles(a, back);
  EXPECT_EQ(matrices_equal_tol(m, back), 1);
}

TEST(RotationAnglesTest, RoundTripIncludingGimbalCases) {
  // The last value lies just off the pole: its sine is within 5e-10 of 1, but its cosine is still
  // 3e-5, above the tolerance of 1e-6.
  const double values[] = {0, 0.3, -1.1, PI / 2, -PI / 2, 2.5, PI, 1e-5, PI / 2 - 3e-5};
  int failures = 0;
  for (double ax : values)
    for (double ay : values)
      for (double az : values) {
        const double in[3] = {ax, ay, az};
        double m[9], a[3], back[9];
        rotation_matrix_from_angles(in, m);
        const int rc = matrix_to_rotation_angles(m, a);
        rotation_matrix_from_angles(a, back);
        if (rc != 0 || !matrices_equal_tol(m, back)) {
          ++failures;
          ADD_FAILURE() << ax << " " << ay << " " << az << " rc " << rc;
        }
      }
  EXPECT_EQ(failures, 0);
}

TEST(RotationAnglesTest, SlightlySkewedMatrixMatchesInSecondPass) {
  const double in[3] = {0.2, 0.7, -0.4};
  double m[9], a[3], back[9];
  rotation_matrix_from_angles(in, m);
  // Scale the first row by 1 + 1e-5: no triple reproduces it within 1e-6
  // until the frame is made orthonormal again.
  for (int k = 0; k < 3; ++k) m[k] *= 1 + 1e-5;
  ASSERT_EQ(matrix_to_rotation_angles(m, a), 0);
  rotation_matrix_from_angles(a, back);
  // The angles rebuild a true rotation, which cannot equal the scaled matrix: the largest entry of
  // a unit row is at least 0.577, so scaling moved it by 5.8e-6 or more.
  EXPECT_EQ(matrices_equal_tol(m, back), 0);
  // Without the scale the same angles do fit.
  for (int k = 0; k < 3; ++k) m[k] /= 1 + 1e-5;
  EXPECT_EQ(matrices_equal_tol(m, back), 1);
}

TEST(RotationAnglesTest, CandidateOrderAndFlag) {
  // Two values for each angle: 0.1 or 0.2 for ax, 0.3 or 0.4 for ay, 0.5 or 0.6 for az.
  const ROTATION_CANDIDATES c{0.1, 0.2, 0.3, 0.4, 0.5, 0.6};
  const double target_angles[3] = {0.1, 0.4, 0.5};  // x1 y2 z1: third try
  double target[9], work[9], a[3];
  rotation_matrix_from_angles(target_angles, target);
  int found = 0;
  try_rotation_angle_candidates(target, &c, a, work, &found);
  EXPECT_EQ(found, 1);
  EXPECT_EQ(a[1], 0.4);
  EXPECT_EQ(a[2], 0.5);
  // No rotation matches a zero matrix. found is still 1 from the call before, so a miss has to
  // clear it.
  const double none[9] = {0, 0, 0, 0, 0, 0, 0, 0, 0};
  try_rotation_angle_candidates(none, &c, a, work, &found);
  EXPECT_EQ(found, 0);
  EXPECT_EQ(a[0], 0.2);  // the last triple tried: x2 y2 z2
  EXPECT_EQ(a[2], 0.6);
}
