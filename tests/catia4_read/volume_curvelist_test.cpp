// The face curve lists of a CATIA V4 volume read into a BREPSOL, rebuilt
// from the faces' edges alone.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "gco/records/brep_topology.h"
#include "geometry/brep/topology/brep_slots.h"
#include "geometry/brep/curves/face_curvelist.h"
#include "geometry/eval/curve_projection.h"
#include "geometry/surface/surface_dispatch.h"
#include "runtime/core/run_state.h"
#include "tests/support/brep/brep_check.h"
#include "tests/support/catia4/catia4_model_file_fixture.h"
#include "tests/support/catia4/catia4_volume_builder.h"

namespace {

// Builds a capped split cylinder as a model file, reads it into the fixture's block, frees the uv
// curves of its four faces and has each face's list rebuilt in place. The poles of the rebuilt
// curves are then measured against the edges' 3D curves, and the whole solid is checked at the
// end. The block is a fixture member, so TearDown frees it even when an ASSERT leaves the test
// early.
class Volume_curvelist_test : public Catia4_model_file_test {
 protected:
  void TearDown() override {
    free_gco_block(&block);
    Catia4_model_file_test::TearDown();
  }
  int read(const c4test::Model_builder& m) {
    std::filesystem::create_directories(temp_path("model"));
    return Catia4_model_file_test::read(m, "model/part.model", block);
  }
  GCO_block_struct block{};
};

TEST_F(Volume_curvelist_test, ACappedCylinderVolumeGetsItsCurveListsFromItsEdges) {
  c4test::Model_builder m;
  c4test::Volume_builder v(m);
  v.add_volume(v.add_split_cylinder(true), c4test::Volume_spec{{}, {1, 0, 0, 1}});
  ASSERT_EQ(read(m), 0);
  int solid = 0;
  // Slot 0 is skipped, so solid staying 0 means that no BREPSOL was found.
  for (int i = 1; i < block.num_ents; ++i)
    if (block.gco_data[i].header && block.gco_data[i].header->entity_type == GCO_BREPSOL) solid = i;
  ASSERT_GT(solid, 0);
  const BREPSOL* s = brep_solid_record(&block, solid);
  // Two half sides and two caps; the loop below relies on this count when it indexes faceid.
  ASSERT_EQ(sum_counts(s->nfaces, s->nshells), 4);
  for (int n = 0; n < 4; ++n) {
    const int face = s->faceid[n];
    FACE* f = brep_record<FACE>(&block, face, GCO_FACE);
    // The read's own curves go: the rebuild has only the edges.
    for (int i = 0; i < sum_counts(f->nedges, f->ndom); ++i)
      if (f->edgecurve[i]) free_pcurve(&f->edgecurve[i]);
    // The rebuild must leave the slot's element id as it was.
    const int id = block.gco_data[face].he_id;
    ASSERT_EQ(make_face_curvelist_rebuild(&block, face), 0) << "face " << face;
    EXPECT_EQ(block.gco_data[face].he_id, id);
    for (int i = 0; i < sum_counts(f->nedges, f->ndom); ++i) {
      // edgeptr and edgecurve run in parallel over all loops of the face, so use i pairs one edge
      // with its uv curve.
      const EDGE* e = brep_record<EDGE>(&block, f->edgeptr[i], GCO_EDGE);
      ASSERT_NE(e, nullptr);
      for (int k = 0; k < f->edgecurve[i]->npoints; ++k) {
        double uv[2], point[3], foot[3], t = 0, d = 0;
        uv_curve_pole(f->edgecurve[i], k, uv);
        // The pole is lifted from uv to 3D on the face's surface, then projected onto the edge's
        // curve; d is the gap between the two. Only poles are sampled, not the stretches between
        // them.
        ASSERT_EQ(eval_gco_surface(&block, f->surfid, 1, uv, point), 0);
        ASSERT_EQ(project_point_gco_curve(&block, e->curvid, point, foot, &t, &d), 0);
        EXPECT_LE(d, 1e-6) << "face " << face << " use " << i << " pole " << k;
      }
    }
  }
  // Runs after the loop because it covers the solid as a whole, with all four lists rebuilt.
  const auto faults = check_brep_consistency(&block, solid, 1e-6, 1e-6);
  EXPECT_TRUE(faults.empty()) << join_faults(faults);
}

}  // namespace
