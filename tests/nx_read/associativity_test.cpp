// The associated objects of dimensions made through the NX layer as dim2
// datums: points, edges and arc centres.
#include <string>

#include "gco/records/dimension2.h"
#include "nx/read/pmi/associativity.h"
#include "platform/nxopen/uf_bodies.h"
#include "platform/nxopen/uf_drafting.h"
#include "platform/nxopen/uf_drafting_dims.h"
#include "platform/nxopen/uf_features.h"
#include "platform/nxopen/uf_geometry.h"
#include "tests/nx_read/nx_read_fixture.h"

namespace {

class Nx_associativity : public Nx_read_test {
 protected:
  void SetUp() override {
    Nx_read_test::SetUp();
    dim2 = create_dimension2(0);
    dim2->associative = 'n';
  }
  void TearDown() override {
    free_dimension2(&dim2);
    Nx_read_test::TearDown();
  }
  static UF_DRF_object_t on(tag_t object, int type, int modifier = 0) {
    UF_DRF_object_t record{};
    UF_DRF_init_object_structure(&record);
    record.object_tag = object;
    record.object_assoc_type = type;
    record.object_assoc_modifier = modifier;
    return record;
  }
  DIMENSION2* dim2 = nullptr;
  const UF_DRF_text_t none = {nullptr, 0, nullptr};
};

TEST_F(Nx_associativity, APointAndAnEdgeBecomeAPointAndAnEdgeDatum) {
  const double corner[3] = {0, 0, 0};
  char a[] = "10", b[] = "10", c[] = "10";
  char* lengths[3] = {a, b, c};
  tag_t feature = NULL_TAG, body = NULL_TAG;
  ASSERT_EQ(UF_MODL_create_block1(UF_NULLSIGN, corner, lengths, &feature), 0);
  ASSERT_EQ(UF_MODL_ask_feat_body(feature, &body), 0);
  uf_list_p_t edges = nullptr;
  ASSERT_EQ(UF_MODL_ask_body_edges(body, &edges), 0);
  tag_t edge = NULL_TAG;
  ASSERT_EQ(UF_MODL_ask_list_item(edges, 0, &edge), 0);
  UF_MODL_delete_list(&edges);
  const double at[3] = {30, 20, 0};
  tag_t point = NULL_TAG;
  ASSERT_EQ(UF_CURVE_create_point(at, &point), 0);
  const UF_DRF_object_t first = on(point, 1), second = on(edge, 1, 1);
  const double origin[3] = {15, 30, 0};
  tag_t dim = NULL_TAG;
  ASSERT_EQ(UF_DRF_create_horizontal_dim(&first, &second, &none, origin, &dim), 0);
  ASSERT_EQ(dr_ug_dim2_associativity(dim, dim2), 0);
  ASSERT_EQ(dim2->ndatum, 2);
  EXPECT_EQ(dim2->datum[0]->he_id, static_cast<int>(point));
  EXPECT_EQ(dim2->datum[0]->type, 2);
  EXPECT_EQ(dim2->datum[0]->dim_point, 0);
  EXPECT_EQ(dim2->datum[1]->he_id, static_cast<int>(edge));
  EXPECT_EQ(dim2->datum[1]->type, 8);
  EXPECT_EQ(dim2->datum[1]->picture, 0);
  EXPECT_EQ(dim2->associative, 'y');
  // Read again: the list is replaced, not grown.
  ASSERT_EQ(dr_ug_dim2_associativity(dim, dim2), 0);
  EXPECT_EQ(dim2->ndatum, 2);
}

TEST_F(Nx_associativity, AnArcCentreGivesTheOriginEndPoint) {
  const double identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  UF_CURVE_arc_t data{};
  ASSERT_EQ(UF_CSYS_create_matrix(identity, &data.matrix_tag), 0);
  data.end_angle = 3, data.radius = 5;
  tag_t arc = NULL_TAG;
  ASSERT_EQ(UF_CURVE_create_arc(&data, &arc), 0);
  const double at[3] = {20, 0, 0};
  tag_t point = NULL_TAG;
  ASSERT_EQ(UF_CURVE_create_point(at, &point), 0);
  const UF_DRF_object_t centre = on(arc, 2), other = on(point, 1);
  const double origin[3] = {10, 10, 0};
  tag_t dim = NULL_TAG;
  ASSERT_EQ(UF_DRF_create_horizontal_dim(&centre, &other, &none, origin, &dim), 0);
  ASSERT_EQ(dr_ug_dim2_associativity(dim, dim2), 0);
  ASSERT_EQ(dim2->ndatum, 2);
  EXPECT_EQ(dim2->datum[0]->he_id, static_cast<int>(arc));
  EXPECT_EQ(dim2->datum[0]->dim_point, -1);
  EXPECT_EQ(dim2->datum[0]->type, 0);
  EXPECT_EQ(dim2->datum[1]->dim_point, 0);
}

TEST_F(Nx_associativity, AnObjectAssociatedWithNothingHasNoDatums) {
  const double origin[3] = {0, 0, 0};
  char line[] = "NOTE";
  char* lines[] = {line};
  tag_t note = NULL_TAG;
  ASSERT_EQ(UF_DRF_create_note(1, lines, origin, 0, &note), 0);
  EXPECT_EQ(dr_ug_dim2_associativity(note, dim2), 0);
  EXPECT_EQ(dim2->ndatum, 0);
  EXPECT_EQ(dim2->associative, 'n');
}

}  // namespace
