// CSG operands from other parts: a ditto linked in as the bodies of its
// component, transform primitives as instanced components, uniform scales
// and mirrors, united where they meet.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "gco/records/analytic_solids.h"
#include "gco/records/feature_info.h"
#include "gco/records/features.h"
#include "gco/records/structure.h"
#include "nx/writer/replay/csg_replay.h"
#include "nx/writer/replay/csg_transforms_ug.h"
#include "nx/writer/services/part_messages.h"
#include "nx/writer/structure/sub_parts.h"
#include "platform/nxopen/api/uf_assem.h"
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

using V3 = std::array<double, 3>;

class Csg_transforms_test : public Nx_geometry_test {
 protected:
  void SetUp() override {
    Nx_geometry_test::SetUp();
    reset_sub_parts();
    clear_solid_results();
    ASSERT_EQ(UF_ASSEM_ask_assem_options(&options_), 0);
  }
  void TearDown() override {
    UF_ASSEM_set_assem_options(&options_);
    clear_solid_results();
    reset_sub_parts();
    Nx_geometry_test::TearDown();
  }

  // A part file of its own holding the 10 mm cube at the origin (or
  // nothing but a point), saved and closed; the test's part displayed.
  std::string child(const char* name, bool cube = true) {
    const std::string file = temp_path(name);
    tag_t p = NULL_TAG;
    EXPECT_EQ(UF_PART_new(file.c_str(), UF_PART_METRIC, &p), 0);
    const double corner[3] = {0, 0, 0};
    if (cube) {
      char l[] = "10";
      char* lengths[3] = {l, l, l};
      tag_t block = NULL_TAG;
      EXPECT_EQ(UF_MODL_create_block1(UF_NULLSIGN, corner, lengths, &block), 0);
    } else {
      tag_t point = NULL_TAG;
      EXPECT_EQ(UF_CURVE_create_point(corner, &point), 0);
    }
    EXPECT_EQ(UF_PART_save(), 0);
    EXPECT_EQ(UF_PART_close(p, 0, 1), 0);
    EXPECT_EQ(UF_PART_set_display_part(part), 0);
    return file + ".prt";
  }

  // A detail and a ditto of it at the transform (rows, translation) whose
  // parts-list entry is the file at the mirror sense.
  int ditto(Test_block& b, const std::string& file, const std::array<double, 12>& transform, int mirror = 1) {
    if (b.count() == 0) b.add_empty();
    const int member = b.add_empty();
    const int detail = b.add(GCO_DETAIL, create_detail(2700, 1, &member));
    const int id = b.add(GCO_DITTO, create_ditto(2710, detail, 1.0, transform.data()));
    Nx_subpart_entry entry;
    entry.dittos.push_back(id);
    entry.components.push_back("CUBE");
    entry.detail = detail;
    entry.part_file = file;
    entry.mirror = mirror;
    nx_subpart_list.push_back(entry);
    return id;
  }

  UF_ASSEM_options_t options_{};
};

constexpr std::array<double, 12> kIdentity = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};

// A transform primitive with its coordinate system (origin, X, Y).
int add_transform(Test_block& b, int type, int count, double scale, const std::array<double, 12>& matrix, V3 origin,
                  V3 x, V3 y) {
  FEATURE_INFO* f = create_feature_info(0);
  for (int i = 0; i < 3; ++i) {
    f->location[i] = origin[static_cast<std::size_t>(i)];
    f->x_dir[i] = x[static_cast<std::size_t>(i)];
    f->y_dir[i] = y[static_cast<std::size_t>(i)];
  }
  PRIMSOL* solid = create_psol(GCO_PSOL_MODE, PSOL_TRANSFORM);
  solid->primitive = create_ptransf(GCO_PSOL_MODE, f, type, count, nullptr, scale, nullptr, matrix.data());
  free_feature_info(&f);
  return b.add(GCO_PRIMSOL, solid);
}

struct Props {
  double volume = -1;
  V3 centre{};
};

// Volume (mm³) and centre (mm) of the bodies together.
Props props_of(const std::vector<tag_t>& bodies) {
  Props p;
  double values[47] = {}, stats[13] = {};
  const double acc[11] = {1.0};
  if (bodies.empty() ||
      UF_MODL_ask_mass_props_3d(bodies.data(), static_cast<int>(bodies.size()), 1, 3, 1.0, 1, acc, values, stats) != 0)
    return p;
  p.volume = values[1] * 1000.0;
  for (int i = 0; i < 3; ++i) p.centre[static_cast<std::size_t>(i)] = values[3 + i] * 10.0;
  return p;
}

