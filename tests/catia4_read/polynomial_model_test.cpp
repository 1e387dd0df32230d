// Polynomial curves read from whole model files of both forms through the
// model read: the same PCURVE from each form, on the chain it came from.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "catia4/decode/geometry/polynomial_segments.h"
#include "catia4/decode/masks.h"
#include "catia4/file/input_kind.h"
#include "catia4/file/numbers.h"
#include "catia4/read/model_read.h"
#include "gco/model/gco_block.h"
#include "gco/records/pcurve.h"
#include "geometry/eval/pcurve_eval.h"
#include "runtime/core/run_state.h"
#include "runtime/options/entity_masks.h"
#include "tests/support/catia4/catia4_element_builder.h"
#include "tests/support/catia4/catia4_model_file_fixture.h"
#include "tests/support/catia4/catia4_read_fixture.h"
#include "tests/support/test_env.h"

namespace {

using c4test::Form;
using c4test::Model_builder;

class Polynomial_model_test : public Catia4_model_file_test {
 protected:
  void TearDown() override {
    free_gco_block(&aix_);
    free_gco_block(&mvs_);
    Catia4_model_file_test::TearDown();
  }
  GCO_block_struct aix_{nullptr, 0, 0, 1}, mvs_{nullptr, 0, 0, 1};
};

const PCURVE* curve_of(const GCO_block_struct& b) {
  for (int i = 1; i < b.num_ents; ++i)
    if (b.gco_data[i].header != nullptr && b.gco_data[i].header->entity_type == GCO_PCURVE)
      return static_cast<const PCURVE*>(b.gco_data[i].entity);
  return nullptr;
}

TEST_F(Polynomial_model_test, BothFormsGiveTheSameCurveOnItsChain) {
  const std::vector<c4test::Power_segment> chain = {
      {{1, 4, -1, 0.5}, {2, 0.5, 2, -1}, {3, 0, 0.3, 0.1}},
      {{4.5, 1, 0.5, 0}, {3.5, -2, 0, 0}, {3.4, 1, 0, 0}},
  };
  open_progress();
  for (Form form : {Form::aix, Form::mvs}) {
    Model_builder b(form);
    set_model_form_mvs(form == Form::mvs ? 1 : 0);
    c4test::add_polynomial_curve(b, c4test::curve_record(form, 1, 2, 0.25, 0.75, chain), "*CRV1");
    set_model_form_mvs(0);
    ASSERT_EQ(read(b, form == Form::mvs ? "mvs.model" : "aix.model", form == Form::mvs ? mvs_ : aix_), 0);
  }
  const PCURVE* a = curve_of(aix_);
  const PCURVE* m = curve_of(mvs_);
  ASSERT_NE(a, nullptr) << progress_text();
  ASSERT_NE(m, nullptr) << progress_text();
  ASSERT_EQ(a->npoints, m->npoints);
  EXPECT_EQ(a->trim_flag, 1);
  for (int i = 0; i < a->npoints; ++i)
    for (int d = 0; d < 4; ++d) EXPECT_DOUBLE_EQ(a->poles[i][d], m->poles[i][d]);
  for (int i = 0; i < a->npoints + a->degree - 1; ++i) EXPECT_DOUBLE_EQ(a->knots[i], m->knots[i]);
  EXPECT_DOUBLE_EQ(a->extents[0], m->extents[0]);
  EXPECT_DOUBLE_EQ(a->extents[1], m->extents[1]);
  // The trimmed ends lie on the first segment at 0.25 and the last at 0.75.
  double p[6];
  const double t[2] = {a->extents[0], a->extents[1]};
  ASSERT_EQ(eval_pcurve(const_cast<PCURVE*>(a), 2, t, 0, p), 0);
  EXPECT_NEAR(p[0], c4test::power_value(chain[0].x, 0.25), 1e-9);
  EXPECT_NEAR(p[1], c4test::power_value(chain[0].y, 0.25), 1e-9);
  EXPECT_NEAR(p[5], c4test::power_value(chain[1].z, 0.75), 1e-9);
}

TEST_F(Polynomial_model_test, AssociatedBsplineBlockGivesTheKnots) {
  // Two cubic segments meeting at a corner: the fit keeps a triple knot
  // and 7 poles.
  const std::vector<c4test::Power_segment> chain = {
      {{1, 4, -1, 0.5}, {2, 0.5, 2, -1}, {3, 0, 0.3, 0.1}},
      {{4.5, 1, 0.5, 0}, {3.5, -2, 0, 0}, {3.4, 1, 0, 0}},
  };
  struct Case {
    const char* what;
    c4test::Payload block;
    short trim;
    std::vector<double> knots;  // expected; empty: the fitted knots
    const char* warning;
  };
  const Case cases[] = {
      {"uniform", c4test::bspline_block_payload(7, 3, 3, 1, 0, 2, {}), 1, {0, 0, 0, 0.5, 1, 1.5, 2, 2, 2}, nullptr},
      {"stored", c4test::bspline_block_payload(7, 3, 3, 2, 0, 4, {0, 0, 0, 0, 3, 3, 3, 4, 4, 4, 4}), 1,
       {0, 0, 0, 3, 3, 3, 4, 4, 4}, nullptr},
      {"stored, swapped header", c4test::bspline_block_payload(7, 3, 3, 2, 0, 4, {0, 0, 0, 0, 3, 3, 3, 4, 4, 4, 4}, true),
       1, {0, 0, 0, 3, 3, 3, 4, 4, 4}, nullptr},
      {"not clamped", c4test::bspline_block_payload(7, 3, 3, 2, 0, 4, {0, 0, 0, 1, 3, 3, 3, 4, 4, 4, 4}), 0, {},
       "Warning: Non standard knot sequence found for bspline curve\n"},
      {"mismatched", c4test::bspline_block_payload(9, 3, 3, 2, 0, 1, {0, 0, 0, 0, 1, 2, 3, 4, 5, 6, 6, 6, 6}), 0, {},
       "Warning: Using optimised knot sequence for control polygon\n"},
  };
  // The B-spline bit of the curve entry lets the block be used.
  entity_masks.classes[MASK_CURVE] |= MASK_BIT_BSPLINE;
  int k = 0;
  for (const Case& c : cases) {
    open_progress();
    Model_builder b(Form::aix);
    const int container =
        c4test::add_polynomial_curve(b, c4test::curve_record(Form::aix, 1, 2, 0, 1, chain), "*CRV1");
    b.element(container).subs.push_back(c4test::Sub_record{75, c.block});
    GCO_block_struct& block = k % 2 == 0 ? aix_ : mvs_;
    free_gco_block(&block);
    ASSERT_EQ(read(b, "block" + std::to_string(k++) + ".model", block), 0) << c.what;
    const PCURVE* curve = curve_of(block);
    ASSERT_NE(curve, nullptr) << c.what << progress_text();
    EXPECT_EQ(curve->npoints, 7) << c.what;
    EXPECT_EQ(curve->trim_flag, c.trim) << c.what;
    const std::vector<double> knots(curve->knots, curve->knots + curve->npoints + curve->degree - 1);
    if (!c.knots.empty()) {
      EXPECT_EQ(knots, c.knots) << c.what;
      EXPECT_DOUBLE_EQ(curve->extents[1], c.knots.back()) << c.what;
    }
    if (c.warning != nullptr) {
      EXPECT_NE(progress_text().find(c.warning), std::string::npos) << c.what;
    }
  }
}

// A stored block of 7 poles of degree 3 (16 doublewords) whose leading
// count is `count`.
c4test::Payload block_with_count(unsigned count) {
  c4test::Payload p;
  p.u16(count).u16(7).u16(3).u16(0).u16(0).u16(2).u16(0).u16(0).u16(2).u16(0).u16(0).u16(0);
  p.f64(0).f64(4);
  for (double k : {0, 0, 0, 0, 3, 3, 3, 4, 4, 4, 4}) p.f64(k);
  return p;
}

// The block is copied for as many doublewords as its leading count says and
// never beyond its record; a count that runs past the record means halves
// stored in the other byte order, which are swapped.
TEST_F(Polynomial_model_test, TheBsplineBlockIsCopiedByItsLeadingCount) {
  struct Case {
    const char* what;
    c4test::Payload block;
    int length;  // doublewords copied
    int poles;   // the pole count half as copied
  };
  const Case cases[] = {
      {"stored", block_with_count(16), 16, 7},
      {"swapped header", c4test::bspline_block_payload(7, 3, 3, 2, 0, 4, {0, 0, 0, 0, 3, 3, 3, 4, 4, 4, 4}, true), 16, 7},
      {"count of the header alone", block_with_count(5), 5, 7},
      {"count beyond the record either way", block_with_count(0x7F7F), 16, 0x0700}};
  const std::vector<c4test::Power_segment> chain = {{{1, 4, -1, 0.5}, {2, 0.5, 2, -1}, {3, 0, 0.3, 0.1}}};
  for (const Case& c : cases) {
    Model_builder b(Form::aix);
    const int with = c4test::add_polynomial_curve(b, c4test::curve_record(Form::aix, 1, 1, 0, 1, chain), "*CRV1");
    b.element(with).subs.push_back(c4test::Sub_record{75, c.block});
    const int without = c4test::add_polynomial_curve(b, c4test::curve_record(Form::aix, 1, 1, 0, 1, chain), "*CRV2");
    const std::string path = temp_path("block.model");
    ASSERT_TRUE(c4test::open_model_file(b, path, false));
    std::vector<unsigned char> copy;
    int length = -1, status = -1;
    read_bspline_block(b.data_pointer(with), length, copy, status);
    EXPECT_EQ(status, 0) << c.what;
    EXPECT_EQ(length, c.length) << c.what;
    ASSERT_EQ(copy.size(), 8u * static_cast<size_t>(c.length)) << c.what;
    EXPECT_EQ((copy[2] << 8) | copy[3], c.poles) << c.what;
    // An element without a block leaves the copy as it was.
    read_bspline_block(b.data_pointer(without), length, copy, status);
    EXPECT_EQ(status, -5) << c.what;
    EXPECT_EQ(copy.size(), 8u * static_cast<size_t>(c.length)) << c.what;
    finish_model_read(path.c_str());
  }
}

TEST_F(Polynomial_model_test, WithoutTheBsplineBitTheBlockIsLeftAside) {
  // The same corner chain with a stored block: with BCU off the curve is
  // read from its segments only, as a plain curve.
  const std::vector<c4test::Power_segment> chain = {
      {{1, 4, -1, 0.5}, {2, 0.5, 2, -1}, {3, 0, 0.3, 0.1}},
      {{4.5, 1, 0.5, 0}, {3.5, -2, 0, 0}, {3.4, 1, 0, 0}},
  };
  for (bool bspline : {false, true}) {
    open_progress();
    entity_masks.classes[MASK_CURVE] = bspline ? MASK_BIT_PLAIN | MASK_BIT_BSPLINE : MASK_BIT_PLAIN;
    Model_builder b(Form::aix);
    const int container =
        c4test::add_polynomial_curve(b, c4test::curve_record(Form::aix, 1, 2, 0, 1, chain), "*CRV1");
    b.element(container).subs.push_back(
        c4test::Sub_record{75, c4test::bspline_block_payload(7, 3, 3, 2, 0, 4, {0, 0, 0, 0, 3, 3, 3, 4, 4, 4, 4})});
    GCO_block_struct& block = bspline ? mvs_ : aix_;
    ASSERT_EQ(read(b, bspline ? "bcu.model" : "plain.model", block), 0);
    const PCURVE* curve = curve_of(block);
    ASSERT_NE(curve, nullptr) << progress_text();
    const double last = curve->knots[curve->npoints + curve->degree - 2];
    // The block's knots end at 4 and trim the curve to them; the segments
    // alone give chord-length knots over the whole chain.
    if (bspline) EXPECT_DOUBLE_EQ(last, 4);
    else EXPECT_NE(last, 4);
    EXPECT_EQ(curve->trim_flag, bspline ? 1 : 0);
    EXPECT_NE(progress_text().find("bspline curve catia id"), std::string::npos) << progress_text();
  }
}

}  // namespace
