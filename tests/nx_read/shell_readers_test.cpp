// Hollows, scales, mirrors and face offsets read from parts made with the
// NX layer's calls: their primitives, the faces, point and plane they
// refer to, the mirror taking in the boolean that joins its copy, and the
// histories evaluated by the kernel against the NX bodies' volumes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "gco/model/attributes.h"
#include "gco/model/gco_alloc.h"
#include "gco/records/analytic_solids.h"
#include "gco/records/brep_topology.h"
#include "gco/records/features.h"
#include "gco/records/multiply_expression.h"
#include "gco/records/psurface_plane.h"
#include "nx/read/features/feature_records.h"
#include "nx/read/features/feature_references.h"
#include "nx/read/features/feature_suppression.h"
#include "nx/read/features/primitive_readers.h"
#include "nx/read/features/shell_readers.h"
#include "nx/read/history/feature_history.h"
#include "nx/read/services/feature_lists.h"
#include "nx/read/services/feature_services.h"
#include "platform/nxopen/api/uf_bodies.h"
#include "platform/nxopen/api/uf_face_queries.h"
#include "platform/nxopen/api/uf_features.h"
#include "platform/nxopen/api/uf_geometry.h"
#include "platform/nxopen/api/uf_read.h"
#include "platform/nxopen/api/uf_read_features.h"
#include "platform/nxopen/api/uf_session.h"
#include "runtime/core/run_state.h"
#include "tests/nx_read/nx_read_fixture.h"
#include "tests/support/nx_read/history_report.h"

namespace {

// The faces of a 20 mm cube at the origin by the side they face.
enum Side { top, bottom, plus_x, plus_y };

class Shell_readers_test : public Nx_read_test {
 protected:
  void SetUp() override {
    Nx_read_test::SetUp();
    reset_feature_expressions();
    mirror_sets().clear();
  }
  void TearDown() override {
    reset_feature_expressions();
    Nx_read_test::TearDown();
  }

  // A 20 mm cube at the origin: its feature and body.
  void make_cube() {
    const double corner[3] = {0, 0, 0};
    char twenty[] = "20";
    char* sizes[3] = {twenty, twenty, twenty};
    ASSERT_EQ(UF_MODL_create_block1(UF_NULLSIGN, corner, sizes, &cube), 0);
    ASSERT_EQ(UF_MODL_ask_feat_body(cube, &body), 0);
  }
  // The cube's face on the side.
  tag_t face_on(Side side) {
    uf_list_p_t faces = nullptr;
    EXPECT_EQ(UF_MODL_ask_body_faces(body, &faces), 0);
    int n = 0;
    UF_MODL_ask_list_count(faces, &n);
    tag_t found = NULL_TAG;
    for (int k = 0; k < n; ++k) {
      tag_t f = NULL_TAG;
      UF_MODL_ask_list_item(faces, k, &f);
      int type = 0, norm = 0;
      double point[3], dir[3], box[6], radius = 0, rad = 0;
      if (UF_MODL_ask_face_data(f, &type, point, dir, box, &radius, &rad, &norm) != 0) continue;
      const bool on = side == top      ? box[2] > 19.9 && box[5] > 19.9
                      : side == bottom ? box[2] < 0.1 && box[5] < 0.1
                      : side == plus_x ? box[0] > 19.9 && box[3] > 19.9
                                       : box[1] > 19.9 && box[4] > 19.9;
      if (on) found = f;
    }
    UF_MODL_delete_list(&faces);
    EXPECT_NE(found, NULL_TAG);
    return found;
  }
  uf_list_p_t face_list(const std::vector<Side>& sides) {
    uf_list_p_t list = nullptr;
    UF_MODL_create_list(&list);
    for (Side s : sides) UF_MODL_put_list_item(list, face_on(s));
    return list;
  }
  // Reads the body's history: 0 with the CSGSOL's slot.
  int read_body(tag_t b, int* csg, Feature_process_list* record) {
    uf_list_p_t features = nullptr;
    int count = 0;
    EXPECT_EQ(UF_MODL_ask_body_feats(b, &features), 0);
    EXPECT_EQ(UF_MODL_ask_list_count(features, &count), 0);
    int used = block.num_ents;
    const int result = process_features_into_csg(b, -1, &block, &used, 1, 0, count, features, record, csg);
    if (result == 0) block.num_ents = used;
    UF_MODL_delete_list(&features);
    return result;
  }
  // The slot whose source id is the feature, -1 none.
  int slot_of(tag_t feature) const {
    for (int k = 1; k < block.num_ents; ++k)
      if (block.gco_data[k].he_id == static_cast<int>(feature) && block.gco_data[k].header) return k;
    return -1;
  }
  const PRIMSOL* psol(int id) const {
    if (id < 0 || !block.gco_data[id].header || block.gco_data[id].header->entity_type != GCO_PRIMSOL) return nullptr;
    return static_cast<const PRIMSOL*>(block.gco_data[id].entity);
  }
  std::vector<History_line> lines(int csg) const {
    const CSGSOL* c = static_cast<const CSGSOL*>(block.gco_data[csg].entity);
    std::vector<History_line> out;
    for (int k = 0; k < c->noper; ++k) out.push_back({c->oper[k][0], c->oper[k][1], c->oper[k][2]});
    return out;
  }
  int type_at(int id) const {
    return id > 0 && id < block.num_ents && block.gco_data[id].header ? block.gco_data[id].header->entity_type : 0;
  }
  // The text of the feature's first expression.
  static std::string first_expression(tag_t feature) {
    int n = 0;
    tag_t* exps = nullptr;
    EXPECT_EQ(UF_MODL_ask_exps_of_feature(feature, &n, &exps), 0);
    std::string text;
    char* s = nullptr;
    if (n > 0 && UF_MODL_ask_exp_tag_string(exps[0], &s) == 0 && s) text = s;
    UF_free(s);
    UF_free(exps);
    return text;
  }
  // The kernel's volume of the CSGSOL beside the NX body's, the NX
  // session ended first.
  void expect_kernel_volume(int csg, tag_t b) {
    Body_history h;
    h.body = b;
    h.csg_id = csg;
    h.nx_volume = nx_body_volume(b);
    ASSERT_GT(h.nx_volume, 0);
    std::vector<Body_history> all{h};
    UF_PART_close_all();
    UF_terminate();
    ASSERT_EQ(evaluate_histories(&block, all), 0);
    EXPECT_NEAR(all[0].csg_volume, all[0].nx_volume, 1e-6 * all[0].nx_volume);
  }

