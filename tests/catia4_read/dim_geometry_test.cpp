// Lines, arcs and terminator symbols of version 3 dimension records.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "catia4/decode/drafting/dim_geometry.h"
#include "tests/support/catia4/catia4_drafting_builder.h"
#include "tests/support/catia4/catia4_read_fixture.h"

namespace {

using c4test::Form;
using Record = c4test::Short_record;

Dim_standard arrows() {
  Dim_standard s;
  s.overshoot = 1;
  s.half_angle = 0.25;
  s.arrow = 3;
  s.circle = 1;
  return s;
}

// Item k's word position in a table (items walked by their lengths).
size_t item(const Dim_table& t, int k) {
  size_t at = 1;
  for (int i = 0; i < k; ++i) at += static_cast<size_t>(std::max(1, t.second_int(at)));
  return at;
}

class Dim_geometry_forms : public Catia4_form_test {};

TEST_P(Dim_geometry_forms, LinearLinesAndSymbols) {
  // Two values 10 and 12 along x from (1, 2); extension lines 5, 0, 5.
  Record r(GetParam());
  r.byte(5, 2).real(8, 1).real(12, 2);
  r.u16(38, 1).real(40, 5).u16(46, 1).real(48, 0).u16(54, 1).real(56, -5);
  r.real(80, 10).real(88, 12);  // h = 31, V0 = 16 + 4
  const Dim_standard st = arrows();
  Dim_table wit, ldl, smb;
  ASSERT_EQ(dim_linear_graphics(2, 3, 2, 1, 4, r.size(), r.data(), &st, wit, ldl, smb), 0);
  ASSERT_EQ(wit.count(), 2) << "the line of no length leaves no item";
  EXPECT_EQ(wit.second_int(0), 11);
  // Packed from the last extension line: at x = 22 (length -5, overshoot +1)
  // then at x = 0.
  size_t w0 = item(wit, 0), w1 = item(wit, 1);
  EXPECT_NEAR(wit.real(w0 + 1), 23, 1e-5);
  EXPECT_NEAR(wit.real(w0 + 2), 3, 1e-5);
  EXPECT_NEAR(wit.real(w0 + 4), 2 - 5, 1e-5);
  EXPECT_NEAR(wit.real(w1 + 1), 1, 1e-5);
  EXPECT_NEAR(wit.real(w1 + 2), 2 - 1, 1e-5);
  EXPECT_NEAR(wit.real(w1 + 4), 2 + 5, 1e-5);
  ASSERT_EQ(ldl.count(), 1);
  EXPECT_EQ(ldl.second_int(0), 6);
  EXPECT_NEAR(ldl.real(4), 1 + 22, 1e-5);
  ASSERT_EQ(smb.count(), 4);
  EXPECT_EQ(smb.second_int(0), 33);
  // Each arrow's corners lie on the line's side of its tip.
  for (int k = 0; k < 4; ++k) {
    const size_t a = item(smb, k);
    EXPECT_EQ(smb.first_int(a), 1);
    EXPECT_EQ(smb.second_int(a), 8);
    const double tip = smb.real(a + 3), c1 = smb.real(a + 1), c2 = smb.real(a + 5);
    const double inside = k % 2 == 0 ? 1 : -1;
    EXPECT_GT(inside * (c1 - tip), 0) << k;
    EXPECT_GT(inside * (c2 - tip), 0) << k;
    EXPECT_EQ(smb.first_int(a + 7), 0);
    EXPECT_EQ(smb.second_int(a + 7), 1);
  }
  EXPECT_EQ(dim_linear_graphics(2, 3, 2, 2, 4, r.size(), r.data(), &st, wit, ldl, smb), -2);
  EXPECT_EQ(dim_linear_graphics(2, 3, 2, 1, 4, r.size(), r.data(), nullptr, wit, ldl, smb), -3);
  EXPECT_EQ(dim_linear_graphics(2, 3, 2, 1, 4, 84, r.data(), &st, wit, ldl, smb), -5) << "a value beyond the record";
}

TEST_P(Dim_geometry_forms, CirclesAndSlashesLeaveShortValuesOut) {
  Record r(GetParam());
  r.byte(5, 2).real(48, 1).real(56, 2);  // subtype 16: V0 = 12
  Dim_standard st = arrows();
  st.terminator = 3;
  Dim_table wit, ldl, smb;
  ASSERT_EQ(dim_linear_graphics(2, 0, 0, 1, 2, r.size(), r.data(), &st, wit, ldl, smb), 0);
  EXPECT_EQ(smb.count(), 2) << "1 is shorter than 1.1 circle sizes";
  EXPECT_EQ(smb.second_int(item(smb, 0)), 4);
  EXPECT_NEAR(smb.real(item(smb, 0) + 3), 0.5, 1e-12);
  st.terminator = 2;
  st.arrow = 1;  // 2.2 cos 45 = 1.556
  ASSERT_EQ(dim_linear_graphics(2, 0, 0, 1, 2, r.size(), r.data(), &st, wit, ldl, smb), 0);
  EXPECT_EQ(smb.count(), 2);
  EXPECT_EQ(smb.first_int(item(smb, 0)), 2);
}

TEST_P(Dim_geometry_forms, AngularArcsAndArrowsTurnedOutside) {
  Record r(GetParam());
  const double span = 1.5;
  r.byte(5, 1).real(8, 0).real(12, 0).real(16, 0.25).real(24, 10).real(40, span);  // V0 = 10
  const Dim_standard st = arrows();
  Dim_table wit, cdl, smb;
  std::vector<float> angles;
  ASSERT_EQ(dim_angular_graphics(1, 64, 0, 0, 1, 2, r.size(), r.data(), &st, wit, cdl, smb, angles), 0);
  ASSERT_EQ(cdl.count(), 1);
  EXPECT_EQ(cdl.second_int(0), 8);
  EXPECT_NEAR(cdl.real(4), 10, 1e-5);
  EXPECT_EQ(cdl.first_int(5), 1);
  EXPECT_EQ(cdl.second_int(5), 0);
  EXPECT_NEAR(cdl.real(6), 0.25 * 180 / 3.1415927410125732, 1e-4);
  EXPECT_NEAR(cdl.real(7), 1.75 * 180 / 3.1415927410125732, 1e-4);
  ASSERT_EQ(angles.size(), 1u);
  EXPECT_NEAR(angles[0], span, 1e-6);
  // The ends lie 13.6 apart, more than 2.2 a cos v: the first arrow's
  // corner lies past its tip along the arc.
  ASSERT_EQ(smb.count(), 2);
  const size_t a = item(smb, 0);
  const double tip_angle = std::atan2(smb.real(a + 4), smb.real(a + 3));
  const double corner_angle = std::atan2(smb.real(a + 2), smb.real(a + 1));
  EXPECT_GT(corner_angle, tip_angle);
  // Close ends: the arrows turn outside.
  r.real(40, 0.05);
  ASSERT_EQ(dim_angular_graphics(1, 64, 0, 0, 1, 2, r.size(), r.data(), &st, wit, cdl, smb, angles), 0);
  const size_t b = item(smb, 0);
  EXPECT_LT(std::atan2(smb.real(b + 2), smb.real(b + 1)), std::atan2(smb.real(b + 4), smb.real(b + 3)));
  EXPECT_EQ(dim_angular_graphics(1, 64, 0, 0, 1, 3, r.size(), r.data(), &st, wit, cdl, smb, angles), -2);
}

TEST_P(Dim_geometry_forms, RadiusAndDiameterLines) {
  // Centre (2, 3), direction 0, value 8, side sign +1.
  Record r(GetParam());
  r.byte(5, 1).real(8, 2).real(12, 3).real(56, 8).real(52, 1);  // V0 = 14, g at word 13
  const Dim_standard st = arrows();
  Dim_table ldl, smb;
  // A diameter with the flag set: split at the centre, two symbols.
  ASSERT_EQ(dim_radial_graphics(1, 2, 2, 1, 1, r.size(), r.data(), &st, ldl, smb), 0);
  ASSERT_EQ(ldl.count(), 2);
  EXPECT_NEAR(ldl.real(item(ldl, 0) + 1), 2 - 4, 1e-5);
  EXPECT_NEAR(ldl.real(item(ldl, 0) + 3), 2, 1e-5);
  EXPECT_NEAR(ldl.real(item(ldl, 1) + 3), 2 + 4, 1e-5);
  EXPECT_EQ(smb.count(), 2);
  // A radius with an overhang below 1e-6 starts at the centre.
  ASSERT_EQ(dim_radial_graphics(1, 1, 1, 4, 0, r.size(), r.data(), &st, ldl, smb), 0);
  ASSERT_EQ(ldl.count(), 1);
  EXPECT_NEAR(ldl.real(item(ldl, 0) + 1), 2, 1e-5);
  EXPECT_NEAR(ldl.real(item(ldl, 0) + 3), 2 + 8, 1e-5);
  EXPECT_EQ(smb.count(), 1);
  // With an overhang of 2: from C + (2 + 8) U back to the circle.
  r.real(20, 2);
  ASSERT_EQ(dim_radial_graphics(1, 1, 1, 4, 0, r.size(), r.data(), &st, ldl, smb), 0);
  EXPECT_NEAR(ldl.real(item(ldl, 0) + 1), 12, 1e-5);
  EXPECT_EQ(dim_radial_graphics(1, 1, 1, 7, 0, r.size(), r.data(), &st, ldl, smb), -3);
  EXPECT_EQ(dim_radial_graphics(1, 3, 1, 4, 0, r.size(), r.data(), &st, ldl, smb), -2);
  EXPECT_EQ(dim_radial_graphics(1, 1, 1, 4, 0, r.size(), r.data(), nullptr, ldl, smb), -4);
  EXPECT_EQ(ldl.count(), 1) << "the lines are written before the symbols fail";
}

INSTANTIATE_TEST_SUITE_P(Forms, Dim_geometry_forms, ::testing::Values(Form::aix, Form::mvs));

}  // namespace
