// CATIA V4 volumes, skins and lone faces read through the model read into
// closed, oriented BREPSOLs and OPENSOLs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "catia4/decode/masks.h"
#include "catia4/file/input_kind.h"
#include "catia4/file/reader_state.h"
#include "catia4/read/csg_solids.h"
#include "catia4/read/model_read.h"
#include "gco/access/attribute_access.h"
#include "gco/file/gco_file.h"
#include "gco/model/attributes.h"
#include "gco/model/entity_header.h"
#include "gco/records/psurface_plane.h"
#include "gco/records/topology.h"
#include "geometry/surface/surface_dispatch.h"
#include "geometry/surface/surface_inversion.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"
#include "runtime/options/entity_masks.h"
#include "tests/support/brep/brep_check.h"
#include "tests/support/catia4/catia4_model_file_fixture.h"
#include "tests/support/catia4/catia4_volume_builder.h"
#include "tests/support/gco_roundtrip.h"
#include "tests/support/record_compare.h"

namespace {

using c4test::Form;
using c4test::Model_builder;
using c4test::Skin_signs;
using c4test::Volume_builder;
using c4test::Volume_spec;

class Volume_read_test : public Catia4_model_file_test {
 protected:
  void SetUp() override {
    Catia4_model_file_test::SetUp();
    open_progress();
  }
  void TearDown() override {
    free_gco_block(&block);
    Catia4_model_file_test::TearDown();
  }
  int read(const Model_builder& b, const std::string& name = "part.model") {
    free_gco_block(&block);
    const std::string dir = 'm' + std::to_string(++reads_);
    std::filesystem::create_directories(temp_path(dir));
    const int r = Catia4_model_file_test::read(b, dir + "/" + name, block);
    item_start = 0;
    return r;
  }
  std::vector<int> slots_of(int type) const {
    std::vector<int> out;
    for (int i = 1; i < block.num_ents; ++i)
      if (block.gco_data[i].header && block.gco_data[i].header->entity_type == type) out.push_back(i);
    return out;
  }
  template <typename T>
  T* record(int id) {
    return static_cast<T*>(block.gco_data[id].entity);
  }
  std::string tag(int id) {
    char text[64] = {};
    return copy_tag_attribute_text(block.gco_data, id, text, sizeof text) == 0 ? text : "";
  }
  bool has_attribute(int id, int code) {
    int position = 0;
    return find_attribute_index(block.gco_data, id, code, &position) == 0;
  }
  // Normal (surface normal times dirn) at the centre of every face of the
  // solid, dotted with the direction from the solid's centre.
  void expect_outward(int solid, const double centre[3]) {
    const BREPSOL* s = record<BREPSOL>(solid);
    for (int k = 0; k < sum_counts(s->nfaces, s->nshells); ++k) {
      const FACE* f = record<FACE>(s->faceid[k]);
      const PLANE* p = record<PLANE>(f->surfid);
      ASSERT_NE(p, nullptr);
      // The plane of a cube face: the face centre is half a side along
      // both directions from its corner origin.
      double point[3], normal[3];
      const double uv[2] = {0, 0};
      ASSERT_EQ(eval_surface_normal(&block, f->surfid, uv, normal), 0);
      double out = 0;
      for (int i = 0; i < 3; ++i) {
        point[i] = p->org[i] + 5 * p->uvec[i] + 5 * p->vvec[i];
        out += f->dirn * normal[i] * (point[i] - centre[i]);
      }
      EXPECT_GT(out, 0) << "face " << s->faceid[k];
    }
  }
  GCO_block_struct block{nullptr, 0, 0, 1};
  int reads_ = 0;
};

TEST_F(Volume_read_test, ACubeVolumeBecomesAClosedOrientedBrepsolInBothForms) {
  for (Form form : {Form::aix, Form::mvs}) {
    for (bool reversed : {false, true}) {
      SCOPED_TRACE(testing::Message() << (form == Form::aix ? "aix" : "mvs") << (reversed ? " reversed" : ""));
      Model_builder m(form);
      Volume_builder v(m);
      const c4test::Cube_faces cube = v.add_cube({0, 0, 0}, 10);
      Volume_spec spec;
      if (reversed) spec.orientation.assign(6, 0);
      v.add_volume(cube.faces, spec);
      ASSERT_EQ(read(m), 0) << progress_text();
      const std::vector<int> solids = slots_of(GCO_BREPSOL);
      ASSERT_EQ(solids.size(), 1u) << progress_text();
      EXPECT_TRUE(slots_of(GCO_OPENSOL).empty());
      const int solid = solids[0];
      const BREPSOL* s = record<BREPSOL>(solid);
      EXPECT_EQ(s->complet, 0);
      ASSERT_EQ(s->nshells, 1);
      EXPECT_EQ(s->nfaces[0], 6);
      EXPECT_EQ(tag(solid), "*VOL1");
      EXPECT_TRUE(has_attribute(solid, 1002));
      EXPECT_EQ(slots_of(GCO_EDGE).size(), 12u);
      EXPECT_EQ(slots_of(GCO_VERTEX).size(), 8u);
      for (int e : slots_of(GCO_EDGE)) EXPECT_EQ(record<EDGE>(e)->nface, 2);
      for (int vx : slots_of(GCO_VERTEX)) EXPECT_EQ(record<VERTEX>(vx)->ncurves, 3);
      const auto faults = check_brep_consistency(&block, solid, 1e-6, 1e-6);
      EXPECT_TRUE(faults.empty()) << join_faults(faults);
      const double centre[3] = {5, 5, 5};
      expect_outward(solid, centre);
    }
  }
}

TEST_F(Volume_read_test, SolidsLoadBackEqualFromBothGcoForms) {
  Model_builder m;
  Volume_builder v(m);
  v.add_volume(v.add_cube({0, 0, 0}, 10).faces);
  const int sheet = v.add_square(10, 20, "*SQ");
  v.add_skin({sheet}, Skin_signs::bytes, {1});
  v.add_square(10, 40, "*LONE");
  ASSERT_EQ(read(m), 0) << progress_text();
  EXPECT_EQ(slots_of(GCO_BREPSOL).size(), 1u);
  EXPECT_EQ(slots_of(GCO_OPENSOL).size(), 2u) << progress_text();
  for (int id : slots_of(GCO_OPENSOL)) {
    const auto faults = check_brep_consistency(&block, id, 1e-6, 1e-6);
    EXPECT_TRUE(faults.empty()) << join_faults(faults);
  }
  for (int form : {0, 1}) {
    SCOPED_TRACE(form);
    const std::string path = temp_path(form ? "solids_a.gco" : "solids_b.gco");
    run_settings.quiet = 1;
    ASSERT_EQ(put_gco(path.c_str(), form, block.gco_data, block.num_ents), 0);
    Loaded_block loaded;
    ASSERT_EQ(load_gco_file(path.c_str(), loaded.block()), block.num_ents);
    // The file attributes the DESIGN gets on loading aside.
    if (block.gco_data[0].attributes) free_attributes(&block.gco_data[0].attributes);
    if (loaded[0].attributes) free_attributes(&loaded[0].attributes);
    Differences d;
    compare_blocks(block, *loaded.block(), d);
    EXPECT_TRUE(d.empty()) << d.joined();
  }
}

}  // namespace

