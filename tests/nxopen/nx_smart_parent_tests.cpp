// The parents of smart points and scalars made on the faces and edges of a
// kernel body, and the objects that have none.
#include <vector>

#include "platform/nxopen/api/uf_bodies.h"
#include "platform/nxopen/api/uf_gdt.h"
#include "platform/nxopen/api/uf_geometry.h"
#include "platform/nxopen/api/uf_objects.h"
#include "platform/nxopen/api/uf_read.h"
#include "platform/nxopen/api/uf_session.h"
#include "platform/parasolid/api/kernel_primitives.h"
#include "platform/parasolid/api/kernel_topology.h"
#include "tests/nxopen/nx_fixture.h"

namespace {

class Nx_smart_parents : public Nx_test {
 protected:
  // A face and an edge of a solid cylinder.
  void cylinder(tag_t& face, tag_t& edge) {
    const double base[3] = {0.01, 0.02, 0}, axis[3] = {0, 0, 1};
    const double r = 0.005, h = 0.02;
    int kernel = 0, ifail = 0;
    CRCOSO(base, axis, &r, &r, &h, &kernel, &ifail);
    ASSERT_EQ(ifail, 0);
    tag_t body = NULL_TAG;
    ASSERT_EQ(UF_PS_create_obj_from_ps_tag(kernel, &body), 0);
    uf_list_p_t faces = nullptr, edges = nullptr;
    ASSERT_EQ(UF_MODL_ask_body_faces(body, &faces), 0);
    ASSERT_EQ(UF_MODL_ask_body_edges(body, &edges), 0);
    ASSERT_EQ(UF_MODL_ask_list_item(faces, 0, &face), 0);
    ASSERT_EQ(UF_MODL_ask_list_item(edges, 0, &edge), 0);
    UF_MODL_delete_list(&faces);
    UF_MODL_delete_list(&edges);
  }
  static std::vector<tag_t> parents_of(tag_t object, int expect = 0) {
    int count = -1;
    tag_t* parents = nullptr;
    EXPECT_EQ(UF_SO_ask_parents(object, UF_SO_ASK_ALL_PARENTS, &count, &parents), expect);
    std::vector<tag_t> out(parents, parents + (count > 0 ? count : 0));
    UF_free(parents);
    return out;
  }
};

TEST_F(Nx_smart_parents, APointOnAnEdgeWithScalarsOnAFaceHasThemAllNearestFirst) {
  tag_t face = NULL_TAG, edge = NULL_TAG;
  cylinder(face, edge);
  tag_t s[3];
  for (int k = 0; k < 3; ++k) ASSERT_EQ(UF_SO_create_scalar_double(face, 0, k + 1.5, &s[k]), 0);
  tag_t point = NULL_TAG;
  ASSERT_EQ(UF_SO_create_point_3_scalars(edge, 3, s, &point), 0);
  EXPECT_EQ(parents_of(point), (std::vector<tag_t>{edge, s[0], s[1], s[2], face}));
  EXPECT_EQ(parents_of(s[1]), (std::vector<tag_t>{face}));
}

TEST_F(Nx_smart_parents, PlainObjectsAreNoSmartObjectsAndBadArgumentsAreRefused) {
  const double at[3] = {1, 2, 3};
  tag_t plain = NULL_TAG;
  ASSERT_EQ(UF_CURVE_create_point(at, &plain), 0);
  EXPECT_TRUE(parents_of(plain, UF_SO_NOT_A_SMART_OBJECT).empty());
  EXPECT_TRUE(parents_of(555555, UF_ERR_BAD_TAG).empty());
  tag_t scalar = NULL_TAG;
  ASSERT_EQ(UF_SO_create_scalar_double(plain, 0, 2, &scalar), 0);
  int count = 0;
  tag_t* parents = nullptr;
  EXPECT_EQ(UF_SO_ask_parents(scalar, 1, &count, &parents), UF_ERR_BAD_VALUE);
  EXPECT_EQ(UF_SO_ask_parents(scalar, UF_SO_ASK_ALL_PARENTS, nullptr, &parents), UF_ERR_NULL_ARGUMENT);
  EXPECT_EQ(parents_of(scalar), (std::vector<tag_t>{plain}));
}

// A smart point is a point: it answers the point type, the part's point
// cycle gives it beside the plain points, and its coordinates are those of
// its scalars.  Its scalars are of no type the cycles know.
TEST_F(Nx_smart_parents, ASmartPointIsAPointWithTheCoordinatesOfItsScalars) {
  tag_t face = NULL_TAG, edge = NULL_TAG;
  cylinder(face, edge);
  const double at[3] = {1, 2, 3};
  tag_t plain = NULL_TAG;
  ASSERT_EQ(UF_CURVE_create_point(at, &plain), 0);
  tag_t s[3];
  const double xyz[3] = {0.25, -4.5, 7.125};
  for (int k = 0; k < 3; ++k) ASSERT_EQ(UF_SO_create_scalar_double(face, 0, xyz[k], &s[k]), 0);
  tag_t point = NULL_TAG;
  ASSERT_EQ(UF_SO_create_point_3_scalars(face, 3, s, &point), 0);

  int type = -1, subtype = -1;
  ASSERT_EQ(UF_OBJ_ask_type_and_subtype(point, &type, &subtype), 0);
  EXPECT_EQ(type, UF_point_type);
  EXPECT_EQ(subtype, 0);
  ASSERT_EQ(UF_OBJ_ask_type_and_subtype(s[0], &type, &subtype), 0);
  EXPECT_NE(type, UF_point_type);

  std::vector<tag_t> points;
  tag_t next = NULL_TAG;
  while (UF_OBJ_cycle_objs_in_part(UF_PART_ask_display_part(), UF_point_type, &next) == 0 && next != NULL_TAG)
    points.push_back(next);
  EXPECT_EQ(points, (std::vector<tag_t>{plain, point}));

  double got[3] = {0, 0, 0};
  ASSERT_EQ(UF_CURVE_ask_point_data(point, got), 0);
  for (int k = 0; k < 3; ++k) EXPECT_EQ(got[k], xyz[k]);
  ASSERT_EQ(UF_CURVE_ask_point_data(plain, got), 0);
  for (int k = 0; k < 3; ++k) EXPECT_EQ(got[k], at[k]);
  EXPECT_EQ(UF_CURVE_ask_point_data(s[0], got), UF_ERR_WRONG_CLASS);
  EXPECT_EQ(UF_CURVE_ask_point_data(point, nullptr), UF_ERR_NULL_ARGUMENT);
  // Not displayable, so the drawing walks that take shown objects pass it by.
  int displayable = 1;
  ASSERT_EQ(UF_OBJ_is_displayable(point, &displayable), 0);
  EXPECT_EQ(displayable, 0);
}

}  // namespace
