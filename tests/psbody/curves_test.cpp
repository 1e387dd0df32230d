// GCO curves and points made in the kernel: every curve kind in both senses
// lies on its GCO curve and runs its way; the knot work of B-curves; the
// trimmed circles of pstrim; the ellipse the kernel refuses; strings of
// several sections; points and lists.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "gco/records/curves.h"
#include "geometry/eval/curve_eval.h"
#include "platform/parasolid/api/kernel_geometry.h"
#include "platform/parasolid/api/kernel_readback.h"
#include "platform/parasolid/api/kernel_topology.h"
#include "psbody/geometry/ps_curves.h"
#include "tests/psbody/psbody_fixture.h"
#include "tests/psbody/psbody_helpers.h"
#include "tests/support/block_builder.h"

namespace {

using psb::Vec;

constexpr double PI = 3.14159265358979323846;

struct Curve_case {
  std::string name;
  int type;
  std::function<void*()> make;
  bool closed_kernel_circle;  // parameters wrap on the kernel curve
};

std::vector<Curve_case> curve_cases() {
  const double s = std::sqrt(0.5);
  return {
      {"two-point string", GCO_STRING, [] { return psb::string_of({{{10, 20, 30}, {70, -5, 44}}}); }, false},
      {"polyline string", GCO_STRING,
       [] { return psb::string_of({{{0, 0, 0}, {40, 0, 0}, {40, 30, 0}, {80, 30, 25}}}); }, false},
      {"string of sections meeting end to end", GCO_STRING,
       [] { return psb::string_of({{{0, 0, 0}, {40, 0, 0}}, {{40, 0, 0}, {40, 30, 0}, {60, 30, 10}}}); }, false},
      {"arc", GCO_CONIC,
       [=] { return psb::conic(CONIC_MODE_ARC, {5, 6, 7}, 0, 25, 0, 0.3, 2.4, {s, s, 0}, {-s, s, 0}, {0, 0, 1}); },
       true},
      {"ellipse", GCO_CONIC,
       [=] { return psb::conic(CONIC_MODE_ELLIPSE, {1, 2, 3}, 0.4, 30, 12, -0.5, 4.0, {1, 0, 0}, {0, s, s}, {0, -s, s}); },
       true},
      {"hyperbola", GCO_CONIC, [] { return psb::conic(CONIC_MODE_HYPERBOLA, {0, 0, 10}, 0.2, 8, 5, -1.0, 1.2); }, false},
      {"parabola", GCO_CONIC, [] { return psb::conic(CONIC_MODE_PARABOLA, {3, 0, 0}, 0.0, 4, 0, -6, 9); }, false},
      {"cubic pcurve", GCO_PCURVE,
       [] {
         return psb::pcurve(3, {{0, 0, 0, 1}, {10, 20, 0, 1}, {30, 25, 5, 1}, {50, 0, 10, 1}, {70, -10, 0, 1}},
                            {0, 0, 0, 1.5, 4, 4, 4}, {100, 50, -20});
       },
       false},
      {"rational quadratic pcurve", GCO_PCURVE,
       [=] {
         return psb::pcurve(2, {{40, 0, 0, 1}, {40, 40, 0, s}, {0, 40, 0, 1}, {-40, 40, 0, s}, {-40, 0, 0, 1}},
                            {0, 0, 1, 1, 2, 2}, {0, 0, 0}, true);
       },
       false},
  };
}

class Curves_in_kernel : public Psbody_test {
 protected:
  Test_block block{16};
};

// Every kind in both senses: the GCO curve's points lie on the kernel curve
// within 1e-12 m, their kernel parameters rising along the GCO curve for
// sense 1 and falling for sense -1.
TEST_F(Curves_in_kernel, every_kind_lies_on_its_gco_curve_and_runs_its_sense) {
  for (const Curve_case& c : curve_cases()) {
    for (int sense : {1, -1}) {
      SCOPED_TRACE(c.name + (sense > 0 ? " forward" : " reversed"));
      const int id = block.add(c.type, c.make());
      const char* word = nullptr;
      int tag = 0;
      ASSERT_EQ(gco_curve_to_ps(&block[id], sense, &word, &tag), 0) << progress_text();
      ASSERT_NE(word, nullptr);
      std::vector<double> params;
      for (int i = 0; i <= 20; ++i) params.push_back(i / 20.0);
      std::vector<double> points(3 * params.size());
      ASSERT_EQ(eval_gco_curve(block.block(), id, static_cast<int>(params.size()), params.data(), 1, points.data()), 0);
      double previous = 0;
      for (std::size_t i = 0; i < params.size(); ++i) {
        const psb::On_curve on = psb::on_curve(tag, psb::to_kernel(&points[3 * i]));
        EXPECT_LT(on.distance, 1e-12) << "at " << params[i];
        if (i > 0) {
          double step = on.t - previous;
          if (c.closed_kernel_circle) step = std::remainder(step, 2 * PI);
          EXPECT_GT(step * sense, 0) << "at " << params[i];
        }
        previous = on.t;
      }
    }
  }
}

// The B-curve's data as the kernel holds it.
struct Bcurve {
  int order = 0, n = 0;
  std::vector<double> poles, knots;
};
Bcurve bcurve_of(int tag) {
  int dim = 0, cps = 0, knots = 0, props = 0, ifail = 0;
  Bcurve b;
  OUBSPC(&tag, &dim, &b.order, &b.n, &cps, &knots, &props, &ifail);
  EXPECT_EQ(ifail, 0);
  b.poles = psb::reals(cps);
  b.knots = psb::reals(knots);
  return b;
}

// A cubic of two Bezier pieces whose joint pole lies between its
// neighbours loses the joint's third knot and that pole; the curve keeps
// its shape.  One whose poles turn there keeps both.
TEST_F(Curves_in_kernel, collinear_triple_knot_is_removed_and_a_turning_one_kept) {
  struct Row {
    const char* name;
    std::array<double, 4> joint_neighbour;
    int poles;
  } rows[] = {{"collinear", {40, 10, 0, 1}, 6}, {"turning", {40, 30, 0, 1}, 7}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    // Joint at P3 = (30, 10, 0); P2 = (10, 10, 0) before it.
    const int id = block.add(GCO_PCURVE, psb::pcurve(3, {{0, 0, 0, 1}, {0, 10, 0, 1}, {10, 10, 0, 1}, {30, 10, 0, 1},
                                                         r.joint_neighbour, {60, 20, 0, 1}, {70, 0, 0, 1}},
                                                     {0, 0, 0, 1, 1, 1, 3, 3, 3}));
    const char* word = nullptr;
    int tag = 0;
    ASSERT_EQ(gco_curve_to_ps(&block[id], 1, &word, &tag), 0) << progress_text();
    EXPECT_EQ(bcurve_of(tag).n, r.poles);
    std::vector<double> params, points(3 * 41);
    for (int i = 0; i <= 40; ++i) params.push_back(i / 40.0);
    ASSERT_EQ(eval_gco_curve(block.block(), id, 41, params.data(), 1, points.data()), 0);
    for (int i = 0; i <= 40; ++i) EXPECT_LT(psb::on_curve(tag, psb::to_kernel(&points[3 * i])).distance, 1e-12);
  }
}

// A reversed non-uniform pcurve with knots from 1 to 3 is made with knots
// from 0 to 2, mirrored, and its poles last to first.
TEST_F(Curves_in_kernel, reversed_pcurve_knots_are_mirrored_from_zero) {
  PCURVE* c = psb::pcurve(2, {{0, 0, 0, 1}, {1000, 0, 0, 1}, {1000, 1000, 0, 1}, {2000, 1000, 0, 1}},
                          {1, 1, 1.5, 3, 3});
  int tag = 0;
  ASSERT_EQ(pcurve_to_ps(c, -1, &tag), 0);
  const Bcurve b = bcurve_of(tag);
  EXPECT_EQ(b.knots, (std::vector<double>{0, 0, 0, 1.5, 2, 2, 2}));
  ASSERT_EQ(b.poles.size(), 12u);
  EXPECT_EQ(b.poles[0], 2.0);  // the last pole first, in metres
  EXPECT_EQ(b.poles[9], 0.0);
  free_pcurve(&c);
}

// With pstrim an arc is the piece of its circle between its ends: an arc
// whose end lies before its start on the kernel circle gets 2 pi added to
// the end.
TEST_F(Curves_in_kernel, pstrim_arc_past_the_circle_seam_gets_two_pi_added) {
  run_settings.parasolid.pstrim = 1;
  // The kernel circle about z starts at x; the arc runs from -0.5 to 0.5.
  CONIC* arc = psb::conic(CONIC_MODE_ARC, {0, 0, 0}, 0, 100, 0, -0.5, 0.5);
  int tag = 0;
  ASSERT_EQ(conic_to_ps(arc, 1, &tag), 0) << progress_text();
  int basis = 0, ifail = 0;
  double start[3], end[3], range[2];
  OUTRCU(&tag, &basis, start, end, range, &ifail);
  ASSERT_EQ(ifail, 0);
  EXPECT_NEAR(range[0], 2 * PI - 0.5, 1e-12);
  EXPECT_NEAR(range[1], 2 * PI + 0.5, 1e-12);
  free_conic(&arc);
}

// An ellipse the kernel refuses (its minor radius above its major one) is
// made as a B-curve on the same points.
TEST_F(Curves_in_kernel, refused_ellipse_is_made_as_a_pcurve) {
  const int id = block.add(GCO_CONIC, psb::conic(CONIC_MODE_ELLIPSE, {0, 0, 0}, 0, 10, 20, 0, 2));
  const char* word = nullptr;
  int tag = 0;
  ASSERT_EQ(gco_curve_to_ps(&block[id], 1, &word, &tag), 0);
  EXPECT_STREQ(word, "conic");
  int kind = 0, ifail = 0;
  double a[3], b[3], c[3], v1, v2;
  OUTCUR(&tag, &kind, a, b, c, &v1, &v2, &ifail);
  EXPECT_EQ(kind, KERNEL_CURVE_BCURVE);
  EXPECT_NE(progress_text().find("in ellipse creation"), std::string::npos);
  const double mid = 0.5;
  double p[3];
  ASSERT_EQ(eval_gco_curve(block.block(), id, 1, &mid, 1, p), 0);
  EXPECT_LT(psb::on_curve(tag, psb::to_kernel(p)).distance, 1e-12);
}

// A string whose sections do not meet is refused, and nothing is made.
TEST_F(Curves_in_kernel, string_of_sections_that_do_not_meet_is_refused) {
  STRING* s = psb::string_of({{{0, 0, 0}, {10, 0, 0}}, {{20, 0, 0}, {30, 0, 0}}});
  int tag = 0;
  EXPECT_EQ(string_to_ps(s, 1, &tag), -1);
  EXPECT_NE(progress_text().find("sections do not meet"), std::string::npos);
  free_string(&s);
}

// Points, vertex points and lists: a point outside the modelling box is
// refused with the kernel's code in the message.
TEST_F(Curves_in_kernel, points_and_lists) {
  const double p[3] = {1000, 2000, -3000};
  int tag = 0;
  ASSERT_EQ(create_ps_point(p, &tag), 0);
  double q[3];
  int ifail = 0;
  OUTPOI(&tag, q, &ifail);
  EXPECT_EQ(q[0], 1.0);
  EXPECT_EQ(q[2], -3.0);
  const double far[3] = {0, 0, 600000};
  EXPECT_EQ(create_ps_point(far, &tag), -1);
  EXPECT_NE(progress_text().find("Error 911 in creation of point from coordinates"), std::string::npos);
  const int values[3] = {5, 6, 7};
  int list = 0, count = 0;
  ASSERT_EQ(create_ps_int_list(values, 3, &list), 0);
  COLIST(&list, &count, &ifail);
  EXPECT_EQ(count, 3);
  kernel_fault_set("PTTGLI", 1, 104);
  EXPECT_EQ(create_ps_tag_list(values, 1, &list), -1);
  EXPECT_NE(progress_text().find("Error 104 in creating tag list entity"), std::string::npos);
}

}  // namespace
