// Facetted solids written as kernel solids, on their own and through an
// isolated primitive that names one: the massaged facets become one
// closed body of the facets' volume.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gco/records/facet_solids.h"
#include "gco/records/features.h"
#include "parasolid/fsol_massage.h"
#include "parasolid/ps_fsol_body.h"
#include "parasolid/ps_primitives.h"
#include "platform/parasolid/core/kernel_codes.h"
#include "runtime/core/run_state.h"
#include "tests/psbody/psbody_fixture.h"
#include "tests/psbody/psbody_helpers.h"
#include "tests/support/block_builder.h"
#include "tests/support/facet_solid_fixtures.h"
#include "tests/support/gcoxt_fixtures.h"

namespace {

class Fsol_body : public Psbody_test {};

struct Solid_case {
  const char* name;
  std::function<std::unique_ptr<Fcetsol_slot>()> make;
  std::vector<int> offset;  // points moved by 1e-6 x S
};

std::vector<Solid_case> solid_cases() {
  return {
      {"box", [] { return make_box_fcetsol({0, 0, 0}, {10, 20, 30}, 5); }, {}},
      {"box with a corner off", [] { return make_box_fcetsol({0, 0, 0}, {10, 20, 30}, 5); }, {7}},
      {"sphere with offsets", [] { return make_sphere_fcetsol(8, 12, 40); }, {5, 17, 30}},
  };
}

// Adds a copy of the fixture's record to the block; its volume out.
int add_fcetsol(Test_block& b, Fcetsol_slot& solid, const std::vector<int>& offset, double* volume) {
  FCETSOL* record = solid.record();
  *volume = fcetsol_volume(*record);
  offset_fcetsol_points(record, offset, 1e-6 * run_settings.scale, 4);
  return b.add(GCO_FCETSOL, copy_fsol(&record));
}

void expect_closed_solid(int body, double volume) {
  ASSERT_GT(body, 0);
  EXPECT_EQ(psb::body_type(body), KERNEL_BODY_SOLID);
  EXPECT_TRUE(psb::check_tokens(body).empty());
  const double k = run_settings.scale;
  EXPECT_NEAR(psb::volume_of(body), volume / (k * k * k), 1e-6 * volume / (k * k * k));
}

TEST_F(Fsol_body, FacettedSolidBecomesOneClosedBody) {
  for (const auto& c : solid_cases()) {
    SCOPED_TRACE(c.name);
    Test_block b;
    auto solid = c.make();
    double volume = 0;
    const int id = add_fcetsol(b, *solid, c.offset, &volume);
    const FCETSOL before = *static_cast<FCETSOL*>(b[id].entity);
    std::vector<int> tags;
    ASSERT_EQ(create_fsol_body_of(b.block(), id, tags), 0) << progress_text();
    ASSERT_EQ(tags.size(), 1u);
    expect_closed_solid(tags[0], volume);
    EXPECT_NE(progress_text().find("Solid massage process returns 0\n"), std::string::npos) << progress_text();
    const FCETSOL* after = static_cast<FCETSOL*>(b[id].entity);
    EXPECT_EQ(after->npts, before.npts);
    EXPECT_EQ(after->points, before.points);
  }
}

TEST_F(Fsol_body, IsolatedPrimitiveNamesItsFacettedSolid) {
  for (const auto& c : solid_cases()) {
    SCOPED_TRACE(c.name);
    Test_block b;
    auto solid = c.make();
    double volume = 0;
    const int fsol = add_fcetsol(b, *solid, c.offset, &volume);
    const int id = gcoxt_fixtures::add_solid_primitive(b, PSOL_ISOL, fsol);
    int body = 0;
    ASSERT_EQ(create_primitive_body(b.block(), id, &body), 0) << progress_text();
    expect_closed_solid(body, volume);
  }
}

TEST_F(Fsol_body, WithoutTheMassageNothingIsReported) {
  const int saved = run_settings.parasolid.fsol_fix;
  run_settings.parasolid.fsol_fix = 0;
  Test_block b;
  auto solid = make_box_fcetsol({0, 0, 0}, {10, 20, 30});
  double volume = 0;
  const int id = add_fcetsol(b, *solid, {}, &volume);
  std::vector<int> tags;
  const int result = create_fsol_body_of(b.block(), id, tags);
  run_settings.parasolid.fsol_fix = saved;
  ASSERT_EQ(result, 0) << progress_text();
  ASSERT_EQ(tags.size(), 1u);
  expect_closed_solid(tags[0], volume);
  EXPECT_EQ(progress_text().find("Solid massage process"), std::string::npos) << progress_text();
}

// A box [0, 20] x [0, 10] x [0, 10] whose top is two squares meeting at
// x = 10, the second's stored normal leaning by 1e-6: the two are one
// plane to the massage.
std::unique_ptr<Fcetsol_slot> split_top_box() {
  const std::vector<std::array<double, 3>> points = {{0, 0, 0},   {20, 0, 0},  {20, 10, 0},  {0, 10, 0},
                                                     {0, 0, 10},  {20, 0, 10}, {20, 10, 10}, {0, 10, 10},
                                                     {10, 0, 10}, {10, 10, 10}};
  std::vector<Fcetsol_facet> facets(7);
  facets[0].loops = {{0, 3, 2, 1}};
  facets[1].loops = {{4, 8, 9, 7}};
  facets[2].loops = {{8, 5, 6, 9}};
  facets[2].normal[0] = 1e-6;
  facets[2].normal[2] = std::sqrt(1 - 1e-12);
  facets[3].loops = {{0, 1, 5, 8, 4}};
  facets[4].loops = {{2, 3, 7, 9, 6}};
  facets[5].loops = {{0, 4, 7, 3}};
  facets[6].loops = {{1, 2, 6, 5}};
  return std::make_unique<Fcetsol_slot>(points, facets);
}

// The leaning half of the top takes the plane of the other instead of
// pulling its corners down to its own: the top stays at z = 10.
TEST_F(Fsol_body, CoplanarHalvesShareOnePlane) {
  auto slot = split_top_box();
  FCETSOL* solid = slot->record();
  ASSERT_EQ(massage_facetted_solid(solid), 0) << progress_text();
  ASSERT_EQ(solid->nfac, 7);
  for (int k = 0; k < 3; ++k) EXPECT_EQ(solid->facets[2].normal[k], solid->facets[1].normal[k]) << k;
  for (int q : {4, 5, 6, 7, 8, 9}) EXPECT_NEAR(solid->points[q][2], 10, 1e-12) << q;
}

struct Property_case {
  const char* name;
  std::function<std::unique_ptr<Fcetsol_slot>()> make;
  std::vector<int> offset;  // points moved by `size` in seeded directions
  double size;              // in units of S
};

// A massage that returns 0 leaves nothing to adjust on a second run, and
// the kernel takes what it made as one closed solid; moving points by
// `size` moves the facets' volume by less than that times their area.
TEST_F(Fsol_body, MassagedSolidIsCleanAndClosed) {
  const std::vector<Property_case> cases = {
      {"box, a corner off", [] { return make_box_fcetsol({0, 0, 0}, {10, 20, 30}); }, {7}, 1e-6},
      {"box, two corners off", [] { return make_box_fcetsol({0, 0, 0}, {10, 20, 30}); }, {2, 7}, 1e-6},
      {"sphere with offsets", [] { return make_sphere_fcetsol(10, 14, 40); }, {5, 17, 30, 44}, 1e-6},
      {"frame, an outer corner off", [] { return make_frame_fcetsol(30, 10, 10); }, {5}, 1e-6},
      {"frame, a hole corner off", [] { return make_frame_fcetsol(30, 10, 10); }, {14}, 1e-6},
      {"hexagonal prism, a corner off", [] { return make_prism_fcetsol(6, 20, 15); }, {7}, 1e-6},
      {"hip roof, ridge collapsed", [] { return make_collapsed_hip_roof_fcetsol(); }, {}, 0},
      {"box, top in two halves", split_top_box, {}, 0},
  };
  const double S = run_settings.scale;
  for (const auto& c : cases) {
    for (unsigned seed : {3u, 8u}) {
      SCOPED_TRACE(testing::Message() << c.name << ", seed " << seed);
      open_progress();
      auto slot = c.make();
      FCETSOL* solid = slot->record();
      const double volume = fcetsol_volume(*solid), area = fcetsol_area(*solid);
      offset_fcetsol_points(solid, c.offset, c.size * S, seed);
      ASSERT_EQ(massage_facetted_solid(solid), 0) << progress_text();
      if (!c.offset.empty()) {
        EXPECT_LT(std::fabs(fcetsol_volume(*solid) - volume), c.size * S * area);
      }
      open_progress();
      EXPECT_EQ(massage_facetted_solid(solid), 0) << progress_text();
      EXPECT_NE(progress_text().find("Facetted solid massage - no points to adjust\n"), std::string::npos)
          << progress_text();
      Test_block b;
      const int id = b.add(GCO_FCETSOL, copy_fsol(&solid));
      std::vector<int> tags;
      ASSERT_EQ(create_fsol_body_of(b.block(), id, tags), 0) << progress_text();
      ASSERT_EQ(tags.size(), 1u);
      expect_closed_solid(tags[0], fcetsol_volume(*solid));
    }
  }
}

}  // namespace
