// The readers of imported, lofted, skinned and sewn bodies, flanges,
// thickened sheets and subdivided faces, on features the layer's fixture
// calls make: the B-rep read once and reused, volume primitives over
// solids only, a failed body read making nothing, the flange's faces with
// its attachment face read rolled back and stitched on, the thicken's
// offset primitive on both paths, a subdivide adding faces only, and
// whole histories evaluated by the kernel against their NX bodies.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "gco/model/attributes.h"
#include "gco/records/brep_topology.h"
#include "gco/records/features.h"
#include "nx/read/features/body_sheet_readers.h"
#include "nx/read/features/feature_suppression.h"
#include "nx/read/features/primitive_readers.h"
#include "nx/read/history/feature_history.h"
#include "nx/read/services/feature_lists.h"
#include "nx/read/services/feature_services.h"
#include "platform/nxopen/api/uf_read_form_parms.h"
#include "tests/nx_read/nx_read_fixture.h"
#include "tests/nx_read/sheet_feature_parts.h"
#include "tests/support/nx_read/history_report.h"
#include "tests/support/scoped_env.h"

namespace {

using namespace sheet_parts;
using nx_feature_support::block;
using nx_feature_support::body_of;
using nx_feature_support::line;

using Reader = int (*)(tag_t, int, int, FEAT_STRUC*, int, GCO_block_struct*, int*, int);

// A square frustum lofted through two sections.
tag_t frustum() {
  uf_list_p_t sections[2] = {polygon(square(10, 0)), polygon(square(6, 12))};
  tag_t f = NULL_TAG;
  EXPECT_EQ(nx_create_thru_curves(2, sections, &f), 0);
  for (uf_list_p_t& s : sections) UF_MODL_delete_list(&s);
  return f;
}
// A triangle skinned down a slant guide.
tag_t skin() {
  uf_list_p_t section = polygon({{0, 0, 50}, {10, 0, 50}, {0, 8, 50}});
  tag_t f = NULL_TAG;
  EXPECT_EQ(nx_create_skin(section, line({2, 2, 50}, {5, 3, 45}), &f), 0);
  UF_MODL_delete_list(&section);
  return f;
}
tag_t imported_cube() {
  const kernel_bodies::Made made = kernel_bodies::cube(0.01);
  EXPECT_TRUE(made.ok()) << made.error;
  return brep_feature(made.body);
}
tag_t imported_sheet() { return brep_feature(kernel_sheet({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}})); }
// The six sides of the cube [0, 10]^3 sewn into a solid.
tag_t sewn_cube() {
  std::vector<tag_t> sides;
  for (const kernel_bodies::Made& m : kernel_bodies::cube_sheets(0.01)) {
    EXPECT_TRUE(m.ok()) << m.error;
    tag_t s = NULL_TAG;
    EXPECT_EQ(UF_PS_create_obj_from_ps_tag(m.body, &s), 0);
    sides.push_back(s);
  }
  tag_t f = NULL_TAG;
  EXPECT_EQ(nx_create_sew(sides[0], 5, sides.data() + 1, 0.01, &f), 0);
  return f;
}
// A block 10 x 20 x 30 with a flange 5 out and 2 thick on its top along
// the edge y = 0.
tag_t flanged_block() {
  const tag_t box = body_of(block({0, 0, 0}, 10, 20, 30));
  tag_t f = NULL_TAG;
  EXPECT_EQ(nx_create_flange(face_on(box, {0, 0, 30}, {0, 0, 1}), edge_between(box, {0, 0, 30}, {10, 0, 30}), "fl=5",
                             "ft=2", &f),
            0);
  return f;
}
// A flat square sheet thickened by the offset (an expression "name=value").
tag_t thickened_sheet(const char* offset) {
  const tag_t sheet = body_of(imported_sheet());
  tag_t f = NULL_TAG;
  EXPECT_EQ(UF_MODL_create_thicken_sheet(sheet, offset, "0", UF_NULLSIGN, &f), 0);
  return f;
}
// The block's top cut in two by a line across it.
tag_t subdivided_block() {
  const tag_t box = body_of(block({0, 0, 0}, 10, 20, 30));
  const tag_t cut = line({5, -1, 40}, {5, 21, 40});
  tag_t f = NULL_TAG;
  EXPECT_EQ(nx_create_subdivide_face(&cut, 1, face_on(box, {0, 0, 30}, {0, 0, 1}), 1, nullptr, &f), 0);
  return f;
}