namespace {

TEST_F(Volume_read_test, SkinSignsFromEitherRecordGiveTheFaceDirections) {
  struct Case {
    const char* name;
    Skin_signs kind;
    std::vector<double> signs;
    int dirn;
    const char* message;  // expected on the progress file, or null
  };
  const std::vector<Case> cases = {
      {"kind 59 byte 0", Skin_signs::bytes, {-1}, -1, nullptr},
      {"kind 59 byte 1", Skin_signs::bytes, {1}, 1, nullptr},
      {"kind 31 negative real", Skin_signs::reals, {-1e-6}, -1, nullptr},
      {"kind 31 real of 0", Skin_signs::reals, {0}, 1, nullptr},
      {"neither record", Skin_signs::none, {}, 1, "has no face orientation record"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Model_builder m;
    Volume_builder v(m);
    v.add_skin({v.add_square(10, 0, "*SQ")}, c.kind, c.signs);
    ASSERT_EQ(read(m), 0) << progress_text();
    const std::vector<int> solids = slots_of(GCO_OPENSOL);
    ASSERT_EQ(solids.size(), 1u) << progress_text();
    const BREPSOL* s = record<BREPSOL>(solids[0]);
    ASSERT_EQ(sum_counts(s->nfaces, s->nshells), 1);
    EXPECT_EQ(s->complet, 1);
    EXPECT_EQ(record<FACE>(s->faceid[0])->dirn, c.dirn);
    EXPECT_EQ(tag(solids[0]), "*SKI1");
    EXPECT_TRUE(has_attribute(solids[0], 70904));  // SEWING_TOLERANCE
    EXPECT_TRUE(has_attribute(solids[0], 60904));  // SINGLE_FACE_SKIN
    if (c.message) {
      EXPECT_NE(progress_text().find(c.message), std::string::npos) << progress_text();
    }
    const auto faults = check_brep_consistency(&block, solids[0], 1e-6, 1e-6);
    EXPECT_TRUE(faults.empty()) << join_faults(faults);
  }
}

TEST_F(Volume_read_test, TwoFacesOfASkinShareTheirCommonEdge) {
  Model_builder m;
  Volume_builder v(m);
  const c4test::Cube_faces cube = v.add_cube({0, 0, 0}, 10);
  // -z and -y meet along the edge from (0, 0, 0) to (10, 0, 0).
  v.add_skin({cube.faces[0], cube.faces[2]}, Skin_signs::bytes, {1, 1});
  ASSERT_EQ(read(m), 0) << progress_text();
  const std::vector<int> solids = slots_of(GCO_OPENSOL);
  ASSERT_GE(solids.size(), 1u);
  const int skin = solids[0];
  EXPECT_EQ(tag(skin), "*SKI1");
  EXPECT_FALSE(has_attribute(skin, 60904));
  const BREPSOL* s = record<BREPSOL>(skin);
  ASSERT_EQ(sum_counts(s->nfaces, s->nshells), 2);
  int shared = 0, free_edges = 0;
  for (int e : slots_of(GCO_EDGE)) {
    const EDGE* edge = record<EDGE>(e);
    if (edge->faceid[0] != s->faceid[0] && edge->faceid[0] != s->faceid[1]) continue;
    (edge->nface == 2 ? shared : free_edges) += 1;
  }
  EXPECT_EQ(shared, 1);
  EXPECT_EQ(free_edges, 6);
  const auto faults = check_brep_consistency(&block, skin, 1e-6, 1e-6);
  EXPECT_TRUE(faults.empty()) << join_faults(faults);
}

TEST_F(Volume_read_test, OffsetSkinsAndHiddenSkdSkinsMakeNothing) {
  {
    Model_builder m;
    Volume_builder v(m);
    v.add_skin({v.add_square(10)}, Skin_signs::reals, {0.5});
    ASSERT_EQ(read(m), 0);
    EXPECT_NE(progress_text().find("Warning: Limit 2 Offset Skin "), std::string::npos) << progress_text();
    // The face is read by the face pass on its own.
    ASSERT_EQ(slots_of(GCO_OPENSOL).size(), 1u);
    EXPECT_EQ(tag(slots_of(GCO_OPENSOL)[0]), "*FAC");
  }
  {
    Model_builder m;
    Volume_builder v(m);
    const int skin = v.add_skin({v.add_square(10)}, Skin_signs::bytes, {1}, 1, "*SK", true, false);
    v.add_skd({skin});
    ASSERT_EQ(read(m), 0);
    EXPECT_NE(progress_text().find("Warning: SKD found with all subordinate entities in NOSHOW\n"), std::string::npos)
        << progress_text();
  }
}

TEST_F(Volume_read_test, AnSkdReadsItsShownSkins) {
  Model_builder m;
  Volume_builder v(m);
  const int a = v.add_skin({v.add_square(10, 0, "*A")}, Skin_signs::bytes, {1}, 1, "*SKA", true);
  const int b = v.add_skin({v.add_square(10, 5, "*B")}, Skin_signs::bytes, {-1}, 1, "*SKB", true);
  v.add_skd({a, b});
  ASSERT_EQ(read(m), 0) << progress_text();
  const std::vector<int> solids = slots_of(GCO_OPENSOL);
  ASSERT_EQ(solids.size(), 2u) << progress_text();
  EXPECT_EQ(tag(solids[0]), "*SKA");
  EXPECT_EQ(tag(solids[1]), "*SKB");
  EXPECT_EQ(record<FACE>(record<BREPSOL>(solids[1])->faceid[0])->dirn, -1);
}

}  // namespace

#include "catia4/decode/colours_axes.h"
#include "catia4/read/brep_passes.h"

namespace {

class Brep_pass_test : public Volume_read_test {
 protected:
  // The passes run here without the model read, which drops the colour
  // table at its end.
  void TearDown() override {
    free_colour_table();
    Volume_read_test::TearDown();
  }
  // Opens the model and prepares a block of `slots` slots (slot 0 taken)
  // and the element map, as the model read does before its passes.
  void open(const Model_builder& b, int slots) {
    const std::string path = temp_path("pass.model");
    ASSERT_TRUE(c4test::write_file(path, c4test::File_builder().add(b).build()));
    run_settings.catia4_reader.model = 1;
    char title[81] = {};
    ASSERT_EQ(open_catia_model(title, path.c_str(), nullptr, 0), 0);
    const int bound = catia4_reader_state().data_end;
    gco_ids.assign(static_cast<size_t>(bound) + 1, -1);
    gco_ids[0] = -bound;
    free_gco_block(&block);
    block.gco_data = static_cast<HEntity_definition*>(gco_malloc(static_cast<size_t>(slots) * sizeof(HEntity_definition)));
    block.n_alloc = slots;
    for (int i = 0; i < slots; ++i) block.gco_data[i] = HEntity_definition{-1, -1, nullptr, nullptr, nullptr, nullptr};
    block.num_ents = 1;
  }
  std::vector<int> gco_ids;
  std::vector<int> drawings;
};

TEST_F(Brep_pass_test, AVolumeReadBeforeIsSkipped) {
  Model_builder m;
  Volume_builder v(m);
  const int volume = v.add_volume(v.add_cube({0, 0, 0}, 10).faces);
  open(m, 200);
  ASSERT_EQ(read_cat_volumes(1, gco_ids, block, drawings), 0) << progress_text();
  const int after_first = block.num_ents;
  ASSERT_EQ(slots_of(GCO_BREPSOL).size(), 1u) << progress_text();
  EXPECT_EQ(gco_ids[static_cast<size_t>(m.data_pointer(volume))], slots_of(GCO_BREPSOL)[0]);
  EXPECT_NE(progress_text().find("Catia volume *VOL1 catia id "), std::string::npos) << progress_text();
  ASSERT_EQ(read_cat_volumes(1, gco_ids, block, drawings), 0);
  EXPECT_EQ(block.num_ents, after_first);
  EXPECT_EQ(slots_of(GCO_BREPSOL).size(), 1u);
  // Its faces were read with it: the face pass finds none left.
  ASSERT_EQ(read_fac_gco_block(1, gco_ids, block, drawings), 0);
  EXPECT_EQ(block.num_ents, after_first);
}

TEST_F(Brep_pass_test, TheBlockGrowsInTheMiddleOfTheFacePass) {
  Model_builder m;
  Volume_builder v(m);
  for (int k = 0; k < 3; ++k) v.add_square(10, 10.0 * k, "*F" + std::to_string(k));
  // Room for the walk over every element, not for every entity made.
  open(m, 36);
  ASSERT_EQ(read_fac_gco_block(1, gco_ids, block, drawings), 0) << progress_text();
  EXPECT_GT(block.n_alloc, 36);
  const std::vector<int> solids = slots_of(GCO_OPENSOL);
  ASSERT_EQ(solids.size(), 3u) << progress_text();
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(tag(solids[static_cast<size_t>(k)]), "*F" + std::to_string(k));
    const auto faults = check_brep_consistency(&block, solids[static_cast<size_t>(k)], 1e-6, 1e-6);
    EXPECT_TRUE(faults.empty()) << join_faults(faults);
  }
}

}  // namespace

