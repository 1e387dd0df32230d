// A CATIA V4 model read by the read leg and made in the kernel face by
// face: a skin becomes one sewn sheet body, a cube volume one sewn solid
// the checker accepts, a volume of two nested cube shells one solid with a
// void.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gco/records/brep_topology.h"
#include "platform/parasolid/api/kernel_measure.h"
#include "platform/parasolid/api/kernel_topology.h"
#include "platform/parasolid/core/kernel_codes.h"
#include "platform/parasolid/core/kernel_lists.h"
#include "platform/parasolid/core/kernel_session.h"
#include "psbody/bodies/brep_solid_body.h"
#include "psbody/bodies/open_solid_face.h"
#include "runtime/core/run_state.h"
#include "tests/psbody/psbody_helpers.h"
#include "tests/support/catia4/catia4_read_fixture.h"
#include "tests/support/catia4/catia4_volume_builder.h"
#include "tests/support/kernel/kernel_bodies.h"

namespace {

// The cube volume "*CUBE" of side 10 at the origin; "*NEST", the cube of
// side 10 from (20, 0, 0) holding the cube of side 4 from (23, 3, 3) as a
// second shell; the skin "*SKIN" of three faces of a cube of side 10 from
// (40, 0, 0) that meet at its corner.
c4test::Model_builder sewing_model() {
  using namespace c4test;
  Model_builder m(Form::aix, "SEWN SOLIDS");
  Volume_builder v(m);
  const Cube_faces cube = v.add_cube({0, 0, 0}, 10, "*FAC");
  v.add_volume(cube.faces, Volume_spec{{}, {}, true, true, "*CUBE"});
  const Cube_faces outer = v.add_cube({20, 0, 0}, 10, "*FAO");
  const Cube_faces inner = v.add_cube({23, 3, 3}, 4, "*FAI");
  std::vector<int> nest = outer.faces;
  nest.insert(nest.end(), inner.faces.begin(), inner.faces.end());
  std::vector<int> orientation(6, 1);
  orientation.insert(orientation.end(), 6, 0);
  v.add_volume(nest, Volume_spec{{6, 6}, orientation, true, true, "*NEST"});
  const Cube_faces open = v.add_cube({40, 0, 0}, 10, "*FAS");
  v.add_skin({open.faces[0], open.faces[2], open.faces[4]}, Skin_signs::bytes, {1, 1, 1}, 1, "*SKIN");
  return m;
}

int count_in(int entity, int cls) {
  int list = 0, n = 0, ifail = 0;
  IDCOEN(&entity, &cls, &list, &n, &ifail);
  DELENT(&list, &ifail);
  return n;
}

using psb::body_type;

using psb::volume_of;

class Brep_solid_body_catia4 : public Catia4_model_read_test {
 protected:
  void SetUp() override {
    Catia4_model_read_test::SetUp();
    kernel_session_start(KERNEL_STANDALONE);
    reset_open_solid_face_environment();
  }
  void TearDown() override {
    free_gco_block(&model);
    kernel_faults_off();
    kernel_session_start(KERNEL_STANDALONE);
    Catia4_model_read_test::TearDown();
  }
  GCO_block_struct model{nullptr, 0, 0, 1};
};

TEST_F(Brep_solid_body_catia4, SkinCubeAndNestedCubesAreSewnFaceByFace) {
  open_progress();
  const std::string path = temp_path("sewn.model");
  ASSERT_TRUE(c4test::write_file(path, c4test::File_builder().add(sewing_model()).build()));
  run_settings.catia4_reader.model = 1;
  ASSERT_EQ(c4test::read_model_file(path, model), 0) << progress_text();
  int breps = 0, opens = 0;
  for (int id = 1; id < model.num_ents; ++id) {
    const ENTITY_HEADER* h = model.gco_data[id].header;
    if (!h || (h->entity_type != GCO_BREPSOL && h->entity_type != GCO_OPENSOL)) continue;
    SCOPED_TRACE(std::to_string(id));
    const BREPSOL* solid = static_cast<const BREPSOL*>(model.gco_data[id].entity);
    std::vector<int> tags(20000, 0);
    int count = 0, done = 0, failed = 0;
    ASSERT_EQ(brep_solid_to_ps_body(&model, id, tags.data(), &count, &done, &failed), 0) << progress_text();
    EXPECT_EQ(failed, 0);
    ASSERT_EQ(count, 1) << progress_text();
    if (h->entity_type == GCO_OPENSOL) {
      // The skin, and the lone faces of its cube, one sheet each.
      const int faces = sum_counts(solid->nfaces, solid->nshells);
      opens += faces == 3;
      EXPECT_EQ(body_type(tags[0]), KERNEL_BODY_SHEET);
      EXPECT_EQ(count_in(tags[0], KERNEL_CLASS_FACE), faces);
      continue;
    }
    ++breps;
    EXPECT_EQ(body_type(tags[0]), KERNEL_BODY_SOLID);
    const kernel_bodies::Check check = kernel_bodies::check(tags[0]);
    EXPECT_TRUE(check.error.empty() && check.tokens.empty()) << check.error;
    if (solid->nshells == 2) {
      EXPECT_EQ(count_in(tags[0], KERNEL_CLASS_SHELL), 2);
      EXPECT_NEAR(volume_of(tags[0]), 1e-6 - 6.4e-8, 1e-12);
    } else {
      EXPECT_EQ(count_in(tags[0], KERNEL_CLASS_FACE), 6);
      EXPECT_NEAR(volume_of(tags[0]), 1e-6, 1e-12);
    }
  }
  EXPECT_EQ(breps, 2);
  EXPECT_EQ(opens, 1);
}

}  // namespace
