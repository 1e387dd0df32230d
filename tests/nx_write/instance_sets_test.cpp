// Instance sets of a CSG history: circular and linear patterns of an
// earlier operand's features, the WCS of the linear pattern, and the
// INSTANCE operands of the replay.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "gco/records/analytic_solids.h"
#include "gco/records/feature_info.h"
#include "gco/records/features.h"
#include "nx/writer/replay/csg_replay.h"
#include "nx/writer/features/instance_sets_ug.h"
#include "platform/nxopen/api/uf_bodies.h"
#include "platform/nxopen/api/uf_features.h"
#include "platform/nxopen/api/uf_geometry.h"
#include "platform/nxopen/api/uf_objects.h"
#include "platform/nxopen/api/uf_session.h"
#include "runtime/core/run_state.h"
#include "runtime/core/solid_summary.h"
#include "tests/nx_write/nx_geometry_fixture.h"
#include "tests/support/block_builder.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

class Instance_set_test : public Nx_geometry_test {
 protected:
  void SetUp() override {
    Nx_geometry_test::SetUp();
    clear_solid_results();
    run_settings.nx_writer.feat_diags = 0;
  }
  void TearDown() override {
    run_settings.nx_writer.feat_diags = 0;
    clear_solid_results();
    Nx_geometry_test::TearDown();
  }

  // The 100 x 100 x 10 block about the z axis less a through hole of
  // radius 5 at `hole`, then the instance of the hole: slots of the
  // block, the hole, the instance and the CSG solid.
  struct Pattern {
    int block = 0, hole = 0, instance = 0, csg = 0;
  };
  Pattern pattern(Test_block& b, std::array<double, 2> hole, int type, std::array<double, 9> info, int n, double angle,
                  int nx, double sx, int ny, double sy) {
    Pattern p;
    b.add_empty();
    FEATURE_INFO* empty = create_feature_info(0);
    PRIMSOL* block = create_psol(GCO_PSOL_MODE, PSOL_PPIPED);
    const double origin[3] = {-50, -50, 0}, x[3] = {1, 0, 0}, y[3] = {0, 1, 0}, z[3] = {0, 0, 1},
                 lengths[3] = {100, 100, 10};
    const char* exprs[3] = {nullptr, nullptr, nullptr};
    block->primitive = create_ppipd(GCO_PSOL_MODE, empty, origin, x, y, z, lengths, exprs);
    p.block = b.add(GCO_PRIMSOL, block);
    PRIMSOL* cylinder = create_psol(GCO_PSOL_MODE, PSOL_CYLINDER);
    const double p1[3] = {hole[0], hole[1], -1}, p2[3] = {hole[0], hole[1], 11};
    cylinder->primitive = create_prot(GCO_PSOL_MODE, empty, p1, p2, 0.0, nullptr, 5.0, nullptr, 0.0, nullptr);
    p.hole = b.add(GCO_PRIMSOL, cylinder);
    FEATURE_INFO* finfo = create_feature_info(GCO_PSOL_MODE, 0, 0, nullptr, 0, nullptr, nullptr, &info[0], &info[3],
                                              &info[6]);
    PRIMSOL* inst = create_psol(GCO_PSOL_MODE, PSOL_INSTANCE);
    inst->primitive = create_pinst(GCO_PSOL_MODE, finfo, type, n, nullptr, nx, nullptr, ny, nullptr, 0.0, nullptr,
                                   angle, nullptr, sx, nullptr, sy, nullptr);
    p.instance = b.add(GCO_PRIMSOL, inst);
    free_feature_info(&finfo);
    free_feature_info(&empty);
    const int ops[2][3] = {{3, p.block, p.hole}, {107, p.hole, p.instance}};
    const int status[3] = {0, 0, 0};
    p.csg = b.add(GCO_CSGSOL, create_csol(CREATE_CSOL_FULL, 2, ops, status, 0, nullptr));
    return p;
  }
};