#include "tests/support/scoped_env.h"

namespace {

TEST_F(Volume_read_test, TheSwitchesOfTheVolumeReaderOnAnOpenAndAClosedVolume) {
  struct Case {
    const char* name;
    std::vector<const char*> env;
    int faces;  // of the cube, from the first; the others are read alone
    int brepsols, opensols;
    const char* message;
  };
  const std::vector<Case> cases = {
      {"closed, whole-volume sort", {"VX_ORIGINAL_SOLID"}, 6, 1, 0, nullptr},
      {"closed, checked", {"VX_CHECK_CATIA_SOLID"}, 6, 1, 0, nullptr},
      {"open, checked", {"VX_CHECK_CATIA_SOLID"}, 5, 0, 2, "transfering as open solid"},
      {"open, checked, failures withdrawn",
       {"VX_CHECK_CATIA_SOLID", "VX_ALLOW_CATIA_SOLIDE_FAILURE"},
       5,
       0,
       6,
       "Re read body "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scoped_env env;
    for (const char* name : c.env) env.set(name, "");
    Model_builder m;
    Volume_builder v(m);
    std::vector<int> faces = v.add_cube({0, 0, 0}, 10).faces;
    faces.resize(static_cast<size_t>(c.faces));
    v.add_volume(faces);
    ASSERT_EQ(read(m), 0) << progress_text();
    EXPECT_EQ(slots_of(GCO_BREPSOL).size(), static_cast<size_t>(c.brepsols)) << progress_text();
    EXPECT_EQ(slots_of(GCO_OPENSOL).size(), static_cast<size_t>(c.opensols)) << progress_text();
    if (c.message) {
      EXPECT_NE(progress_text().find(c.message), std::string::npos) << progress_text();
    }
    for (int s : slots_of(GCO_BREPSOL)) {
      const auto faults = check_brep_consistency(&block, s, 1e-6, 1e-6);
      EXPECT_TRUE(faults.empty()) << join_faults(faults);
    }
    for (int s : slots_of(GCO_OPENSOL)) {
      const auto faults = check_brep_consistency(&block, s, 1e-6, 1e-6);
      EXPECT_TRUE(faults.empty()) << join_faults(faults);
    }
  }
}

}  // namespace

namespace {

// The faces of a cube whose last face declares two loops but references
// one loop's edges: the face reader abandons it.
std::vector<int> cube_with_broken_face(Volume_builder& v) {
  const c4test::Cube_faces cube = v.add_cube({0, 0, 0}, 10);
  std::vector<int> faces(cube.faces.begin(), cube.faces.begin() + 5);
  const int plane = v.faces().add_plane({0, 0, 30}, {1, 0, 0}, {0, 1, 0});
  std::vector<int> edges;
  const double c[5][2] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}};
  for (int k = 0; k < 4; ++k) {
    const int line = v.faces().add_line_curve({c[k][0], c[k][1], 30}, {c[k + 1][0], c[k + 1][1], 30});
    edges.push_back(v.faces().add_edge(plane, {c4test::uv_line(c[k][0], c[k][1], c[k + 1][0], c[k + 1][1])}, line));
  }
  faces.push_back(v.faces().add_face({edges}, "*BAD", {4, 2}));
  return faces;
}

