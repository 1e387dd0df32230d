// Surface elements of the writer: the patch data (angles across the
// boundaries, closure gaps, boundary lengths), the angle helpers and the
// display blocks.
#include "catia4/write/surface_elements.h"

#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

#include "catia4/write/write_numbers.h"
#include "catia4/write/writer_state.h"
#include "tests/catia4_write/write_fixture.h"

namespace {

constexpr double kPi = std::numbers::pi;

class Surface_elements_test : public Catia4_write_test {};

float first_of(double slot) {
  float two[2];
  std::memcpy(two, &slot, 8);
  return two[0];
}
float second_of(double slot) {
  float two[2];
  std::memcpy(two, &slot, 8);
  return two[1];
}

// A bilinear patch (u^a v^b at b cu + a) from its corners.
std::vector<double> bilinear(const double p00[3], const double p10[3], const double p01[3], const double p11[3]) {
  std::vector<double> c(12);
  for (int d = 0; d < 3; ++d) {
    c[d] = p00[d];
    c[3 + d] = p10[d] - p00[d];
    c[6 + d] = p01[d] - p00[d];
    c[9 + d] = p11[d] - p10[d] - p01[d] + p00[d];
  }
  return c;
}

TEST_F(Surface_elements_test, AnglesAreFoldedIntoAQuarterTurn) {
  struct Case {
    double a[3], b[3];
    double angle, folded;
  };
  const Case cases[] = {
      {{1, 0, 0}, {1, 0, 0}, 0, 0},
      {{1, 0, 0}, {0, 2, 0}, kPi / 2, kPi / 2},
      {{1, 0, 0}, {-3, 0, 0}, kPi, 0},
      {{1, 0, 0}, {-1, 1, 0}, 3 * kPi / 4, kPi / 4},
      {{0, 0, 0}, {1, 0, 0}, kPi / 2, kPi / 2},  // a zero vector
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(surface_vector_angle(c.a, c.b), c.angle, 1e-12);
    EXPECT_NEAR(fold_angle(surface_vector_angle(c.a, c.b)), c.folded, 1e-12);
  }
  EXPECT_NEAR(fold_angle(1.5 * kPi), kPi / 2, 1e-12);
}

TEST_F(Surface_elements_test, PatchDataMeasuresBoundariesAnglesAndClosure) {
  reset_writer_state();
  // A flat 10 x 20 patch.
  {
    const double p00[3] = {0, 0, 0}, p10[3] = {10, 0, 0}, p01[3] = {0, 20, 0}, p11[3] = {10, 20, 0};
    const std::vector<double> c = bilinear(p00, p10, p01, p11);
    Surface_record r = build_surface_record(1, 1, 2, 2, c.data());
    const std::vector<double> d = compute_surface_patch_data(r);
    ASSERT_EQ(d.size(), 8u);
    for (int s : {1, 3}) EXPECT_EQ(first_of(d[s]), 0.0f) << s;  // normal angles
    EXPECT_NEAR(d[4], 20, 1e-9);  // u = 0: along v
    EXPECT_NEAR(d[5], 20, 1e-9);
    EXPECT_NEAR(d[6], 10, 1e-9);  // v = 0: along u
    EXPECT_NEAR(d[7], 10, 1e-9);
    EXPECT_NEAR(first_of(d[0]), 10, 1e-5);  // gap across u: the two u ends 10 apart
    EXPECT_NEAR(first_of(d[2]), 20, 1e-5);
    // The box: the patch widened by 0.2 mm.
    EXPECT_NEAR(r.boxes[0], -0.2, 1e-5);
    EXPECT_NEAR(r.boxes[1], 10.2, 1e-5);
    EXPECT_NEAR(r.boxes[3], 20.2, 1e-5);
    EXPECT_NEAR(r.box[5], 0.2, 1e-5);
  }
  // Four flat strips round a square tube, closed in v: 1 x 4 patches.
  {
    const double corners[5][3] = {{0, 0, 0}, {0, 10, 0}, {0, 10, 10}, {0, 0, 10}, {0, 0, 0}};
    std::vector<double> all;
    for (int j = 0; j < 4; ++j) {
      const double a[3] = {0, corners[j][1], corners[j][2]}, b[3] = {0, corners[j + 1][1], corners[j + 1][2]};
      const double a1[3] = {30, a[1], a[2]}, b1[3] = {30, b[1], b[2]};
      const std::vector<double> c = bilinear(a, a1, b, b1);
      all.insert(all.end(), c.begin(), c.end());
    }
    Surface_record r = build_surface_record(1, 4, 2, 2, all.data());
    const std::vector<double> d = compute_surface_patch_data(r);
    ASSERT_EQ(d.size(), 32u);
    for (int j = 0; j < 4; ++j) {
      // Every junction, the closing one too, turns the normal a quarter turn.
      EXPECT_NEAR(first_of(d[8 * j + 3]), kPi / 2, 1e-5) << j;
      EXPECT_NEAR(d[8 * j + 6], 30, 1e-9) << j;
    }
    EXPECT_NEAR(first_of(d[8 * 3 + 2]), 0, 1e-6);  // closed: no gap across v
    EXPECT_EQ(second_of(d[8 * 3 + 2]), first_of(d[8 * 3 + 2]));
  }
}

TEST_F(Surface_elements_test, TheIsoBlockSpreadsItsLinesEvenly) {
  reset_writer_state();
  writer_state().display.surface_nu = 3;
  writer_state().display.surface_nv = 1;
  for (int mvs : {0, 1}) {
    SCOPED_TRACE(mvs);
    Surface_record r;
    r.ni = 2;
    r.nj = 5;
    int rc = -1;
    const std::vector<unsigned char> b = build_surface_iso_block(r, mvs, rc);
    ASSERT_EQ(rc, 0);
    ASSERT_EQ(b.size(), 40u);
    struct Item {
      unsigned direction, count;
      double fraction;
    };
    const Item items[] = {{0, 2, 0.25}, {0, 2, 0.5}, {0, 2, 0.75}, {1, 3, 0.5}};
    for (int k = 0; k < 4; ++k) {
      const unsigned char* at = b.data() + 8 * (k + 1);
      EXPECT_EQ(get_be16(at), items[k].direction);
      EXPECT_EQ(get_be16(at + 2), items[k].count);
      unsigned char expected[4];
      ASSERT_EQ(put_output_float(expected, items[k].fraction, mvs), 0);
      EXPECT_EQ(std::memcmp(at + 4, expected, 4), 0) << k;
    }
    const std::vector<unsigned char> boundary = build_surface_boundary_block(r, mvs, rc);
    ASSERT_EQ(rc, 0);
    EXPECT_EQ(get_be16(boundary.data() + 10), 2u);  // ni
    EXPECT_EQ(get_be16(boundary.data() + 18), 5u);  // nj
  }
}

}  // namespace
