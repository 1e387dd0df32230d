// Draw dittos read with the model: placements, nesting and workspaces that
// place themselves, in both number forms.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "catia4/decode/drafting/dittos.h"
#include "catia4/decode/masks.h"
#include "catia4/file/input_kind.h"
#include "catia4/read/model_read.h"
#include "gco/model/attributes.h"
#include "gco/records/point_conic_string.h"
#include "runtime/core/run_state.h"
#include "tests/support/catia4/catia4_drafting_builder.h"
#include "tests/support/catia4/catia4_model_file_fixture.h"
#include "tests/support/catia4/catia4_read_fixture.h"
#include "tests/support/record_compare.h"

namespace {

using c4test::Form;
using c4test::Model_builder;

constexpr double kPi = 3.14159265358979323846;

// Applies a 4 x 3 transform to a point (row vector).
void apply(const double t[4][3], double p[3]) {
  // The result goes through q because p is both input and output: writing p[0] first would spoil
  // the sums for p[1] and p[2]. Row 3 of t holds the translation.
  double q[3];
  for (int c = 0; c < 3; ++c) q[c] = p[0] * t[0][c] + p[1] * t[1][c] + p[2] * t[2][c] + t[3][c];
  for (int c = 0; c < 3; ++c) p[c] = q[c];
}

// The transform of placement values computed here: scale s, angle a, (x, y).
void placement_transform(double s, double a, double x, double y, double t[4][3]) {
  // A plain -s * sin(a) would give -0.0 at angle 0, so a product within 1e-6 of zero keeps its
  // sign. With s = 3 and a = 0 this yields +0.0, which the signbit check below relies on.
  const double m10 = std::fabs(s * std::sin(a)) <= 1e-6 ? s * std::sin(a) : -s * std::sin(a);
  const double m[6] = {s * std::cos(a), s * std::sin(a), m10, s * std::cos(a), x, y};
  dditto_instance_transform(m, t);
}

TEST(Ditto_transform, RowsOfThePlacement) {
  double t[4][3];
  placement_transform(2, kPi / 2, 10, 0, t);
  // Scale 2 at a quarter turn takes (1, 0) to (0, 2), and the shift by (10, 0) makes it (10, 2).
  double p[3] = {1, 0, 0};
  apply(t, p);
  EXPECT_NEAR(p[0], 10, 1e-12);
  EXPECT_NEAR(p[1], 2, 1e-12);
  EXPECT_NEAR(p[2], 0, 1e-12);
  // The scale acts along z as well, so a unit step in z comes out as 2.
  double q[3] = {0, 0, 1};
  apply(t, q);
  EXPECT_NEAR(q[0], 10, 1e-12);
  EXPECT_NEAR(q[2], 2, 1e-12);
  placement_transform(3, 0, 0, 0, t);
  EXPECT_FALSE(std::signbit(t[1][0])) << "m10 = +0.0 at angle 0";
  // A mirroring symbol placement: scale -1.
  const double a = 0.3;
  // These rows have determinant -cos² - sin² = -1, and the z factor is expected to turn negative
  // with them.
  const double mirror[6] = {-std::cos(a), -std::sin(a), -std::sin(a), std::cos(a), 0, 0};
  dditto_instance_transform(mirror, t);
  EXPECT_NEAR(t[2][2], -1, 1e-12);
}

// Each test builds a model, reads it into block_ and then looks at the points the dittos left
// there.
class Ditto_model : public Catia4_model_file_test, public ::testing::WithParamInterface<Form> {
 protected:
  void TearDown() override {
    free_gco_block(&block_);
    Catia4_model_file_test::TearDown();
  }
  int read(const Model_builder& b) {
    catia4_masks.draft_setting = 2;
    return Catia4_model_file_test::read(b, "ditto.model", block_);
  }
  // Gives the points in slot order, which the tests use as the reading order. The pointers lead
  // into block_, so they hold only until it is freed.
  std::vector<const HEntity_definition*> points() const {
    std::vector<const HEntity_definition*> v;
    for (int i = 0; i < block_.num_ents; ++i)
      if (block_.gco_data[i].header && block_.gco_data[i].header->entity_type == GCO_POINT) v.push_back(&block_.gco_data[i]);
    return v;
  }
  GCO_block_struct block_{nullptr, 0, 0, 1};
};

// The outer ditto on plane 1 (the start view's) places workspace W1; W1
// holds a point and a ditto of W2; W2 holds a point.
TEST_P(Ditto_model, NestedDittosComposeFromTheInside) {
  Model_builder b(GetParam());
  // W2 is built first because the ditto inside W1 needs its handle. The elements of a workspace
  // carry the number given to add_workspace, 8 here and 7 for W1.
  c4test::Workspace w2 = c4test::add_workspace(b, 8);
  c4test::add_to_workspace(b, w2, c4test::draw_point(1, 0, 8));
  c4test::Workspace w1 = c4test::add_workspace(b, 7);
  c4test::add_to_workspace(b, w1, c4test::draw_point(0.5, 0.25, 7));
  c4test::add_to_workspace(b, w1, c4test::draw_ditto(7, w2, 1, 0, kPi / 6, 1.5));
  c4test::Element outer = c4test::draw_ditto(1, w1, 10, 0, kPi / 2, 2);
  outer.chain = c4test::Chain::master_group;
  b.add_element(outer);
  open_progress();
  ASSERT_EQ(read(b), 0);
  const auto p = points();
  ASSERT_EQ(p.size(), 2u) << progress_text();
  double to[4][3], ti[4][3];
  placement_transform(2, kPi / 2, 10, 0, to);
  placement_transform(1.5, kPi / 6, 1, 0, ti);
  // W1's own point passes through the outer placement alone: (0.5, 0.25) becomes (10 - 0.5, 1) =
  // (9.5, 1).
  double direct[3] = {0.5, 0.25, 0};
  apply(to, direct);
  // The inner placement must come first, since its result is in W1's coordinates. (1, 0) becomes
  // about (2.299, 0.75), and the outer placement takes that to about (8.5, 4.598).
  double nested[3] = {1, 0, 0};
  apply(ti, nested);
  apply(to, nested);
  // The workspace's own point first, then the nested ditto's.
  const POINT* a = static_cast<const POINT*>(p[0]->entity);
  const POINT* c = static_cast<const POINT*>(p[1]->entity);
  EXPECT_NEAR(a->x, direct[0], 1e-6);
  EXPECT_NEAR(a->y, direct[1], 1e-6);
  EXPECT_NEAR(c->x, nested[0], 1e-6);
  EXPECT_NEAR(c->y, nested[1], 1e-6);
  EXPECT_NEAR(c->z, 0, 1e-9);
  // Both points take the plane of the outer ditto, 1, and not the 7 or 8 of the workspaces they
  // were drawn in.
  for (const HEntity_definition* s : p) {
    EXPECT_EQ(s->header->realm, 'v');
    EXPECT_EQ(s->header->realm_id, 1);
  }
}

TEST_P(Ditto_model, AWorkspaceThatPlacesItselfIsReported) {
  Model_builder b(GetParam());
  c4test::Workspace w = c4test::add_workspace(b, 7);
  c4test::add_to_workspace(b, w, c4test::draw_point(1, 1, 7));
  // The workspace is given its own handle as the ditto's target. Were this ditto exploded even
  // once, a second point would appear at (1 + 5, 1) = (6, 1).
  c4test::add_to_workspace(b, w, c4test::draw_ditto(7, w, 5, 0, 0, 1));
  c4test::Element outer = c4test::draw_ditto(1, w, 0, 0, 0, 1);
  outer.chain = c4test::Chain::master_group;
  b.add_element(outer);
  open_progress();
  // The cycle does not fail the read: it returns 0 and keeps the point, while the progress text
  // and run_status carry the error.
  ASSERT_EQ(read(b), 0);
  EXPECT_EQ(points().size(), 1u) << "the point once, the inner ditto skipped";
  const std::string progress = progress_text();
  EXPECT_NE(progress.find("which is being exploded already - ditto skipped"), std::string::npos) << progress;
  EXPECT_NE(progress.find("Error: processing nested draw ditto"), std::string::npos);
  EXPECT_NE(run_status, 0);
}

INSTANTIATE_TEST_SUITE_P(Forms, Ditto_model, ::testing::Values(Form::aix, Form::mvs));

}  // namespace