int volume_with_broken_face(Model_builder& m) {
  Volume_builder v(m);
  return v.add_volume(cube_with_broken_face(v));
}

TEST_F(Brep_pass_test, AFailedFaceLeavesNoMapEntryOnAFreedSlot) {
  for (bool allow : {false, true}) {
    SCOPED_TRACE(allow ? "VX_ALLOW_CATIA_FACE_FAILURE" : "no switch");
    Scoped_env env;
    if (allow) env.set("VX_ALLOW_CATIA_FACE_FAILURE", "");
    Model_builder m;
    const int volume = m.data_pointer(volume_with_broken_face(m));
    (void)volume;
    open(m, 400);
    ASSERT_EQ(read_cat_volumes(1, gco_ids, block, drawings), 0) << progress_text();
    EXPECT_NE(progress_text().find("Error: whilst reading face "), std::string::npos) << progress_text();
    for (size_t e = 1; e < gco_ids.size(); ++e) {
      const int g = gco_ids[e];
      if (g < 0) continue;
      ASSERT_LT(g, block.num_ents) << "element " << e;
      EXPECT_NE(block.gco_data[g].header, nullptr) << "element " << e << " slot " << g;
      EXPECT_NE(block.gco_data[g].entity, nullptr) << "element " << e << " slot " << g;
    }
    if (allow) {
      // The volume keeps its five good faces as an open solid.
      ASSERT_EQ(slots_of(GCO_OPENSOL).size(), 1u) << progress_text();
      const BREPSOL* s = record<BREPSOL>(slots_of(GCO_OPENSOL)[0]);
      EXPECT_EQ(sum_counts(s->nfaces, s->nshells), 5);
      const auto faults = check_brep_consistency(&block, slots_of(GCO_OPENSOL)[0], 1e-6, 1e-6);
      EXPECT_TRUE(faults.empty()) << join_faults(faults);
    } else {
      // The volume fails whole and its faces are read one by one.
      EXPECT_NE(progress_text().find("Re read body "), std::string::npos);
      EXPECT_EQ(slots_of(GCO_BREPSOL).size(), 0u);
      EXPECT_EQ(slots_of(GCO_OPENSOL).size(), 5u) << progress_text();
    }
    finish_model_read(nullptr);
  }
}

}  // namespace

namespace {

// The face normal (surface normal times dirn) at (u, v) of the face,
// dotted with the direction from the cylinder's axis (sides) or along it
// (caps, +-z).
double outwardness(GCO_block_struct& b, int face_id, double u, double v, int cap) {
  const FACE* f = static_cast<FACE*>(b.gco_data[face_id].entity);
  const double uv[2] = {u, v};
  double p[9], normal[3];
  EXPECT_EQ(eval_surface_points(&b, f->surfid, 1, uv, p), 0);
  EXPECT_EQ(eval_surface_normal(&b, f->surfid, uv, normal), 0);
  const double out[3] = {cap ? 0 : p[0], cap ? 0 : p[1], static_cast<double>(cap)};
  return f->dirn * (normal[0] * out[0] + normal[1] * out[1] + normal[2] * out[2]);
}

TEST_F(Volume_read_test, ASplitCylinderAsASkinSharesItsSeams) {
  Model_builder m;
  Volume_builder v(m);
  const std::vector<int> faces = v.add_split_cylinder(false);
  v.add_skin(faces, Skin_signs::bytes, {1, -1});
  ASSERT_EQ(read(m), 0) << progress_text();
  const std::vector<int> solids = slots_of(GCO_OPENSOL);
  ASSERT_EQ(solids.size(), 1u) << progress_text();
  const BREPSOL* s = record<BREPSOL>(solids[0]);
  ASSERT_EQ(sum_counts(s->nfaces, s->nshells), 2);
  int seams = 0, arcs = 0;
  for (int e : slots_of(GCO_EDGE)) {
    const EDGE* edge = record<EDGE>(e);
    const bool line = block.gco_data[edge->curvid].header->entity_type == GCO_STRING;
    if (line) {
      ++seams;
      EXPECT_EQ(edge->nface, 2);
    } else {
      ++arcs;
      EXPECT_EQ(edge->nface, 1);
    }
  }
  EXPECT_EQ(seams, 2);
  EXPECT_EQ(arcs, 4);
  EXPECT_EQ(slots_of(GCO_VERTEX).size(), 4u);
  for (int vx : slots_of(GCO_VERTEX)) EXPECT_EQ(record<VERTEX>(vx)->ncurves, 3);
  const auto faults = check_brep_consistency(&block, solids[0], 1e-6, 1e-6);
  EXPECT_TRUE(faults.empty()) << join_faults(faults);
  EXPECT_GT(outwardness(block, s->faceid[0], 0.5, 0.5, 0), 0);
  EXPECT_GT(outwardness(block, s->faceid[1], 0.5, 0.5, 0), 0);
}

TEST_F(Volume_read_test, ACappedSplitCylinderIsAnOutwardBrepsolWhateverItsRecordSays) {
  for (bool reversed : {false, true}) {
    SCOPED_TRACE(reversed ? "every face given reversed" : "as the record gives them");
    Model_builder m;
    Volume_builder v(m);
    const std::vector<int> faces = v.add_split_cylinder(true);
    Volume_spec spec;
    spec.orientation = reversed ? std::vector<int>{0, 1, 1, 0} : std::vector<int>{1, 0, 0, 1};
    v.add_volume(faces, spec);
    ASSERT_EQ(read(m), 0) << progress_text();
    const std::vector<int> solids = slots_of(GCO_BREPSOL);
    ASSERT_EQ(solids.size(), 1u) << progress_text();
    const BREPSOL* s = record<BREPSOL>(solids[0]);
    ASSERT_EQ(sum_counts(s->nfaces, s->nshells), 4);
    EXPECT_EQ(slots_of(GCO_EDGE).size(), 6u);
    for (int e : slots_of(GCO_EDGE)) EXPECT_EQ(record<EDGE>(e)->nface, 2);
    EXPECT_EQ(slots_of(GCO_VERTEX).size(), 4u);
    const auto faults = check_brep_consistency(&block, solids[0], 1e-6, 1e-6);
    EXPECT_TRUE(faults.empty()) << join_faults(faults);
    EXPECT_GT(outwardness(block, s->faceid[0], 0.5, 0.5, 0), 0);
    EXPECT_GT(outwardness(block, s->faceid[1], 0.5, 0.5, 0), 0);
    EXPECT_GT(outwardness(block, s->faceid[2], 0.1, 0.2, -1), 0);
    EXPECT_GT(outwardness(block, s->faceid[3], 0.1, 0.2, 1), 0);
  }
}

}  // namespace