// The instances of the child in the part, and whether every solid their
// occurrences show is blanked.
int components_of(tag_t part, bool* all_blanked) {
  int n = 0;
  *all_blanked = true;
  for (tag_t i = UF_ASSEM_cycle_inst_of_part(part, NULL_TAG); i != NULL_TAG; i = UF_ASSEM_cycle_inst_of_part(part, i)) {
    ++n;
    const tag_t occurrence = UF_ASSEM_ask_part_occ_of_inst(UF_ASSEM_ask_root_part_occ(part), i);
    int solids = 0;
    for (tag_t o = UF_ASSEM_cycle_ents_in_part_occ(occurrence, NULL_TAG); o != NULL_TAG;
         o = UF_ASSEM_cycle_ents_in_part_occ(occurrence, o)) {
      UF_OBJ_disp_props_t props{};
      ++solids;
      if (UF_OBJ_ask_display_properties(o, &props) != 0 || props.blank_status != UF_OBJ_BLANKED) *all_blanked = false;
    }
    if (solids == 0) *all_blanked = false;
  }
  return n;
}

void expect_centre(const Props& p, V3 want) {
  for (std::size_t i = 0; i < 3; ++i) EXPECT_NEAR(p.centre[i], want[i], 1e-6) << "axis " << i;
}

}  // namespace

struct Transform_case {
  const char* label;
  int type;
  int count;
  double scale;
  std::array<double, 12> matrix;
  V3 origin, x, y;  // the primitive's coordinate system
  int components;
  int bodies;
  double volume;
  V3 centre;
};

// Instances are the transform applied again and again about the system;
// a negative count turns the system's Z round; a scale keeps its fixed
// point; a mirror adds the mirror image of each body; bodies that meet are
// united.
TEST_F(Csg_transforms_test, TransformPrimitivesBecomeLinkedScaledOrMirroredBodies) {
  const V3 o{0, 0, 0}, x{1, 0, 0}, y{0, 1, 0};
  const std::vector<Transform_case> cases = {
      {"translation, three more instances", 2, 3, 1, {1, 0, 0, 0, 1, 0, 0, 0, 1, 10, 0, 0}, o, x, y, 4, 1, 4000,
       {20, 5, 5}},
      {"translation about a turned system", 2, 1, 1, {1, 0, 0, 0, 1, 0, 0, 0, 1, 10, 0, 0}, {3, 4, 0}, y, {-1, 0, 0},
       2, 1, 2000, {5, 10, 5}},
      {"rotation about X", 1, 1, 1, {1, 0, 0, 0, 0, 1, 0, -1, 0, 0, 0, 0}, o, x, y, 2, 1, 2000, {5, 0, 5}},
      {"rotation about X, negative count: Z reversed", 1, -1, 1, {1, 0, 0, 0, 0, 1, 0, -1, 0, 0, 0, 0}, o, x, y, 2, 1,
       2000, {5, 5, 0}},
      {"scale 2 about (10, 10, 10)", 3, 1, 2, {1, 0, 0, 0, 1, 0, 0, 0, 1, -5, -10, -10}, {5, 0, 0}, x, y, 0, 1, 8000,
       {0, 0, 0}},
      {"mirror in x = 10: body and mirror united", 4, 1, 1, {10, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}, o, x, y, 0, 1, 2000,
       {10, 5, 5}},
      {"mirror in x = 20: body and mirror apart", 4, 1, 1, {20, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0}, o, x, y, 0, 2, 2000,
       {20, 5, 5}},
  };
  const std::string cube = child("cube");
  for (const Transform_case& c : cases) {
    SCOPED_TRACE(c.label);
    tag_t top = NULL_TAG;
    std::string leaf = "top_";
    leaf += std::to_string(&c - cases.data());
    leaf += ".prt";
    const std::string file = temp_path(leaf);
    ASSERT_EQ(UF_PART_new(file.c_str(), UF_PART_METRIC, &top), 0);
    // A WCS away from the absolute one, to be found again afterwards.
    const double wcs_origin[3] = {1, 2, 3}, turned[9] = {0, 1, 0, -1, 0, 0, 0, 0, 1};
    tag_t matrix = NULL_TAG, csys = NULL_TAG;
    ASSERT_EQ(UF_CSYS_create_matrix(turned, &matrix), 0);
    ASSERT_EQ(UF_CSYS_create_csys(wcs_origin, matrix, &csys), 0);
    ASSERT_EQ(UF_CSYS_set_wcs(csys), 0);
    nx_subpart_list.clear();
    Test_block b;
    const int d = ditto(b, cube, kIdentity);
    const int prim = add_transform(b, c.type, c.count, c.scale, c.matrix, c.origin, c.x, c.y);
    std::vector<tag_t> bodies;
    ASSERT_EQ(link_transform_primitive(file.c_str(), b.slots(), b.count(), d, prim, &bodies), 0);
    EXPECT_EQ(static_cast<int>(bodies.size()), c.bodies);
    const Props p = props_of(bodies);
    EXPECT_NEAR(p.volume, c.volume, 1e-6 * c.volume);
    expect_centre(p, c.centre);
    bool blanked = false;
    EXPECT_EQ(components_of(top, &blanked), c.components);
    if (c.components > 0) {
      EXPECT_TRUE(blanked) << "the components' own solids are blanked";
    }
    for (tag_t body : bodies) {
      tag_t owner = NULL_TAG;
      EXPECT_EQ(UF_OBJ_ask_owning_part(body, &owner), 0);
      EXPECT_EQ(owner, top) << "a body of the part written";
    }
    tag_t now = NULL_TAG, now_matrix = NULL_TAG;
    double now_origin[3] = {}, values[9] = {};
    ASSERT_EQ(UF_CSYS_ask_wcs(&now), 0);
    ASSERT_EQ(UF_CSYS_ask_csys_info(now, &now_matrix, now_origin), 0);
    ASSERT_EQ(UF_CSYS_ask_matrix_values(now_matrix, values), 0);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(now_origin[i], wcs_origin[i], 1e-12) << "WCS origin " << i;
    for (int i = 0; i < 9; ++i) EXPECT_NEAR(values[i], turned[i], 1e-12) << "WCS matrix " << i;
    ASSERT_EQ(UF_PART_close(top, 0, 1), 0);
    ASSERT_EQ(UF_PART_set_display_part(part), 0);
  }
}

