// The NURBS curve and surface elements: knot conversion cases, a rational
// quarter circle that stays on its radius, a rational surface patch on its
// sphere-free check points, and cut or inconsistent payloads refused.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "catia4/decode/geometry/nurbs_elements.h"
#include "catia4/file/numbers.h"
#include "gco/records/pcurve.h"
#include "gco/records/psurface_plane.h"
#include "geometry/eval/pcurve_eval.h"
#include "geometry/eval/psurface_eval.h"
#include "tests/support/catia4/catia4_element_builder.h"
#include "tests/support/catia4/catia4_read_fixture.h"
#include "tests/support/test_env.h"

namespace {

using c4test::Form;

// A clamped vector of n + p + 1 knots loses its first and last entry, leaving n + p - 1: for p =
// 3, n = 4 the eight knots 0 0 0 0 1 1 1 1 become 0 0 0 1 1 1. A uniform vector is built from t0
// to t1 with n - p spans: p = 2, n = 5 over 0 to 3 gives 0 0 1 2 3 3, while p = n = 2 has no span
// and is refused.
TEST(Nurbs_knots, ConversionCases) {
  struct Case {
    int p, n;
    std::vector<double> single;  // empty: uniform
    double t0, t1;
    int result;
    std::vector<double> expected;
  };
  const Case cases[] = {
      {3, 4, {0, 0, 0, 0, 1, 1, 1, 1}, 0, 1, 0, {0, 0, 0, 1, 1, 1}},
      {2, 4, {0, 0, 0, 0.5, 1, 1, 1}, 0, 1, 0, {0, 0, 0.5, 1, 1}},
      {3, 5, {0, 0, 0, 0.5, 0.5, 1, 1, 1, 1}, 0, 1, -1, {}},  // start not clamped
      {2, 5, {}, 0, 3, 0, {0, 0, 1, 2, 3, 3}},
      {2, 2, {}, 0, 3, -1, {}},  // no inner span for a uniform vector
  };
  for (const Case& c : cases) {
    std::vector<double> out(static_cast<size_t>(std::max(c.n + c.p - 1, 1)));
    EXPECT_EQ(convert_knot_vector(c.p, c.n, c.t0, c.t1, c.single.empty() ? nullptr : c.single.data(), out.data()),
              c.result);
    // Comparing whole vectors also checks the length n + p - 1; after a refusal the contents of
    // out are not looked at.
    if (c.result == 0) {
      EXPECT_EQ(out, c.expected);
    }
  }
}

class Nurbs_element_test : public Catia4_form_test {};

// Cosine of 45 degrees, half the sweep of a quarter circle: the middle weight that makes a
// quadratic with end weights 1 an exact arc.
const double kHalfRoot2 = std::sqrt(0.5);

TEST_P(Nurbs_element_test, RationalQuarterCircleStaysOnItsRadius) {
  const Form f = GetParam();
  // Multiplicities 3 and 3 expand to 0 0 0 1 1 1, the n + p + 1 = 6 knots of three poles at degree
  // 2. At t = 0.5 the weights give x = y = 3.01777 / 0.853553 = 3.53553, on the radius of 5; with
  // weights of 1 it would be 3.75 and off the circle.
  const auto k2 = c4test::nurbs_curve_payload(f, 2, {{{5, 0, 1}}, {{5, 5, 1}}, {{0, 5, 1}}}, {0, 1}, {3, 3},
                                              {1, kHalfRoot2, 1});
  const auto k3 = c4test::range_payload(f, {0, 1});
  PCURVE* c = nullptr;
  ASSERT_EQ(decode_nurbs_curve(k2.data(), static_cast<int>(k2.size()), k3.data(), static_cast<int>(k3.size()), &c), 0);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->rational, 1);
  EXPECT_EQ(c->trim_flag, 1);
  EXPECT_DOUBLE_EQ(c->origin[0], 5);
  for (double t : {0.0, 0.1, 0.3, 0.5, 0.77, 1.0}) {
    double p[3];
    ASSERT_EQ(eval_pcurve(c, 1, &t, 0, p), 0);
    EXPECT_NEAR(std::hypot(p[0], p[1]), 5, 1e-12) << t;
    EXPECT_NEAR(p[2], 1, 1e-12);
  }
  free_pcurve(&c);
}