class Body_sheet_readers_test : public Nx_read_test {
 protected:
  void SetUp() override {
    Nx_read_test::SetUp();
    progress_switches.debug = 1;
    reset_feature_expressions();
    mirror_sets().clear();
  }
  void TearDown() override {
    reset_feature_expressions();
    Nx_read_test::TearDown();
  }
  // Runs the reader on feat[pos] as the dispatcher does (the record's
  // gco id preset to the next one).
  int run(Reader reader, std::vector<FEAT_STRUC>& feat, int pos) {
    FEAT_STRUC& f = feat[static_cast<std::size_t>(pos)];
    int next = block.num_ents;
    f.gco_id = next;
    const int result = reader(f.ug_tag, 1, pos, feat.data(), static_cast<int>(feat.size()), &block, &next, 0);
    EXPECT_EQ(next, block.num_ents);
    return result;
  }
  // The BREPSOLs and OPENSOLs of the body tag.
  std::vector<int> breps_of(tag_t body) {
    std::vector<int> out;
    for (int type : {GCO_BREPSOL, GCO_OPENSOL})
      for (int k : slots_of(block, type))
        if (block.gco_data[k].he_id == static_cast<int>(body)) out.push_back(k);
    return out;
  }
  std::vector<int> volumes_over(int brep) {
    std::vector<int> out;
    for (int k : slots_of(block, GCO_PRIMSOL)) {
      const PRIMSOL* p = record<PRIMSOL>(block, k);
      if (p->prim_type == PSOL_VOLUME && p->solid_id == brep) out.push_back(k);
    }
    return out;
  }
  int faces_of_brep(int brep) {
    const BREPSOL* b = record<BREPSOL>(block, brep);
    return sum_counts(b->nfaces, b->nshells);
  }
  std::vector<int> face_ids_of_brep(int brep) {
    const BREPSOL* b = record<BREPSOL>(block, brep);
    return std::vector<int>(b->faceid, b->faceid + faces_of_brep(brep));
  }
};

// ---- the result body as B-rep --------------------------------------------

struct Result_body_case {
  const char* name;
  tag_t (*make)();
  Reader reader;
};

const Result_body_case solid_cases[] = {
    {"through curves", frustum, rd_thru_curve_feature},
    {"imported body", imported_cube, rd_brep_feature},
    {"skin", skin, rd_skin_feature},
};

// A second feature on a body read before makes no second B-rep: one more
// volume primitive over the first.
TEST_F(Body_sheet_readers_test, SolidReadOnceWithAVolumeOverItPerFeature) {
  for (const Result_body_case& c : solid_cases) {
    SCOPED_TRACE(c.name);
    const tag_t feature = c.make();
    const tag_t body = body_of(feature);
    std::vector<FEAT_STRUC> feat = records_of(body);
    // The same feature twice stands for a second feature on the body.
    feat.push_back(feat[static_cast<std::size_t>(position_of(feature, feat))]);
    const int first = position_of(feature, feat), second = static_cast<int>(feat.size()) - 1;

    ASSERT_EQ(run(c.reader, feat, first), 0) << progress_text();
    const std::vector<int> breps = breps_of(body);
    ASSERT_EQ(breps.size(), 1u);
    const int brep = breps[0];
    EXPECT_EQ(block.gco_data[brep].header->entity_type, GCO_BREPSOL);
    EXPECT_EQ(block.gco_data[brep].header->usage, 'g');
    EXPECT_EQ(faces_of_brep(brep), static_cast<int>(body_faces(body).size()));
    std::vector<int> volumes = volumes_over(brep);
    ASSERT_EQ(volumes.size(), 1u);
    EXPECT_EQ(feat[first].gco_id, volumes[0]);
    EXPECT_EQ(block.gco_data[volumes[0]].he_id, static_cast<int>(feature));
    EXPECT_EQ(block.gco_data[volumes[0]].header->usage, 'g');
    EXPECT_EQ(volumes[0], block.num_ents - 1);

    const int before = block.num_ents;
    ASSERT_EQ(run(c.reader, feat, second), 0) << progress_text();
    EXPECT_EQ(breps_of(body), breps);
    volumes = volumes_over(brep);
    ASSERT_EQ(volumes.size(), 2u);
    EXPECT_EQ(volumes[1], before);
    EXPECT_EQ(block.num_ents, before + 1);
    EXPECT_EQ(feat[second].gco_id, before);
  }
}