// A ditto operand: one component at the ditto's placement, its solid
// linked into the part and blanked in the component.
TEST_F(Csg_transforms_test, ADittoOperandIsLinkedAtItsPlacement) {
  const std::string cube = child("cube");
  Test_block b;
  const int d = ditto(b, cube, {0, 1, 0, -1, 0, 0, 0, 0, 1, 30, 0, 0});
  std::vector<tag_t> bodies;
  ASSERT_EQ(link_ditto_bodies(part_file.c_str(), b.slots(), b.count(), d, &bodies), 0);
  ASSERT_EQ(bodies.size(), 1u);
  const Props p = props_of(bodies);
  EXPECT_NEAR(p.volume, 1000, 1e-6 * 1000);
  expect_centre(p, {25, 5, 5});
  tag_t feature = NULL_TAG;
  ASSERT_EQ(UF_MODL_ask_object_feat(bodies[0], &feature), 0);
  char* name = nullptr;
  ASSERT_EQ(UF_MODL_ask_feat_name(feature, &name), 0);
  EXPECT_EQ(std::string(name).rfind("LINKED_BODY", 0), 0u) << name;
  UF_free(name);
  bool blanked = false;
  EXPECT_EQ(components_of(part, &blanked), 1);
  EXPECT_TRUE(blanked);
}

struct Failure_case {
  const char* label;
  bool transform;  // else the ditto alone
  bool solid;      // the child holds the cube
  int mirror;      // the parts-list entry's mirror sense
  const char* message;
};

TEST_F(Csg_transforms_test, OperandsWithoutSolidsOrPartsListEntryFail) {
  const std::vector<Failure_case> cases = {
      {"ditto, part without solids", false, false, 1, "ERROR : No solids added from part %s \n"},
      {"transform, part without solids", true, false, 1, "ERROR : No solids added from part %s \n"},
      {"ditto not in the parts list", false, true, -1, "ERROR : Ditto id %d not found in parts list\n"},
      {"transform of a ditto not in the parts list", true, true, -1, "ERROR : Ditto id %d not found in parts list\n"},
  };
  const std::string empty = child("empty", false), cube = child("cube");
  for (const Failure_case& c : cases) {
    SCOPED_TRACE(c.label);
    nx_subpart_list.clear();
    Test_block b;
    const std::string& file = c.solid ? cube : empty;
    const int d = ditto(b, file, kIdentity, c.mirror);
    const int prim = add_transform(b, 2, 1, 1, {1, 0, 0, 0, 1, 0, 0, 0, 1, 10, 0, 0}, {0, 0, 0}, {1, 0, 0}, {0, 1, 0});
    const std::size_t before = progress_text().size();
    std::vector<tag_t> bodies = {42};
    const int status = c.transform ? link_transform_primitive(part_file.c_str(), b.slots(), b.count(), d, prim, &bodies)
                                   : link_ditto_bodies(part_file.c_str(), b.slots(), b.count(), d, &bodies);
    EXPECT_EQ(status, -1);
    EXPECT_TRUE(bodies.empty());
    char line[512];
    if (c.solid)
      std::snprintf(line, sizeof line, c.message, d);
    else
      std::snprintf(line, sizeof line, c.message, file.c_str());
    EXPECT_NE(progress_text().find(line, before), std::string::npos) << progress_text();
  }
}

