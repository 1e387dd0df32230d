// The associated objects of dimensions made through the NX layer as dim2
// datums: points, edges and arc centres.
#include <cstdio>
#include <string>
#include <vector>

#include "gco/model/gco_alloc.h"
#include "gco/records/dimension2.h"
#include "nx/read/pmi/records/associativity.h"
#include "platform/nxopen/api/uf_pd.h"
#include "platform/nxopen/api/uf_pmi.h"
#include "platform/nxopen/api/uf_read_annotations.h"
#include "platform/nxopen/api/uf_session.h"
#include "platform/nxopen/classes/nxopen_pmi_classes.h"
#include "runtime/core/run_state.h"
#include "platform/nxopen/api/uf_bodies.h"
#include "platform/nxopen/api/uf_drafting.h"
#include "platform/nxopen/api/uf_drafting_dims.h"
#include "platform/nxopen/api/uf_features.h"
#include "platform/nxopen/api/uf_gdt.h"
#include "platform/nxopen/api/uf_geometry.h"
#include "platform/nxopen/api/uf_objects.h"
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

namespace {

// Points made on the faces and edges of a block stand for them.
class Nx_smart_datums : public Nx_associativity {
 protected:
  void SetUp() override {
    Nx_associativity::SetUp();
    const double corner[3] = {0, 0, 0};
    char a[] = "10", b[] = "10", c[] = "10";
    char* lengths[3] = {a, b, c};
    tag_t feature = NULL_TAG, body = NULL_TAG;
    ASSERT_EQ(UF_MODL_create_block1(UF_NULLSIGN, corner, lengths, &feature), 0);
    ASSERT_EQ(UF_MODL_ask_feat_body(feature, &body), 0);
    uf_list_p_t list = nullptr;
    ASSERT_EQ(UF_MODL_ask_body_faces(body, &list), 0);
    ASSERT_EQ(UF_MODL_ask_list_item(list, 0, &face), 0);
    UF_MODL_delete_list(&list);
    ASSERT_EQ(UF_MODL_ask_body_edges(body, &list), 0);
    ASSERT_EQ(UF_MODL_ask_list_item(list, 0, &edge), 0);
    UF_MODL_delete_list(&list);
    const double origin[3] = {0, 0, 0};
    char line[] = "NOTE";
    char* lines[] = {line};
    ASSERT_EQ(UF_DRF_create_note(1, lines, origin, 0, &note), 0);  // associated with nothing
  }
  // A smart point on `parent` with its scalars on `scalars_on`.
  tag_t smart_point(tag_t parent, tag_t scalars_on) {
    tag_t s[3] = {NULL_TAG, NULL_TAG, NULL_TAG};
    for (int k = 0; k < 3; ++k) EXPECT_EQ(UF_SO_create_scalar_double(scalars_on, 0, k + 1.0, &s[k]), 0);
    tag_t point = NULL_TAG;
    EXPECT_EQ(UF_SO_create_point_3_scalars(parent, 3, s, &point), 0);
    return point;
  }
  // The dim2's datums resolved as those of an object that has no
  // associations of its own.
  void resolve(std::vector<tag_t> objects) {
    free_dimension2(&dim2);
    dim2 = create_dimension2(0);
    dim2->datum = static_cast<Gco_dim_datum**>(gco_calloc(objects.size(), sizeof(Gco_dim_datum*)));
    for (tag_t o : objects) {
      auto* d = static_cast<Gco_dim_datum*>(gco_calloc(1, sizeof(Gco_dim_datum)));
      d->he_id = static_cast<int>(o);
      dim2->datum[dim2->ndatum++] = d;
    }
    ASSERT_EQ(dr_ug_dim2_associativity(note, dim2), 0);
  }
  tag_t face = NULL_TAG, edge = NULL_TAG, note = NULL_TAG;
};

TEST_F(Nx_smart_datums, APointOnAFaceOrAnEdgeBecomesIt) {
  progress_switches.debug = 1;
  struct Case {
    const char* what;
    bool on_face, scalars_on_face;
    int type;
    bool is_face;
    const char* logged;
  } cases[] = {
      {"on a face", true, true, 9, true, "Reset datum from %d to face"},
      {"on an edge, scalars on the edge", false, false, 8, false, "Reset datum from %d to edge"},
      {"on a face, scalars on an edge", true, false, 9, true, "Additional datum "},
      {"on an edge, scalars on a face", false, true, 9, true, "Reset datum from %d to edge"},
  };
  for (const Case& c : cases) {
    const tag_t point = smart_point(c.on_face ? face : edge, c.scalars_on_face ? face : edge);
    int type = 0, subtype = 0;
    ASSERT_EQ(UF_OBJ_ask_type_and_subtype(point, &type, &subtype), 0);
    if (type != UF_point_type) GTEST_SKIP() << "the NX layer gives smart points no point type yet";
    const std::string before = progress_text();
    resolve({point});
    const std::string log = progress_text().substr(before.size());
    ASSERT_EQ(dim2->ndatum, 1) << c.what;
    EXPECT_EQ(dim2->datum[0]->type, c.type) << c.what;
    EXPECT_EQ(dim2->datum[0]->he_id, static_cast<int>(c.is_face ? face : edge)) << c.what;
    char expected[64];
    std::snprintf(expected, sizeof expected, c.logged, static_cast<int>(point));
    EXPECT_NE(log.find(expected), std::string::npos) << c.what << "\n" << log;
    EXPECT_EQ(dim2->associative, 'y');
  }
}

TEST_F(Nx_smart_datums, FacesEdgesAndPlainPointsKeepTheirKind) {
  const double at[3] = {1, 2, 3};
  tag_t point = NULL_TAG;
  ASSERT_EQ(UF_CURVE_create_point(at, &point), 0);
  resolve({face, edge, point});
  ASSERT_EQ(dim2->ndatum, 3);
  EXPECT_EQ(dim2->datum[0]->type, 9);
  EXPECT_EQ(dim2->datum[1]->type, 8);
  EXPECT_EQ(dim2->datum[2]->type, 2);
  EXPECT_EQ(dim2->datum[2]->he_id, static_cast<int>(point));
}

}  // namespace