TEST_F(Body_sheet_readers_test, SheetGivesItsOpensolOnly) {
  const tag_t feature = imported_sheet();
  const tag_t body = body_of(feature);
  std::vector<FEAT_STRUC> feat = records_of(body);
  ASSERT_EQ(run(rd_brep_feature, feat, 0), 0) << progress_text();
  const std::vector<int> breps = breps_of(body);
  ASSERT_EQ(breps.size(), 1u);
  EXPECT_EQ(block.gco_data[breps[0]].header->entity_type, GCO_OPENSOL);
  EXPECT_EQ(feat[0].gco_id, breps[0]);
  EXPECT_TRUE(slots_of(block, GCO_PRIMSOL).empty());
}

// A body whose read leaves no B-rep of its tag: no primitive, the feature
// failed.
TEST_F(Body_sheet_readers_test, BodyThatCannotBeReadMakesNoPrimitive) {
  for (const Result_body_case& c : solid_cases) {
    SCOPED_TRACE(c.name);
    const tag_t feature = c.make();
    std::vector<FEAT_STRUC> feat = records_of(body_of(feature));
    const int pos = position_of(feature, feat);
    const int before = block.num_ents;
    nx_fault_set("UF_PS_ask_ps_tag_of_object", 1, UF_ERR_BAD_TAG);
    EXPECT_EQ(run(c.reader, feat, pos), -1);
    nx_faults_off();
    EXPECT_TRUE(slots_of(block, GCO_PRIMSOL, before).empty());
    EXPECT_TRUE(breps_of(body_of(feature)).empty());
    EXPECT_NE(progress_text().find("no B-rep of body_id"), std::string::npos);
  }
}

