// The face edge decoder: parameter-plane curves from chains of edge
// segments (knot spacing, trimming, patch offsets, the continuity switch),
// the removal of smooth knots, and cut and over-counted data.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "catia4/decode/element_decode.h"
#include "catia4/decode/geometry/curve_elements.h"
#include "catia4/decode/geometry/polynomial_segments.h"
#include "gco/model/entity_header.h"
#include "gco/records/pcurve.h"
#include "geometry/eval/pcurve_eval.h"
#include "runtime/core/run_state.h"
#include "tests/support/catia4/catia4_element_builder.h"
#include "tests/support/catia4/catia4_read_fixture.h"
#include "tests/support/test_env.h"

namespace {

using c4test::Edge_segment;
using c4test::Form;

class Edge_element_test : public Catia4_form_test {
 protected:
  PCURVE* read(const std::vector<double>& data) {
    void* record = nullptr;
    EXPECT_EQ(read_edge_data(data.data(), static_cast<int>(data.size()), &record), 0);
    return static_cast<PCURVE*>(record);
  }
};

// Two quadratic segments in neighbouring patches; the legs at their joint
// are both 0.5 long.
std::vector<Edge_segment> two_segments() {
  return {{1, 1, {0, 1, 0}, {0.2, 0, 0}}, {2, 1, {0, 1, 0}, {0.2, 0, 0.3}}};
}

std::array<double, 2> at(PCURVE* c, double t) {
  double p[3];
  EXPECT_EQ(eval_pcurve(c, 1, &t, 0, p), 0);
  return {p[0], p[1]};
}

TEST_P(Edge_element_test, EqualLegsAtAJointGiveEqualIntervals) {
  PCURVE* c = read(c4test::edge_record(GetParam(), 1, 2, 0, 1, two_segments()));
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->degree, 2);
  ASSERT_EQ(c->npoints, 5);
  EXPECT_EQ(std::vector<double>(c->knots, c->knots + 6), (std::vector<double>{0, 0, 1, 1, 2, 2}));
  EXPECT_EQ(c->trim_flag, 0);
  EXPECT_EQ(c->extents[0], 0);
  EXPECT_EQ(c->extents[1], 2);
  // The origin is the first constant term moved by its patch: (0, 0.2).
  EXPECT_EQ(c->origin[0], 0);
  EXPECT_DOUBLE_EQ(c->origin[1], 0.2);
  for (double s : {0.0, 0.25, 0.7, 1.0}) {
    auto p = at(c, s);
    EXPECT_NEAR(p[0], s, 1e-12);
    EXPECT_NEAR(p[1], 0.2, 1e-12);
    p = at(c, 1 + s);
    EXPECT_NEAR(p[0], 1 + s, 1e-12);  // patch 2 starts at u = 1
    EXPECT_NEAR(p[1], 0.2 + 0.3 * s * s, 1e-12);
  }
  for (int i = 0; i < c->npoints; ++i) EXPECT_EQ(c->poles[i][2], 0);
  free_pcurve(&c);
}

TEST_P(Edge_element_test, TrimmedEndsAreCutOffTheirSegments) {
  // From 0.5 of the first segment to 0.5 of the second; and a stretch
  // inside one segment.
  PCURVE* c = read(c4test::edge_record(GetParam(), 1, 2, 0.5, 0.5, two_segments()));
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->trim_flag, 1);
  auto p = at(c, c->extents[0]);
  EXPECT_NEAR(p[0], 0.5, 1e-12);
  p = at(c, c->extents[1]);
  EXPECT_NEAR(p[0], 1.5, 1e-12);
  EXPECT_NEAR(p[1], 0.2 + 0.3 * 0.25, 1e-12);
  free_pcurve(&c);
  c = read(c4test::edge_record(GetParam(), 2, 2, 0.2, 0.6, two_segments()));
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->npoints, 3);
  p = at(c, c->extents[0]);
  EXPECT_NEAR(p[0], 1.2, 1e-12);
  EXPECT_NEAR(p[1], 0.2 + 0.3 * 0.04, 1e-12);
  p = at(c, c->extents[1]);
  EXPECT_NEAR(p[0], 1.6, 1e-12);
  EXPECT_NEAR(p[1], 0.2 + 0.3 * 0.36, 1e-12);
  free_pcurve(&c);
  // A closed edge used across its start: the second segment, then the
  // first again.
  c = read(c4test::edge_record(GetParam(), 2, 3, 0, 0.5, two_segments()));
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->npoints, 5);
  p = at(c, c->extents[0]);
  EXPECT_NEAR(p[0], 1, 1e-12);
  p = at(c, c->extents[1]);
  EXPECT_NEAR(p[0], 0.5, 1e-12);
  EXPECT_NEAR(p[1], 0.2, 1e-12);
  free_pcurve(&c);
}

