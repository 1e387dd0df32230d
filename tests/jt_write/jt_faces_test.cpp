// Faces of JT B-rep: free surfaces as one-face open solids (four sides, a
// collapsed side left out, a closed surface by its seam), the CAD ids of
// the faces made from one free surface, and the closure check of a face's
// edge curves.
#include <gtest/gtest.h>

#include <string>

#include "gco/access/attribute_access.h"
#include "gco/model/entity_header.h"
#include "gco/model/gco_alloc.h"
#include "gco/records/analytic_solids.h"
#include "gco/records/brep_topology.h"
#include "gco/records/pcurve.h"
#include "gco/records/swept_surfaces.h"
#include "gco/records/point_conic_string.h"
#include "gco/records/psurface_plane.h"
#include "geometry/surface/surface_boxes.h"
#include "jt/geometry/jt_brep_writers.h"
#include "jt/structure/jt_units.h"
#include "jt/translate/jt_tree.h"
#include "gco/model/attributes.h"
#include "platform/jt/jtk_entities.h"
#include "runtime/core/run_state.h"
#include "tests/support/block_builder.h"
#include "tests/support/brep/prep_split_fixtures.h"
#include "tests/support/brep_fixtures.h"
#include "tests/support/surface_fixtures.h"
#include "tests/support/test_env.h"

namespace {

namespace sf = surface_fixtures;

class Jt_faces : public Gcv_test {
 protected:
  void SetUp() override {
    Gcv_test::SetUp();
    open_progress();
    jtk_reset();
    ASSERT_EQ(JtkEntityFactory::init(1, 0, nullptr), Jtk_OK);
    reset_jt_geometry();
    jt_error_count = 0;
  }
  void TearDown() override {
    jtk_reset();
    reset_jt_geometry();
    jt_error_count = 0;
    Gcv_test::TearDown();
  }
};

// The uses of the open solid's one face: their count, how many have no
// edge, and how many edges are used twice (a seam).
struct Face_uses {
  int uses = 0, without_edge = 0, seams = 0;
};
Face_uses face_uses(GCO_block_struct* block, int solid) {
  Face_uses u;
  const BREPSOL* s = static_cast<const BREPSOL*>(block->gco_data[solid].entity);
  const FACE* f = static_cast<const FACE*>(block->gco_data[s->faceid[0]].entity);
  const int n = sum_counts(f->nedges, f->ndom);
  u.uses = n;
  for (int k = 0; k < n; ++k) {
    if (f->edgeptr[k] < 1) ++u.without_edge;
    for (int j = k + 1; j < n; ++j) u.seams += f->edgeptr[k] >= 1 && f->edgeptr[k] == f->edgeptr[j];
  }
  return u;
}

TEST_F(Jt_faces, FreeSurfacesBecomeOneFaceOpenSolids) {
  struct Row {
    const char* what;
    int type;
    void* (*make)();
    int edges, without_edge, seams;
  };
  const Row rows[] = {
      {"an open patch: four sides", GCO_PSURFACE, sf::bilinear_psurface_s, 4, 0, 0},
      {"a collapsed row: three sides", GCO_PSURFACE, sf::collapsed_row_psurface, 3, 0, 0},
      {"a full turn: its seam twice", GCO_SREVOLUTION, sf::line_srevolution, 4, 0, 1},
  };
  for (const Row& row : rows) {
    GCO_block_struct scratch{nullptr, 0, 0, -1};
    ASSERT_TRUE(reserve_gco_slots(&scratch, 0, 50));
    scratch.gco_data[0].entity = row.make();
    scratch.gco_data[0].header = create_entity_header(600, row.type, 3, 'm', 'y', 'y', 'n');
    scratch.gco_data[0].he_id = 7;
    scratch.num_ents = 1;
    int solid = -1, next = 1;
    ASSERT_EQ(surface_to_open_solid(&scratch, 0, &solid, &next), 0) << row.what << progress_text();
    ASSERT_EQ(gco_dispatch_type(scratch.gco_data[solid].header->entity_type), GCO_OPENSOL) << row.what;
    const Face_uses u = face_uses(&scratch, solid);
    EXPECT_EQ(u.uses - u.without_edge, row.edges) << row.what;
    EXPECT_EQ(u.seams, row.seams) << row.what;
    EXPECT_EQ(scratch.gco_data[0].header->usage, 'g') << row.what;
    EXPECT_EQ(scratch.gco_data[solid].he_id, 7) << row.what;
    free_gco_block(&scratch);
  }
}

TEST_F(Jt_faces, FacesOfOneFreeSurfaceListTheirCadIdsOnIt) {
  run_settings.jt.modelviews = 1;
  Test_block b;
  b.add(GCO_DESIGN, nullptr);
  const int surface = b.add(GCO_PSURFACE, sf::bilinear_psurface_s());
  int status = 0;
  JtkRegion* first = write_surface_jt(b.block(), surface, &status, nullptr, 1);
  JtkRegion* second = write_surface_jt(b.block(), surface, &status, nullptr, 1);
  ASSERT_NE(first, nullptr) << progress_text();
  ASSERT_NE(second, nullptr) << progress_text();
  EXPECT_EQ(first->numChildren(JtkFACE), 1);
  const int id = b.count() + 1000001;
  char* text = get_text_attribute(b.slots(), surface, 30304);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(std::string(text), std::to_string(id) + "," + std::to_string(id + 1));
  gco_free(text);
}

TEST_F(Jt_faces, FaceWhoseEdgeCurvesMissEachOtherIsLeftOut) {
  Test_block b;
  b.add(GCO_DESIGN, nullptr);
  const Brep_fixture_ids cube = add_cube_brep(b, 10.0);
  // The first edge's line ends 0.02 short of its end vertex.
  STRING* line = static_cast<STRING*>(b[cube.curves[0]].entity);
  GCO_XYZ& end = line->sections[0].points[line->sections[0].npoints - 1];
  const double sign = end.x > 5 ? -1 : 1;
  end.x += sign * 0.02;
  const EDGE* e = static_cast<const EDGE*>(b[cube.edges[0]].entity);
  int face = -1;
  for (int f : cube.faces) {
    const FACE* r = static_cast<const FACE*>(b[f].entity);
    for (int k = 0; k < sum_counts(r->nedges, r->ndom); ++k)
      if (r->edgeptr[k] == cube.edges[0]) face = f;
  }
  ASSERT_GE(face, 0);
  (void)e;
  EXPECT_EQ(check_face_closure(b.block(), face, 0.01), -1);
  EXPECT_NE(progress_text().find("Error on face " + std::to_string(face) + " between curves"), std::string::npos)
      << progress_text();
  EXPECT_EQ(check_face_closure(b.block(), face, 0.05), 0);
  run_settings.jt.face_closure_tol = 0.01;
  EXPECT_EQ(WR_Face_to_JT(b.block(), face, -1, 0, 1, 0), nullptr);
  EXPECT_NE(progress_text().find("Face " + std::to_string(face) + " not closed (tolerance 0.010000) - omit face"),
            std::string::npos)
      << progress_text();
}

}  // namespace

