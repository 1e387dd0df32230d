// The closes of CATIA V4 solid histories, read by the read leg into
// PRIMSOLs on their surfaces, built as closed B-rep: every solid passes
// the validity report and the closed consistency check and has the volume
// its surface bounds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catia4/file/numbers.h"
#include "gco/model/gco_block.h"
#include "gco/records/features.h"
#include "geometry/primitives/close_solids.h"
#include "tests/catia4_read/history_read_fixture.h"
#include "tests/support/catia4/catia4_element_builder.h"
#include "tests/support/catia4/catia4_history_builder.h"
#include "tests/support/catia4/catia4_model_builder.h"
#include "tests/support/brep/primitive_harness.h"

namespace {

using c4test::Form;
using c4test::Model_builder;
using c4test::op_half;

// The node code of a close.
constexpr int kCloseCode = 18;

class Close_primitive_solids_test : public Catia4_history_read_test {
 protected:
  std::function<std::string()> progress() {
    return [this] { return progress_text(); };
  }
  // A surface element of the power patches (np along u, nq along v).
  int add_surface(Model_builder& m, int np, int nq, const std::vector<c4test::Power_patch>& patches,
                  const std::string& id) {
    set_model_form_mvs(GetParam() == Form::mvs ? 1 : 0);
    const int e = c4test::add_polynomial_surface(m, c4test::surface_record(GetParam(), np, nq, patches), id);
    set_model_form_mvs(0);
    return e;
  }
  // A close node of the history on the surface element.
  int add_close(Model_builder& m, int surface, const std::string& id) {
    c4test::Element e;
    e.type = 255;
    e.subtype = kCloseCode;
    e.attributes = 0xE7;
    e.colour = 2;
    e.chain = c4test::Chain::none;
    c4test::Payload place;
    place.f64s({1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0});
    e.subs = {c4test::Sub_record{1, c4test::Payload().text(id)}, c4test::Sub_record{2, place},
              c4test::Sub_record{14, c4test::surface_node_record(1, 1)}};
    e.links = {c4test::Link{0, surface}};
    return m.add_element(e);
  }
};

// A bump of height H over the square [0, s]^2 (z = 16 H u (1 - u) v (1 -
// v)), a square tube of four ruled sides and the saddle z = x y / 100 over
// [0, 10]^2, closed in one history.
TEST_P(Close_primitive_solids_test, ClosesOfAHistoryBuildSoundSolidsOfTheirVolume) {
  Model_builder m(GetParam());
  const double s = 6, H = 2, a = 3, h = 4;
  c4test::Power_patch bump;
  bump.cu = bump.cv = 3;
  bump.x = {0, s, 0, 0, 0, 0, 0, 0, 0};
  bump.y = {0, 0, 0, s, 0, 0, 0, 0, 0};
  bump.z = {0, 0, 0, 0, 16 * H, -16 * H, 0, -16 * H, 16 * H};
  std::vector<c4test::Power_patch> sides;
  const double corners[5][2] = {{0, 0}, {a, 0}, {a, a}, {0, a}, {0, 0}};
  for (int k = 0; k < 4; ++k) {
    c4test::Power_patch p;
    p.cu = p.cv = 2;
    p.x = {corners[k][0], corners[k + 1][0] - corners[k][0], 0, 0};
    p.y = {corners[k][1], corners[k + 1][1] - corners[k][1], 0, 0};
    p.z = {0, 0, h, 0};
    sides.push_back(p);
  }
  c4test::Power_patch saddle;
  saddle.cu = saddle.cv = 2;
  saddle.x = {0, 10, 0, 0};
  saddle.y = {0, 0, 10, 0};
  saddle.z = {0, 0, 0, 1};
  const int surfaces[3] = {add_surface(m, 1, 1, {bump}, "*BUMP"), add_surface(m, 4, 1, sides, "*TUBE"),
                           add_surface(m, 1, 1, {saddle}, "*SADDLE")};
  std::vector<int> nodes;
  for (int k = 0; k < 3; ++k) nodes.push_back(add_close(m, surfaces[k], "*CLOSE" + std::to_string(k)));
  m.add_element(c4test::csg_solid("*PART", {op_half(1), op_half(1), 1, 2, 3}, nodes));
  read(m);

  const std::vector<int> closes = primitives(PSOL_CLOSE);
  ASSERT_EQ(closes.size(), 3u) << progress_text();
  const double volumes[3] = {4 * H * s * s / 9, a * a * h, 25.0 / 3};
  const char* names[3] = {"bump", "square tube", "saddle"};
  for (int k = 0; k < 3; ++k) {
    SCOPED_TRACE(names[k]);
    GCO_block_struct out{};
    ASSERT_EQ(create_close_brep(&block_.gco_data[closes[k]], &block_, &out), 0) << progress_text();
    ASSERT_EQ(brep_solid_slots(&out), std::vector<int>{0});
    expect_primitive_solid(&out, 0, volumes[k], 0.01, progress(), names[k]);
    free_gco_block(&out);
  }
}

INSTANTIATE_TEST_SUITE_P(BothForms, Close_primitive_solids_test, ::testing::Values(Form::aix, Form::mvs));

}  // namespace