TEST_P(Edge_element_test, UnderContASmoothJointLosesAKnot) {
  // A straight edge of two segments: under "cont" the joint pole lies on
  // its neighbours' line and goes with one knot copy.
  const std::vector<Edge_segment> straight = {{1, 1, {0, 1, 0}, {0, 0.5, 0}}, {2, 1, {0, 1, 0}, {0.5, 0.5, 0}}};
  PCURVE* c = read(c4test::edge_record(GetParam(), 1, 2, 0, 1, straight));
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->npoints, 5);
  free_pcurve(&c);
  run_settings.catia4_reader.cont = 1;
  run_settings.catia4_reader.cont_tol = 0.001;
  c = read(c4test::edge_record(GetParam(), 1, 2, 0, 1, straight));
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->npoints, 4);
  for (double t : {0.0, 0.4, 1.3, 2.0}) {
    const auto p = at(c, t);
    EXPECT_NEAR(p[1], 0.5 * p[0], 1e-12);
  }
  free_pcurve(&c);
}

TEST_P(Edge_element_test, DispatchGivesAnEdgeHeaderOverAParameterCurve) {
  const auto data = c4test::edge_record(GetParam(), 1, 2, 0, 1, two_segments());
  HEntity_definition slot{};
  ASSERT_EQ(dr_cat_ent(1, 11, data.data(), static_cast<int>(data.size()), 12, 1, 3, 'g', &slot), 0);
  ASSERT_NE(slot.header, nullptr);
  EXPECT_EQ(slot.header->entity_type, GCO_EDGE);
  PCURVE* c = static_cast<PCURVE*>(slot.entity);
  EXPECT_EQ(c->record_type, GCO_PCURVE);
  free_pcurve(&c);
  free_entity_header(&slot.header);
}

TEST_P(Edge_element_test, CutAndOverCountedDataIsRefused) {
  const auto data = c4test::edge_record(GetParam(), 1, 2, 0.25, 0.5, two_segments());
  open_progress();
  for (size_t n = 0; n < data.size(); ++n) {
    std::vector<double> cut(data.begin(), data.begin() + static_cast<long>(n));
    void* record = nullptr;
    EXPECT_EQ(read_edge_data(cut.empty() ? nullptr : cut.data(), static_cast<int>(n), &record), -1) << n;
    EXPECT_EQ(record, nullptr);
    HEntity_definition slot{};
    EXPECT_EQ(dr_cat_ent(1, 11, cut.empty() ? nullptr : cut.data(), static_cast<int>(n), 12, 1, 3, 'g', &slot), -1);
    EXPECT_EQ(slot.header, nullptr);
  }
  EXPECT_NE(progress_text().find("Error: in reading edge data\n"), std::string::npos);
  void* record = nullptr;
  // Order 1; a segment count beyond the data; a wrap of more than one turn.
  const std::vector<Edge_segment> constant = {{1, 1, {0.5}, {0.5}}};
  for (const auto& bad : {c4test::edge_record(GetParam(), 1, 1, 0, 1, constant),
                          c4test::edge_record(GetParam(), 1, 2, 0, 1, two_segments(), 3000),
                          c4test::edge_record(GetParam(), 1, 5, 0, 0.5, two_segments())}) {
    EXPECT_EQ(read_edge_data(bad.data(), static_cast<int>(bad.size()), &record), -1);
    EXPECT_EQ(record, nullptr);
  }
}

INSTANTIATE_TEST_SUITE_P(Forms, Edge_element_test, ::testing::Values(Form::aix, Form::mvs));

class Smooth_knots_test : public Gcv_test {};

TEST_F(Smooth_knots_test, AJointPoleOnItsNeighboursLineGoes) {
  struct Case {
    const char* what;
    double joint_y;
    double tolerance;
    int poles;
  };
  for (const Case& c : {Case{"on the line", 0, 0.001, 4}, Case{"within the tolerance", 0.0005, 0.001, 4},
                        Case{"off the line", 0.01, 0.001, 5}}) {
    int n = 5;
    std::vector<double> poles = {0, 0, 0, 1, 0, 0, 2, c.joint_y, 0, 3, 0, 0, 4, 0, 0};
    std::vector<double> knots = {0, 0, 1, 1, 2, 2};
    remove_smooth_knots(&n, poles.data(), 2, knots.data(), c.tolerance);
    EXPECT_EQ(n, c.poles) << c.what;
    if (n == 4) {
      EXPECT_EQ(std::vector<double>(knots.begin(), knots.begin() + 5), (std::vector<double>{0, 0, 1, 2, 2})) << c.what;
      EXPECT_EQ(poles[6], 3) << c.what;  // the poles after the joint moved down
    }
  }
  // Two joints of a cubic: each examined; only the smooth one goes.
  int n = 10;
  std::vector<double> poles;
  for (int i = 0; i < 10; ++i) poles.insert(poles.end(), {static_cast<double>(i), i == 6 ? 1.0 : 0.0, 0});
  std::vector<double> knots = {0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3};
  remove_smooth_knots(&n, poles.data(), 3, knots.data(), 0.001);
  EXPECT_EQ(n, 9);
  EXPECT_EQ(std::vector<double>(knots.begin(), knots.begin() + 11),
            (std::vector<double>{0, 0, 0, 1, 1, 2, 2, 2, 3, 3, 3}));
}

}  // namespace