TEST_P(Nurbs_element_test, SurfaceKeepsPolesWeightsAndKnots) {
  const Form f = GetParam();
  // A bilinear-by-quadratic net: 3 poles in U, 2 in V, stored in order.
  const std::vector<std::array<double, 3>> poles = {{{0, 0, 0}}, {{0, 1, 0}}, {{1, 0, 1}}, {{1, 1, 1}},
                                                     {{2, 0, 0}}, {{2, 1, 0}}};
  // Weights run in the order of the poles, v fastest, so the third and fourth belong to u = 1. The
  // knots expand to 6 in u and 4 in v, of which the record keeps 4 and 2.
  const auto k2 = c4test::nurbs_surface_payload(f, 2, 1, 3, 2, poles, {0, 1}, {3, 3}, {0, 2}, {2, 2},
                                                {1, 1, 0.5, 0.5, 1, 1});
  const auto k3 = c4test::range_payload(f, {0, 1, 0, 2});
  PSURFACE* s = nullptr;
  ASSERT_EQ(decode_nurbs_surface(k2.data(), static_cast<int>(k2.size()), k3.data(), static_cast<int>(k3.size()), &s),
            0);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->ncols, 3);
  EXPECT_EQ(s->nrows, 2);
  EXPECT_EQ(s->rational, 1);
  EXPECT_EQ(std::vector<double>(s->uknots, s->uknots + 4), (std::vector<double>{0, 0, 1, 1}));
  EXPECT_EQ(std::vector<double>(s->vknots, s->vknots + 2), (std::vector<double>{0, 2}));
  // The element's poles run u outer: row v of the record holds pole
  // (u, v) of the net at column u, x = u and y = v, the u = 1 poles
  // weighted 0.5.
  for (int v = 0; v < 2; ++v)
    for (int u = 0; u < 3; ++u) {
      SCOPED_TRACE(testing::Message() << "u " << u << " v " << v);
      // Rows hold coordinates relative to origin, which has to be added back. They are not
      // multiplied by the weight: y at u = 1, v = 1 gives 1 and not 0.5.
      EXPECT_DOUBLE_EQ(s->rows[v][u][0] + s->origin[0], u);
      EXPECT_DOUBLE_EQ(s->rows[v][u][1] + s->origin[1], v);
      EXPECT_DOUBLE_EQ(s->rows[v][u][3], u == 1 ? 0.5 : 1);
    }
  free_psurface(&s);
}

TEST_P(Nurbs_element_test, InconsistentAndCutPayloadsAreRefused) {
  const Form f = GetParam();
  const std::vector<std::array<double, 3>> poles = {{{5, 0, 1}}, {{5, 5, 1}}, {{0, 5, 1}}};
  const auto k3 = c4test::range_payload(f, {0, 1});
  struct Case {
    const char* what;
    std::vector<unsigned char> k2;
  };
  // Three poles at degree 2 need 3 + 2 + 1 = 6 knots; the first two rows give 7 and 5. The last
  // row does add up to 6, but its end knots come twice where clamping needs p + 1 = 3.
  const Case cases[] = {
      {"multiplicities beyond n + p + 1", c4test::nurbs_curve_payload(f, 2, poles, {0, 1}, {3, 4}, {1, 1, 1})},
      {"multiplicities short of n + p + 1", c4test::nurbs_curve_payload(f, 2, poles, {0, 1}, {3, 2}, {1, 1, 1})},
      {"missing weights", c4test::nurbs_curve_payload(f, 2, poles, {0, 1}, {3, 3}, {1, 1})},
      {"unclamped", c4test::nurbs_curve_payload(f, 2, poles, {0, 0.5, 1}, {2, 2, 2}, {1, 1, 1})},
  };
  for (const Case& c : cases) {
    PCURVE* curve = nullptr;
    EXPECT_EQ(decode_nurbs_curve(c.k2.data(), static_cast<int>(c.k2.size()), k3.data(), static_cast<int>(k3.size()),
                                 &curve),
              -1)
        << c.what;
    // A refusal must leave the caller's pointer null, as nothing is freed here.
    EXPECT_EQ(curve, nullptr);
  }
  const auto good = c4test::nurbs_curve_payload(f, 2, poles, {0, 1}, {3, 3}, {1, kHalfRoot2, 1});
  // Each proper prefix is tried, from the empty buffer up to one byte short. The whole payload is
  // the one the quarter circle test decodes, so the cut alone causes the refusal.
  for (size_t n = 0; n < good.size(); ++n) {
    std::vector<unsigned char> cut(good.begin(), good.begin() + static_cast<long>(n));
    PCURVE* curve = nullptr;
    EXPECT_EQ(decode_nurbs_curve(cut.data(), static_cast<int>(n), k3.data(), static_cast<int>(k3.size()), &curve), -1)
        << n;
  }
  const std::vector<std::array<double, 3>> net = {{{0, 0, 0}}, {{0, 1, 0}}, {{1, 0, 1}}, {{1, 1, 1}}};
  const auto s2 = c4test::nurbs_surface_payload(f, 1, 1, 2, 2, net, {0, 1}, {2, 2}, {0, 1}, {2, 2}, {1, 1, 1, 1});
  const auto s3 = c4test::range_payload(f, {0, 1, 0, 1});
  for (size_t n = 0; n < s2.size(); ++n) {
    std::vector<unsigned char> cut(s2.begin(), s2.begin() + static_cast<long>(n));
    PSURFACE* s = nullptr;
    EXPECT_EQ(decode_nurbs_surface(cut.data(), static_cast<int>(n), s3.data(), static_cast<int>(s3.size()), &s), -1)
        << n;
  }
  open_progress();
  // Degree 0 in both directions must give a message in the progress text as well as the -1, which
  // is why the progress is opened first.
  const auto flat = c4test::nurbs_surface_payload(f, 0, 0, 2, 2, net, {0, 1}, {2, 2}, {0, 1}, {2, 2}, {1, 1, 1, 1});
  PSURFACE* s = nullptr;
  EXPECT_EQ(decode_nurbs_surface(flat.data(), static_cast<int>(flat.size()), s3.data(), static_cast<int>(s3.size()), &s),
            -1);
  EXPECT_NE(progress_text().find("Error: Invalid mathematical description\n"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Forms, Nurbs_element_test, ::testing::Values(Form::aix, Form::mvs));

}  // namespace
