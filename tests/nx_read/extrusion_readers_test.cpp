// NX extrusions read as linear sweep primitives: the values, texts, frames
// and contour of extruded features, the extrude reader with its section,
// the face contour, the loop order of a face, the limit objects with their
// roles, a mirrored extrusion, and the kernel's volume of each history
// against its NX body's.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "gco/model/entity_header.h"
#include "gco/model/gco_alloc.h"
#include "gco/records/feature_info.h"
#include "gco/records/features.h"
#include "gco/records/point_conic_string.h"
#include "gco/records/psurface_plane.h"
#include "nx/read/extrusion_readers.h"
#include "nx/read/feature_references.h"
#include "nx/read/feature_records.h"
#include "nx/read/feature_services.h"
#include "nx/read/feature_suppression.h"
#include "nx/read/primitive_readers.h"
#include "platform/nxopen/uf_bodies.h"
#include "platform/nxopen/uf_face_queries.h"
#include "platform/nxopen/uf_features.h"
#include "platform/nxopen/uf_geometry.h"
#include "platform/nxopen/uf_objects.h"
#include "platform/nxopen/uf_read.h"
#include "platform/nxopen/uf_read_features.h"
#include "platform/nxopen/uf_session.h"
#include "tests/nx_read/nx_read_fixture.h"
#include "tests/support/nx_read/history_report.h"

