/*
 * Exercises the small numeric helpers under the geometry code: normalising and crossing vectors,
 * applying a 3x3 matrix, repairing conic axes, and building and condensing knot vectors. The tests
 * feed literal inputs and compare results with hand-worked values, and several also pin down what
 * a refused call leaves in its outputs. The knot functions that condense a vector return arrays
 * they allocate themselves, which the caller must release with gco_free.
 */
#include <cmath>
#include <vector>

#include "gco/model/gco_alloc.h"
#include "math/conic_axes.h"
#include "geometry/eval/knot_vectors.h"
#include "math/knots.h"
#include "math/vectors.h"
#include "tests/support/test_env.h"

class GeometryHelpersTest : public Gcv_test {};

// The two short vectors bracket the length limit: 1e-6 is refused and left as it was, 1e-4 is
// scaled to length 1.
TEST_F(GeometryHelpersTest, NormaliseVectorFailsBelowItsThreshold) {
  double tiny[3] = {1e-6, 0, 0};
  EXPECT_EQ(normalise_vector(tiny), -1);
  EXPECT_EQ(tiny[0], 1e-6);
  double small[3] = {1e-4, 0, 0};
  EXPECT_EQ(normalise_vector(small), 0);
  EXPECT_EQ(small[0], 1.0);
  double v[3] = {3, 0, 4};
  EXPECT_EQ(normalise_vector(v), 0);
  EXPECT_DOUBLE_EQ(v[0], 0.6);
  EXPECT_DOUBLE_EQ(v[2], 0.8);
  // Too long to square: still a direction, not a zero vector.
  double huge[3] = {6.6e247, 1, 0};
  // The square of 6.6e247 overflows a double, so a plain root of the sum of squares would be
  // infinite and the quotient zero. The second component ends near 1.5e-248.
  EXPECT_EQ(normalise_vector(huge), 0);
  EXPECT_EQ(huge[0], 1.0);
  EXPECT_LT(huge[1], 1e-200);
  double large[3] = {3e200, 0, 4e200};
  EXPECT_EQ(normalise_vector(large), 0);
  EXPECT_DOUBLE_EQ(large[0], 0.6);
  EXPECT_DOUBLE_EQ(large[2], 0.8);
  for (const double bad : {INFINITY, -INFINITY, NAN}) {
    double w[3] = {1, bad, 0};
    EXPECT_EQ(normalise_vector(w), -1) << bad;
    EXPECT_EQ(w[0], 1.0) << "left unchanged";
  }
}

TEST_F(GeometryHelpersTest, CrossProductTolerances) {
  struct Case {
    double a[3], b[3], tol;
    int result;
    double out[3];  // expected out (unit product, raw product, or untouched 9s)
  };
  // The tolerance applies to the lengths as well as to the sine. In the last row the length 1e-8
  // is still above 1e-9, so the tiny product is scaled to a unit vector.
  const Case cases[] = {
      {{2, 0, 0}, {0, 3, 0}, 1e-6, 0, {0, 0, 1}},
      {{1, 0, 0}, {1, 1e-7, 0}, 1e-6, -1, {0, 0, 1e-7}},  // sine below tol: raw product
      {{1e-7, 0, 0}, {0, 1, 0}, 1e-6, -1, {9, 9, 9}},      // too short: untouched
      {{0, 1, 0}, {0, 0, 1e-8}, 1e-9, 0, {1, 0, 0}},
  };
  for (const Case& c : cases) {
    double out[3] = {9, 9, 9};
    EXPECT_EQ(cross_product_tol(c.a, c.b, out, c.tol), c.result);
    // The margin is far below 1e-7, so a raw product cannot pass for zero.
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(out[i], c.out[i], 1e-20);
  }
}

TEST_F(GeometryHelpersTest, Mat3MulPointMayWriteOverItsInput) {
  const double m[9] = {0, -1, 0, 1, 0, 0, 0, 0, 2};
  double p[3] = {1, 2, 3};
  // Row 1 needs the old p[0]: it gives 1, but would give -2 if the result of row 0 had already
  // been stored there.
  mat3_mul_point(m, p, p);
  EXPECT_EQ(p[0], -2.0);
  EXPECT_EQ(p[1], 1.0);
  EXPECT_EQ(p[2], 6.0);
}