// Volume and centre of gravity of the bodies.
std::array<double, 4> mass_of(const std::vector<tag_t>& bodies) {
  double props[47] = {}, stats[13] = {};
  const double acc[11] = {1.0};
  if (bodies.empty() ||
      UF_MODL_ask_mass_props_3d(bodies.data(), static_cast<int>(bodies.size()), 1, 3, 1.0, 1, acc, props, stats) != 0)
    return {-1, 0, 0, 0};
  return {props[1] * 1000.0, props[3] * 10, props[4] * 10, props[5] * 10};
}

int csys_count(tag_t part) {
  int n = 0;
  tag_t object = NULL_TAG;
  while (UF_OBJ_cycle_objs_in_part(part, UF_coordinate_system_type, &object) == 0 &&
         object != NULL_TAG)
    ++n;
  return n;
}

const double kSlab = 100.0 * 100.0 * 10.0, kHole = kPi * 25.0 * 10.0;

}  // namespace

// A circular instance of six holes 60 degrees apart about the z axis at the
// origin: the slab less six holes, centred on the axis.
TEST_F(Instance_set_test, CircularSetRepeatsTheHole) {
  Test_block b;
  const Pattern p = pattern(b, {30, 0}, 2, {0, 0, 0, 0, 0, 1, 1, 0, 0}, 6, 60, 0, 0, 0, 0);
  std::vector<tag_t> bodies;
  ASSERT_EQ(write_csg_solid_ug(b.slots(), b.count(), p.csg, &bodies), 0);
  ASSERT_EQ(bodies.size(), 1u);
  const auto m = mass_of(bodies);
  EXPECT_NEAR(m[0], kSlab - 6 * kHole, 1e-6 * kSlab);
  EXPECT_NEAR(m[1], 0, 1e-3);
  EXPECT_NEAR(m[2], 0, 1e-3);
  ASSERT_EQ(solid_results.csgs.size(), 1u);
  EXPECT_EQ(solid_results.csgs[0].success, 1);
}

// The datum axis of a circular set runs from the origin ten along the
// first vector and joins the repeated features.
TEST_F(Instance_set_test, CircularSetAxis) {
  Test_block b;
  const Pattern p = pattern(b, {30, 0}, 2, {0, 0, 0, 0, 0, 1, 1, 0, 0}, 6, 60, 0, 0, 0, 0);
  const double corner[3] = {-50, -50, 0}, o[3] = {30, 0, -1}, d[3] = {0, 0, 1};
  char l[] = "100", w[] = "100", h[] = "10";
  char* lengths[3] = {l, w, h};
  tag_t slab = NULL_TAG, hole = NULL_TAG;
  ASSERT_EQ(UF_MODL_create_block1(UF_NULLSIGN, corner, lengths, &slab), 0);
  ASSERT_EQ(UF_MODL_create_cyl1(UF_NULLSIGN, o, "12", "10", d, &hole), 0);
  tag_t slab_body = NULL_TAG, hole_body = NULL_TAG;
  UF_MODL_ask_feat_body(slab, &slab_body);
  UF_MODL_ask_feat_body(hole, &hole_body);
  int n = 0;
  tag_t* pieces = nullptr;
  ASSERT_EQ(UF_MODL_subtract_bodies(slab_body, hole_body, &n, &pieces), 0);
  UF_free(pieces);
  uf_list_p_t features = nullptr;
  UF_MODL_create_list(&features);
  UF_MODL_put_list_item(features, hole);
  tag_t set = NULL_TAG;
  ASSERT_EQ(create_circular_iset_ug(b.slots(), b.count(), p.instance, features, &set), 0);
  int count = 0;
  UF_MODL_ask_list_count(features, &count);
  ASSERT_EQ(count, 2);
  tag_t axis = NULL_TAG;
  UF_MODL_ask_list_item(features, 1, &axis);
  double origin[3], direction[3];
  ASSERT_EQ(UF_MODL_ask_datum_axis_parms(axis, origin, direction), 0);
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(origin[i], 0, 1e-12);
    EXPECT_NEAR(direction[i], i == 2 ? 1 : 0, 1e-12);
  }
  UF_MODL_delete_list(&features);
  tag_t body = NULL_TAG;
  UF_MODL_ask_feat_body(set, &body);
  EXPECT_NEAR(mass_of({body})[0], kSlab - 6 * kHole, 1e-6 * kSlab);
}

