// The element decoders on data arrays in both model forms: conics proved
// by evaluating them at their limits against points computed from the
// element's frame, and the lines, planes, points and drafting elements.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "catia4/decode/element_decode.h"
#include "catia4/file/numbers.h"
#include "gco/records/point_conic_string.h"
#include "gco/records/psurface_plane.h"
#include "geometry/eval/conic_eval.h"
#include "tests/support/catia4/catia4_model_builder.h"
#include "tests/support/catia4/catia4_read_fixture.h"
#include "tests/support/test_env.h"

namespace {

using c4test::Form;

// Doublewords in the model's form.
std::vector<double> data_of(Form form, const std::vector<double>& values) {
  // The results are raw bytes carried in doubles, not numbers to compute with: memcpy keeps the
  // eight bytes in the order the model form has them, and the decoder under test turns them back
  // into values.
  std::vector<double> out(values.size());
  for (size_t i = 0; i < values.size(); ++i) {
    const auto bytes = form == Form::mvs ? c4test::ibm_long_bytes(values[i]) : c4test::ieee_be_bytes(values[i]);
    std::memcpy(&out[i], bytes.data(), 8);
  }
  return out;
}

struct V {
  double x, y, z;
};
V operator+(V a, V b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
V operator*(double s, V a) { return {s * a.x, s * a.y, s * a.z}; }
V unit(V a) {
  // The vector must not be zero, as its length is the divisor.
  const double l = std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z);
  return {a.x / l, a.y / l, a.z / l};
}

// Frame rows: origin, X and Y as the element stores them.
std::vector<double> frame(V o, V x, V y) { return {o.x, x.x, y.x, o.y, x.y, y.y, o.z, x.z, y.z}; }

// Each test runs once per model form: data() encodes plain values in the form given by the
// parameter. The conic tests then evaluate the decoded record at its own limits and compare points
// in space.
class Catia4_decoder_test : public Catia4_form_test {
 protected:
  std::vector<double> data(const std::vector<double>& v) { return data_of(GetParam(), v); }