// Without references the through-curves reader fails before it reads; the
// skin reader only says so.
TEST_F(Body_sheet_readers_test, MissingReferencesFailThroughCurvesOnly) {
  struct Case {
    const char* name;
    tag_t (*make)();
    Reader reader;
    int result;
    bool made;
  };
  const Case cases[] = {{"through curves", frustum, rd_thru_curve_feature, -1, false},
                        {"skin", skin, rd_skin_feature, 0, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const tag_t feature = c.make();
    std::vector<FEAT_STRUC> feat = records_of(body_of(feature));
    const int before = block.num_ents;
    nx_fault_set("UF_MODL_ask_references_of_features", 1, UF_ERR_BAD_TAG);
    EXPECT_EQ(run(c.reader, feat, position_of(feature, feat)), c.result);
    nx_faults_off();
    EXPECT_EQ(block.num_ents > before, c.made);
    EXPECT_NE(progress_text().find("Failure to ask references_of_features"), std::string::npos);
  }
  EXPECT_NE(progress_text().find("Error getting parent sheet body tag for SKIN"), std::string::npos);
}

// The skin's sweep data on the debug channel, one direction per string.
TEST_F(Body_sheet_readers_test, SkinDumpsItsSweepWithDebug) {
  Scoped_env env;
  env.set("VXL_DEBUG", "1");
  progress_switches.debug = 1;
  const tag_t feature = skin();
  std::vector<FEAT_STRUC> feat = records_of(body_of(feature));
  ASSERT_EQ(run(rd_skin_feature, feat, position_of(feature, feat)), 0) << progress_text();
  const std::string text = progress_text();
  EXPECT_NE(text.find("<FEAT> -   num_ref_parents = 4"), std::string::npos) << text;
  // The skin answers its sweep: the three section lines in one string, the
  // guide line in another, the orientation fixed.
  EXPECT_EQ(text.find("Failure calling UF_MODL_ask_sweep"), std::string::npos) << text;
  EXPECT_NE(text.find("<FEAT> -   s_section->string[0] = 3\n"), std::string::npos) << text;
  EXPECT_NE(text.find("<FEAT> -   s_guide->string[0] = 1\n"), std::string::npos) << text;
  EXPECT_NE(text.find("<FEAT> - orientation->method = 1\n"), std::string::npos) << text;
  EXPECT_NE(text.find("<FEAT> - body_type = 1\n"), std::string::npos) << text;
}

// The sweep data NX gives, as the dump writes it: one direction per
// string (not per curve), every curve of every string.
TEST_F(Body_sheet_readers_test, SkinDumpWritesOneDirectionPerString) {
  Scoped_env env;
  env.set("VXL_DEBUG", "1");
  const std::vector<Vec> corners = square(10, 0);
  std::vector<tag_t> section;
  for (std::size_t k = 0; k < corners.size(); ++k) section.push_back(line(corners[k], corners[(k + 1) % corners.size()]));
  const tag_t guide = line({0, 0, 0}, {0, 0, 25});
  UF_STRING_t guides, sections;
  UF_MODL_create_string_list(1, 1, &guides);
  guides.string[0] = 1;
  guides.dir[0] = 1;
  guides.id[0] = guide;
  UF_MODL_create_string_list(1, static_cast<int>(section.size()), &sections);
  sections.string[0] = static_cast<int>(section.size());
  sections.dir[0] = 1;
  for (std::size_t k = 0; k < section.size(); ++k) sections.id[k] = section[k];
  const UF_METHOD_t orientation{2, 0, {0, 0, 1}, NULL_TAG}, scaling{1, 0, {1, 0, 0}, NULL_TAG};
  const int alignment = 0, inter = 0, body_type = 1;
  const double tol[3] = {0.01, 0.01, 0.5};
  tag_t sweep = NULL_TAG;
  ASSERT_EQ(UF_MODL_create_sweep(&guides, &sections, nullptr, &orientation, &scaling, &alignment, &inter, &body_type,
                                 UF_NULLSIGN, tol, &sweep),
            0);
  UF_MODL_free_string_list(&guides);
  UF_MODL_free_string_list(&sections);
  std::vector<FEAT_STRUC> feat = records_of(body_of(sweep));
  const std::size_t before = progress_text().size();
  ASSERT_EQ(run(rd_skin_feature, feat, position_of(sweep, feat)), 0) << progress_text();
  const std::string text = progress_text().substr(before);
  auto has = [&](const std::string& l) { return text.find(l) != std::string::npos; };
  EXPECT_TRUE(has("<FEAT> - s_section->num = 1\n")) << text;
  EXPECT_TRUE(has("<FEAT> -   s_section->string[0] = " + std::to_string(section.size()) + "\n"));
  EXPECT_TRUE(has("<FEAT> -   s_section->dir[0] = "));
  EXPECT_FALSE(has("s_section->dir[1]"));
  for (std::size_t k = 0; k < section.size(); ++k)
    EXPECT_TRUE(has("<FEAT> -   s_section->id[" + std::to_string(k) + "] = " + std::to_string(section[k]) + "\n")) << k;
  EXPECT_TRUE(has("<FEAT> -   s_guide->id[0] = " + std::to_string(guide) + "\n"));
  EXPECT_TRUE(has("<FEAT> - s_spine->num = 0\n"));
  EXPECT_TRUE(has("<FEAT> - orientation->method = 2\n"));
  EXPECT_TRUE(has("<FEAT> - body_type = 1\n"));
  EXPECT_FALSE(has("Failure calling UF_MODL_ask_sweep"));
}

TEST_F(Body_sheet_readers_test, SewReadsTheSewnBodyAsASolid) {
  const tag_t feature = sewn_cube();
  const tag_t body = body_of(feature);
  std::vector<FEAT_STRUC> feat = records_of(body);
  ASSERT_EQ(run(rd_sew_feature, feat, position_of(feature, feat)), 0) << progress_text();
  const std::vector<int> breps = breps_of(body);
  ASSERT_EQ(breps.size(), 1u);
  EXPECT_EQ(faces_of_brep(breps[0]), 6);
  ASSERT_EQ(volumes_over(breps[0]).size(), 1u);
  EXPECT_EQ(feat[static_cast<std::size_t>(position_of(feature, feat))].gco_id, volumes_over(breps[0])[0]);
}

// ---- flanges ---------------------------------------------------------------

// The flange's faces and its attachment face, read with the flange rolled
// back and stitched onto them, close into the flange's own solid: the
// attachment face keeps the flange's footprint.
TEST_F(Body_sheet_readers_test, FlangeFacesAndAttachmentFaceReadRolledBackAndReedged) {
  Scoped_env env;
  env.set("VXL_DEBUG", "1");
  const tag_t flange = flanged_block();
  const tag_t body = body_of(flange);
  std::vector<FEAT_STRUC> feat = records_of(body);
  const int pos = position_of(flange, feat);
  const std::vector<tag_t> own = feature_faces(flange);
  ASSERT_FALSE(own.empty());
  // The footprint: the box of the flange's faces where they meet the block.
  double low_own[3] = {1e30, 1e30, 1e30}, high_own[3] = {-1e30, -1e30, -1e30};
  for (tag_t f : own) {
    double box[6];
    ASSERT_EQ(UF_MODL_ask_bounding_box(f, box), 0);
    for (int c = 0; c < 3; ++c) {
      low_own[c] = std::min(low_own[c], box[c]);
      high_own[c] = std::max(high_own[c], box[3 + c]);
    }
  }

  const int base = block.num_ents;
  const std::size_t text_before = progress_text().size();
  ASSERT_EQ(run(rd_flange_feature, feat, pos), 0) << progress_text();
  EXPECT_NE(progress_text().find("Suppressing previously unsuppressed feature", text_before), std::string::npos);
  EXPECT_FALSE(suppressed(flange));
  EXPECT_EQ(feat[pos].suppressed, 0);
  const std::vector<int> breps = slots_of(block, GCO_BREPSOL, base);
  ASSERT_EQ(breps.size(), 1u);
  const int brep = breps[0];
  EXPECT_EQ(block.gco_data[brep].he_id, 0);
  EXPECT_EQ(block.gco_data[brep].header->usage, 'g');
  const std::vector<int> faces = face_ids_of_brep(brep);
  ASSERT_EQ(faces.size(), own.size() + 1);
  for (int f : faces) {
    ASSERT_EQ(block.gco_data[f].header->entity_type, GCO_FACE);
    EXPECT_EQ(record<FACE>(block, f)->solid, brep);
  }
  for (int v : slots_of(block, GCO_VERTEX, base)) EXPECT_EQ(record<VERTEX>(block, v)->solid, brep);
  const std::vector<int> volumes = volumes_over(brep);
  ASSERT_EQ(volumes.size(), 1u);
  EXPECT_EQ(feat[pos].gco_id, volumes[0]);
  EXPECT_EQ(volumes[0], block.num_ents - 1);

  // Closed: every edge the faces use serves two of them.
  for (int f : faces) {
    const FACE* face = record<FACE>(block, f);
    int uses = 0;
    for (int d = 0; d < face->ndom; ++d) uses += face->nedges[d];
    for (int u = 0; u < uses; ++u) {
      const EDGE* e = record<EDGE>(block, face->edgeptr[u]);
      ASSERT_NE(e, nullptr) << "face " << f;
      EXPECT_EQ(e->nface, 2) << "face " << f << " edge " << face->edgeptr[u];
    }
  }
  // The attachment face, listed last, lies on the block's top within the
  // footprint.
  const FACE* attached = record<FACE>(block, faces.back());
  int uses = 0;
  for (int d = 0; d < attached->ndom; ++d) uses += attached->nedges[d];
  ASSERT_GT(uses, 0);
  for (int u = 0; u < uses; ++u) {
    const EDGE* e = record<EDGE>(block, attached->edgeptr[u]);
    for (int v : e->vertid) {
      const VERTEX* vx = record<VERTEX>(block, v);
      EXPECT_NEAR(vx->org[2], low_own[2], 1e-9);
      for (int c = 0; c < 2; ++c) {
        EXPECT_GE(vx->org[c], low_own[c] - 1e-9);
        EXPECT_LE(vx->org[c], high_own[c] + 1e-9);
      }
    }
  }
}

// Faces that cannot be read are left out of the B-rep: every entry is a
// face read.  A flange without its attachment face makes nothing.
TEST_F(Body_sheet_readers_test, FlangeListsOnlyFacesReadAndNeedsItsAttachmentFace) {
  const tag_t flange = flanged_block();
  std::vector<FEAT_STRUC> feat = records_of(body_of(flange));
  const int pos = position_of(flange, feat);
  const std::size_t own = feature_faces(flange).size();
  int base = block.num_ents;
  // The second face's kernel tag cannot be had.
  nx_fault_set("UF_PS_ask_ps_tag_of_object", 2, UF_ERR_BAD_TAG);
  ASSERT_EQ(run(rd_flange_feature, feat, pos), 0) << progress_text();
  nx_faults_off();
  std::vector<int> breps = slots_of(block, GCO_BREPSOL, base);
  ASSERT_EQ(breps.size(), 1u);
  const std::vector<int> faces = face_ids_of_brep(breps[0]);
  EXPECT_EQ(faces.size(), own);
  for (int f : faces) {
    ASSERT_GT(f, 0);
    EXPECT_EQ(block.gco_data[f].header->entity_type, GCO_FACE);
  }
  EXPECT_FALSE(suppressed(flange));

  base = block.num_ents;
  nx_fault_set("UF_MODL_ask_references_of_features", 1, UF_ERR_BAD_TAG);
  EXPECT_EQ(run(rd_flange_feature, feat, pos), -1);
  nx_faults_off();
  EXPECT_EQ(block.num_ents, base);
  EXPECT_NE(progress_text().find("Error getting parent attachment face for FLANGE"), std::string::npos);
}

// ---- thickened sheets --------------------------------------------------------

struct Thicken_expect {
  tag_t sheet = NULL_TAG;
  std::string texts[2];
  double values[2] = {0, 0};
};

Thicken_expect thicken_parameters(tag_t feature) {
  Thicken_expect e;
  char *first = nullptr, *second = nullptr;
  EXPECT_EQ(UF_MODL_ask_thicken_sheet_parms(feature, &e.sheet, &first, &second), 0);
  e.texts[0] = first ? first : "";
  e.texts[1] = second ? second : "";
  UF_free(first);
  UF_free(second);
  for (int k = 0; k < 2; ++k) e.values[k] = eval_feature_expression(e.texts[k].c_str());
  return e;
}

// The offset primitive over the sheet's OPENSOL, on both paths: with the
// records it becomes the record's entity, on the face-feature path no
// record is touched and the entity takes the feature's name.
TEST_F(Body_sheet_readers_test, ThickenGivesAnOffsetOverItsSheetOnBothPaths) {
  for (const bool face_path : {false, true}) {
    SCOPED_TRACE(face_path ? "face-feature path" : "records");
    const tag_t feature = thickened_sheet(face_path ? "th_face=2.5" : "th=3");
    const Thicken_expect e = thicken_parameters(feature);
    const int base = block.num_ents;
    int next = base;
    std::vector<FEAT_STRUC> feat = records_of(body_of(feature));
    const int pos = position_of(feature, feat);
    if (face_path) {
      ASSERT_EQ(read_feature_by_tag(feature, 1, &block, &next), 0) << progress_text();
    } else {
      ASSERT_GE(pos, 0);
      feat[pos].gco_id = next;
      ASSERT_EQ(rd_thicken_sheet_feature(feature, 1, pos, feat.data(), static_cast<int>(feat.size()), &block, &next, 0),
                0)
          << progress_text();
    }
    ASSERT_EQ(next, block.num_ents);
    const std::vector<int> prims = slots_of(block, GCO_PRIMSOL, base);
    ASSERT_EQ(prims.size(), 1u);
    const PRIMSOL* p = record<PRIMSOL>(block, prims[0]);
    ASSERT_EQ(p->prim_type, PSOL_OFFSET);
    const POFST* o = static_cast<const POFST*>(p->primitive);
    ASSERT_EQ(block.gco_data[o->surface_id].header->entity_type, GCO_OPENSOL);
    EXPECT_EQ(block.gco_data[o->surface_id].he_id, static_cast<int>(e.sheet));
    EXPECT_EQ(block.gco_data[o->surface_id].header->usage, 'g');
    EXPECT_DOUBLE_EQ(o->offset1, e.values[0]);
    EXPECT_DOUBLE_EQ(o->offset2, e.values[1]);
    EXPECT_STREQ(o->offset1_expr, e.texts[0].c_str());
    EXPECT_STREQ(o->offset2_expr, e.texts[1].c_str());
    EXPECT_EQ(block.gco_data[prims[0]].he_id, static_cast<int>(feature));
    // The faces it refers to are read before the sheet.
    EXPECT_FALSE(slots_of(block, GCO_FACE, base).empty());
    EXPECT_FALSE(suppressed(feature));
    if (face_path) {
      char name[80] = "";
      ASSERT_EQ(copy_tag_attribute_text(block.gco_data, prims[0], name, sizeof name), 0);
      EXPECT_EQ(std::string(name), feature_name(feature));
    } else {
      EXPECT_EQ(feat[pos].gco_id, prims[0]);
      EXPECT_EQ(feat[pos].suppressed, 0);
    }
  }
}

// A feature whose expressions cannot be had keeps the parameter texts; a
// sheet tag first carried by another kind of entity fails the reader.
TEST_F(Body_sheet_readers_test, ThickenWithoutExpressionsOrWithASheetTagElsewhere) {
  const tag_t feature = thickened_sheet("th=3");
  const Thicken_expect e = thicken_parameters(feature);
  std::vector<FEAT_STRUC> feat = records_of(body_of(feature));
  const int pos = position_of(feature, feat);
  int base = block.num_ents, next = base;
  nx_fault_set("UF_MODL_ask_exps_of_feature", 1, UF_ERR_BAD_TAG);
  ASSERT_EQ(rd_thicken_sheet_feature(feature, 1, pos, feat.data(), static_cast<int>(feat.size()), &block, &next, 0), 0);
  nx_faults_off();
  EXPECT_NE(progress_text().find("Failure to ask expressions of feature"), std::string::npos);
  const std::vector<int> prims = slots_of(block, GCO_PRIMSOL, base);
  ASSERT_EQ(prims.size(), 1u);
  const POFST* o = static_cast<const POFST*>(record<PRIMSOL>(block, prims[0])->primitive);
  EXPECT_STREQ(o->offset1_expr, e.texts[0].c_str());

  // A fresh block whose first slot after the design carries the sheet's
  // tag on a plane.
  free_gco_block(&block);
  block = GCO_block_struct{};
  ASSERT_EQ(increase_gco_block(&block, 8), 0);
  block.gco_data[0].header = create_entity_header(600, GCO_DESIGN, 0, 'm', 'y', 'y', 'n');
  block.num_ents = 1;
  const int plane = take_slot();
  const double origin[3] = {0, 0, 0}, normal[3] = {0, 0, 1};
  PLANE* record_plane = nullptr;
  ASSERT_EQ(create_plane_record(origin, normal, &record_plane), 0);
  block.gco_data[plane].entity = record_plane;
  block.gco_data[plane].header = create_entity_header(600, GCO_PLANE, 1, 'm', 'y', 'y', 'g');
  block.gco_data[plane].he_id = static_cast<int>(e.sheet);
  base = next = block.num_ents;
  EXPECT_EQ(rd_thicken_sheet_feature(feature, 1, pos, feat.data(), static_cast<int>(feat.size()), &block, &next, 0), -1);
  EXPECT_TRUE(slots_of(block, GCO_PRIMSOL).empty());
  EXPECT_NE(progress_text().find("invalid type (22) for sheet tag"), std::string::npos);
}

// ---- subdivided faces --------------------------------------------------------

// Only the faces it refers to (with what they stand on) are added, the
// feature's suppression state is left alone.
TEST_F(Body_sheet_readers_test, SubdivideAddsOnlyTheFacesItRefersTo) {
  const tag_t feature = subdivided_block();
  std::vector<FEAT_STRUC> feat = records_of(body_of(feature));
  const int pos = position_of(feature, feat);
  feat[pos].suppressed = 1;  // as left by a roll-back elsewhere
  const int base = block.num_ents;
  int next = base;
  ASSERT_EQ(rd_subdivide_face_feature(feature, 1, pos, feat.data(), static_cast<int>(feat.size()), &block, &next), 0)
      << progress_text();
  block.num_ents = std::max(block.num_ents, next);
  const std::vector<int> faces = slots_of(block, GCO_FACE, base);
  EXPECT_EQ(faces.size(), 1u);
  for (int k = base; k < next; ++k) {
    const int type = block.gco_data[k].header ? block.gco_data[k].header->entity_type : 0;
    EXPECT_TRUE(type == GCO_FACE || type == GCO_EDGE || type == GCO_VERTEX || type == GCO_PLANE ||
                type == GCO_STRING || type == GCO_CONIC || type == GCO_PCURVE)
        << k << " type " << type;
  }
  EXPECT_EQ(feat[pos].suppressed, 1);
  EXPECT_FALSE(suppressed(feature));
  EXPECT_EQ(progress_text().find("Unsuppressing previously suppressed features"), std::string::npos);
  EXPECT_EQ(progress_text().find("Failure to unsuppress"), std::string::npos);

  next = block.num_ents;
  nx_fault_set("UF_MODL_ask_references_of_features", 1, UF_ERR_BAD_TAG);
  EXPECT_EQ(rd_subdivide_face_feature(feature, 1, pos, feat.data(), static_cast<int>(feat.size()), &block, &next), -1);
  EXPECT_EQ(next, block.num_ents);
}

}  // namespace