namespace {

// The B-rep seeds of the model-read fuzz target: a cube volume, a capped
// split cylinder, a skin, an SKD and a lone face in each number form.
// Written to the folder that GCV_CATIA4_READ_SEED_DIR names, when set; each
// model must read.
TEST_F(Volume_read_test, SeedsOfTheModelReadFuzzTarget) {
  for (Form form : {Form::aix, Form::mvs}) {
    Model_builder m(form);
    Volume_builder v(m);
    v.add_volume(v.add_cube({0, 0, 0}, 10).faces);
    v.add_volume(v.add_split_cylinder(true), Volume_spec{{}, {1, 0, 0, 1}});
    v.add_skin({v.add_square(10, 20, "*SQ")}, Skin_signs::reals, {-1});
    v.add_skd({v.add_skin({v.add_square(10, 30, "*SQ2")}, Skin_signs::bytes, {1}, 1, "*SK", true)});
    v.add_square(10, 40, "*LONE");
    ASSERT_EQ(read(m), 0) << progress_text();
    EXPECT_EQ(slots_of(GCO_BREPSOL).size(), 2u) << progress_text();
    EXPECT_EQ(slots_of(GCO_OPENSOL).size(), 3u) << progress_text();
    if (const char* dir = std::getenv("GCV_CATIA4_READ_SEED_DIR")) {
      ASSERT_TRUE(c4test::write_file(std::string(dir) + (form == Form::aix ? "/seed_brep" : "/seed_brep_mvs"),
                                     c4test::File_builder().add(m).build()));
    }
  }
}

}  // namespace

namespace {

std::vector<double> mprops_of(GCO_block_struct& b, int id) {
  const ATTRIBUTES* a = b.gco_data[id].attributes;
  for (int k = 0; a != nullptr && k < a->count; ++k)
    if (a->items[k].code == 80001) {
      std::vector<double> v;
      for (int i = 0; i < a->items[k].nvalues; ++i) v.push_back(a->items[k].values[i].d);
      return v;
    }
  return {};
}

// Real 1 unused, then the volume (a face's area), the centre of gravity,
// six reals more and the surface area.
c4test::Sub_record mass_record(double volume, double x, double y, double z, double area = 0) {
  c4test::Payload p;
  p.f64s({-1, volume, x, y, z, 0, 0, 0, 0, 0, 0, area});
  return c4test::Sub_record{13, p};
}

TEST_F(Volume_read_test, MassPropertiesOfAVolumeAndOfASkinsFaces) {
  run_settings.mprops = 11295;
  Model_builder m;
  Volume_builder v(m);
  const int volume = v.add_volume(v.add_cube({0, 0, 0}, 10).faces);
  m.element(volume).subs.push_back(mass_record(1000, 5, 5, 5, 600));
  const int a = v.add_square(10, 20, "*A");
  const int b = v.add_square(10, 30, "*B");
  m.element(a).subs.push_back(mass_record(100, 5, 5, 20));
  m.element(b).subs.push_back(mass_record(300, 5, 5, 30));
  v.add_skin({a, b}, Skin_signs::bytes, {1, 1});
  ASSERT_EQ(read(m), 0) << progress_text();
  const std::vector<int> solids = slots_of(GCO_BREPSOL);
  ASSERT_EQ(solids.size(), 1u);
  EXPECT_EQ(mprops_of(block, solids[0]), (std::vector<double>{1000, 600, 5, 5, 5}));
  EXPECT_NE(progress_text().find("Mass props for volume *VOL1 catia id "), std::string::npos) << progress_text();
  const std::vector<int> skins = slots_of(GCO_OPENSOL);
  ASSERT_EQ(skins.size(), 1u) << progress_text();
  // Areas 100 and 300: the centre of gravity lies at z = 27.5.
  EXPECT_EQ(mprops_of(block, skins[0]), (std::vector<double>{400, 400, 5, 5, 27.5}));
  EXPECT_NE(progress_text().find("Validation props for skin *SKI1 catia id "), std::string::npos);
}

}  // namespace