namespace {

int add_cube_primitive(Test_block& b, V3 corner) {
  FEATURE_INFO* f = create_feature_info(0);
  PRIMSOL* solid = create_psol(GCO_PSOL_MODE, PSOL_PPIPED);
  const double x[3] = {1, 0, 0}, y[3] = {0, 1, 0}, z[3] = {0, 0, 1}, lengths[3] = {10, 10, 10};
  const char* exprs[3] = {nullptr, nullptr, nullptr};
  solid->primitive = create_ppipd(GCO_PSOL_MODE, f, corner.data(), x, y, z, lengths, exprs);
  free_feature_info(&f);
  return b.add(GCO_PRIMSOL, solid);
}

int add_csg(Test_block& b, const std::vector<std::array<int, 3>>& ops) {
  std::vector<int> status(ops.size() + 1, 0);
  CSGSOL* csg = create_csol(CREATE_CSOL_FULL, static_cast<int>(ops.size()),
                            reinterpret_cast<const int(*)[3]>(ops.data()), status.data(), 0, nullptr);
  return b.add(GCO_CSGSOL, csg);
}

// A translation or rotation primitive whose matrix reflects: its instances
// come from the mirrored sub-part, placed with the matrix negated (a
// proper rotation) and the translation negated with it.
// The volume-weighted centre (mm) of one body.
V3 centre_of(tag_t body) {
  double values[47] = {}, stats[13] = {};
  const double acc[11] = {1.0};
  EXPECT_EQ(UF_MODL_ask_mass_props_3d(&body, 1, 1, 3, 1.0, 1, acc, values, stats), 0);
  return {values[3] * 10.0, values[4] * 10.0, values[5] * 10.0};
}

TEST_F(Csg_transforms_test, AReflectingTransformsTranslationTurnsWithTheReflection) {
  // A part of its own holding the 10 mm cube at the origin, centre (5, 5, 5).
  const std::string cube = temp_path("cube");
  {
    tag_t p = NULL_TAG;
    ASSERT_EQ(UF_PART_new(cube.c_str(), UF_PART_METRIC, &p), 0);
    const double corner[3] = {0, 0, 0};
    char l[] = "10";
    char* lengths[3] = {l, l, l};
    tag_t block = NULL_TAG;
    ASSERT_EQ(UF_MODL_create_block1(UF_NULLSIGN, corner, lengths, &block), 0);
    ASSERT_EQ(UF_PART_save(), 0);
    ASSERT_EQ(UF_PART_close(p, 0, 1), 0);
    ASSERT_EQ(UF_PART_set_display_part(part), 0);
  }
  struct Case {
    const char* label;
    int type;  // 1 rotation, 2 translation
    std::array<double, 9> matrix;
    V3 second;   // where the second instance's cube centre lands
  } cases[] = {
      // Proper: (5, 5, 5) + (30, 0, 0).
      {"translation", 2, {1, 0, 0, 0, 1, 0, 0, 0, 1}, {35, 5, 5}},
      // Reflecting in x: turned by -M = diag(1, -1, -1), then moved by -(30, 0, 0).
      {"translation mirrored in x", 2, {-1, 0, 0, 0, 1, 0, 0, 0, 1}, {-25, -5, -5}},
      // Reflecting rotation: -M turns about z by a quarter (x to y), then -(30, 0, 0).
      {"rotation mirrored", 1, {0, -1, 0, 1, 0, 0, 0, 0, -1}, {-35, 5, 5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    tag_t top = NULL_TAG;
    const std::string file = temp_path(std::string("top_") + std::to_string(&c - cases) + ".prt");
    ASSERT_EQ(UF_PART_new(file.c_str(), UF_PART_METRIC, &top), 0);
    nx_subpart_list.clear();
    Test_block b;
    b.add_empty();
    const int member = b.add_empty();
    const int detail = b.add(GCO_DETAIL, create_detail(2700, 1, &member));
    const std::array<double, 12> identity = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
    const int d = b.add(GCO_DITTO, create_ditto(2710, detail, 1.0, identity.data()));
    for (const int sense : {1, -1}) {
      Nx_subpart_entry entry;
      entry.dittos.push_back(d);
      entry.components.push_back("CUBE");
      entry.detail = detail;
      entry.part_file = cube + ".prt";
      entry.mirror = sense;
      nx_subpart_list.push_back(entry);
    }
    std::array<double, 12> m{};
    for (int i = 0; i < 9; ++i) m[i] = c.matrix[i];
    m[9] = 30;
    FEATURE_INFO* f = create_feature_info(0);
    f->x_dir[0] = 1;
    f->y_dir[1] = 1;
    PRIMSOL* solid = create_psol(GCO_PSOL_MODE, PSOL_TRANSFORM);
    solid->primitive = create_ptransf(GCO_PSOL_MODE, f, c.type, 1, nullptr, 1.0, nullptr, m.data());
    free_feature_info(&f);
    const int prim = b.add(GCO_PRIMSOL, solid);
    std::vector<tag_t> bodies;
    ASSERT_EQ(link_transform_primitive(file.c_str(), b.slots(), b.count(), d, prim, &bodies), 0);
    ASSERT_EQ(bodies.size(), 2u);
    // Instance 0 at the identity, instance 1 once transformed, in either order.
    const V3 a = centre_of(bodies[0]), z = centre_of(bodies[1]);
    const bool first_is_zero = std::fabs(a[0] - 5) + std::fabs(a[1] - 5) + std::fabs(a[2] - 5) < 1e-6;
    const V3& zero = first_is_zero ? a : z;
    const V3& one = first_is_zero ? z : a;
    for (std::size_t i = 0; i < 3; ++i) {
      EXPECT_NEAR(zero[i], 5, 1e-6) << i;
      EXPECT_NEAR(one[i], c.second[i], 1e-6) << i;
    }
    int instances = 0;
    for (tag_t i = UF_ASSEM_cycle_inst_of_part(top, NULL_TAG); i != NULL_TAG; i = UF_ASSEM_cycle_inst_of_part(top, i))
      ++instances;
    EXPECT_EQ(instances, 2);
    ASSERT_EQ(UF_PART_close(top, 0, 1), 0);
    ASSERT_EQ(UF_PART_set_display_part(part), 0);
  }
}

}  // namespace

// The replay takes a Transform's bodies from its primitive (its ditto
// operand alone brings nothing) and a ditto operand's linked bodies into
// its booleans.
TEST_F(Csg_transforms_test, TheReplayUsesTransformsAndDittoOperands) {
  const std::string cube = child("cube");
  struct Replay_case {
    const char* label;
    bool transform;
    double volume;
    V3 centre;
  } cases[] = {{"translation of a ditto, one more instance", true, 2000, {10, 5, 5}},
               {"ditto united with a block", false, 2000, {0, 5, 5}}};
  for (const Replay_case& c : cases) {
    SCOPED_TRACE(c.label);
    nx_subpart_list.clear();
    tag_t top = NULL_TAG;
    const std::string file = temp_path(c.transform ? "replay_t.prt" : "replay_d.prt");
    ASSERT_EQ(UF_PART_new(file.c_str(), UF_PART_METRIC, &top), 0);
    Test_block b;
    int csg = 0;
    if (c.transform) {
      const int d = ditto(b, cube, kIdentity);
      const int prim = add_transform(b, 2, 1, 1, {1, 0, 0, 0, 1, 0, 0, 0, 1, 10, 0, 0}, {0, 0, 0}, {1, 0, 0}, {0, 1, 0});
      csg = add_csg(b, {{30, d, prim}});
    } else {
      const int d = ditto(b, cube, {1, 0, 0, 0, 1, 0, 0, 0, 1, -10, 0, 0});
      const int block = add_cube_primitive(b, {0, 0, 0});
      csg = add_csg(b, {{1, d, block}});
    }
    std::vector<tag_t> bodies;
    ASSERT_EQ(write_csg_solid_ug(b.slots(), b.count(), csg, &bodies), 0) << progress_text();
    ASSERT_EQ(bodies.size(), 1u);
    const Props p = props_of(bodies);
    EXPECT_NEAR(p.volume, c.volume, 1e-6 * c.volume);
    expect_centre(p, c.centre);
    ASSERT_FALSE(solid_results.csgs.empty());
    EXPECT_EQ(solid_results.csgs.back().success, 1);
    ASSERT_EQ(UF_PART_close(top, 0, 1), 0);
    ASSERT_EQ(UF_PART_set_display_part(part), 0);
  }
}