TEST_F(GeometryHelpersTest, OrthonormaliseKeepsFirstAndThirdColumns) {
  // Columns X = (2, 0, 0), a wrong Y, Z = (0, 0, 3), stored row by row.
  double orient[3][3] = {{2, 5, 0}, {0, 5, 0}, {0, 5, 3}};
  // Y becomes Z x X of the unit columns, (0, 1, 0); the 5s have no influence.
  ASSERT_EQ(orthonormalise_conic_axes(orient), 0);
  const double expected[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) EXPECT_EQ(orient[i][j], expected[i][j]);
  }
  // X = (1, 0, 0) and Z = (2, 0, 0) span no plane, so no Y exists and the matrix must stay
  // untouched.
  double parallel[3][3] = {{1, 0, 2}, {0, 1, 0}, {0, 0, 0}};
  const double before[3][3] = {{1, 0, 2}, {0, 1, 0}, {0, 0, 0}};
  EXPECT_EQ(orthonormalise_conic_axes(parallel), -1);
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) EXPECT_EQ(parallel[i][j], before[i][j]);
  }
}

TEST_F(GeometryHelpersTest, UniformKnots) {
  struct Case {
    int degree, poles;
    std::vector<double> knots;
  };
  const Case cases[] = {
      {3, 6, {0, 0, 0, 1, 2, 3, 3, 3}},
      {3, 4, {0, 0, 0, 1, 1, 1}},
      {1, 2, {0, 1}},
      {2, 3, {0, 0, 1, 1}},
      {1, 4, {0, 1, 2, 3}},
  };
  for (const Case& c : cases) {
    // End knots repeat degree times, not degree + 1, hence poles + degree - 1 knots: 6 poles of
    // degree 3 give 8. The -1 fill exposes any slot left unwritten.
    std::vector<double> knots(c.poles + c.degree - 1, -1);
    make_uniform_knots(c.degree, int(knots.size()), knots.data());
    EXPECT_EQ(knots, c.knots) << "degree " << c.degree << " poles " << c.poles;
  }
}

TEST_F(GeometryHelpersTest, KnotMultiplicitiesMergeWithinTheRelativeTolerance) {
  // The knot 1 + 1e-8 joins the group of 1, which keeps its first value and gets multiplicity 2.
  const double knots[] = {0, 0, 0, 1, 1 + 1e-8, 2, 2, 2};
  int count = 0;
  double* values = nullptr;
  int* mults = nullptr;
  knot_multiplicities(knots, 8, &count, &values, &mults);
  ASSERT_EQ(count, 3);
  EXPECT_EQ(std::vector<double>(values, values + 3), (std::vector<double>{0, 1, 2}));
  EXPECT_EQ(std::vector<int>(mults, mults + 3), (std::vector<int>{3, 2, 3}));
  gco_free(values);
  gco_free(mults);

  open_progress();
  // The pointers still hold the addresses freed above, so the null checks prove that a failed call
  // resets them.
  gco_alloc_fail_after(1);
  knot_multiplicities(knots, 8, &count, &values, &mults);
  gco_alloc_faults_off();
  EXPECT_EQ(count, 0);
  EXPECT_EQ(values, nullptr);
  EXPECT_EQ(mults, nullptr);
  EXPECT_EQ(progress_text(), "Error in memory allocation\n");
}

TEST_F(GeometryHelpersTest, IndexRangeIsTheDistinctKnotsOfAUniformVector) {
  int count = 0;
  double* values = nullptr;
  int* mults = nullptr;
  // The multiplicities 3, 1, 1, 1, 3 add up to 9 = 7 + 3 - 1, the knot count of 7 poles of degree
  // 3.
  uniform_knot_multiplicities(3, 7, &count, &values, &mults);
  ASSERT_EQ(count, 5);
  EXPECT_EQ(std::vector<double>(values, values + 5), (std::vector<double>{0, 1, 2, 3, 4}));
  EXPECT_EQ(std::vector<int>(mults, mults + 5), (std::vector<int>{3, 1, 1, 1, 3}));
  gco_free(values);
  gco_free(mults);
  uniform_knot_multiplicities(3, 1, &count, &values, &mults);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(values, nullptr);
}

TEST_F(GeometryHelpersTest, DistinctKnotsSkipTheRepeatedEnds) {
  struct Case {
    std::vector<double> knots;
    int skip;
    std::vector<double> distinct;
  };
  // Where skip is not zero it equals the multiplicity of the end knots. Interior knots 1e-9 apart
  // still merge into the first.
  const Case cases[] = {
      {{0, 0, 0, 0.5, 0.5 + 1e-9, 1, 1, 1}, 3, {0, 0.5, 1}},
      {{0, 0, 0, 1, 2, 3, 3, 3}, 3, {0, 1, 2, 3}},
      {{2, 3, 4}, 0, {2, 3, 4}},  // no skip: never reads past the last knot
      {{0, 0, 1, 1}, 2, {0, 1}},
  };
  for (const Case& c : cases) {
    int count = 0;
    double* values = nullptr;
    get_distinct_knots(c.knots.data(), int(c.knots.size()), c.skip, &count, &values);
    ASSERT_NE(values, nullptr);
    EXPECT_EQ(std::vector<double>(values, values + count), c.distinct);
    gco_free(values);
  }
}