namespace {

// The kept PMI objects sample read in a fresh session: the objects the
// object interface knows for its PMI, datums and frames.
class Nx_pmi_assoc : public Nx_associativity {
 protected:
  void SetUp() override {
    Nx_associativity::SetUp();
    open_in_fresh_session(std::string(GCV_TEST_DATA_DIR) + "/nxopen/pmi/objects.prt");
    sample = UF_PART_ask_display_part();
    ASSERT_NE(sample, NULL_TAG);
  }
  tag_t by_name(int type, const char* name) const {
    tag_t object = NULL_TAG;
    while (UF_OBJ_cycle_objs_in_part(sample, type, &object) == 0 && object != NULL_TAG) {
      char found[UF_OBJ_NAME_LEN + 1] = "";
      if (UF_OBJ_ask_name(object, found) == 0 && std::string(found) == name) return object;
    }
    return NULL_TAG;
  }
  // The objects found for the tag, as "type/subtype" words.
  static std::vector<std::string> kinds_of(tag_t tag, std::vector<tag_t>* tags = nullptr) {
    int count = -1;
    tag_t* found = nullptr;
    EXPECT_EQ(read_tag_pmi_assoc_object(tag, &count, &found), 0);
    std::vector<std::string> out;
    for (int k = 0; k < count; ++k) {
      int type = 0, subtype = 0;
      EXPECT_EQ(UF_OBJ_ask_type_and_subtype(found[k], &type, &subtype), 0);
      out.push_back(std::to_string(type) + "/" + std::to_string(subtype));
      if (tags) tags->push_back(found[k]);
    }
    if (found) gco_free(found);
    EXPECT_EQ(count == 0, found == nullptr);
    return out;
  }
  tag_t sample = NULL_TAG;
};

TEST_F(Nx_pmi_assoc, EachDrawnObjectGivesTheObjectsOfItsPmiDatumOrFrame) {
  const std::string face = "70/2", point = "2/0";
  struct Case {
    int type;
    const char* name;
    std::vector<std::string> kinds;
  } cases[] = {
      {UF_gdt_display_instance_type, "SHOW_FCF", {face}},
      {UF_gdt_display_instance_type, "SHOW_A", {face}},
      {UF_gdt_display_instance_type, "SHOW_RECT", {}},
      {UF_smart_pmi_type, "PMI_NOTE", {face, point}},
      {UF_smart_pmi_type, "PMI_BARE", {}},
      {UF_pmi_region_type, "REGION_TOP", {face}},
  };
  for (const Case& c : cases) {
    const tag_t tag = by_name(c.type, c.name);
    ASSERT_NE(tag, NULL_TAG) << c.name;
    EXPECT_EQ(kinds_of(tag), c.kinds) << c.name;
  }
  // The frame and its datum are different faces; an object of no PMI,
  // datum or frame has none, and a tag of nothing is no failure.
  std::vector<tag_t> frame, datum;
  kinds_of(by_name(UF_gdt_display_instance_type, "SHOW_FCF"), &frame);
  kinds_of(by_name(UF_gdt_display_instance_type, "SHOW_A"), &datum);
  ASSERT_EQ(frame.size(), 1u);
  ASSERT_EQ(datum.size(), 1u);
  EXPECT_NE(frame[0], datum[0]);
  const double at[3] = {0, 0, 0};
  char line[] = "LOOSE";
  char* lines[] = {line};
  tag_t loose = NULL_TAG;
  ASSERT_EQ(UF_DRF_create_note(1, lines, at, 0, &loose), 0);
  EXPECT_TRUE(kinds_of(loose).empty());
  EXPECT_TRUE(kinds_of(NULL_TAG).empty());
}

TEST_F(Nx_pmi_assoc, PmiAssocAddsTheObjectsNotYetDatums) {
  const tag_t note = by_name(UF_smart_pmi_type, "PMI_NOTE"), frame = by_name(UF_gdt_display_instance_type, "SHOW_FCF");
  ASSERT_NE(note, NULL_TAG);
  ASSERT_NE(frame, NULL_TAG);
  struct Case {
    tag_t tag;
    int pmi_assoc;
    int ndatum;
  } cases[] = {{note, -1, 2}, {note, 1, 2}, {frame, -1, 0}, {frame, 1, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.tag << " pmi_assoc " << c.pmi_assoc);
    run_settings.nx_reader.pmi_assoc = c.pmi_assoc;
    free_dimension2(&dim2);
    dim2 = create_dimension2(0);
    dim2->associative = 'n';
    ASSERT_EQ(dr_ug_dim2_associativity(c.tag, dim2), 0);
    ASSERT_EQ(dim2->ndatum, c.ndatum);
    EXPECT_EQ(dim2->associative, c.ndatum > 0 ? 'y' : 'n');
    for (int i = 0; i < dim2->ndatum; ++i)
      for (int j = 0; j < i; ++j) EXPECT_NE(dim2->datum[i]->he_id, dim2->datum[j]->he_id);
  }
  // The frame's face comes typed as a face.
  EXPECT_EQ(dim2->datum[0]->type, 9);
  EXPECT_EQ(dim2->datum[0]->dim_point, 0);
}

TEST_F(Nx_pmi_assoc, AFrameAddsTheObjectOfItsAssociativeOrigin) {
  const tag_t frame = by_name(UF_drafting_entity_type, "FCF_TEXT");
  ASSERT_NE(frame, NULL_TAG);
  EXPECT_TRUE(kinds_of(frame).empty());
  const double at[3] = {0, 0, 0};
  char line[] = "BESIDE";
  char* lines[] = {line};
  tag_t beside = NULL_TAG;
  ASSERT_EQ(UF_DRF_create_note(1, lines, at, 0, &beside), 0);
  const UF_DRF_assoc_origin_t origin{8, NULL_TAG, beside, 0};
  ASSERT_EQ(nx_set_associative_origin(frame, &origin), 0);
  std::vector<tag_t> tags;
  kinds_of(frame, &tags);
  EXPECT_EQ(tags, std::vector<tag_t>{beside});
}

TEST_F(Nx_pmi_assoc, AFailingObjectInterfaceIsReportedAndGivesNothing) {
  const tag_t note = by_name(UF_smart_pmi_type, "PMI_NOTE");
  nx_fault_set("NXOpen::Annotations::Pmi::GetAssociatedObject", 1, UF_ERR_BAD_VALUE);
  testing::internal::CaptureStdout();
  const std::vector<std::string> kinds = kinds_of(note);
  const std::string out = testing::internal::GetCapturedStdout();
  nx_faults_off();
  EXPECT_TRUE(kinds.empty());
  EXPECT_NE(out.find("ERROR : Exception thown in 'read_tag_pmi_assoc_object' for tag " + std::to_string(note) +
                     " Message : "),
            std::string::npos)
      << out;
  EXPECT_EQ(kinds_of(note).size(), 2u);  // the next call succeeds
}

}  // namespace