  // The TAG attribute of the slot, empty when it has none.
  std::string tag_text(int id) {
    char text[256] = "";
    return copy_tag_attribute_text(block.gco_data, id, text, sizeof text) == 0 ? text : "";
  }
  static std::string name_of(tag_t feature) {
    char* name = nullptr;
    EXPECT_EQ(UF_MODL_ask_feat_name(feature, &name), 0);
    std::string n = name ? name : "";
    UF_free(name);
    return n;
  }

  tag_t cube = NULL_TAG, body = NULL_TAG;
};

// ---- hollow ------------------------------------------------------------------

TEST_F(Shell_readers_test, HollowThicknessNegatedOverItsPiercedFaces) {
  struct Row {
    const char* thickness;
    std::vector<Side> open;
  };
  const Row rows[] = {{"2", {top}}, {"3.5", {top, bottom}}};
  int last_csg = -1;
  for (const Row& r : rows) {
    SCOPED_TRACE(r.thickness);
    ASSERT_EQ(UF_PART_close_all(), 0);
    ASSERT_EQ(UF_PART_new(temp_path(std::string("hollow") + r.thickness + ".prt").c_str(), UF_PART_METRIC, &part), 0);
    reset_feature_expressions();
    make_cube();
    uf_list_p_t faces = face_list(r.open);
    tag_t hollow = NULL_TAG;
    ASSERT_EQ(UF_MODL_create_hollow(r.thickness, faces, &hollow), 0);
    UF_MODL_delete_list(&faces);
    const int start = block.num_ents;
    Feature_process_list record{};
    int csg = -1;
    ASSERT_EQ(read_body(body, &csg, &record), 0) << progress_text();
    EXPECT_EQ(record.flag1 + record.flag2, 0);
    const int id = slot_of(hollow);
    const PRIMSOL* p = psol(id);
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(p->prim_type, PSOL_SHELL);
    const PSHLL* s = static_cast<const PSHLL*>(p->primitive);
    const double t = std::stod(r.thickness);
    EXPECT_DOUBLE_EQ(s->thickness1, -t);
    const std::string text = first_expression(hollow);
    char* negated = multiply_expression(text.c_str(), t, -1.0);
    EXPECT_STREQ(s->thickness1_expr, negated);
    gco_free(negated);
    EXPECT_DOUBLE_EQ(s->thickness2, 0.0);
    EXPECT_STREQ(s->thickness2_expr, "0.0");
    EXPECT_EQ(s->nthick, 0);
    ASSERT_EQ(s->finfo->nfaces, static_cast<int>(r.open.size()));
    for (int k = 0; k < s->finfo->nfaces; ++k) {
      EXPECT_EQ(type_at(s->finfo->face_ids[k]), GCO_FACE);
      EXPECT_EQ(s->finfo->face_data[k], 0);
    }
    EXPECT_EQ(lines(csg), (std::vector<History_line>{{14, slot_of(cube), id}}));
    EXPECT_EQ(tag_text(id), name_of(hollow));
    EXPECT_EQ(block.gco_data[csg].he_id, static_cast<int>(body));
    EXPECT_GT(id, start);
    // The hollow is back after its faces were read.
    EXPECT_FALSE(feature_suppressed(hollow));
    last_csg = csg;
  }
  // The last hollow, open at both ends, evaluated.
  expect_kernel_volume(last_csg, body);
}

TEST_F(Shell_readers_test, HollowOnTheFaceFeaturePathHasNoFaces) {
  make_cube();
  uf_list_p_t faces = face_list({top});
  tag_t hollow = NULL_TAG;
  ASSERT_EQ(UF_MODL_create_hollow("2", faces, &hollow), 0);
  UF_MODL_delete_list(&faces);
  face_feature_mode = 1;
  int next = block.num_ents;
  const int result = rd_hollow_feature(hollow, 4, 0, nullptr, 0, &block, &next, block.n_alloc);
  face_feature_mode = 0;
  ASSERT_EQ(result, 0);
  EXPECT_EQ(next, 2);
  const PSHLL* s = static_cast<const PSHLL*>(psol(1)->primitive);
  EXPECT_EQ(s->finfo->nfaces, 0);
  EXPECT_DOUBLE_EQ(s->thickness1, -2);
  EXPECT_EQ(block.gco_data[1].header->layer_number, 4);
  EXPECT_EQ(block.gco_data[1].header->usage, 'g');
  EXPECT_EQ(block.gco_data[1].he_id, static_cast<int>(hollow));
}

// ---- scale -------------------------------------------------------------------

TEST_F(Shell_readers_test, UniformScaleTranslationIsOneMinusFactorTimesPoint) {
  struct Row {
    const char* factor;
    double wcs[3];  // the WCS origin; the scale is about it
  };
  const Row rows[] = {{"2", {0, 0, 0}}, {"2", {1, 0, 0}}, {"0.5", {4, -2, 6}}};
  int n = 0;
  for (const Row& r : rows) {
    SCOPED_TRACE(n);
    ASSERT_EQ(UF_PART_close_all(), 0);
    ASSERT_EQ(UF_PART_new(temp_path("scale" + std::to_string(n++) + ".prt").c_str(), UF_PART_METRIC, &part), 0);
    reset_feature_expressions();
    make_cube();
    const bool about_wcs = r.wcs[0] != 0 || r.wcs[1] != 0 || r.wcs[2] != 0;
    if (about_wcs) {
      const double identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
      tag_t matrix = NULL_TAG, csys = NULL_TAG;
      ASSERT_EQ(UF_CSYS_create_matrix(identity, &matrix), 0);
      ASSERT_EQ(UF_CSYS_create_csys(r.wcs, matrix, &csys), 0);
      ASSERT_EQ(UF_CSYS_set_wcs(csys), 0);
    }
    tag_t scale = NULL_TAG;
    ASSERT_EQ(UF_MODL_create_uniform_scale(body, about_wcs ? 2 : 1, r.factor, &scale), 0);
    Feature_process_list record{};
    int csg = -1;
    ASSERT_EQ(read_body(body, &csg, &record), 0) << progress_text();
    const int id = slot_of(scale);
    const PRIMSOL* p = psol(id);
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(p->prim_type, PSOL_TRANSFORM);
    const PTRANSF* t = static_cast<const PTRANSF*>(p->primitive);
    const double s = std::stod(r.factor);
    EXPECT_EQ(t->transform_type, 3);
    EXPECT_EQ(t->count, 1);
    EXPECT_STREQ(t->count_expr, "1");
    EXPECT_DOUBLE_EQ(t->scale, s);
    EXPECT_EQ(t->scale_expr, first_expression(scale));
    const double rotation[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    for (int k = 0; k < 9; ++k) EXPECT_DOUBLE_EQ(t->matrix[k], rotation[k]) << k;
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(t->matrix[9 + k], (1 - s) * r.wcs[k], 1e-12) << k;
    EXPECT_EQ(lines(csg), (std::vector<History_line>{{30, slot_of(cube), id}}));
    EXPECT_EQ(tag_text(id), name_of(scale));
  }
  // The last scale, about (4, -2, 6), evaluated.
  int csg = -1;
  for (int k = block.num_ents - 1; k > 0 && csg < 0; --k)
    if (type_at(k) == GCO_CSGSOL) csg = k;
  expect_kernel_volume(csg, body);
}

// ---- mirror ------------------------------------------------------------------

TEST_F(Shell_readers_test, MirrorInItsPlaneTakesInTheUniteOfItsCopy) {
  make_cube();
  const double at[3] = {20, 0, 0}, normal[3] = {1, 0, 0};
  tag_t plane = NULL_TAG, mirror = NULL_TAG, copy = NULL_TAG;
  ASSERT_EQ(UF_MODL_create_fixed_dplane(at, normal, &plane), 0);
  ASSERT_EQ(UF_MODL_create_mirror_body(body, plane, &mirror), 0);
  ASSERT_EQ(UF_MODL_ask_feat_body(mirror, &copy), 0);
  ASSERT_EQ(UF_MODL_unite_bodies(body, copy), 0);
  tag_t unite = NULL_TAG;
  ASSERT_EQ(UF_MODL_ask_next_feature(mirror, &unite), 0);
  ASSERT_NE(unite, NULL_TAG);
  Feature_process_list record{};
  int csg = -1;
  ASSERT_EQ(read_body(body, &csg, &record), 0) << progress_text();
  EXPECT_EQ(record.flag1 + record.flag2, 0);
  const int id = slot_of(mirror);
  const PRIMSOL* p = psol(id);
  ASSERT_NE(p, nullptr);
  ASSERT_EQ(p->prim_type, PSOL_TRANSFORM);
  const PTRANSF* t = static_cast<const PTRANSF*>(p->primitive);
  EXPECT_EQ(t->transform_type, 4);
  EXPECT_EQ(t->count, 1);
  EXPECT_STREQ(t->count_expr, "1");
  EXPECT_DOUBLE_EQ(t->scale, 1.0);
  EXPECT_STREQ(t->scale_expr, "1.000000");
  // The plane read as a reference entity, its frame in the transform.
  int plane_id = -1;
  for (int k = 1; k < block.num_ents; ++k)
    if (type_at(k) == GCO_PLANE) plane_id = k;
  ASSERT_GT(plane_id, 0);
  EXPECT_EQ(block.gco_data[plane_id].header->usage, 'g');
  const PLANE* pl = static_cast<const PLANE*>(block.gco_data[plane_id].entity);
  for (int k = 0; k < 3; ++k) {
    EXPECT_DOUBLE_EQ(t->matrix[k], pl->org[k]);
    EXPECT_DOUBLE_EQ(t->matrix[3 + k], pl->uvec[k]);
    EXPECT_DOUBLE_EQ(t->matrix[6 + k], pl->vvec[k]);
    EXPECT_DOUBLE_EQ(t->matrix[9 + k], 0.0);
  }
  EXPECT_NEAR(pl->a * 20 + pl->d, 0, 1e-9);
  EXPECT_NEAR(std::fabs(pl->a), 1, 1e-12);
  // One line: the mirror of the cube; the unite is not processed.
  EXPECT_EQ(lines(csg), (std::vector<History_line>{{30, slot_of(cube), id}}));
  EXPECT_EQ(slot_of(unite), -1);
  expect_kernel_volume(csg, body);
}

TEST_F(Shell_readers_test, MirrorReusesAPlaneReadBefore) {
  make_cube();
  const double at[3] = {20, 0, 0}, normal[3] = {1, 0, 0};
  tag_t plane = NULL_TAG, mirror = NULL_TAG;
  ASSERT_EQ(UF_MODL_create_fixed_dplane(at, normal, &plane), 0);
  ASSERT_EQ(UF_MODL_create_mirror_body(body, plane, &mirror), 0);
  // The plane as the read of the part's datum planes left it.
  const int before = take_slot();
  ASSERT_EQ(read_datum_plane_record(plane, &block.gco_data[before]), 0);
  block.gco_data[before].header = create_entity_header(600, GCO_PLANE, 1, 'm', 'y', 'y', 'n');
  block.gco_data[before].he_id = static_cast<int>(plane);
  // Two mirrors read in a row: the plane is read once.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    face_feature_mode = 1;
    int next = block.num_ents;
    const int result = rd_mirror_feature(mirror, 1, 0, nullptr, 0, &block, &next, block.n_alloc);
    face_feature_mode = 0;
    ASSERT_EQ(result, 0);
    EXPECT_EQ(next, block.num_ents);
    int planes = 0;
    for (int k = 1; k < block.num_ents; ++k) planes += type_at(k) == GCO_PLANE;
    EXPECT_EQ(planes, 1);
    EXPECT_EQ(block.gco_data[before].header->usage, 'g');
    const PTRANSF* t = static_cast<const PTRANSF*>(psol(next - 1)->primitive);
    const PLANE* pl = static_cast<const PLANE*>(block.gco_data[before].entity);
    EXPECT_DOUBLE_EQ(t->matrix[0], pl->org[0]);
  }
}

// ---- offset ------------------------------------------------------------------

TEST_F(Shell_readers_test, OffsetOfThreeFacesHasOneThicknessEach) {
  make_cube();
  uf_list_p_t faces = face_list({top, plus_x, plus_y});
  tag_t offset = NULL_TAG;
  ASSERT_EQ(UF_MODL_create_face_offset("1.5", faces, &offset), 0);
  UF_MODL_delete_list(&faces);
  Feature_process_list record{};
  int csg = -1;
  ASSERT_EQ(read_body(body, &csg, &record), 0) << progress_text();
  const int id = slot_of(offset);
  const PRIMSOL* p = psol(id);
  ASSERT_NE(p, nullptr);
  ASSERT_EQ(p->prim_type, PSOL_THICKNESS);
  const PTHCK* t = static_cast<const PTHCK*>(p->primitive);
  ASSERT_EQ(t->finfo->nfaces, 3);
  const std::string text = first_expression(offset);
  for (int k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(type_at(t->finfo->face_ids[k]), GCO_FACE);
    EXPECT_DOUBLE_EQ(t->offsets[k], 1.5);
    EXPECT_EQ(t->offset_exprs[k], text);
    for (int j = 0; j < k; ++j) {
      EXPECT_NE(t->offset_exprs[k], t->offset_exprs[j]);
      EXPECT_NE(t->finfo->face_ids[k], t->finfo->face_ids[j]);
    }
  }
  EXPECT_EQ(lines(csg), (std::vector<History_line>{{28, slot_of(cube), id}}));
  EXPECT_FALSE(feature_suppressed(offset));
}

TEST_F(Shell_readers_test, OffsetOnTheFaceFeaturePathHasOneUnknownFace) {
  make_cube();
  uf_list_p_t faces = face_list({top});
  tag_t offset = NULL_TAG;
  ASSERT_EQ(UF_MODL_create_face_offset("2", faces, &offset), 0);
  UF_MODL_delete_list(&faces);
  face_feature_mode = 1;
  int next = block.num_ents;
  const int result = rd_offset_feature(offset, 1, 0, nullptr, 0, &block, &next, block.n_alloc);
  face_feature_mode = 0;
  ASSERT_EQ(result, 0);
  const PTHCK* t = static_cast<const PTHCK*>(psol(next - 1)->primitive);
  ASSERT_EQ(t->finfo->nfaces, 1);
  EXPECT_EQ(t->finfo->face_ids[0], -1);
  EXPECT_EQ(t->finfo->face_data[0], -1);
  EXPECT_DOUBLE_EQ(t->offsets[0], 2);
}

// ---- the face-feature path ---------------------------------------------------

TEST_F(Shell_readers_test, EachReaderAnswersForAFacesFeature) {
  make_cube();
  const double at[3] = {20, 0, 0}, normal[3] = {1, 0, 0};
  tag_t plane = NULL_TAG, mirror = NULL_TAG, hollow = NULL_TAG, offset = NULL_TAG, scale = NULL_TAG;
  ASSERT_EQ(UF_MODL_create_fixed_dplane(at, normal, &plane), 0);
  ASSERT_EQ(UF_MODL_create_mirror_body(body, plane, &mirror), 0);
  uf_list_p_t faces = face_list({plus_y});
  ASSERT_EQ(UF_MODL_create_face_offset("1", faces, &offset), 0);
  UF_MODL_delete_list(&faces);
  faces = face_list({top});
  ASSERT_EQ(UF_MODL_create_hollow("2", faces, &hollow), 0);
  UF_MODL_delete_list(&faces);
  ASSERT_EQ(UF_MODL_create_uniform_scale(body, 1, "2", &scale), 0);
  const struct {
    tag_t feature;
    int prim_type;
  } rows[] = {{hollow, PSOL_SHELL}, {offset, PSOL_THICKNESS}, {scale, PSOL_TRANSFORM}, {mirror, PSOL_TRANSFORM}};
  for (const auto& r : rows) {
    SCOPED_TRACE(name_of(r.feature));
    int next = block.num_ents;
    ASSERT_EQ(read_feature_by_tag(r.feature, 2, &block, &next), 0);
    block.num_ents = std::max(block.num_ents, next);
    const int id = slot_of(r.feature);
    ASSERT_NE(psol(id), nullptr);
    EXPECT_EQ(psol(id)->prim_type, r.prim_type);
    EXPECT_EQ(id, next - 1);
    EXPECT_EQ(tag_text(id), name_of(r.feature));
    EXPECT_EQ(face_feature_mode, 0);
    EXPECT_FALSE(feature_suppressed(r.feature));
  }
}

// ---- rolling back and forward ---------------------------------------------

TEST_F(Shell_readers_test, AMadePrimitiveIsDoneWhateverTheListReleaseAnswers) {
  make_cube();
  uf_list_p_t faces = face_list({top, plus_x, plus_y});
  tag_t offset = NULL_TAG;
  ASSERT_EQ(UF_MODL_create_face_offset("1", faces, &offset), 0);
  UF_MODL_delete_list(&faces);
  std::vector<FEAT_STRUC> feat(2);
  init_feature_records(feat.data(), 2);
  feat[0].ug_tag = cube;
  feat[1].ug_tag = offset;
  // The release of the roll-back list is the reader's last NX call.
  nx_fault_set("UF_MODL_delete_list", 1, UF_ERR_BAD_VALUE);
  int next = block.num_ents;
  const int result = rd_offset_feature(offset, 1, 1, feat.data(), 2, &block, &next, block.n_alloc);
  nx_faults_off();
  EXPECT_EQ(result, 0);
  ASSERT_EQ(next - 1, feat[1].gco_id);
  ASSERT_NE(psol(feat[1].gco_id), nullptr);
  EXPECT_EQ(static_cast<const PTHCK*>(psol(feat[1].gco_id)->primitive)->finfo->nfaces, 3);
  EXPECT_FALSE(feature_suppressed(offset));
  EXPECT_EQ(feat[1].suppressed, 0);
}

// ---- giving up ---------------------------------------------------------------

TEST_F(Shell_readers_test, FailedParameterQueriesMakeNothing) {
  make_cube();
  // A block is none of these: every parameter query refuses it.
  using Reader = int (*)(tag_t, int, int, FEAT_STRUC*, int, GCO_block_struct*, int*, int);
  const struct {
    const char* name;
    Reader read;
  } readers[] = {{"hollow", rd_hollow_feature}, {"scale", rd_scale_feature}, {"offset", rd_offset_feature}};
  for (const auto& r : readers) {
    SCOPED_TRACE(r.name);
    std::vector<FEAT_STRUC> feat(1);
    init_feature_records(feat.data(), 1);
    feat[0].ug_tag = cube;
    for (int children : {0, 1}) {
      feat[0].num_childs = children;
      int next = block.num_ents;
      EXPECT_EQ(r.read(cube, 1, 0, feat.data(), 1, &block, &next, block.n_alloc), children ? -99 : -2);
      EXPECT_EQ(next, block.num_ents);
      EXPECT_EQ(feat[0].gco_id, 0);
    }
  }
}

}  // namespace