namespace {

size_t occurrences(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST_F(Volume_read_test, ASolideOfThreeBodiesGivesThreeNamedSolidsWithoutMassProperties) {
  for (bool transparent : {false, true}) {
    SCOPED_TRACE(transparent ? "transparent" : "opaque");
    run_settings.mprops = 11295;
    Model_builder m;
    Volume_builder v(m);
    const std::vector<int> a = v.add_cube({0, 0, 0}, 10).faces;
    const std::vector<int> b = v.add_cube({20, 0, 0}, 10).faces;
    const std::vector<int> c = v.add_cube({40, 0, 0}, 10).faces;
    const int solide = v.add_solide({a, b, c}, "*SOL1", transparent);
    m.element(solide).subs.push_back(mass_record(3000, 25, 5, 5, 1800));
    const std::string warning = "Unable to read mass props for solid *SOL1";
    const size_t warnings_before = occurrences(progress_text(), warning);
    ASSERT_EQ(read(m), 0) << progress_text();
    const std::vector<int> solids = slots_of(GCO_BREPSOL);
    ASSERT_EQ(solids.size(), 3u) << progress_text();
    const std::string names[3] = {"*SOL1", "*SOL1#1", "*SOL1#2"};
    for (size_t k = 0; k < 3; ++k) {
      const int s = solids[k];
      EXPECT_EQ(tag(s), names[k]);
      EXPECT_TRUE(mprops_of(block, s).empty());
      EXPECT_TRUE(has_attribute(s, 1002));
      EXPECT_EQ(block.gco_data[s].he_id, m.data_pointer(solide)) << "the solid's element id";
      const BREPSOL* r = record<BREPSOL>(s);
      ASSERT_EQ(r->nshells, 1);
      EXPECT_EQ(r->nfaces[0], 6);
      const auto faults = check_brep_consistency(&block, s, 1e-6, 1e-6);
      EXPECT_TRUE(faults.empty()) << join_faults(faults);
      // Opacity on the faces of a transparent solid only.
      EXPECT_EQ(has_attribute(r->faceid[0], 99991006), transparent) << progress_text();
    }
    EXPECT_EQ(occurrences(progress_text(), warning), warnings_before + 1) << "one warning for the solid";
    EXPECT_NE(progress_text().find("Solide contains 3 bodies"), std::string::npos);
    EXPECT_TRUE(slots_of(GCO_OPENSOL).empty());
  }
}

// With the face feature attribute option at the feature debug level (21)
// the SOLIDE pass ends with the report of the faces' feature attributes of
// the block's B-rep solids (the faces of a SOLIDE name no primitives); at
// another level, or without the option, there is none.
TEST_F(Volume_read_test, TheSolidePassReportsTheFaceFeatureAttributesAtTheFeatureDebugLevel) {
  struct Case {
    int option;
    int level;
    bool reported;
  };
  for (const Case& c : {Case{1, 21, true}, Case{0, 21, false}, Case{1, 20, false}}) {
    SCOPED_TRACE(std::to_string(c.option) + " at level " + std::to_string(c.level));
    run_settings.face_feat_attr = c.option;
    run_settings.debug_level = c.level;
    progress_switches.debug = 1;
    Model_builder m;
    Volume_builder v(m);
    v.add_solide({v.add_cube({0, 0, 0}, 10).faces, v.add_cube({20, 0, 0}, 10).faces}, "*SOL1");
    const size_t before = progress_text().size();
    ASSERT_EQ(read(m), 0) << progress_text();
    const std::string text = progress_text().substr(before);
    const std::vector<int> solids = slots_of(GCO_BREPSOL);
    ASSERT_EQ(solids.size(), 2u) << text;
    for (int s : solids)
      for (const char* stage : {"pre-sort", "post-sort"}) {
        const std::string line = "<FEAT> : Solid " + std::to_string(s) + " : Feature attribute information (" +
                                 stage + "): 0 primitives stored \n";
        EXPECT_EQ(text.find(line) != std::string::npos, c.reported) << line << text;
      }
    EXPECT_EQ(text.find("Feature attribute information") != std::string::npos, c.reported) << text;
  }
  run_settings.face_feat_attr = 0;
  run_settings.debug_level = 0;
}

}  // namespace

namespace {

// A SOLIDE whose tag the tag mask refuses is still read (its bodies may be
// needed by the history), then withdrawn: nothing of it stays, and its
// faces are not read again on their own.  A body that cannot be read as a
// solid is read again face by face, unless the tag mask refuses the solid.
TEST_F(Volume_read_test, ASolideRefusedByTheTagMaskIsWithdrawnAndAFailedBodyIsReadAsFaces) {
  struct Case {
    const char* name;
    bool broken;
    const char* tag;  // the one tag the mask lets through; null: no mask
    size_t brepsols, opensols;
    bool reread;
  };
  const Case cases[] = {
      {"read", false, nullptr, 1, 0, false},
      {"tag accepted", false, "*SOL1", 1, 0, false},
      {"tag refused", false, "OTHER", 0, 0, false},
      // The five good faces of the body, and the cube's sixth face (in no
      // body) by the face pass.
      {"broken body", true, nullptr, 0, 6, true},
      {"broken body, tag refused", true, "OTHER", 0, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    reset_catia4_masks();
    if (c.tag) {
      add_tag_name(c.tag, 1);
      set_tag_mask(0);
    }
    Model_builder m;
    Volume_builder v(m);
    const int solide = v.add_solide({c.broken ? cube_with_broken_face(v) : v.add_cube({0, 0, 0}, 10).faces});
    const size_t log_before = progress_text().size();
    ASSERT_EQ(read(m), 0) << progress_text();
    const std::string log = progress_text().substr(log_before);
    EXPECT_NE(log.find("Solide *SOL1 brep evaluation."), std::string::npos) << log;
    EXPECT_EQ(slots_of(GCO_BREPSOL).size(), c.brepsols) << log;
    EXPECT_EQ(slots_of(GCO_OPENSOL).size(), c.opensols) << log;
    if (c.brepsols + c.opensols == 0) {
      EXPECT_EQ(block.num_ents, 1) << log;
    }
    const std::string body_error = "Error: processing body ";
    EXPECT_EQ(log.find(body_error) != std::string::npos, c.broken) << log;
    EXPECT_EQ(log.find("Re read body ") != std::string::npos, c.reread) << log;
    for (int s : slots_of(GCO_BREPSOL)) EXPECT_EQ(block.gco_data[s].he_id, m.data_pointer(solide));
  }
}

}  // namespace

namespace {

// A SOLIDE that the history pass has read already (its map entry is no
// longer negative) is not read again as B-rep, unless "csg_brep" asks for
// its B-rep back-up.
TEST_F(Volume_read_test, ASolideReadByTheHistoryPassIsReadAsBrepOnlyForItsBackUp) {
  for (int backup : {0, 1}) {
    SCOPED_TRACE(backup);
    run_settings.csg_brep = backup;
    Model_builder m;
    Volume_builder v(m);
    const int solide = v.add_solide({v.add_cube({0, 0, 0}, 10).faces});
    const std::string path = temp_path("backup" + std::to_string(backup) + ".model");
    ASSERT_TRUE(c4test::open_model_file(m, path, false));
    std::vector<int> gco_ids(static_cast<size_t>(m.data_end()) + 1, -1);
    free_gco_block(&block);
    block = GCO_block_struct{nullptr, 0, 0, 1};
    grow_gco_block(&block, 16, 0, nullptr);
    ASSERT_GE(block.n_alloc, 16);
    // Slot 1 stands for the solid's CSGSOL.
    block.gco_data[1].header = create_entity_header(600, GCO_POINT, 1, 'm', 'y', 'y', 'n');
    block.num_ents = 2;
    const size_t id = static_cast<size_t>(m.data_pointer(solide));
    gco_ids[id] = 1;
    EXPECT_EQ(read_solide_gco(1, gco_ids, block), 0) << progress_text();
    finish_model_read(path.c_str());
    EXPECT_EQ(slots_of(GCO_BREPSOL).size(), backup ? 1u : 0u) << progress_text();
    EXPECT_EQ(gco_ids[id], backup ? 0 : 1);
  }
  run_settings.csg_brep = 0;
}

}  // namespace

namespace {

// The exact solids are read when the B-rep mask is 1 exactly; a SOLIDE
// whose bodies cannot be counted stops the read, which then fails: the
// point after it is not read and the read's error is set.
TEST_F(Volume_read_test, TheExactSolidsPassRunsOnTheBrepMaskAndStopsTheReadWhenItFails) {
  struct Case {
    const char* name;
    int brep_mask;
    bool counted;  // the SOLIDE's bodies can be counted
    size_t brepsols;
    size_t points;
    bool failed;
  };
  const Case cases[] = {{"read", 1, true, 1, 1, false},
                        {"B-rep mask 2", 2, true, 0, 1, false},
                        {"B-rep mask 0", 0, true, 0, 1, false},
                        {"bodies not counted", 1, false, 0, 0, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    entity_masks.classes[MASK_BREP] = c.brep_mask;
    run_read_error_flag = 0;
    Model_builder m;
    Volume_builder v(m);
    const int solide = v.add_solide({v.add_cube({0, 0, 0}, 10).faces});
    // A link element that lists nothing: the SOLIDE's bodies cannot be
    // counted.
    if (!c.counted) {
      c4test::Element empty;
      empty.type = 254;
      empty.subtype = 1;
      empty.subs = {c4test::Sub_record{2, c4test::Payload().f64s({0})}};
      const int link = m.add_element(empty);
      m.element(solide).links = {c4test::Link{0x7A, link}, c4test::Link{0x7A, link}};
    }
    m.add_point(1, 2, 3, "AFTER");
    open_progress();
    read(m);
    const std::string log = progress_text();
    EXPECT_EQ(slots_of(GCO_BREPSOL).size(), c.brepsols) << log;
    EXPECT_EQ(slots_of(GCO_POINT).size(), c.points) << log;
    EXPECT_EQ(log.find("Error: processing exact solids\n") != std::string::npos, c.failed) << log;
    EXPECT_EQ(run_read_error_flag != 0, c.failed);
  }
  entity_masks.classes[MASK_BREP] = 1;
  run_read_error_flag = 0;
}

// Healing of degenerate surfaces finds no pole on a solid of planes: a
// volume and a SOLIDE body read with it stay whole and consistent.
TEST_F(Volume_read_test, HealingDegenerateSurfacesLeavesSolidsOfPlanesWhole) {
  run_settings.catia4_reader.heal_degen_surf = 1;
  run_settings.catia4_reader.heal_degen_tol = 0.5;
  Model_builder m;
  Volume_builder v(m);
  v.add_volume(v.add_cube({0, 0, 0}, 10).faces);
  v.add_solide({v.add_cube({20, 0, 0}, 10).faces});
  const int r = read(m);
  run_settings.catia4_reader.heal_degen_surf = 0;
  run_settings.catia4_reader.heal_degen_tol = 0.1;
  ASSERT_EQ(r, 0) << progress_text();
  const std::vector<int> solids = slots_of(GCO_BREPSOL);
  ASSERT_EQ(solids.size(), 2u) << progress_text();
  for (int s : solids) {
    const BREPSOL* b = record<BREPSOL>(s);
    EXPECT_EQ(sum_counts(b->nfaces, b->nshells), 6);
    const auto faults = check_brep_consistency(&block, s, 1e-6, 1e-6);
    EXPECT_TRUE(faults.empty()) << join_faults(faults);
  }
  EXPECT_EQ(progress_text().find("degenerate surface"), std::string::npos) << progress_text();
}

}  // namespace

#include "tests/support/catia4/catia4_element_builder.h"

namespace {

// A volume (or a SOLIDE body) of one face on a bilinear patch whose top
// side, from (5, 10, 0)
// to (5.05, 10, 0), is nearly a point: read as an open solid, healing at
// 0.1 moves the top corners onto the pole and removes the top edge (its
// use goes too: the joined vertex lies further than 0.001 from the
// collapsed corner when the edge is deleted).
TEST_F(Volume_read_test, HealingMovesAVertexOntoAPoleAndRemovesTheEdgeThere) {
  Scoped_env env;
  env.set("VX_CHECK_CATIA_SOLID", "");
  for (int run = 0; run < 4; ++run) {
    const bool heal = run % 2 == 1, solide = run >= 2;
    SCOPED_TRACE(std::string(solide ? "SOLIDE " : "volume ") + (heal ? "healed" : "as read"));
    run_settings.catia4_reader.heal_degen_surf = heal ? 1 : 0;
    Model_builder m;
    Volume_builder v(m);
    c4test::Power_patch patch;
    patch.cu = patch.cv = 2;
    patch.x = {0, 10, 5, -9.95};
    patch.y = {0, 0, 10, 0};
    patch.z = {0, 0, 0, 0};
    const int surface = c4test::add_polynomial_surface(m, c4test::surface_record(m.form(), 1, 1, {patch}), "*SUR");
    const std::vector<std::vector<double>> corners = {{0, 0, 0}, {10, 0, 0}, {5.05, 10, 0}, {5, 10, 0}};
    const double uv[5][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}};
    std::vector<int> edges;
    for (int k = 0; k < 4; ++k) {
      const int line = v.faces().add_line_curve(corners[static_cast<size_t>(k)], corners[static_cast<size_t>((k + 1) % 4)]);
      const c4test::Uv_segment segment{1, 1, {uv[k][0], uv[k + 1][0] - uv[k][0]}, {uv[k][1], uv[k + 1][1] - uv[k][1]}};
      edges.push_back(v.faces().add_edge(surface, {segment}, line));
    }
    const int face = v.faces().add_face({edges});
    if (solide) v.add_solide({{face}});
    else v.add_volume({face});
    const int r = read(m);
    run_settings.catia4_reader.heal_degen_surf = 0;
    ASSERT_EQ(r, 0) << progress_text();
    const std::vector<int> solids = slots_of(GCO_OPENSOL);
    ASSERT_EQ(solids.size(), 1u) << progress_text();
    const BREPSOL* s = record<BREPSOL>(solids[0]);
    ASSERT_EQ(sum_counts(s->nfaces, s->nshells), 1);
    const FACE* f = record<FACE>(s->faceid[0]);
    ASSERT_EQ(f->ndom, 1);
    int edges_left = 0, without_edge = 0;
    for (int k = 0; k < f->nedges[0]; ++k) (f->edgeptr[k] > 0 ? edges_left : without_edge) += 1;
    EXPECT_EQ(edges_left, heal ? 3 : 4) << progress_text();
    EXPECT_EQ(without_edge, 0);
    // The top corners: two vertices as read, one on the pole when healed.
    std::vector<const VERTEX*> top;
    for (int id : slots_of(GCO_VERTEX))
      if (record<VERTEX>(id)->org[1] > 9) top.push_back(record<VERTEX>(id));
    ASSERT_EQ(top.size(), heal ? 1u : 2u);
    if (heal) {
      EXPECT_NEAR(top[0]->org[0], 5.025, 1e-9);
      EXPECT_NEAR(top[0]->org[1], 10, 1e-9);
    }
  }
}

}  // namespace

namespace {

// "csg_entity" reads solid parts alone.  An element id: the volumes and
// skins that the element references from its third reference on, no other
// volume or skin, no loose face, no element of the walk, no draft; -1: the
// solid history alone (this model has none), so nothing.  0 reads all.  An
// id that names no element reads nothing and says so.
TEST_F(Volume_read_test, CsgEntityReadsTheVolumesAndSkinsOfOneElementOrNone) {
  Model_builder m;
  Volume_builder v(m);
  v.add_volume(v.add_cube({0, 0, 0}, 10).faces, Volume_spec{{}, {}, true, true, "*V1"});
  const int v2 = v.add_volume(v.add_cube({20, 0, 0}, 10).faces, Volume_spec{{}, {}, true, true, "*V2"});
  const int v3 = v.add_volume(v.add_cube({40, 0, 0}, 10).faces, Volume_spec{{}, {}, true, true, "*V3"});
  const int s1 = v.add_skin({v.add_square(10, 20, "*SQ1")}, Skin_signs::bytes, {1}, 1, "*S1");
  v.add_skin({v.add_square(10, 30, "*SQ2")}, Skin_signs::bytes, {1}, 1, "*S2");
  const int lone = v.add_square(10, 40, "*LONE");
  const int point = m.add_point(1, 2, 3);
  // The element whose solid parts are asked for: its first two references
  // (the point and the loose face) are not among them.
  c4test::Element owner;
  owner.type = 254;
  owner.subtype = 1;
  owner.subs.push_back(c4test::Sub_record{2, c4test::Payload().f64s({0})});
  for (int target : {point, lone, v2, s1, v3}) owner.links.push_back(c4test::Link{0, target});
  const int e = m.data_pointer(m.add_element(owner));
  struct Case {
    int csg_entity;
    std::vector<std::string> volumes, sheets;
    size_t points;
    bool error = false;
  };
  const Case cases[] = {
      {0, {"*V1", "*V2", "*V3"}, {"*S1", "*S2", "*LONE"}, 1},
      {e, {"*V2", "*V3"}, {"*S1"}, 0},
      {-1, {}, {}, 0},
      {m.data_end() + 100, {}, {}, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.csg_entity);
    run_settings.catia4_reader.csg_entity = c.csg_entity;
    catia4_masks.draft_setting = 2;
    run_read_error_flag = 0;
    const size_t said = progress_text().size();
    const int r = read(m);
    run_settings.catia4_reader.csg_entity = 0;
    catia4_masks.draft_setting = 0;
    ASSERT_EQ(r, 0) << progress_text();
    std::vector<std::string> volumes, sheets;
    for (int s : slots_of(GCO_BREPSOL)) volumes.push_back(tag(s));
    for (int s : slots_of(GCO_OPENSOL)) sheets.push_back(tag(s));
    std::sort(sheets.begin(), sheets.end());
    std::vector<std::string> want_sheets = c.sheets;
    std::sort(want_sheets.begin(), want_sheets.end());
    EXPECT_EQ(volumes, c.volumes) << progress_text();
    EXPECT_EQ(sheets, want_sheets);
    EXPECT_EQ(slots_of(GCO_POINT).size(), c.points) << progress_text();
    // Drafts come only with the whole model.
    EXPECT_EQ(slots_of(GCO_DRAWING).empty(), c.csg_entity != 0);
    EXPECT_EQ(catia4_reader_state().set_element, 0) << "the walk is the model's again";
    const std::string message = "Error: csg_entity " + std::to_string(c.csg_entity) + " is not an element";
    EXPECT_EQ(progress_text().find(message, said) != std::string::npos, c.error) << progress_text().substr(said);
    EXPECT_EQ(run_read_error_flag, c.error ? 1 : 0);
    run_read_error_flag = 0;
  }
}

}  // namespace