namespace {

// Inherited PMI of an assembly gives the faces of the original frame, as
// its part has them.
TEST_F(Nx_associativity, AnInheritedFrameGivesTheFacesOfItsOriginal) {
  open_in_fresh_session(std::string(GCV_TEST_DATA_DIR) + "/nxopen/pmi/objects_assembly.prt");
  const tag_t top = UF_PART_ask_display_part();
  tag_t inherited = NULL_TAG;
  ASSERT_EQ(UF_OBJ_cycle_objs_in_part(top, UF_gdt_display_instance_type, &inherited), 0);
  ASSERT_NE(inherited, NULL_TAG);
  tag_t original = NULL_TAG;
  ASSERT_EQ(UF_DRF_ask_parent_of_inherited_pmi(inherited, &original), 0);
  // The original's own PMI is attached to the frame's face.
  tag_t pmi = NULL_TAG;
  ASSERT_EQ(UF_PMI_ask_pmi_of_display(original, &pmi), 0);
  auto* own = dynamic_cast<NXOpen::Annotations::Pmi*>(NXOpen::NXObjectManager::Get(pmi));
  ASSERT_NE(own, nullptr);
  const std::vector<NXOpen::NXObject*> objects = own->GetAssociatedObject()->GetObjects();
  ASSERT_EQ(objects.size(), 1u);
  const tag_t face = objects[0]->Tag();
  int type = 0, subtype = 0;
  ASSERT_EQ(UF_OBJ_ask_type_and_subtype(face, &type, &subtype), 0);
  EXPECT_EQ(type * 10 + subtype, UF_solid_type * 10 + UF_solid_face_subtype);
  ASSERT_NE(face, NULL_TAG);
  int count = 0;
  tag_t* found = nullptr;
  EXPECT_EQ(read_tag_pmi_assoc_object(inherited, &count, &found), 0);
  ASSERT_EQ(count, 1);
  EXPECT_EQ(found[0], face);
  gco_free(found);
}

}  // namespace