  // The conic's points at its limits against the expected ones.
  void expect_limits(const CONIC* c, V at_start, V at_end) {
    // A fatal assertion ends only this helper, not the test that called it.
    ASSERT_NE(c, nullptr);
    // The limits are read back from the record, because their meaning differs by conic type: a
    // hyperbola is given by s but stores an angle. Comparing points tests the limits and the frame
    // together, whatever the parameter is.
    const double params[2] = {c->start_angle, c->end_angle};
    double out[6];
    ASSERT_EQ(eval_conic(c, 2, params, 0, out), 0);
    const V want[2] = {at_start, at_end};
    for (int i = 0; i < 2; ++i) {
      EXPECT_NEAR(out[3 * i], want[i].x, 1e-6) << "limit " << i;
      EXPECT_NEAR(out[3 * i + 1], want[i].y, 1e-6) << "limit " << i;
      EXPECT_NEAR(out[3 * i + 2], want[i].z, 1e-6) << "limit " << i;
    }
  }
};

// Pi is cut after ten decimals, an error of about 1e-11, far below the 1e-6 allowed for the
// points.
constexpr double kDeg = 3.1415926536 / 180.0;

TEST_P(Catia4_decoder_test, conics_of_the_element_layouts_are_proved) {
  // A tilted frame with non-unit axes: X along (1, 1, 0), Y along z.
  const V X = unit({1, 1, 0}), Y = {0, 0, 1};
  const V C = {5, -3, 2};
  auto with = [&](std::vector<double> tail) {
    // The origin (9, 9, 9) differs from the centre C, and the axes have lengths 3 and 2. A decoder
    // that took the origin for the centre, or did not normalise the axes, would miss the expected
    // points. Nine frame values, three for the centre and the tail make 15 for the circle and 17
    // for the others.
    std::vector<double> v = frame({9, 9, 9}, 3.0 * X, 2.0 * Y);
    v.insert(v.end(), {C.x, C.y, C.z});
    v.insert(v.end(), tail.begin(), tail.end());
    return v;
  };
  void* rec = nullptr;
  {  // circle: radius 4 from 30 to 200 degrees
    auto d = data(with({4, 30, 200}));
    ASSERT_EQ(dr_cat_arc(d.data(), 15, &rec), 0);
    auto* c = static_cast<CONIC*>(rec);
    auto at = [&](double deg) { return C + (4 * std::cos(deg * kDeg)) * X + (4 * std::sin(deg * kDeg)) * Y; };
    expect_limits(c, at(30), at(200));
    free_conic(&c);
  }
  {  // ellipse: a 6, b 2, rotated 40 degrees, from 10 to 100 degrees
    auto d = data(with({6, 2, 40, 10, 100}));
    ASSERT_EQ(read_ellipse_data(d.data(), 17, &rec), 0);
    auto* c = static_cast<CONIC*>(rec);
    const double th = 40 * kDeg;
    // The ellipse's own axes are the frame's turned by 40 degrees, and its limits are measured
    // from the turned major axis A.
    const V A = std::cos(th) * X + std::sin(th) * Y, B = (-std::sin(th)) * X + std::cos(th) * Y;
    auto at = [&](double deg) { return C + (6 * std::cos(deg * kDeg)) * A + (2 * std::sin(deg * kDeg)) * B; };
    expect_limits(c, at(10), at(100));
    free_conic(&c);
  }
  {  // hyperbola: a 3, asymptote angle 30 degrees, theta 0, s from -1 to 2
    auto d = data(with({3, 30, 0, -1, 2}));
    ASSERT_EQ(read_hyperbola_data(d.data(), 17, &rec), 0);
    auto* c = static_cast<CONIC*>(rec);
    // The asymptote's slope is b / a, so b = 3 * tan 30 degrees, about 1.732.
    const double b = 3 * std::tan(30 * kDeg);
    auto at = [&](double s) { return C + (3 * std::cosh(s)) * X + (b * std::sinh(s)) * Y; };
    expect_limits(c, at(-1), at(2));
    free_conic(&c);
  }
}

TEST_P(Catia4_decoder_test, conics_of_the_general_form_are_proved) {
  // The writer's layout: frame, e, centre offsets g and h along the stored
  // (non-unit) axes, size, theta and the limits in radians.
  const V O = {1, 2, 3}, X = {0, 2, 0}, Y = {0, 0, 0.5};
  const V Xu = unit(X), Yu = unit(Y);
  // The centre offsets count in the stored axes of length 2 and 0.5, giving (1, 2, 3) + (0, 3, 0)
  // + (0, 0, -1) = (1, 5, 2). The sizes below count along the unit axes Xu and Yu instead.
  const V C = O + 1.5 * X + (-2.0) * Y;
  auto with = [&](std::vector<double> tail) {
    std::vector<double> v = frame(O, X, Y);
    v.insert(v.end(), tail.begin(), tail.end());
    return v;
  };
  void* rec = nullptr;
  {
    // Eccentricity 0 gives a circle with the size as its radius, here 7.
    auto d = data(with({0, 1.5, -2, 7, 0, 0.5, 2.5}));
    ASSERT_EQ(read_general_conic(d.data(), 16, &rec), 0);
    auto* c = static_cast<CONIC*>(rec);
    EXPECT_EQ(c->type, 'a');
    auto at = [&](double t) { return C + (7 * std::cos(t)) * Xu + (7 * std::sin(t)) * Yu; };
    expect_limits(c, at(0.5), at(2.5));
    free_conic(&c);
  }
  {
    auto d = data(with({0.6, 1.5, -2, 10, 0.3, -1, 1}));
    ASSERT_EQ(read_general_conic(d.data(), 16, &rec), 0);
    auto* c = static_cast<CONIC*>(rec);
    EXPECT_EQ(c->type, 'e');
    // The minor half axis follows from the eccentricity: 10 * sqrt(1 - 0.36) = 8.
    EXPECT_NEAR(c->hminor, 8, 1e-12);
    const V A = std::cos(0.3) * Xu + std::sin(0.3) * Yu, B = (-std::sin(0.3)) * Xu + std::cos(0.3) * Yu;
    auto at = [&](double t) { return C + (10 * std::cos(t)) * A + (8 * std::sin(t)) * B; };
    expect_limits(c, at(-1), at(1));
    free_conic(&c);
  }
  {
    auto d = data(with({2, 1.5, -2, 3, 0, 0, std::log(2.0)}));
    ASSERT_EQ(read_general_conic(d.data(), 16, &rec), 0);
    auto* c = static_cast<CONIC*>(rec);
    EXPECT_EQ(c->type, 'h');
    EXPECT_DOUBLE_EQ(c->start_angle, 0);
    // The stored angle is atan(sinh s), and sinh(ln 2) = (2 - 0.5) / 2 = 0.75.
    EXPECT_NEAR(c->end_angle, std::atan(0.75), 1e-12);
    // For a hyperbola b is size * sqrt(e * e - 1), here 3 * sqrt(3).
    const double b = 3 * std::sqrt(3.0);
    auto at = [&](double s) { return C + (3 * std::cosh(s)) * Xu + (b * std::sinh(s)) * Yu; };
    expect_limits(c, at(0), at(std::log(2.0)));
    free_conic(&c);
  }
}

TEST_P(Catia4_decoder_test, conic_forms_limits_and_refusals) {
  void* rec = nullptr;
  // A plain unit frame with size 2 and limits 1 and -3, where only the eccentricity varies and so
  // decides the type or the refusal.
  auto general = [&](double e) {
    std::vector<double> v = frame({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
    v.insert(v.end(), {e, 0, 0, 2, 0, 1, -3});
    return data(v);
  };
  {
    auto d = general(1.0);
    ASSERT_EQ(read_general_conic(d.data(), 16, &rec), 0);
    auto* c = static_cast<CONIC*>(rec);
    EXPECT_EQ(c->type, 'p');
    // The parabola's limits are scaled by the size and keep their order: 2 * 1 = 2 and 2 * -3 =
    // -6.
    EXPECT_DOUBLE_EQ(c->start_angle, 2);
    EXPECT_DOUBLE_EQ(c->end_angle, -6);
    free_conic(&c);
  }
  {
    // 1e-7 below 1 is still an ellipse, so the parabola may not take in values this far from 1.
    auto d = general(0.9999999);
    ASSERT_EQ(read_general_conic(d.data(), 16, &rec), 0);
    auto* c = static_cast<CONIC*>(rec);
    EXPECT_EQ(c->type, 'e');
    free_conic(&c);
  }
  for (double e : {-0.5, std::numeric_limits<double>::quiet_NaN()}) {
    // IBM hexadecimal floating point has no NaN.
    if (std::isnan(e) && GetParam() == Form::mvs) continue;
    auto d = general(e);
    // free_conic clears only c, so rec still has the address of a freed conic. It is reset here so
    // that the check below shows that a refusal leaves no record.
    rec = nullptr;
    EXPECT_EQ(read_general_conic(d.data(), 16, &rec), -1);
    EXPECT_EQ(rec, nullptr);
  }
  {
    auto d = general(0);
    // The general form needs 16 values: nine of the frame and seven more.
    EXPECT_EQ(read_general_conic(d.data(), 15, &rec), -1);
  }
  {  // parabola of the element layout: p 2, limits 1 and -3 give 6 and -2
    std::vector<double> v = frame({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
    v.insert(v.end(), {0, 0, 0, 2, 0, 1, -3});
    auto d = data(v);
    ASSERT_EQ(read_parabola_data(d.data(), 16, &rec), 0);
    auto* c = static_cast<CONIC*>(rec);
    // The limits are swapped, negated and scaled by p: -2 * -3 = 6 becomes the start and -2 * 1 =
    // -2 the end.
    EXPECT_DOUBLE_EQ(c->start_angle, 6);
    EXPECT_DOUBLE_EQ(c->end_angle, -2);
    free_conic(&c);
    auto dd = data({0, 0, 2, 0, 1, -3});
    ASSERT_EQ(read_draw_parabola(dd.data(), 6, &rec), 0);
    c = static_cast<CONIC*>(rec);
    // The drawing layout also swaps and scales the limits but keeps their signs: 2 * -3 = -6 and 2
    // * 1 = 2.
    EXPECT_DOUBLE_EQ(c->start_angle, -6);
    EXPECT_DOUBLE_EQ(c->end_angle, 2);
    free_conic(&c);
  }
  {  // a first axis of squared length 8.1e-5 is refused, 1.21e-4 accepted
    for (double z : {0.009, 0.011}) {
      std::vector<double> v = frame({0, 0, 0}, {0, 0, z}, {1, 0, 0});
      v.insert(v.end(), {0, 0, 0, 1, 0, 90});
      auto d = data(v);
      // Reset because the refusal comes first and the code below frees whatever rec points to.
      rec = nullptr;
      EXPECT_EQ(dr_cat_arc(d.data(), 15, &rec), z < 0.01 ? -1 : 0) << z;
      auto* c = static_cast<CONIC*>(rec);
      if (c) free_conic(&c);
    }
  }
}

TEST_P(Catia4_decoder_test, hyperbolic_limits_stay_finite) {
  // Beyond t = 709 the exponential form overflows; the angle must not.
  for (double t : {0.0, 1.0, 710.0, 1000.0, -1000.0}) {
    const double a = atan_sinh(t);
    EXPECT_TRUE(std::isfinite(a)) << t;
    // For t = 1000 sinh is infinite, but atan of infinity is pi / 2, so the expected value stays
    // finite too.
    EXPECT_NEAR(a, std::atan(std::sinh(t)), 1e-12) << t;
  }
  void* rec = nullptr;
  std::vector<double> v = frame({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  // The same through the decoder: limits of 800 on either side would overflow if sinh were formed
  // on the way.
  v.insert(v.end(), {0, 0, 0, 3, 30, 0, -800, 800});
  auto d = data(v);
  ASSERT_EQ(read_hyperbola_data(d.data(), 17, &rec), 0);
  auto* c = static_cast<CONIC*>(rec);
  EXPECT_TRUE(std::isfinite(c->start_angle));
  EXPECT_TRUE(std::isfinite(c->end_angle));
  free_conic(&c);
}

TEST_P(Catia4_decoder_test, points_lines_planes_and_drafting) {
  void* rec = nullptr;
  {
    // These values are short binary fractions, exact in both number forms, which is why the
    // comparisons can be exact.
    auto d = data({1.5, -2.5, 3.25});
    ASSERT_EQ(read_point_data(d.data(), 3, &rec), 0);
    auto* p = static_cast<POINT*>(rec);
    EXPECT_EQ(p->x, 1.5);
    EXPECT_EQ(p->y, -2.5);
    EXPECT_EQ(p->z, 3.25);
    free_point(&p);
    EXPECT_EQ(read_point_data(d.data(), 2, &rec), -1);
  }
  {  // P + t D, D not normalised; equal parameters give equal points
    for (double t1 : {2.0, -1.0}) {
      // The layout is the two parameters, then D, then P. The start is 10 + (-1) * 2 = 8; the end
      // is 14 for t1 = 2 and 8 again for t1 = -1, where the string still keeps both points.
      auto d = data({-1, t1, 2, 0, 0, 10, 20, 30});
      ASSERT_EQ(read_line_data(d.data(), 8, &rec), 0);
      auto* s = static_cast<STRING*>(rec);
      ASSERT_EQ(s->nsections, 1);
      ASSERT_EQ(s->sections[0].npoints, 2);
      EXPECT_EQ(s->sections[0].points[0].x, 8);
      EXPECT_EQ(s->sections[0].points[1].x, 10 + 2 * t1);
      EXPECT_EQ(s->sections[0].points[1].y, 20);
      free_string(&s);
    }
  }
  {
    // The normal is made a unit vector although the axes have lengths 2 and 3: c = 1, and d = -5
    // puts the plane at z = 5.
    auto d = data(frame({0, 0, 5}, {2, 0, 0}, {0, 3, 0}));
    ASSERT_EQ(read_plane_data(d.data(), 9, &rec), 0);
    auto* p = static_cast<PLANE*>(rec);
    EXPECT_DOUBLE_EQ(p->c, 1);
    EXPECT_DOUBLE_EQ(p->d, -5);
    gco_free(p);
  }
  {
    // The progress log is opened first so that the error text of the refused read can be looked up
    // in it.
    open_progress();
    auto d = data(frame({0, 0, 5}, {2, 0, 0}, {0, 3, 0}));
    EXPECT_EQ(read_plane_data(d.data(), 8, &rec), -1);
    EXPECT_NE(progress_text().find("Error: Insufficient data for plane 64\n"), std::string::npos);
  }
  {  // draw line: normal (0, 1), distance 2, limits -1 and 3
    // The line's foot is normal times distance, (0, 2), and the limits run along (1, 0), which
    // gives (-1, 2) and (3, 2).
    auto d = data({0, 1, 2, -1, 3});
    ASSERT_EQ(read_draw_line(d.data(), 5, &rec), 0);
    auto* s = static_cast<STRING*>(rec);
    EXPECT_EQ(s->sections[0].points[0].x, -1);
    EXPECT_EQ(s->sections[0].points[0].y, 2);
    EXPECT_EQ(s->sections[0].points[1].x, 3);
    free_string(&s);
  }
  {
    // The layout is e, centre, size, theta and limits; 10 * sqrt(1 - 0.36) gives the minor half
    // axis of 8.
    auto d = data({0.6, 1, 2, 10, 0.5, 0, 1});
    ASSERT_EQ(read_draw_ellipse(d.data(), 7, &rec), 0);
    auto* c = static_cast<CONIC*>(rec);
    EXPECT_EQ(c->vertex.x, 1);
    EXPECT_EQ(c->vertex.y, 2);
    EXPECT_NEAR(c->hminor, 8, 1e-12);
    EXPECT_EQ(c->theta, 0.5);
    free_conic(&c);
    EXPECT_EQ(read_draw_ellipse(d.data(), 6, &rec), -1);
  }
}

INSTANTIATE_TEST_SUITE_P(Forms, Catia4_decoder_test, ::testing::Values(Form::aix, Form::mvs),
                         [](const auto& info) { return info.param == Form::aix ? "aix" : "mvs"; });

}  // namespace
