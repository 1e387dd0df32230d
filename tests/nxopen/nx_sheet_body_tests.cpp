// Solid bodies of the NX Open layer trimmed by a spherical sheet and
// patched by a sheet: the volumes kept, the statuses of tools that miss
// and of refused tools, nothing changed by a failed call.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/nxopen/api/uf_bodies.h"
#include "platform/nxopen/api/uf_features.h"
#include "platform/nxopen/api/uf_objects.h"
#include "platform/parasolid/api/kernel_geometry.h"
#include "platform/parasolid/api/kernel_topology.h"
#include "platform/parasolid/core/kernel_codes.h"
#include "tests/nxopen/nx_feature_support.h"
#include "tests/nxopen/nx_fixture.h"
#include "tests/support/kernel/kernel_bodies.h"

namespace {

using namespace nx_feature_support;

constexpr double pi = M_PI;

// A sheet body of one face on the whole sphere (millimetres).
tag_t sphere_sheet(const Vec& centre, double radius) {
  const double c[3] = {centre[0] / 1000, centre[1] / 1000, centre[2] / 1000}, r = radius / 1000;
  int surface = 0, kernel = 0, state = 0, ifail = -1;
  const int none = 0;
  CRSPSU(c, &r, &surface, &ifail);
  CRBYGE(&surface, &none, nullptr, &state, &kernel, &ifail);
  tag_t body = NULL_TAG;
  EXPECT_EQ(UF_PS_create_obj_from_ps_tag(kernel, &body), 0);
  return body;
}

tag_t first_face(tag_t body) {
  uf_list_p_t faces = nullptr;
  tag_t face = NULL_TAG;
  if (UF_MODL_ask_body_faces(body, &faces) == 0) UF_MODL_ask_list_item(faces, 0, &face);
  UF_MODL_delete_list(&faces);
  return face;
}

// An open box of five faces over [2, 8]^2 on the top of the 10 mm cube,
// reaching to z = top, its normals out of the box above the cube.
tag_t open_box(double top) {
  std::vector<kernel_bodies::Point> points = {{2, 2, 10}, {8, 2, 10}, {8, 8, 10}, {2, 8, 10},
                                              {2, 2, top}, {8, 2, top}, {8, 8, top}, {2, 8, top}};
  for (auto& p : points)
    for (double& c : p) c /= 1000;
  const kernel_bodies::Made made = kernel_bodies::polyhedron(
      points, {{4, 5, 6, 7}, {0, 1, 5, 4}, {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}, {3, 2, 1, 0}}, KERNEL_CREATE_SHEET,
      {5}, true);
  EXPECT_TRUE(made.ok()) << made.error;
  tag_t body = NULL_TAG;
  EXPECT_EQ(UF_PS_create_obj_from_ps_tag(made.body, &body), 0);
  return body;
}

// The cube trimmed by a sphere about its corner keeps the outside (1) or
// the eighth of the ball (0); by a sphere apart it stays whole.
TEST_F(Nx_test, ATrimByASphereKeepsTheSideOfItsDirection) {
  const double eighth = pi * 125 / 6;
  struct Case {
    Vec centre;
    int direction;
    bool face;  // the tool given as the sheet's face, else as the sheet
    int status;
    double volume;
  } cases[] = {{{0, 0, 0}, 1, true, 0, 1000 - eighth},
               {{0, 0, 0}, 0, false, 0, eighth},
               {{30, 0, 0}, 1, true, UF_MODL_ERR_TOOL_OUTSIDE, 1000},
               {{30, 0, 0}, 0, true, UF_MODL_ERR_NO_RESULT, 1000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.centre[0] + c.direction);
    const tag_t cube = block({0, 0, 0}, 10, 10, 10);
    const tag_t sheet = sphere_sheet(c.centre, 5);
    tag_t trim = NULL_TAG;
    EXPECT_EQ(UF_MODL_trim_body(body_of(cube), c.face ? first_face(sheet) : sheet, c.direction, &trim), c.status);
    EXPECT_NEAR(volume(body_of(cube)), c.volume, 1e-9 * 1000);
    EXPECT_EQ(faults(body_of(cube)), 0);
    EXPECT_EQ(trim != NULL_TAG, c.status == 0);
    EXPECT_EQ(UF_OBJ_ask_status(sheet), 3);
  }
}

// The cube patched by an open box above it (material added) and sunk into
// it (a pocket), and the other side with reverse.
TEST_F(Nx_test, APatchAddsOrCutsMaterial) {
  struct Case {
    double top;
    int reverse;
    double volume;
  } cases[] = {{12, 0, 1072}, {8, 0, 928}, {8, 1, 72}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.top + c.reverse);
    const tag_t cube = block({0, 0, 0}, 10, 10, 10);
    const tag_t sheet = open_box(c.top);
    tag_t patch = NULL_TAG;
    ASSERT_EQ(UF_MODL_patch_body(body_of(cube), sheet, c.reverse, &patch), 0);
    ASSERT_NE(patch, NULL_TAG);
    EXPECT_EQ(name_of(patch).rfind("PATCH(", 0), 0u) << name_of(patch);
    EXPECT_NEAR(volume(body_of(cube)), c.volume, 1e-9 * 1000);
    EXPECT_EQ(faults(body_of(cube)), 0);
    EXPECT_EQ(UF_OBJ_ask_status(sheet), 3);
  }
}

TEST_F(Nx_test, APatchThatMissesOrIsRefusedChangesNothing) {
  const tag_t cube = block({0, 0, 0}, 10, 10, 10);
  const tag_t apart = sphere_sheet({50, 0, 0}, 5);
  const tag_t solid = body_of(block({20, 0, 0}, 10, 10, 10));
  struct Case {
    tag_t tool;
    int reverse;
    int status;
  } cases[] = {{apart, 0, UF_MODL_ERR_TOOL_OUTSIDE}, {solid, 0, UF_ERR_WRONG_CLASS}, {apart, 2, UF_ERR_BAD_VALUE}};
  for (const Case& c : cases) {
    tag_t patch = NULL_TAG;
    EXPECT_EQ(UF_MODL_patch_body(body_of(cube), c.tool, c.reverse, &patch), c.status);
    EXPECT_EQ(patch, NULL_TAG);
    EXPECT_NEAR(volume(body_of(cube)), 1000, 1e-9 * 1000);
  }
}

}  // namespace
