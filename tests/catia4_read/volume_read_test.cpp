// CATIA V4 volumes, skins and lone faces read through the model read into
// closed, oriented BREPSOLs and OPENSOLs.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "catia4/file/input_kind.h"
#include "catia4/file/reader_state.h"
#include "catia4/read/model_read.h"
#include "gco/file/gco_file.h"
#include "gco/model/attributes.h"
#include "gco/records/psurface_plane.h"
#include "gco/records/topology.h"
#include "geometry/surface/surface_dispatch.h"
#include "geometry/surface/surface_inversion.h"
#include "runtime/access/attribute_access.h"
#include "runtime/core/run_state.h"
#include "runtime/options/entity_masks.h"
#include "tests/support/brep/brep_check.h"
#include "tests/support/catia4_read_fixture.h"
#include "tests/support/catia4_volume_builder.h"
#include "tests/support/gco_roundtrip.h"
#include "tests/support/record_compare.h"

namespace {

using c4test::Form;
using c4test::Model_builder;
using c4test::Skin_signs;
using c4test::Volume_builder;
using c4test::Volume_spec;

class Volume_read_test : public Catia4_model_read_test {
 protected:
  void SetUp() override {
    Catia4_model_read_test::SetUp();
    open_progress();
  }
  void TearDown() override {
    free_gco_block(&block);
    Catia4_model_read_test::TearDown();
  }
  int read(const Model_builder& b, const std::string& name = "part.model") {
    free_gco_block(&block);
    const std::string dir = temp_path("m" + std::to_string(++reads_));
    std::filesystem::create_directories(dir);
    const std::string path = dir + "/" + name;
    EXPECT_TRUE(c4test::write_file(path, c4test::File_builder().add(b).build()));
    run_settings.catia4_reader.model = 1;
    char title[81] = {};
    EXPECT_EQ(open_catia_model(title, path.c_str(), nullptr, 0), 0);
    block = GCO_block_struct{nullptr, 0, 0, 1};
    const int r = get_cat_gco(block);
    finish_model_read(path.c_str());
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