// ---- whole histories ---------------------------------------------------------

namespace {

// Each body's history read through the route and evaluated by the kernel
// gives the NX body's volume; every reader's entity carries its feature's
// name.
TEST_F(Body_sheet_readers_test, HistoriesOfTheseBodiesGiveTheirVolumes) {
  struct Case {
    const char* name;
    tag_t (*make)();
  };
  const Case cases[] = {{"imported cube", imported_cube}, {"sewn cube", sewn_cube},
                        {"frustum", frustum},             {"skin", skin},
                        {"subdivided block", subdivided_block}};
  std::vector<Body_history> bodies;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(UF_PART_close_all(), 0);
    ASSERT_EQ(UF_PART_new(temp_path(std::string(c.name) + ".prt").c_str(), UF_PART_METRIC, &part), 0);
    const tag_t feature = c.make();
    const tag_t body = body_of(feature);
    uf_list_p_t features = nullptr;
    int count = 0;
    ASSERT_EQ(UF_MODL_ask_body_feats(body, &features), 0);
    ASSERT_EQ(UF_MODL_ask_list_count(features, &count), 0);
    const int first = block.num_ents;
    int used = first, csg = -1;
    Feature_process_list record{};
    ASSERT_EQ(process_features_into_csg(body, -1, &block, &used, 1, 0, count, features, &record, &csg), 0)
        << progress_text();
    UF_MODL_delete_list(&features);
    block.num_ents = used;
    EXPECT_EQ(record.flag1, 0);
    EXPECT_EQ(record.flag2, 0);
    // The entity made last for the feature is named after it.
    const std::string name = feature_name(feature);
    bool named = false;
    for (int k = first; k < used && !named; ++k) {
      char text[800] = "";
      named = copy_tag_attribute_text(block.gco_data, k, text, sizeof text) == 0 && name == text;
    }
    EXPECT_TRUE(named) << name;
    Body_history h;
    h.body = body;
    h.csg_id = csg;
    h.nx_volume = nx_body_volume(body);
    bodies.push_back(h);
  }
  UF_PART_close_all();
  UF_terminate();
  ASSERT_EQ(evaluate_histories(&block, bodies), 0);
  for (std::size_t k = 0; k < bodies.size(); ++k)
    EXPECT_NEAR(bodies[k].csg_volume, bodies[k].nx_volume, 1e-6 * bodies[k].nx_volume)
        << cases[k].name << " " << bodies[k].csg_volume << " " << bodies[k].nx_volume;
  ASSERT_EQ(UF_initialize(), 0);
}

}  // namespace