namespace {

using Vec = std::array<double, 3>;

double dot(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// The unit normal of a frame (first axis x second axis).
Vec frame_normal(const double* f) {
  Vec n = {f[4] * f[8] - f[5] * f[7], f[5] * f[6] - f[3] * f[8], f[3] * f[7] - f[4] * f[6]};
  const double l = std::sqrt(dot(n.data(), n.data()));
  for (double& c : n) c /= l;
  return n;
}

class Extrusion_test : public Nx_read_test {
 protected:
  void SetUp() override {
    Nx_read_test::SetUp();
    reset_feature_expressions();
    mirror_sets().clear();
    face_feature_mode = 0;
  }
  void TearDown() override {
    reset_feature_expressions();
    mirror_sets().clear();
    Nx_read_test::TearDown();
  }
  // The four lines of the rectangle of corner (x, y), w by h at height z,
  // listed in the order given (positions of the lines going round).
  std::vector<tag_t> rectangle(double x, double y, double w, double h, double z,
                               const std::vector<int>& order = {0, 1, 2, 3}) {
    const Vec c[4] = {{x, y, z}, {x + w, y, z}, {x + w, y + h, z}, {x, y + h, z}};
    std::vector<tag_t> round;
    for (int k = 0; k < 4; ++k) {
      UF_CURVE_line_t line{};
      for (int i = 0; i < 3; ++i) {
        line.start_point[i] = c[k][static_cast<std::size_t>(i)];
        line.end_point[i] = c[(k + 1) % 4][static_cast<std::size_t>(i)];
      }
      tag_t t = NULL_TAG;
      EXPECT_EQ(UF_CURVE_create_line(&line, &t), 0);
      round.push_back(t);
    }
    std::vector<tag_t> out;
    for (int k : order) out.push_back(round[static_cast<std::size_t>(k)]);
    return out;
  }
  // The "EXTRUDED" feature of the objects between the limits.
  tag_t extrude(const std::vector<tag_t>& objects, const char* start, const char* end, const Vec& direction,
                int sign = UF_NULLSIGN) {
    uf_list_p_t list = nullptr;
    UF_MODL_create_list(&list);
    for (tag_t t : objects) UF_MODL_put_list_item(list, t);
    std::string l0 = start, l1 = end, o0 = "0", o1 = "0";
    char* limits[2] = {l0.data(), l1.data()};
    char* offsets[2] = {o0.data(), o1.data()};
    const double origin[3] = {0, 0, 0};
    uf_list_p_t features = nullptr;
    const int s = UF_MODL_create_extrusion(list, nullptr, "0", limits, offsets, origin, false, true, direction.data(),
                                           static_cast<UF_FEATURE_SIGN>(sign), &features);
    UF_MODL_delete_list(&list);
    EXPECT_EQ(s, 0);
    tag_t feature = NULL_TAG;
    if (s == 0) UF_MODL_ask_list_item(features, 0, &feature);
    UF_MODL_delete_list(&features);
    return feature;
  }
  // The record of one feature as the history reader makes it.
  std::vector<FEAT_STRUC> record_of(tag_t feature) {
    std::vector<FEAT_STRUC> feat(1);
    init_feature_records(feat.data(), 1);
    feat[0].ug_tag = feature;
    std::strcpy(feat[0].ftype, feature_type(feature).c_str());
    std::strcpy(feat[0].fname, feature_name(feature).c_str());
    feature_relatives(feature, feat[0].parent_tags, feat[0].child_tags);
    feat[0].num_parents = static_cast<int>(feat[0].parent_tags.size());
    feat[0].num_childs = static_cast<int>(feat[0].child_tags.size());
    feat[0].ug_boolean = 4;
    return feat;
  }
  const PRIMSOL* psol(int id) { return static_cast<const PRIMSOL*>(block.gco_data[id].entity); }
  const PLSWP* sweep(int id) {
    const PRIMSOL* p = psol(id);
    return p && p->prim_type == PSOL_PRISM ? static_cast<const PLSWP*>(p->primitive) : nullptr;
  }
  std::vector<int> contour_curves(const PLSWP* s) {
    std::vector<int> ids;
    for (int c = 0; c < s->contour->ncsols; ++c)
      for (int d = 0; d < s->contour->csols[c]->ndoms; ++d)
        for (int k = 0; k < s->contour->csols[c]->doms[d]->ncurves; ++k)
          ids.push_back(s->contour->csols[c]->doms[d]->curve_ids[k]);
    return ids;
  }
  bool suppressed(tag_t feature) {
    int s = 0;
    EXPECT_EQ(UF_MODL_ask_suppress_feature(feature, &s), 0);
    return s != 0;
  }
};

// ---- extruded features -----------------------------------------------------

TEST_F(Extrusion_test, ExtrudedSweepValuesTextsFramesAndContour) {
  struct Row {
    const char* name;
    std::vector<int> order;
    const char* start;
    const char* end;
    Vec direction;
    double z;
  };
  const Row rows[] = {
      {"along z", {0, 1, 2, 3}, "0", "30", {0, 0, 1}, 0},
      {"from 5 to 25 downwards", {0, 1, 2, 3}, "5", "25", {0, 0, -1}, 10},
      {"curves out of order", {0, 2, 1, 3}, "0", "12.5", {0, 0, 1}, -4},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    const std::vector<tag_t> lines = rectangle(0, 0, 10, 20, r.z, r.order);
    const tag_t feature = extrude(lines, r.start, r.end, r.direction);
    ASSERT_NE(feature, NULL_TAG);
    std::vector<FEAT_STRUC> feat = record_of(feature);
    int next = block.num_ents, processed = 0;
    ASSERT_EQ(rd_extruded_sweep(feature, 3, 0, feat.data(), 1, &block, block.n_alloc, &next, &processed), 0)
        << progress_text();
    const int id = next - 1;
    EXPECT_EQ(feat[0].gco_id, id);
    EXPECT_EQ(block.gco_data[id].he_id, static_cast<int>(feature));
    EXPECT_EQ(block.gco_data[id].header->layer_number, 3);
    const PLSWP* s = sweep(id);
    ASSERT_NE(s, nullptr);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(s->direction[k], r.direction[static_cast<std::size_t>(k)], 1e-12);
    EXPECT_DOUBLE_EQ(s->limit1, std::atof(r.start));
    EXPECT_DOUBLE_EQ(s->limit2, std::atof(r.end));
    // Every text says the value it travels with.
    EXPECT_DOUBLE_EQ(eval_feature_expression(s->limit1_expr), s->limit1) << s->limit1_expr;
    EXPECT_DOUBLE_EQ(eval_feature_expression(s->limit2_expr), s->limit2) << s->limit2_expr;
    EXPECT_DOUBLE_EQ(eval_feature_expression(s->taper_angle_expr), 0) << s->taper_angle_expr;
    EXPECT_DOUBLE_EQ(s->offset1, 0);
    EXPECT_DOUBLE_EQ(s->offset2, 0);
    EXPECT_EQ(s->finfo->nfaces, 0);
    // The contour: the four lines, in one domain, in their plane.
    ASSERT_EQ(s->contour->ncsols, 1);
    ASSERT_EQ(s->contour->csols[0]->ndoms, 1);
    std::set<int> sources;
    for (int c : contour_curves(s)) sources.insert(block.gco_data[c].he_id);
    EXPECT_EQ(sources, std::set<int>(lines.begin(), lines.end()));
    const double* f = s->contour->plane_axes;
    const Vec n = frame_normal(f);
    EXPECT_NEAR(std::fabs(dot(n.data(), s->direction)), 1, 1e-9);
    EXPECT_NEAR(f[2], r.z, 1e-9);
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(s->frame1[k], f[k] + s->limit1 * s->direction[k], 1e-9);
      EXPECT_NEAR(s->frame2[k], f[k] + s->limit2 * s->direction[k], 1e-9);
      EXPECT_NEAR(s->frame2[3 + k], f[3 + k], 1e-12);
    }
    EXPECT_FALSE(suppressed(feature)) << "rolled forward again";
  }
}

TEST_F(Extrusion_test, ExtrudeReaderListsItsSectionAndPrintsItsDistances) {
  const std::vector<tag_t> lines = rectangle(0, 0, 10, 20, 0, {0, 2, 1, 3});
  const tag_t feature = extrude(lines, "2.5", "30", {0, 0, 1});
  std::vector<FEAT_STRUC> feat = record_of(feature);
  int next = block.num_ents, processed = 0;
  const std::size_t before = progress_text().size();
  ASSERT_EQ(rd_extrude_feature(feature, 1, 0, feat.data(), 1, &block, block.n_alloc, &next, &processed), 0)
      << progress_text();
  const std::string out = progress_text().substr(before);
  EXPECT_NE(out.find("sec_rules[ii].n_output_objects = 4\n"), std::string::npos) << out;
  EXPECT_NE(out.find("<FEAT> - 4 profile curves read into gco, ids are :-\n"), std::string::npos) << out;
  const PLSWP* s = sweep(next - 1);
  ASSERT_NE(s, nullptr);
  EXPECT_STREQ(s->limit1_expr, "2.5");
  EXPECT_STREQ(s->limit2_expr, "30");
  EXPECT_STREQ(s->taper_angle_expr, "0.0");
  EXPECT_STREQ(s->offset1_expr, "0.0");
  EXPECT_EQ(contour_curves(s).size(), 4u);
  EXPECT_FALSE(suppressed(feature));
}

TEST_F(Extrusion_test, NoProfileCurveGivesNothing) {
  const tag_t feature = extrude(rectangle(0, 0, 10, 20, 0), "0", "10", {0, 0, 1});
  for (int children : {0, 1}) {
    SCOPED_TRACE(children);
    std::vector<FEAT_STRUC> feat = record_of(feature);
    feat[0].num_childs = children;
    // Every curve read fails.
    nx_fault_set("UF_OBJ_ask_type_and_subtype", 1, UF_ERR_BAD_TAG);
    for (int k = 2; k < 40; ++k) nx_fault_set("UF_OBJ_ask_type_and_subtype", k, UF_ERR_BAD_TAG);
    int next = block.num_ents, processed = 0;
    const int slots = next;
    EXPECT_EQ(rd_extruded_sweep(feature, 1, 0, feat.data(), 1, &block, block.n_alloc, &next, &processed),
              children ? -99 : -2);
    nx_faults_off();
    for (int id = slots; id < next; ++id)
      EXPECT_FALSE(block.gco_data[id].header && block.gco_data[id].header->entity_type == GCO_PRIMSOL) << id;
    EXPECT_FALSE(suppressed(feature));
  }
}

}  // namespace
