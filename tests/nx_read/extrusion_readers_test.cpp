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
#include "nx/read/features/extrusion_readers.h"
#include "nx/read/features/feature_records.h"
#include "nx/read/features/feature_references.h"
#include "nx/read/features/feature_suppression.h"
#include "nx/read/features/primitive_readers.h"
#include "nx/read/history/feature_history.h"
#include "nx/read/services/feature_lists.h"
#include "nx/read/services/feature_services.h"
#include "platform/nxopen/api/uf_bodies.h"
#include "platform/nxopen/api/uf_face_queries.h"
#include "platform/nxopen/api/uf_features.h"
#include "platform/nxopen/api/uf_geometry.h"
#include "platform/nxopen/api/uf_objects.h"
#include "platform/nxopen/api/uf_read.h"
#include "platform/nxopen/api/uf_read_features.h"
#include "platform/nxopen/api/uf_session.h"
#include "platform/nxopen/model/nx_fixture_features.h"
#include "tests/nx_read/nx_read_fixture.h"
#include "tests/support/nx_read/history_report.h"
#include "tests/support/platform/test_files.h"
#include "tests/support/program_runs.h"
#include <filesystem>

namespace {

using Vec = std::array<double, 3>;

double dot(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// The unit normal of a frame (first axis x second axis).
Vec frame_normal(const double* f) {
  // Elements 0 to 2 of a frame are its origin, 3 to 5 the first axis and 6 to 8 the second. With
  // axes (1,0,0) and (0,1,0) the cross product is (0,0,1). The axes need not be unit vectors, but
  // they must not be parallel, because the length divides the result.
  Vec n = {f[4] * f[8] - f[5] * f[7], f[5] * f[6] - f[3] * f[8], f[3] * f[7] - f[4] * f[6]};
  const double l = std::sqrt(dot(n.data(), n.data()));
  for (double& c : n) c /= l;
  return n;
}

// Shared setup of the tests that need a part and a gco block, plus helpers that build NX features
// and look into the sweeps read from them. The feature expressions, the mirror sets and
// face_feature_mode live outside the fixture, so they would carry over from one test to the next
// if they were not put back here.
class Extrusion_test : public Nx_read_test {
 protected:
  void SetUp() override {
    Nx_read_test::SetUp();
    // The base has to be set up first. After that the shared state is cleared, so a test starts
    // with no expressions, no mirror sets and the face mode off, whatever ran before it.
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
    // The lines are made going round and only then listed in the wanted order. With {0, 2, 1, 3}
    // the caller gets bottom, top, right, left, so neighbours in the list do not all share an end
    // point and a reader has to join them by geometry.
    for (int k : order) out.push_back(round[static_cast<std::size_t>(k)]);
    return out;
  }
  // The "EXTRUDED" feature of the objects between the limits.
  tag_t extrude(const std::vector<tag_t>& objects, const char* start, const char* end, const Vec& direction,
                int sign = UF_NULLSIGN) {
    uf_list_p_t list = nullptr;
    UF_MODL_create_list(&list);
    for (tag_t t : objects) UF_MODL_put_list_item(list, t);
    // The call takes writable char pointers, so the texts are copied into local strings, which
    // must outlive the call.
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
    // Only the first feature of the returned list is used, which is enough for one closed outline.
    // On failure the tag stays NULL_TAG and the failed expectation above does not stop the test,
    // so a caller that goes on to use the tag must check it.
    if (s == 0) UF_MODL_ask_list_item(features, 0, &feature);
    UF_MODL_delete_list(&features);
    return feature;
  }
  // The record of one feature as the history reader makes it.
  std::vector<FEAT_STRUC> record_of(tag_t feature) {
    // The readers take an array of records and its length; here it is an array of one, which is
    // why the tests pass 1 as the count.
    std::vector<FEAT_STRUC> feat(1);
    init_feature_records(feat.data(), 1);
    feat[0].ug_tag = feature;
    std::strcpy(feat[0].ftype, feature_type(feature).c_str());
    std::strcpy(feat[0].fname, feature_name(feature).c_str());
    feature_relatives(feature, feat[0].parent_tags, feat[0].child_tags);
    // The counts are copied from the tag lists, so they can be taken only after feature_relatives
    // has filled those lists.
    feat[0].num_parents = static_cast<int>(feat[0].parent_tags.size());
    feat[0].num_childs = static_cast<int>(feat[0].child_tags.size());
    feat[0].ug_boolean = 4;
    return feat;
  }
  // The entity is cast without a look at its type, so the id must be that of a primitive solid; a
  // loop over mixed entities has to test the header first.
  const PRIMSOL* psol(int id) { return static_cast<const PRIMSOL*>(block.gco_data[id].entity); }
  const PLSWP* sweep(int id) {
    // The primitive type is tested before the second cast, as only a prism's data is a PLSWP. Any
    // other primitive, or an empty slot, gives null, and the tests assert against that before they
    // read fields.
    const PRIMSOL* p = psol(id);
    return p && p->prim_type == PSOL_PRISM ? static_cast<const PLSWP*>(p->primitive) : nullptr;
  }
  std::vector<int> contour_curves(const PLSWP* s) {
    // The ids come out flattened, in the order of the contour's solids, then their domains, then
    // the curves of each domain. The grouping is lost, so a test that cares about it checks ncsols
    // and ndoms itself.
    std::vector<int> ids;
    for (int c = 0; c < s->contour->ncsols; ++c)
      for (int d = 0; d < s->contour->csols[c]->ndoms; ++d)
        for (int k = 0; k < s->contour->csols[c]->doms[d]->ncurves; ++k)
          ids.push_back(s->contour->csols[c]->doms[d]->curve_ids[k]);
    return ids;
  }
  bool suppressed(tag_t feature) {
    // Used after a read to check that the feature was left unsuppressed in the part, since a
    // reader that stopped half way could leave it rolled back and spoil later reads.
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
    // The reader writes from slot next onwards and moves next past what it made, so next starts at
    // the first free slot of the block.
    int next = block.num_ents, processed = 0;
    ASSERT_EQ(rd_extruded_sweep(feature, 3, 0, feat.data(), 1, &block, block.n_alloc, &next, &processed), 0)
        << progress_text();
    // The primitive is made after the curves it refers to, so it is the last slot filled.
    const int id = next - 1;
    EXPECT_EQ(feat[0].gco_id, id);
    // The slot's he_id carries the NX tag of the feature, and the layer is the 3 passed as the
    // second argument.
    EXPECT_EQ(block.gco_data[id].he_id, static_cast<int>(feature));
    EXPECT_EQ(block.gco_data[id].header->layer_number, 3);
    const PLSWP* s = sweep(id);
    ASSERT_NE(s, nullptr);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(s->direction[k], r.direction[static_cast<std::size_t>(k)], 1e-12);
    EXPECT_DOUBLE_EQ(s->limit1, std::atof(r.start));
    EXPECT_DOUBLE_EQ(s->limit2, std::atof(r.end));
    // Every text says the value it travels with.
    EXPECT_DOUBLE_EQ(eval_feature_expression(s->limit1_expr), s->limit1) << s->limit1_expr;
    // The text is evaluated rather than compared as a string, so either a plain number or a named
    // expression passes as long as its value agrees with the stored limit.
    EXPECT_DOUBLE_EQ(eval_feature_expression(s->limit2_expr), s->limit2) << s->limit2_expr;
    EXPECT_DOUBLE_EQ(eval_feature_expression(s->taper_angle_expr), 0) << s->taper_angle_expr;
    EXPECT_DOUBLE_EQ(s->offset1, 0);
    EXPECT_DOUBLE_EQ(s->offset2, 0);
    EXPECT_EQ(s->finfo->nfaces, 0);
    // The contour: the four lines, in one domain, in their plane.
    ASSERT_EQ(s->contour->ncsols, 1);
    ASSERT_EQ(s->contour->csols[0]->ndoms, 1);
    std::set<int> sources;
    // Each curve's he_id is the tag of the NX line it came from. Comparing sets leaves the order
    // free, which the row with the lines out of order needs.
    for (int c : contour_curves(s)) sources.insert(block.gco_data[c].he_id);
    EXPECT_EQ(sources, std::set<int>(lines.begin(), lines.end()));
    const double* f = s->contour->plane_axes;
    const Vec n = frame_normal(f);
    // The normal may point along the sweep or against it, as the second row sweeps towards minus
    // z, so only the absolute value is fixed.
    EXPECT_NEAR(std::fabs(dot(n.data(), s->direction)), 1, 1e-9);
    EXPECT_NEAR(f[2], r.z, 1e-9);
    for (int k = 0; k < 3; ++k) {
      // Each end frame is the contour's origin moved along the direction by its limit. In the
      // second row the contour lies at z = 10 and the direction is minus z, so the frames lie at
      // 10 - 5 = 5 and 10 - 25 = -15.
      EXPECT_NEAR(s->frame1[k], f[k] + s->limit1 * s->direction[k], 1e-9);
      EXPECT_NEAR(s->frame2[k], f[k] + s->limit2 * s->direction[k], 1e-9);
      EXPECT_NEAR(s->frame2[3 + k], f[3 + k], 1e-12);
    }
    EXPECT_FALSE(suppressed(feature)) << "rolled forward again";
  }
}

// The extrusion's expressions come in the order the reader matches them
// (taper angle, then the two limits), tapered or not: each text is the
// feature's own expression and no mismatch is reported.
TEST_F(Extrusion_test, ExtrusionTextsAreItsExpressionsTaperFirst) {
  struct Row {
    const char* name;
    const char* taper;
    double taper_value;
  };
  // The taper is given as a named expression, so its text can be told apart from the texts of the
  // limits.
  const Row rows[] = {{"untapered", "ta=0.0", 0}, {"tapered", "tb=4", 4}};
  double x = 0;
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    const std::vector<tag_t> lines = rectangle(x, 0, 10, 20, 0);
    // The next rectangle starts 50 further on. As each is 10 wide, the two prisms do not touch.
    x += 50;
    uf_list_p_t list = nullptr;
    UF_MODL_create_list(&list);
    for (tag_t t : lines) UF_MODL_put_list_item(list, t);
    // The row's name goes into the names of the limit expressions, as untapered_s and tapered_s,
    // because both features are in one part and an expression name can be used only once there.
    std::string l0 = std::string(r.name) + "_s=2", l1 = std::string(r.name) + "_e=30", o0 = "0", o1 = "0";
    char* limits[2] = {l0.data(), l1.data()};
    char* offsets[2] = {o0.data(), o1.data()};
    const double origin[3] = {0, 0, 0}, z[3] = {0, 0, 1};
    uf_list_p_t features = nullptr;
    ASSERT_EQ(UF_MODL_create_extrusion(list, nullptr, r.taper, limits, offsets, origin, false, true, z, UF_NULLSIGN,
                                       &features),
              0);
    UF_MODL_delete_list(&list);
    tag_t feature = NULL_TAG;
    UF_MODL_ask_list_item(features, 0, &feature);
    UF_MODL_delete_list(&features);
    // The progress text keeps growing, so its length is noted first and only what this call adds
    // is searched for an error.
    const std::size_t before = progress_text().size();
    // The values start at -1, which no row expects, so a taper or limit the reader failed to set
    // would show up in the checks below.
    double taper = -1, limit1 = -1, limit2 = -1, offset1 = -1, offset2 = -1, region[3], direction[3];
    char* texts[5] = {};
    UF_MODL_SWEEP_TRIM_object_t* trim = nullptr;
    logical region_set = 0;
    ASSERT_EQ(get_extrude_info(feature, &taper, &limit1, &limit2, &offset1, &offset2, texts, &trim, region,
                               &region_set, direction),
              0);
    const std::string said = progress_text().substr(before);
    EXPECT_EQ(said.find("<ERROR>"), std::string::npos) << said;
    EXPECT_DOUBLE_EQ(taper, r.taper_value);
    EXPECT_DOUBLE_EQ(limit1, 2);
    EXPECT_DOUBLE_EQ(limit2, 30);
    // Only the name, ta or tb, is compared, which leaves open how the value after it is written.
    // The limit texts below must match in full.
    EXPECT_EQ(std::string(texts[0]).substr(0, 2), std::string(r.taper).substr(0, 2)) << texts[0];
    EXPECT_EQ(std::string(texts[1]), l0);
    EXPECT_EQ(std::string(texts[2]), l1);
    // The texts and the trim object belong to the caller once the reader returns, and are released
    // with UF_free.
    for (char* t : texts) UF_free(t);
    UF_free(trim);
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
  // All four lines must be counted as one section's output although they are listed as bottom,
  // top, right, left.
  EXPECT_NE(out.find("sec_rules[ii].n_output_objects = 4\n"), std::string::npos) << out;
  EXPECT_NE(out.find("<FEAT> - 4 profile curves read into gco, ids are :-\n"), std::string::npos) << out;
  const PLSWP* s = sweep(next - 1);
  ASSERT_NE(s, nullptr);
  EXPECT_STREQ(s->limit1_expr, "2.5");
  EXPECT_STREQ(s->limit2_expr, "30");
  // The feature was made with "0" for taper and offsets, yet the expected text is "0.0", so these
  // strings are the reader's own spelling, while the limits keep the text they were given.
  EXPECT_STREQ(s->taper_angle_expr, "0.0");
  EXPECT_STREQ(s->offset1_expr, "0.0");
  EXPECT_EQ(contour_curves(s).size(), 4u);
  EXPECT_FALSE(suppressed(feature));
}

TEST_F(Extrusion_test, UnreadableProfileCurves) {
  const tag_t feature = extrude(rectangle(0, 0, 10, 20, 0), "0", "10", {0, 0, 1});
  struct Row {
    const char* name;
    // Fault calls are numbered from 1, so 1 fails the query for the first curve alone and 4 fails
    // it for the whole rectangle.
    int unreadable;  // of the four curves, from the first
    int children;
    // With some curves left the primitive is still made and -1 reports the loss. With none left
    // nothing is made, and the result depends on whether the feature has children: -2 without, -99
    // with.
    int result;
  };
  const Row rows[] = {
      {"one of four: made, with the failure", 1, 0, -1},
      {"none readable, no children", 4, 0, -2},
      {"none readable, with children", 4, 1, -99},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    std::vector<FEAT_STRUC> feat = record_of(feature);
    // Only the count is overwritten; the list of child tags stays as it was found. The reader's
    // choice between -2 and -99 is steered by this count.
    feat[0].num_childs = r.children;
    // The type query of each unreadable curve fails (a fresh block: no
    // curve to reuse).
    free_gco_block(&block);
    // The struct is zeroed after the free so that it holds no stale pointers when it is grown
    // again. Slot 0 then gets the design header, and num_ents = 1 makes reading start at slot 1.
    block = GCO_block_struct{};
    ASSERT_EQ(increase_gco_block(&block, 8), 0);
    block.gco_data[0].header = create_entity_header(600, GCO_DESIGN, 0, 'm', 'y', 'y', 'n');
    block.num_ents = 1;
    for (int k = 1; k <= r.unreadable; ++k) nx_fault_set("UF_OBJ_ask_type_and_subtype", k, UF_ERR_BAD_TAG);
    int next = block.num_ents, processed = 0;
    EXPECT_EQ(rd_extruded_sweep(feature, 1, 0, feat.data(), 1, &block, block.n_alloc, &next, &processed), r.result);
    // The faults are switched off before the checks, so the NX calls made by the checks themselves
    // run normally.
    nx_faults_off();
    int made = 0;
    for (int id = 1; id < next; ++id)
      made += block.gco_data[id].header && block.gco_data[id].header->entity_type == GCO_PRIMSOL;
    EXPECT_EQ(made, r.result == -1 ? 1 : 0);
    if (r.result == -1) {
      // One of the four lines was lost, so the contour keeps 4 - 1 = 3 curves.
      EXPECT_EQ(contour_curves(sweep(next - 1)).size(), 3u);
    }
    EXPECT_FALSE(suppressed(feature));
  }
}

TEST_F(Extrusion_test, FaceFeaturePathAsksOnlyTheSweepDirection) {
  const std::vector<tag_t> lines = rectangle(0, 0, 10, 20, 0);
  const tag_t feature = extrude(lines, "0", "30", {0, 0, -1});
  int next = block.num_ents;
  const int before = next;
  // This goes in by the feature's tag instead of a feature record, and the reader itself turns the
  // face mode on for the call.
  ASSERT_EQ(read_feature_by_tag(feature, 2, &block, &next), 0) << progress_text();
  ASSERT_EQ(next, before + 1) << "the primitive alone";
  const PLSWP* s = sweep(before);
  ASSERT_NE(s, nullptr);
  // No curves are read on this path: the contour names the single id 1 although the section has
  // four lines, and the limits stay 0 although the feature runs from 0 to 30. Of the sweep's
  // geometry, only the direction may be relied on here.
  EXPECT_EQ(contour_curves(s), std::vector<int>{1});
  EXPECT_NEAR(s->direction[2], -1, 1e-12);
  EXPECT_DOUBLE_EQ(s->limit1, 0);
  EXPECT_DOUBLE_EQ(s->limit2, 0);
  EXPECT_EQ(face_feature_mode, 0) << "the switch put back";
  EXPECT_FALSE(suppressed(feature));
}

// ---- the face contour, loop order and limit objects -----------------------

TEST_F(Extrusion_test, FaceContourTakesTheFirstPlanarFaceNotAlongTheDirection) {
  const tag_t feature = extrude(rectangle(0, 0, 10, 20, 0), "0", "30", {0, 0, 1});
  std::vector<FEAT_STRUC> feat = record_of(feature);
  // The first face of the feature the direction does not run along, by
  // the face query.
  uf_list_p_t faces = nullptr;
  ASSERT_EQ(UF_MODL_ask_feat_faces(feature, &faces), 0);
  int nfaces = 0;
  UF_MODL_ask_list_count(faces, &nfaces);
  // A negative height means that no cap has been found yet. The prism's caps lie at z = 0 and z =
  // 30, so a real one is not negative, and the loop ends at the first.
  double cap_z = -1;
  for (int k = 0; k < nfaces && cap_z < 0; ++k) {
    tag_t f = NULL_TAG;
    UF_MODL_ask_list_item(faces, k, &f);
    int type = 0, norm_dir = 0;
    double point[3], dir[3], box[6], radius = 0, rad_data = 0;
    ASSERT_EQ(UF_MODL_ask_face_data(f, &type, point, dir, box, &radius, &rad_data, &norm_dir), 0);
    // The side faces have a normal with z = 0 and the caps one with z of 1 or -1, so 0.5 divides
    // them clearly.
    if (std::fabs(dir[2]) > 0.5) cap_z = point[2];
  }
  UF_MODL_delete_list(&faces);
  ASSERT_GE(cap_z, 0);

  // The contour starts with values that must change, so the checks can tell a result that was
  // written from one that was left alone.
  Extrude_contour c;
  c.distance[0] = 5;
  c.distance[1] = 30;
  c.offset[0] = 2;
  // This text has to be UF memory and not a literal, because whatever pointer stands here at the
  // end of the test is released with UF_free.
  c.offset_text[0] = static_cast<char*>(UF_allocate_memory(8, nullptr));
  std::strcpy(c.offset_text[0], "2");
  int next = block.num_ents, processed = 0;
  const int first = next;
  ASSERT_EQ(extrude_face_contour(feature, 0, feat.data(), 1, &block, block.n_alloc, &next, &processed, false, c), 0)
      << progress_text();
  // The distances are measured anew from the face: 5 and 30 become 0 and 25, which keeps the
  // length of 30 - 5 = 25. The offset of 2 is dropped to 0, as the face's edges already show the
  // final outline.
  EXPECT_DOUBLE_EQ(c.distance[0], 0);
  EXPECT_DOUBLE_EQ(c.distance[1], 25);
  EXPECT_STREQ(c.distance_text[0], "0");
  EXPECT_STREQ(c.distance_text[1], "25");
  EXPECT_DOUBLE_EQ(c.offset[0], 0);
  EXPECT_STREQ(c.offset_text[0], "0.0");
  EXPECT_STREQ(c.offset_text[1], "0.0");
  // The frame's origin must lie on the face found by the query above, whichever cap came first in
  // the list.
  EXPECT_NEAR(c.frame[2], cap_z, 1e-9);
  EXPECT_NEAR(std::fabs(frame_normal(c.frame)[2]), 1, 1e-9);
  // The face's one loop of four edges is the profile; what else was read
  // for the face is set aside.
  ASSERT_EQ(c.sizes, std::vector<int>{4});
  ASSERT_EQ(c.profile.size(), 4u);
  // Each slot filled by the call is looked at: it is either one of the profile's curves or it
  // carries he_id -1, the mark of an entity that was set aside and does not count as read.
  for (int id = first; id < next; ++id) {
    const bool curve = std::find(c.profile.begin(), c.profile.end(), id) != c.profile.end();
    const int type = block.gco_data[id].header->entity_type;
    if (curve) EXPECT_TRUE(type == GCO_STRING || type == GCO_CONIC || type == GCO_PCURVE) << id;
    else EXPECT_EQ(block.gco_data[id].he_id, -1) << id;
  }
  for (char* t : c.distance_text) UF_free(t);
  for (char* t : c.offset_text) UF_free(t);

  // No faces to ask: not processed, the count of primitives as it was.
  Extrude_contour none;
  // The count starts at 3 rather than 0, so a reset would be noticed as well as an increase.
  processed = 3;
  nx_fault_set("UF_MODL_ask_feat_faces", 1, UF_ERR_BAD_TAG);
  EXPECT_EQ(extrude_face_contour(feature, 0, feat.data(), 1, &block, block.n_alloc, &next, &processed, false, none),
            -2);
  nx_faults_off();
  EXPECT_EQ(processed, 3);
  EXPECT_NE(progress_text().find("Error : Unable to determine extrusion plane\n"), std::string::npos)
      << progress_text();
}

TEST(Face_domains, TheLoopInsideNoOtherComesFirst) {
  struct Row {
    const char* name;
    // A flag of -1 marks a loop inside no other. The sizes cut the flat curve list into loops:
    // sizes {1, 4, 2} over curves 1 to 7 mean 1, then 2 3 4 5, then 6 7. With the second loop
    // outside, it moves to the front whole, giving sizes {4, 1, 2} and curves 2 3 4 5 1 6 7.
    std::vector<int> flags, sizes, curves;
    // The number of loops inside no other, which is also the return value. With two of them, as in
    // the fourth row, the later one is not moved forward.
    int outside;
    std::vector<int> sizes_after, curves_after;
  };
  const Row rows[] = {
      {"outer first", {-1, 0, 0}, {4, 1, 1}, {1, 2, 3, 4, 5, 6}, 1, {4, 1, 1}, {1, 2, 3, 4, 5, 6}},
      {"outer second", {1, -1, 1}, {1, 4, 2}, {1, 2, 3, 4, 5, 6, 7}, 1, {4, 1, 2}, {2, 3, 4, 5, 1, 6, 7}},
      {"outer last", {2, 2, -1}, {1, 2, 3}, {1, 2, 3, 4, 5, 6}, 1, {3, 1, 2}, {4, 5, 6, 1, 2, 3}},
      {"two outside keep their order", {-1, 0, -1}, {2, 1, 1}, {1, 2, 3, 4}, 2, {2, 1, 1}, {1, 2, 3, 4}},
      {"none outside", {1, 2, 0}, {1, 1, 1}, {7, 8, 9}, 0, {1, 1, 1}, {7, 8, 9}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    // The function reorders both lists in place, so it works on copies of the constant row.
    std::vector<int> sizes = r.sizes, curves = r.curves;
    EXPECT_EQ(order_face_domains(r.flags, sizes, curves), r.outside);
    EXPECT_EQ(sizes, r.sizes_after);
    EXPECT_EQ(curves, r.curves_after);
  }
}

TEST(Limit_roles, OneIsEightTwoAreFiveAndEight) {
  // The number of roles decides, not their values: {7} and {1} both become {8}, and {7, 1} becomes
  // {5, 8}. A list of three, or an empty one, is left as it is.
  const std::pair<std::vector<int>, std::vector<int>> rows[] = {
      {{7}, {8}}, {{1}, {8}}, {{7, 1}, {5, 8}}, {{1, 7, 7}, {1, 7, 7}}, {{}, {}}};
  for (const auto& [in, out] : rows) {
    std::vector<int> roles = in;
    set_limit_roles(roles);
    EXPECT_EQ(roles, out);
  }
}

TEST_F(Extrusion_test, LimitObjectsReadWithTheirRoles) {
  // A cube's faces and two datum planes as the trim references.
  tag_t cube = NULL_TAG;
  {
    char a[] = "20", b[] = "20", c[] = "20";
    char* lengths[3] = {a, b, c};
    const double corner[3] = {0, 0, 0};
    ASSERT_EQ(UF_MODL_create_block1(UF_NULLSIGN, corner, lengths, &cube), 0);
  }
  uf_list_p_t faces = nullptr;
  ASSERT_EQ(UF_MODL_ask_feat_faces(cube, &faces), 0);
  tag_t face[2] = {NULL_TAG, NULL_TAG};
  UF_MODL_ask_list_item(faces, 0, &face[0]);
  UF_MODL_ask_list_item(faces, 1, &face[1]);
  UF_MODL_delete_list(&faces);
  tag_t plane[2] = {NULL_TAG, NULL_TAG}, plane_feature[2] = {NULL_TAG, NULL_TAG};
  for (int k = 0; k < 2; ++k) {
    // The planes lie at z = 40 and z = 50, apart from each other and above the cube, which ends at
    // z = 20.
    const double point[3] = {0, 0, 40.0 + 10 * k}, normal[3] = {0, 0, 1};
    ASSERT_EQ(UF_MODL_create_fixed_dplane(point, normal, &plane_feature[k]), 0);
    int n = 0;
    tag_t* objs = nullptr;
    ASSERT_EQ(UF_MODL_ask_feat_object(plane_feature[k], &n, &objs), 0);
    ASSERT_EQ(n, 1);
    // A datum plane has two tags, one for its feature and one for the plane object. The trim
    // references use the object's tag, while the record made in advance below carries the
    // feature's, so both are kept.
    plane[k] = objs[0];
    UF_free(objs);
  }
  struct Row {
    const char* name;
    std::vector<tag_t> refs;
    std::vector<int> kinds;  // 'f' a face, 'p' a datum plane
    // The roles after they are settled by count: 8 for a lone object, 5 and 8 for a pair. The row
    // of three shows what each kind starts with, 7 for a face and 1 for a datum plane.
    std::vector<int> roles;
    std::vector<int> failed_plane_reads;  // calls of the datum plane query that fail
    bool first_plane_read_before;
  };
  const Row rows[] = {
      {"one face", {face[0]}, {'f'}, {8}, {}, false},
      {"two faces", {face[0], face[1]}, {'f', 'f'}, {5, 8}, {}, false},
      {"a face and a datum plane", {face[1], plane[0]}, {'f', 'p'}, {5, 8}, {}, false},
      // The reference reader fails on each plane (the 1st and 3rd query), the
      // plane is then looked for and read afresh (the 2nd and 4th).
      {"two datum planes, both read afresh", {plane[0], plane[1]}, {'p', 'p'}, {5, 8}, {1, 3}, false},
      {"a datum plane read before, then another", {plane[0], plane[1]}, {'p', 'p'}, {5, 8}, {1, 2}, true},
      {"three keep their own roles", {face[0], plane[1], face[1]}, {'f', 'p', 'f'}, {7, 1, 7}, {}, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    // A fresh block each time: nothing read before but what the row says.
    free_gco_block(&block);
    block = GCO_block_struct{};
    ASSERT_EQ(increase_gco_block(&block, 8), 0);
    block.gco_data[0].header = create_entity_header(600, GCO_DESIGN, 0, 'm', 'y', 'y', 'n');
    block.num_ents = 1;
    int earlier = -1;
    if (r.first_plane_read_before) {
      earlier = take_slot();
      ASSERT_EQ(read_datum_plane_record(plane_feature[0], &block.gco_data[earlier]), 0);
      block.gco_data[earlier].header = create_entity_header(600, GCO_PLANE, 1, 'm', 'y', 'n', 'g');
      // The slot is marked with the feature's tag although the reference will be the plane
      // object's tag. The reader has to see that both mean the same plane and reuse this slot.
      block.gco_data[earlier].he_id = static_cast<int>(plane_feature[0]);
    }
    std::vector<std::string> texts(r.refs.size(), " Trim Face  from EXTRUDE");
    std::vector<char*> names;
    // The names point into the strings of texts, so texts must be complete before this loop and
    // must not be resized until the call is over.
    for (std::string& t : texts) names.push_back(t.data());
    std::vector<tag_t> tags = r.refs;
    // Armed only after the earlier plane has been read, so that read is not disturbed. In the row
    // with a plane read before, the 1st query fails and the plane is found in the block with no
    // new query; the 2nd fails for the other plane, which is then read afresh.
    for (int call : r.failed_plane_reads) nx_fault_set("UF_MODL_ask_datum_plane_parms", call, UF_ERR_BAD_VALUE);
    int next = block.num_ents;
    std::vector<int> ids, roles;
    const int n = read_extrude_limit_objects(&block, &next, block.n_alloc, 2, static_cast<int>(tags.size()),
                                             names.data(), tags.data(), ids, roles);
    nx_faults_off();
    ASSERT_EQ(n, static_cast<int>(r.refs.size())) << progress_text();
    EXPECT_EQ(roles, r.roles);
    EXPECT_EQ(std::set<int>(ids.begin(), ids.end()).size(), ids.size()) << "each its own entity";
    for (std::size_t k = 0; k < ids.size(); ++k) {
      const int type = block.gco_data[ids[k]].header->entity_type;
      EXPECT_EQ(type, r.kinds[k] == 'f' ? GCO_FACE : GCO_PLANE) << k;
    }
    if (earlier >= 0) {
      // The plane that was already in the block is reused, not read a second time.
      EXPECT_EQ(ids[0], earlier);
    }
    // Each datum plane is in the block once.
    int planes = 0;
    for (int id = 1; id < next; ++id) {
      const HEntity_definition& slot = block.gco_data[id];
      // A slot may carry either the plane object's tag or its feature's, so both are compared;
      // looking at one alone could miss a duplicate.
      const bool datum = slot.he_id == static_cast<int>(plane[0]) || slot.he_id == static_cast<int>(plane[1]) ||
                         slot.he_id == static_cast<int>(plane_feature[0]) ||
                         slot.he_id == static_cast<int>(plane_feature[1]);
      planes += slot.header && slot.header->entity_type == GCO_PLANE && datum;
    }
    EXPECT_EQ(planes, static_cast<int>(std::count(r.kinds.begin(), r.kinds.end(), 'p')));
  }
}

// ---- a mirrored extrusion --------------------------------------------------

TEST_F(Extrusion_test, MirroredExtrusionIsAMirroredCopyOfItsSource) {
  // The rectangle runs from x = 2 to x = 12, off the centre of the mirror, so an image that was
  // only moved or not mirrored at all would be seen.
  const tag_t source = extrude(rectangle(2, 0, 10, 20, 0), "0", "30", {0, 0, 1});
  std::vector<FEAT_STRUC> feat = record_of(source);
  int next = block.num_ents, processed = 0;
  ASSERT_EQ(rd_extruded_sweep(source, 1, 0, feat.data(), 1, &block, block.n_alloc, &next, &processed), 0);
  const int source_id = next - 1;
  // The mirror in the plane x = 25, and the feature standing for the copy.
  const double point[3] = {25, 0, 0}, normal[3] = {1, 0, 0};
  tag_t dplane = NULL_TAG, mirror = NULL_TAG;
  ASSERT_EQ(UF_MODL_create_fixed_dplane(point, normal, &dplane), 0);
  tag_t body = NULL_TAG;
  ASSERT_EQ(UF_MODL_ask_feat_body(source, &body), 0);
  ASSERT_EQ(UF_MODL_create_mirror_body(body, dplane, &mirror), 0);
  // The copy's own shape, 1 by 1 by 1 at (60, 60), is nothing like the source. If the reader used
  // it instead of the mirrored source, the checks of extent and points below would fail.
  const tag_t copy = extrude(rectangle(60, 60, 1, 1, 0), "0", "1", {0, 0, 1});
  Mirror_set set;
  set.tag = mirror;
  set.mirrored = {source};
  set.children = {copy};
  // The set ties the copy to its source by listing one as child and the other as mirrored. It has
  // to be registered before the copy is read, as the reader finds the source through it.
  mirror_sets().push_back(set);
  std::vector<FEAT_STRUC> copy_feat = record_of(copy);
  const int first = next;
  ASSERT_EQ(rd_extruded_sweep(copy, 1, 0, copy_feat.data(), 1, &block, block.n_alloc, &next, &processed), 0)
      << progress_text();
  const int id = next - 1;
  EXPECT_EQ(copy_feat[0].gco_id, id);
  EXPECT_EQ(block.gco_data[id].he_id, static_cast<int>(copy));
  const PLSWP* s = sweep(id);
  const PLSWP* from = sweep(source_id);
  ASSERT_NE(s, nullptr);
  ASSERT_NE(from, nullptr);
  // The same extent along the axis, whichever way the copy runs.
  EXPECT_DOUBLE_EQ(std::fabs(s->limit2 - s->limit1), std::fabs(from->limit2 - from->limit1));
  // Its contour is new curves, each the mirror image of the source's.
  const std::vector<int> mine = contour_curves(s), theirs = contour_curves(from);
  ASSERT_EQ(mine.size(), theirs.size());
  for (std::size_t k = 0; k < mine.size(); ++k) {
    // The mirrored curves fill slots made by this read, from first up to just before the
    // primitive. They carry he_id 0, as no NX curve stands behind them.
    EXPECT_GE(mine[k], first);
    EXPECT_LT(mine[k], id);
    EXPECT_EQ(block.gco_data[mine[k]].he_id, 0);
    const STRING* a = static_cast<const STRING*>(block.gco_data[mine[k]].entity);
    const STRING* b = static_cast<const STRING*>(block.gco_data[theirs[k]].entity);
    // Asserted and not just expected, because the loop below indexes both point lists by the same
    // count.
    ASSERT_EQ(a->sections[0].npoints, b->sections[0].npoints);
    for (int j = 0; j < a->sections[0].npoints; ++j) {
      // A mirror in the plane x = 25 takes x to 2 * 25 - x, so the source's 2 becomes 48 and its
      // 12 becomes 38, while y stays.
      EXPECT_NEAR(a->sections[0].points[j].x, 50 - b->sections[0].points[j].x, 1e-9);
      EXPECT_NEAR(a->sections[0].points[j].y, b->sections[0].points[j].y, 1e-9);
    }
  }
  EXPECT_NEAR(s->contour->plane_axes[0], 50 - from->contour->plane_axes[0], 1e-9);
  // The end frames are the source's mirrored (in either order).
  auto mirrored = [](const double* f) { return Vec{50 - f[0], f[1], f[2]}; };
  auto near = [](const Vec& a, const double* b) {
    return std::fabs(a[0] - b[0]) < 1e-9 && std::fabs(a[1] - b[1]) < 1e-9 && std::fabs(a[2] - b[2]) < 1e-9;
  };
  const Vec m1 = mirrored(from->frame1), m2 = mirrored(from->frame2);
  // The copy may be swept from either end, so its first frame may be the image of the source's
  // second. Both frames must match in one order or the other, not a mixture.
  EXPECT_TRUE((near(m1, s->frame1) && near(m2, s->frame2)) || (near(m1, s->frame2) && near(m2, s->frame1)));
}

// ---- volumes ---------------------------------------------------------------

// Each solid body of the part read through its history: those that gave a
// CSGSOL with every feature read.
std::vector<Body_history> histories_of(tag_t part, GCO_block_struct* block) {
  std::vector<Body_history> out;
  for (tag_t body : solid_bodies_of(part)) {
    // Each body gets an entry, also one that could not be read: its reason then stands in skipped,
    // and csg_id is set only when the read succeeded. Callers must look at skipped before they
    // trust a volume.
    Body_history h;
    h.body = body;
    // NX's volume is taken now, while the part is open, because the kernel's volumes are worked
    // out after the part is closed.
    h.nx_volume = nx_body_volume(body);
    uf_list_p_t features = nullptr;
    int count = 0;
    EXPECT_EQ(UF_MODL_ask_body_feats(body, &features), 0);
    UF_MODL_ask_list_count(features, &count);
    Feature_process_list record{};
    record.tag = static_cast<int>(body);
    record.num_feat = count;
    // A working copy of the entity count. It is written back to the block only when the body was
    // read in full, so the next body starts from the last good count.
    int used = block->num_ents, csg = -1;
    const int result = process_features_into_csg(body, -1, block, &used, 1, 0, count, features, &record, &csg);
    UF_MODL_delete_list(&features);
    if (result != 0) h.skipped = "feature route failed";
    else if (record.flag1 > 0 || record.flag2 > 0) h.skipped = "features not read";
    else {
      block->num_ents = used;
      h.csg_id = csg;
    }
    out.push_back(h);
  }
  return out;
}

std::vector<double> kernel_volumes(GCO_block_struct* block, std::vector<Body_history>& bodies) {
  // The NX session ends here, before the kernel evaluates. Everything a test wants from NX must be
  // asked for beforehand, and this function can be called only once in a test.
  UF_PART_close_all();
  UF_terminate();
  EXPECT_EQ(evaluate_histories(block, bodies), 0);
  // The volumes come back in the order of the bodies, so v[k] belongs to bodies[k].
  std::vector<double> v;
  for (const Body_history& h : bodies) v.push_back(h.csg_volume);
  return v;
}

TEST_F(Extrusion_test, PrismHistoriesHaveTheirBodysVolume) {
  // Each part: its prisms made in turn.
  const std::vector<tag_t> a = rectangle(0, 0, 10, 20, 0);
  // Two separate prisms, so two bodies: 10 * 20 * 30 = 6000 here, and 5 * 8 * (9 - 2) = 280 for
  // the one below, which runs downwards from z = 1 to z = -6 with its lines out of order.
  ASSERT_NE(extrude(a, "0", "30", {0, 0, 1}), NULL_TAG);
  const std::vector<tag_t> b = rectangle(40, 0, 5, 8, 3, {3, 1, 0, 2});
  ASSERT_NE(extrude(b, "2", "9", {0, 0, -1}), NULL_TAG);
  std::vector<Body_history> all = histories_of(part, &block);
  ASSERT_EQ(all.size(), 2u);
  for (const Body_history& h : all) EXPECT_EQ(h.skipped, "") << progress_text();
  const std::vector<double> v = kernel_volumes(&block, all);
  for (std::size_t k = 0; k < all.size(); ++k) {
    SCOPED_TRACE(k);
    // A volume of zero would let an empty result pass as equal, so it is ruled out first. The
    // tolerance is relative: for 6000 it allows 0.006.
    ASSERT_GT(all[k].nx_volume, 0);
    EXPECT_NEAR(v[k], all[k].nx_volume, 1e-6 * all[k].nx_volume);
  }
}

// NX's extrude features take the dispatch to the extrude reader: a body
// of one, and one cut by a second, read back with their volumes.
TEST_F(Extrusion_test, ExtrudeFeatureHistoriesHaveTheirBodysVolume) {
  // Unlike the fixture's extrude, this makes the feature type EXTRUDE, which is what sends the
  // history down the other reader.
  auto make = [&](const std::vector<tag_t>& lines, const char* start, const char* end, int sign) {
    uf_list_p_t list = nullptr;
    UF_MODL_create_list(&list);
    for (tag_t t : lines) UF_MODL_put_list_item(list, t);
    std::string l0 = start, l1 = end;
    char* limits[2] = {l0.data(), l1.data()};
    const double z[3] = {0, 0, 1};
    tag_t f = NULL_TAG;
    EXPECT_EQ(nx_create_extrude(list, "0", limits, z, sign, &f), 0);
    UF_MODL_delete_list(&list);
    return f;
  };
  const tag_t alone = make(rectangle(0, 0, 10, 20, 0), "0", "30", UF_NULLSIGN);
  ASSERT_NE(alone, NULL_TAG);
  EXPECT_EQ(feature_type(alone), "EXTRUDE");
  const tag_t base = make(rectangle(50, 0, 40, 40, 0), "0", "10", UF_NULLSIGN);
  ASSERT_NE(base, NULL_TAG);
  // The tool lies inside the base's outline and runs from z = 5 to z = 20, but the base ends at z
  // = 10, so only 5 of its 15 units of height cut. It adds no body, which leaves two.
  ASSERT_NE(make(rectangle(60, 10, 10, 10, 0), "5", "20", UF_NEGATIVE), NULL_TAG);
  std::vector<Body_history> all = histories_of(part, &block);
  ASSERT_EQ(all.size(), 2u);
  for (const Body_history& h : all) EXPECT_EQ(h.skipped, "") << progress_text();
  int prisms = 0;
  for (int k = 0; k < block.num_ents; ++k)
    if (block.gco_data[k].header && block.gco_data[k].header->entity_type == 29 && sweep(k)) ++prisms;
  // One prism for the body standing alone and two for the cut one, its base and its tool.
  EXPECT_EQ(prisms, 3);
  const std::vector<double> v = kernel_volumes(&block, all);
  for (std::size_t k = 0; k < all.size(); ++k) {
    SCOPED_TRACE(k);
    ASSERT_GT(all[k].nx_volume, 0);
    EXPECT_NEAR(v[k], all[k].nx_volume, 1e-6 * all[k].nx_volume);
  }
  // 16000 less 500 gives 15500. This fixes NX's own volume, so a cut that took no effect cannot
  // pass just because both sides agree on the uncut block.
  EXPECT_NEAR(all[1].nx_volume, 40 * 40 * 10 - 10 * 10 * 5, 1e-6);
}

// The swept sample through the write leg, its prisms read back.
TEST_F(Extrusion_test, SweptSamplePrismsReadBackWithTheirVolumes) {
  const std::string dir = temp_path("swept");
  std::filesystem::create_directory(dir);
  std::filesystem::copy_file(std::string(GCV_TEST_DATA_DIR) + "/nx/csg_swept.gco", dir + "/swept.gco");
  // The fixture's part is closed so that the file written by the program can be opened in its
  // place.
  ASSERT_EQ(UF_PART_close_all(), 0);
  // The program runs on the copy in the temporary folder, so the part and the log it writes stay
  // out of the test data.
  Folder_run run = run_in_folder(GCV_RE100_PATH, dir, dir + "/s1.txt", {"swept.gco", "swept.prt", "b.log", "smart"}, dir);
  ASSERT_TRUE(std::filesystem::exists(dir + "/swept.prt")) << run.screen;
  UF_PART_load_status_t status{};
  ASSERT_EQ(UF_PART_open((dir + "/swept.prt").c_str(), &part, &status), 0);
  std::vector<Body_history> all = histories_of(part, &block);
  // The bodies made of extrusions, blocks and their booleans alone.
  std::vector<Body_history> prisms;
  for (const Body_history& h : all) {
    uf_list_p_t features = nullptr;
    int count = 0;
    UF_MODL_ask_body_feats(h.body, &features);
    UF_MODL_ask_list_count(features, &count);
    bool prism = false, other = false;
    for (int k = 0; k < count; ++k) {
      tag_t f = NULL_TAG;
      UF_MODL_ask_list_item(features, k, &f);
      const std::string type = feature_type(f), name = feature_name(f);
      // The type alone does not decide: an SWP104 feature counts as a prism only if its name
      // begins with EXTRUDED, and one with another name falls through to other and rules the body
      // out.
      if (type == "SWP104" && name.rfind("EXTRUDED", 0) == 0) prism = true;
      else if (type != "BLOCK" && type != "SUBTRACT" && type != "UNITE") other = true;
    }
    UF_MODL_delete_list(&features);
    // A body of blocks and booleans alone is left out too, as it would show nothing about
    // extrusions.
    if (prism && !other) prisms.push_back(h);
  }
  // At least two bodies must be left, otherwise the loops below would pass with nothing compared.
  ASSERT_GE(prisms.size(), 2u) << progress_text();
  for (const Body_history& h : prisms) EXPECT_EQ(h.skipped, "") << "body " << h.body;
  const std::vector<double> v = kernel_volumes(&block, prisms);
  for (std::size_t k = 0; k < prisms.size(); ++k) {
    SCOPED_TRACE(prisms[k].body);
    // A body that could not be read has already failed the expectation above; it has no kernel
    // volume to compare, so the others are still checked.
    if (!prisms[k].skipped.empty()) continue;
    ASSERT_GT(prisms[k].nx_volume, 0);
    EXPECT_NEAR(v[k], prisms[k].nx_volume, 1e-6 * prisms[k].nx_volume);
  }
}

}  // namespace