namespace {

// A face on a cylinder whose (u, v) curves go round the rectangle u 0..10,
// v v0..v1, without edges: the angles of the surface of revolution it is
// put on.
TEST_F(Jt_faces, CylinderFacesAreOnOneTurnAtMost) {
  constexpr double pi = 3.14159265358979323846;
  struct Row {
    double v0, v1, start, end;
  };
  const Row rows[] = {
      {0, 4 * pi, 0, 2 * pi},                   // two turns: one
      {0, pi, 0, pi},                           // half a turn stays
      {1, 1 + 3 * pi, 1, 1 + pi},               // one and a half: a turn taken off
      {0, 2 * pi + 0.0005, 0, 2 * pi},          // just over a turn: one
      {2, 2 + 5e-5, 2, 2 + 2 * pi},             // next to nothing: a whole turn
  };
  for (const Row& row : rows) {
    Test_block b;
    b.add(GCO_DESIGN, nullptr);
    const int surface = b.add(GCO_CYLINDER, create_cylinder(-1, 2.0));
    FACE* f = create_face(CREATE_FACE_FULL, 0, surface, 1, 4, 1);
    f->nedges[0] = 4;
    const double corners[5][2] = {{0, row.v0}, {10, row.v0}, {10, row.v1}, {0, row.v1}, {0, row.v0}};
    for (int k = 0; k < 4; ++k) {
      const double poles[8] = {corners[k][0], corners[k][1], 0, 1, corners[k + 1][0], corners[k + 1][1], 0, 1};
      const double knots[2] = {0, 1}, origin[3] = {0, 0, 0}, extents[2] = {0, 1};
      f->edgecurve[k] =
          create_pcurve(PCURVE_MODE_NURBS, 1, 2, poles, knots, origin, 0, extents, 0, 0, 0, 0, 0);
    }
    const int face = b.add(GCO_FACE, f);
    ASSERT_EQ(order_face_domains_and_convert(b.block(), face), 0) << row.v1;
    ASSERT_EQ(b[surface].header->entity_type, GCO_SREVOLUTION) << row.v1;
    const SREVOLUTION* s = static_cast<const SREVOLUTION*>(b[surface].entity);
    EXPECT_NEAR(s->start_angle, row.start, 1e-12) << row.v1;
    EXPECT_NEAR(s->end_angle, row.end, 1e-12) << row.v1;
  }
}

}  // namespace