// A linear instance of three holes 20 apart along the first vector (the
// world's y axis) in a plane turned about z; the WCS is set back, and the
// temporary system stays in the part with feat_diags only.
TEST_F(Instance_set_test, LinearSetUnderTurnedWcs) {
  for (int diags : {0, 1}) {
    SCOPED_TRACE(diags);
    Test_block b;
    const Pattern p = pattern(b, {0, -30}, 1, {0, 0, 0, 0, 1, 0, -1, 0, 0}, 0, 0, 3, 20, 1, 0);
    run_settings.nx_writer.feat_diags = diags;
    const int systems = csys_count(part);
    std::vector<tag_t> bodies;
    ASSERT_EQ(write_csg_solid_ug(b.slots(), b.count(), p.csg, &bodies), 0);
    ASSERT_EQ(bodies.size(), 1u);
    const auto m = mass_of(bodies);
    const double v = kSlab - 3 * kHole;
    EXPECT_NEAR(m[0], v, 1e-6 * kSlab);
    // (the centre of mass is computed to about 1e-4)
    EXPECT_NEAR(m[1], 0, 1e-3);
    EXPECT_NEAR(m[2], 30 * kHole / v, 1e-3);  // holes at y -30, -10, 10
    // The block leaves its own system, and no copy of the WCS.
    EXPECT_EQ(csys_count(part), systems + 1 + diags);
    tag_t wcs = NULL_TAG, matrix = NULL_TAG;
    double origin[3], values[9];
    ASSERT_EQ(UF_CSYS_ask_wcs(&wcs), 0);
    ASSERT_EQ(UF_CSYS_ask_csys_info(wcs, &matrix, origin), 0);
    ASSERT_EQ(UF_CSYS_ask_matrix_values(matrix, values), 0);
    for (int i = 0; i < 9; ++i) EXPECT_NEAR(values[i], i % 4 == 0 ? 1 : 0, 1e-12) << i;
    for (double c : origin) EXPECT_NEAR(c, 0, 1e-12);
  }
}

// An unknown instance type is refused; an instanced feature that is no
// earlier operand cannot be located; either way the replay fails.
TEST_F(Instance_set_test, UnknownTypeAndUnlocatedFeature) {
  struct Case {
    int type;
    bool located;
    const char* message;
  };
  for (const Case& c : {Case{3, true, "ERROR : Unknown INSTANCE type 3 found"},
                        Case{2, false, "ERROR : The instanced feature ("}}) {
    SCOPED_TRACE(c.message);
    Test_block b;
    Pattern p = pattern(b, {30, 0}, c.type, {0, 0, 0, 0, 0, 1, 1, 0, 0}, 6, 60, 0, 0, 0, 0);
    if (!c.located) {
      // A cylinder that no earlier operation used.
      PRIMSOL* other = create_psol(GCO_PSOL_MODE, PSOL_CYLINDER);
      FEATURE_INFO* empty = create_feature_info(0);
      const double p1[3] = {0, 0, 0}, p2[3] = {0, 0, 5};
      other->primitive = create_prot(GCO_PSOL_MODE, empty, p1, p2, 0.0, nullptr, 5.0, nullptr, 0.0, nullptr);
      free_feature_info(&empty);
      const int id = b.add(GCO_PRIMSOL, other);
      static_cast<CSGSOL*>(b.slots()[p.csg].entity)->oper[1][1] = id;
    }
    std::vector<tag_t> bodies;
    EXPECT_NE(write_csg_solid_ug(b.slots(), b.count(), p.csg, &bodies), 0);
    EXPECT_NE(progress_text().find(c.message), std::string::npos) << progress_text();
    ASSERT_FALSE(solid_results.csgs.empty());
    EXPECT_EQ(solid_results.csgs.back().success, 0);
  }
}
