// What annotations are associated with, through both interfaces: a
// dimension on the ends of two edges of a block gives those edges, the
// ends' pick points and its measured value; a note offset from it gives its
// origin data and no objects; a label gives the point its leader is on.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/nxopen/api/uf_bodies.h"
#include "platform/nxopen/api/uf_drafting_centerlines.h"
#include "platform/nxopen/api/uf_drafting_dims.h"
#include "platform/nxopen/api/uf_drafting_labels.h"
#include "platform/nxopen/api/uf_features.h"
#include "platform/nxopen/api/uf_read.h"
#include "platform/nxopen/api/uf_read_annotations.h"
#include "platform/nxopen/classes/nxopen_read_classes.h"
#include "tests/nxopen/nx_drafting_fixture.h"

namespace {

using Nx_associated_objects = Nx_drafting_test;

// An edge's start and end.
void ends_of(tag_t edge, double start[3], double end[3]) {
  UF_EVAL_p_t e = nullptr;
  ASSERT_EQ(UF_EVAL_initialize(edge, &e), 0);
  double limits[2];
  ASSERT_EQ(UF_EVAL_ask_limits(e, limits), 0);
  ASSERT_EQ(UF_EVAL_evaluate(e, 0, limits[0], start, nullptr), 0);
  ASSERT_EQ(UF_EVAL_evaluate(e, 0, limits[1], end, nullptr), 0);
  UF_EVAL_free(e);
}

UF_DRF_object_t edge_end(tag_t edge, int modifier, const double at[3]) {
  UF_DRF_object_t r;
  UF_DRF_init_object_structure(&r);
  r.object_assoc_type = 1;
  r.object_tag = edge;
  r.object_assoc_modifier = modifier;
  for (int q = 0; q < 3; ++q) r.assoc_dwg_pos[q] = at[q];
  return r;
}

std::vector<tag_t> tags_of(const std::vector<NXOpen::NXObject*>& objects) {
  std::vector<tag_t> tags;
  for (NXOpen::NXObject* o : objects) tags.push_back(o ? o->Tag() : NULL_TAG);
  return tags;
}

TEST_F(Nx_associated_objects, ADimensionOnTwoEdgeEndsAndANoteOffsetFromItGiveTheirObjectsPickPointsAndOrigin) {
  const tag_t body = block_body();
  ASSERT_NE(body, NULL_TAG);
  uf_list_p_t edges = nullptr;
  ASSERT_EQ(UF_MODL_ask_body_edges(body, &edges), 0);
  int count = 0;
  ASSERT_EQ(UF_MODL_ask_list_count(edges, &count), 0);
  // Two edges, the start of the first and the end of the second some way
  // apart along x.
  tag_t e1 = NULL_TAG, e2 = NULL_TAG;
  double s1[3], s2[3], p1[3] = {}, p2[3] = {};
  for (int a = 0; a < count && e2 == NULL_TAG; ++a)
    for (int b = 0; b < count && e2 == NULL_TAG; ++b) {
      tag_t ea, eb;
      UF_MODL_ask_list_item(edges, a, &ea);
      UF_MODL_ask_list_item(edges, b, &eb);
      double ae[3], be[3];
      ends_of(ea, p1, ae);
      ends_of(eb, be, p2);
      if (ea != eb && std::fabs(p2[0] - p1[0]) > 10) e1 = ea, e2 = eb;
    }
  UF_MODL_delete_list(&edges);
  ASSERT_NE(e2, NULL_TAG);
  ends_of(e1, p1, s1);
  ends_of(e2, s2, p2);
  const UF_DRF_object_t r1 = edge_end(e1, 1, p1), r2 = edge_end(e2, 2, p2);
  const UF_DRF_text_t none = {nullptr, 0, nullptr};
  const double at[3] = {10, 30, 0};
  tag_t dim = NULL_TAG;
  ASSERT_EQ(UF_DRF_create_horizontal_dim(&r1, &r2, &none, at, &dim), 0);

  // The records: each edge, kind 1, its end as the pick point.
  int n = 0;
  UF_DRF_assoc_data_t* data = nullptr;
  ASSERT_EQ(UF_DRF_ask_associativity_data(dim, &n, &data), 0);
  ASSERT_EQ(n, 2);
  const tag_t want[2] = {e1, e2};
  const double* picks[2] = {p1, p2};
  for (int k = 0; k < 2; ++k) {
    EXPECT_EQ(data[k].first_object, want[k]);
    EXPECT_EQ(data[k].second_object, NULL_TAG);
    EXPECT_EQ(data[k].assoc_kind, 1);
    for (int q = 0; q < 3; ++q) EXPECT_EQ(data[k].pick_point[q], picks[k][q]);
  }
  UF_free(data);
  // The same through the object interface.
  auto* a = dynamic_cast<NXOpen::Annotations::Annotation*>(NXOpen::NXObjectManager::Get(dim));
  ASSERT_NE(a, nullptr);
  ASSERT_EQ(a->NumberOfAssociativities(), 2);
  for (int k = 0; k < 2; ++k) {
    NXOpen::Annotations::Associativity* link = a->GetAssociativity(k + 1);
    ASSERT_NE(link->FirstObject(), nullptr);
    EXPECT_EQ(link->FirstObject()->Tag(), want[k]);
    EXPECT_EQ(link->SecondObject(), nullptr);
    const NXOpen::Point3d pick = link->PickPoint();
    EXPECT_EQ(pick.X, picks[k][0]);
    EXPECT_EQ(pick.Y, picks[k][1]);
    EXPECT_EQ(pick.Z, picks[k][2]);
  }
  EXPECT_EQ(tags_of(a->GetAssociatedObject()->GetObjects()), std::vector<tag_t>(want, want + 2));
  // What it measures is the distance of the two ends along x.
  UF_DRF_dim_info_t* info = nullptr;
  ASSERT_EQ(UF_DRF_ask_dim_info(dim, &info), 0);
  ASSERT_EQ(info->num_text, 1);
  int mpi[100];
  double mpr[70];
  char rad[27], dia[27];
  ASSERT_EQ(UF_DRF_ask_preferences(mpi, mpr, rad, dia), 0);
  char value[40];
  std::snprintf(value, sizeof value, "%.*f", mpi[3], std::fabs(p2[0] - p1[0]));
  EXPECT_STREQ(info->text_info[0].text_line[0].string, value);
  ASSERT_GE(info->num_lines, 1);
  const UF_DRF_dim_line_t& extension = info->dim_line_info[0];
  ASSERT_EQ(extension.num_assoc_objs, 2);
  EXPECT_EQ(extension.assoc_objs[0].object_tag, e1);
  EXPECT_EQ(extension.assoc_objs[0].object_assoc_modifier, 1);
  EXPECT_EQ(extension.assoc_objs[1].object_tag, e2);
  EXPECT_EQ(extension.assoc_objs[1].object_assoc_modifier, 2);
  // The extension lines begin at the ends (the WCS plane is the model's XY).
  EXPECT_NEAR(extension.segments[0].start[0], p1[0], 1e-9);
  EXPECT_NEAR(extension.segments[0].start[1], p1[1], 1e-9);
  EXPECT_NEAR(extension.segments[1].start[0], p2[0], 1e-9);
  EXPECT_NEAR(extension.segments[1].start[1], p2[1], 1e-9);
  UF_DRF_free_dimension(&info);

  // A note offset from the dimension: its origin data, no objects.
  std::string row = "TYP";
  char* rows[1] = {row.data()};
  const double note_at[3] = {10, 24, 0};
  tag_t note = NULL_TAG;
  ASSERT_EQ(UF_DRF_create_note(1, rows, note_at, 0, &note), 0);
  const UF_DRF_assoc_origin_t offset = {8, NULL_TAG, dim, 1};
  ASSERT_EQ(nx_set_associative_origin(note, &offset), 0);
  auto* na = dynamic_cast<NXOpen::Annotations::Annotation*>(NXOpen::NXObjectManager::Get(note));
  ASSERT_NE(na, nullptr);
  ASSERT_TRUE(na->HasAssociativeOrigin());
  NXOpen::Point3d origin{};
  const NXOpen::Annotations::AssociativeOriginData o = na->GetAssociativeOrigin(&origin);
  EXPECT_EQ(o.OriginType, 8);
  ASSERT_NE(o.OffsetAnnotation, nullptr);
  EXPECT_EQ(o.OffsetAnnotation->Tag(), dim);
  EXPECT_EQ(o.AssociatedView, nullptr);
  EXPECT_EQ(o.Alignment, 1);
  EXPECT_EQ(origin.X, 10);
  EXPECT_EQ(origin.Y, 24);
  EXPECT_EQ(na->NumberOfAssociativities(), 0);
  EXPECT_TRUE(na->GetAssociatedObject()->GetObjects().empty());
  EXPECT_EQ(na->GetAssociatedObject(), na->GetAssociatedObject());
}

TEST_F(Nx_associated_objects, ALabelGivesThePointItsLeaderIsOnAndAnObjectThatIsNoAnnotationIsRefused) {
  const tag_t p = point(3, 4, 0);
  std::string row = "BURR";
  char* rows[1] = {row.data()};
  const double origin[3] = {20, 10, 0}, model[3] = {3, 4, 0};
  UF_DRF_object_t on;
  UF_DRF_init_object_structure(&on);
  on.object_tag = p;
  tag_t label = NULL_TAG;
  ASSERT_EQ(UF_DRF_create_label(1, rows, origin, UF_DRF_leader_attach_object, &on, model, &label), 0);
  auto* a = dynamic_cast<NXOpen::Annotations::Annotation*>(NXOpen::NXObjectManager::Get(label));
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(tags_of(a->GetAssociatedObject()->GetObjects()), std::vector<tag_t>{p});
  // A centreline is an annotation associated with nothing.
  const double points[6] = {0, 0, 0, 10, 0, 0};
  tag_t centerline = NULL_TAG;
  ASSERT_EQ(nx_create_centerline(13, 2, points, 1, &centerline), 0);
  auto* c = dynamic_cast<NXOpen::Annotations::Annotation*>(NXOpen::NXObjectManager::Get(centerline));
  ASSERT_NE(c, nullptr);
  EXPECT_TRUE(c->GetAssociatedObject()->GetObjects().empty());
  EXPECT_EQ(c->AnnotationOrigin().X, 0);
  // A point is no annotation.
  EXPECT_EQ(dynamic_cast<NXOpen::Annotations::Annotation*>(NXOpen::NXObjectManager::Get(p)), nullptr);
  NXOpen::Annotations::AssociatedObject stray(p);
  EXPECT_THROW(stray.GetObjects(), NXOpen::NXException);
}

}  // namespace