namespace {

// A bilinear surface over 0..1 in both directions (closed in u when asked)
// under a face whose (u, v) curves run round the box u0..u1, v 0.2..0.8:
// the surface's range in u afterwards.
TEST_F(Jt_faces, SurfacesAreWidenedToTheirFacesWithinTheirPeriod) {
  struct Row {
    const char* what;
    bool closed;
    double u0, u1;
    int result;
    double r0, r1;
  };
  const double m = 5e-5;
  const Row rows[] = {
      {"inside", false, 0.1, 0.9, 0, 0, 1},
      {"open, below its start", false, -0.5, 0.9, 1, -0.5 - m * 1.4, 1},
      {"closed, shorter than its period", true, 0.2, 1.1, 1, 0.2 - m * 0.9, 1.1 + m * 0.9},
      {"closed, a whole period", true, 0.05, 1.05, 1, 0.05, 1.05},
      {"closed, longer than its period", true, -0.2, 1.1, 0, 0, 1},
  };
  for (const Row& row : rows) {
    Test_block b;
    b.add(GCO_DESIGN, nullptr);
    const double poles[16] = {0, 0, 0, 1, 10, 0, 0, 1, 0, 10, 0, 1, 10, 10, 0, 1};
    const double knots[2] = {0, 1}, origin[3] = {0, 0, 0};
    PSURFACE* s = create_psurface(PSURFACE_MODE_NURBS, 1, 1, 2, 2, poles, 0.0, knots, knots, origin, 0, 0, 0,
                                  row.closed ? 1 : 0, 0, 0, 0);
    const int surface = b.add(GCO_PSURFACE, s);
    FACE* f = create_face(CREATE_FACE_FULL, 0, surface, 1, 4, 1);
    f->nedges[0] = 4;
    const double c[5][2] = {{row.u0, 0.2}, {row.u1, 0.2}, {row.u1, 0.8}, {row.u0, 0.8}, {row.u0, 0.2}};
    for (int k = 0; k < 4; ++k) {
      const double p[8] = {c[k][0], c[k][1], 0, 1, c[k + 1][0], c[k + 1][1], 0, 1};
      const double extents[2] = {0, 1};
      f->edgecurve[k] = create_pcurve(PCURVE_MODE_NURBS, 1, 2, p, knots, origin, 0, extents, 0, 0, 0, 0, 0);
    }
    const int face = b.add(GCO_FACE, f);
    EXPECT_EQ(extend_psurface_to_face(b.block(), face), row.result) << row.what;
    double range[4];
    get_psurface_extents(static_cast<PSURFACE*>(b[surface].entity), range);
    EXPECT_NEAR(range[0], row.r0, 1e-9) << row.what;
    EXPECT_NEAR(range[2], row.r1, 1e-9) << row.what;
  }
}

}  // namespace

namespace {

// A cube whose solid and first face name selection set 3: both are its
// members (he_id, kind, node id) once the solid is written; a set that no
// one registered takes nothing.  The cube's faces regrouped into one
// region of one shell.
TEST_F(Jt_faces, SolidsAndFacesJoinTheirSelectionSetsAndRegroup) {
  reset_jt_translation();
  register_selection_set("S", 3);
  Test_block b;
  b.add(GCO_DESIGN, nullptr);
  const Brep_fixture_ids cube = add_cube_brep(b, 10.0);
  const int three = 3, nine = 9;
  b[cube.solid].he_id = 70;
  b[cube.faces[0]].he_id = 71;
  add_gco_int_attribute(b.slots(), cube.solid, 44446, "SELECTION_SET", 1, &three);
  add_gco_int_attribute(b.slots(), cube.faces[0], 44446, "SELECTION_SET", 1, &three);
  add_gco_int_attribute(b.slots(), cube.faces[1], 44446, "SELECTION_SET", 1, &nine);
  int status = 0;
  JtkRegion* region = write_brep_solid_jt(b.block(), cube.solid, &status, 0, nullptr, 5);
  ASSERT_NE(region, nullptr);
  EXPECT_EQ(region->numChildren(JtkFACE), 6);
  const Selection_set* set = find_selection_set(3);
  ASSERT_NE(set, nullptr);
  ASSERT_EQ(set->members.size(), 2u);
  EXPECT_EQ(std::vector<int>(set->members[0].values, set->members[0].values + 3), (std::vector<int>{71, 49, 5}));
  EXPECT_EQ(std::vector<int>(set->members[1].values, set->members[1].values + 3), (std::vector<int>{70, 50, 5}));

  JtkRegion* group = write_face_group_region(b.block(), -1, 0, cube.faces.data(), 3, 5);
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->numChildren(JtkSHELL), 1);
  EXPECT_EQ(group->numChildren(JtkFACE), 3);
  EXPECT_EQ(write_face_group_region(b.block(), -1, 0, cube.faces.data(), 0, 5), nullptr);
  reset_jt_translation();
}

}  // namespace

namespace {

// A sheet on a creased psurface: one face as it is, two with split_face
// (the face split at its crease before it is written).
TEST_F(Jt_faces, SplitFaceWritesTheSplitSolid) {
  for (const int split : {0, 1}) {
    Test_block b;
    b.add(GCO_DESIGN, nullptr);
    const Brep_fixture_ids sheet = add_creased_psurface_sheet(b);
    run_settings.jt.split_face = split;
    int status = 0;
    JtkRegion* region = write_brep_solid_jt(b.block(), sheet.solid, &status, 0, nullptr, 1);
    ASSERT_NE(region, nullptr) << split << progress_text();
    EXPECT_EQ(region->numChildren(JtkFACE), split ? 2 : 1) << progress_text();
  }
}

}  // namespace
