// Line, plane and sorting routines, and string lengths between parameters.
#include <cmath>
#include <cstring>

#include "gco/model/gco_alloc.h"
#include "gco/records/curves.h"
#include "geometry/eval/curve_length.h"
#include "geometry/eval/name_sort.h"
#include "math/vectors.h"
#include "tests/support/test_env.h"

namespace {
// Checks vector, sorting, string-length and matrix routines against results small enough to work
// out by hand. The fixture adds nothing to its base, and each test builds its own inputs, so the
// tests need no order. Results come back through output arguments. Success codes differ: the
// line-plane routine returns 0 and -1 for a parallel line, while the line-line routines return 1
// and 0 for parallel lines.
class VectorRoutinesTest : public Gcv_test {};
}  // namespace

TEST_F(VectorRoutinesTest, LinesPlanesAndDeviation) {
  const double p[3] = {0, 1, 2}, x[3] = {1, 0, 0}, y[3] = {0, 1, 0}, q[3] = {5, 7, 7};
  double out[3];
  ASSERT_EQ(intersect_line_plane(p, x, q, x, out), 0);
  EXPECT_DOUBLE_EQ(out[0], 5);
  EXPECT_DOUBLE_EQ(out[2], 2);
  EXPECT_EQ(intersect_line_plane(p, y, q, x, out), -1);
  const double o[3] = {0, 0, 0}, a[3] = {2, 3, 0};
  double t1, t2, point[3] = {9, 9, 9};
  ASSERT_EQ(intersect_lines_2d(o, x, a, y, &t1, &t2, point), 1);
  EXPECT_DOUBLE_EQ(t1, 2);
  // The second line starts at y = 3 and meets the x axis after going back 3, so its parameter is
  // negative.
  EXPECT_DOUBLE_EQ(t2, -3);
  // The 2D routine must leave the third coordinate as the caller set it.
  EXPECT_EQ(point[2], 9);
  const double up[3] = {0, 0, 1};
  // The lines pass 1 apart and never meet, yet the result is 1, with the parameters of the closest
  // points.
  ASSERT_EQ(intersect_lines_3d(o, x, up, y, &t1, &t2, point), 1);  // skew lines
  EXPECT_NEAR(t1, 0, 1e-15);
  EXPECT_NEAR(t2, 0, 1e-15);
  EXPECT_EQ(intersect_lines_3d(o, x, up, x, &t1, &t2, point), 0);
  // Point-line deviation: degenerate lines, beyond B, two dimensions.
  const double b[3] = {0, 0, 0}, tiny[3] = {1e-7, 0, 0}, pp[3] = {0.5, 1, 0};
  double foot[3], t, d;
  point_line_deviation(b, b, tiny, 3, foot, &t, &d);
  EXPECT_EQ(t, 1);  // equidistant: B
  point_line_deviation(b, tiny, pp, 3, foot, &t, &d);
  EXPECT_EQ(t, 1);  // 1e-7 apart: taken as a point
  const double c[3] = {1, 0, 0}, beyond[3] = {3, 2, 0};
  // The foot is (3, 0, 0): the parameter is not clamped to the segment, so the distance is 2.
  EXPECT_DOUBLE_EQ(point_line_deviation(b, c, beyond, 3, foot, &t, &d), 2);
  EXPECT_DOUBLE_EQ(t, 3);
  double foot2[2] = {0, 0};
  const double a2[2] = {0, 0}, b2[2] = {2, 0}, p2[2] = {1, 5};
  point_line_deviation(a2, b2, p2, 2, foot2, &t, &d);
  EXPECT_DOUBLE_EQ(d, 5);
  const double two[3] = {2, 0, 0}, end[3] = {2, 0.5, 0};
  point_ray_deviation(b, two, end, 3, foot, &t, &d);
  // The parameter counts lengths of the second argument, here 2, so a foot at x = 2 gives 1.
  EXPECT_DOUBLE_EQ(t, 1);
}

TEST_F(VectorRoutinesTest, Sorting) {
  double v[5] = {3, -1, 2, 2, 0};
  sort_doubles(v, 5);
  EXPECT_EQ(v[0], -1);
  EXPECT_EQ(v[4], 3);
  int ints[3] = {3, 1, 2};
  char* names[3] = {gco_strdup("c"), gco_strdup("a"), nullptr};
  sort_int_array_with_names(ints, names, 3);
  EXPECT_EQ(ints[0], 1);
  EXPECT_STREQ(names[0], "a");
  // The null name belongs to key 2 and must move with it to the middle.
  EXPECT_EQ(names[1], nullptr);
  EXPECT_STREQ(names[2], "c");
  for (char* n : names) gco_free(n);
}

TEST_F(VectorRoutinesTest, StringLengthBetweenParameters) {
  STRING* s = create_string(STRING_ITEM_POINTS, 4, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 1.0, 1.0, 0.0,
                            2.0, 1.0, 0.0, STRING_ITEM_END);
  double length = 0;
  // The four points are joined by three unit segments, one per unit of parameter: 0.5 + 1 + 0.5 =
  // 2.
  string_length_between_params(s, 0.5, 2.5, &length);
  EXPECT_NEAR(length, 2, 1e-12);
  string_length_between_params(s, 1.2, 1.7, &length);
  EXPECT_NEAR(length, 0.5, 1e-12);
  string_length_between_params(s, 0, 3, &length);
  EXPECT_NEAR(length, 3, 1e-12);
  free_string(&s);
}

TEST_F(VectorRoutinesTest, MatrixProductMayOverwriteEitherFactor) {
  const double a[9] = {1, 2, 3, 4, 5, 6, 7, 8, 10};
  const double b[9] = {0, 1, 0, -1, 0, 0, 0, 0, 2};
  const double ab[9] = {-2, 1, 6, -5, 4, 12, -8, 7, 20};
  double c[9];
  mat3_multiply(a, b, c);
  for (int k = 0; k < 9; ++k) EXPECT_EQ(c[k], ab[k]) << k;
  double left[9], right[9];
  std::memcpy(left, a, sizeof left);
  std::memcpy(right, b, sizeof right);
  // Output and left factor share storage. Writing entry 0 (-2) too early would spoil entry 1,
  // which still needs the old value 1.
  mat3_multiply(left, b, left);
  mat3_multiply(a, right, right);
  for (int k = 0; k < 9; ++k) {
    EXPECT_EQ(left[k], ab[k]) << k;
    EXPECT_EQ(right[k], ab[k]) << k;
  }
  // The product acts as the two matrices in turn.
  const double p[3] = {1, -2, 0.5};
  double bp[3], abp[3], direct[3];
  // The right factor acts first: p goes to (-2, -1, 1), then to (-1, -7, -12).
  mat3_mul_point(b, p, bp);
  mat3_mul_point(a, bp, abp);
  mat3_mul_point(ab, p, direct);
  for (int k = 0; k < 3; ++k) EXPECT_DOUBLE_EQ(direct[k], abp[k]);
}
