// The structure dump of a GCO face: heading, owner and units lines, the
// domain checks with the cylinder's exemptions, the bounds of (u, v) edge
// curves, the 3D edge checks and the deviation measures.
#include "psbody/reports/face_structure_dump.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "gco/model/attributes.h"
#include "gco/records/analytic_solids.h"
#include "gco/records/point_conic_string.h"
#include "gco/records/brep_topology.h"
#include "gco/records/pcurve.h"
#include "gco/records/psurface_plane.h"
#include "geometry/brep/curves/face_curvelist.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"
#include "tests/psbody/psbody_helpers.h"
#include "tests/support/block_builder.h"
#include "tests/support/brep/cell_fixtures.h"
#include "tests/support/brep_fixtures.h"
#include "tests/support/surface_fixtures.h"
#include "tests/support/test_env.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

bool has(const std::string& text, const std::string& line) { return text.find(line) != std::string::npos; }

int count_of(const std::string& text, const std::string& line) {
  int n = 0;
  for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1)) ++n;
  return n;
}

class FaceStructureDumpTest : public Info_channel_test {
 protected:
  void TearDown() override {
    run_settings.units = 1.0;
    Gcv_test::TearDown();
  }
  // The dump of the face, as the progress file holds it.
  std::string dump(GCO_block_struct* block, int id, FACE* face, int mode, double tol) {
    const size_t before = progress_text().size();
    EXPECT_EQ(dump_gco_face_structure(block, id, face, mode, tol), 0);
    return progress_text().substr(before);
  }
};

// A face of the flat square psurface (u, v 0 to 1) with one domain of
// straight (u, v) uses without edge geometry through the corners given.
int add_flat_face(Test_block& block, const std::vector<std::array<double, 2>>& corners) {
  const int surface = block.add(GCO_PSURFACE, surface_fixtures::bilinear_psurface_s());
  const int n = static_cast<int>(corners.size());
  FACE* f = create_face(CREATE_FACE_FULL, -1, surface, 1, n, 1);
  f->nedges[0] = n;
  for (int i = 0; i < n; ++i) {
    const auto& a = corners[i];
    const auto& b = corners[(i + 1) % n];
    f->edgecurve[i] = psb::pcurve(1, {{a[0], a[1], 0, 1}, {b[0], b[1], 0, 1}}, {0, 1});
  }
  return block.add(GCO_FACE, f);
}

TEST_F(FaceStructureDumpTest, HeadingToleranceUnitsAndOwnerLines) {
  struct Case {
    double units;
    double tol;
    const char* tol_line;
    const char* units_line;
  };
  const Case cases[] = {
      {1.0, 0, "3D tolerance being used = 0.002500\n", "Model units are mm\n"},
      {25.4, 0, "3D tolerance being used = 0.000100\n", "Model units are inch\n"},
      {1000, 0.01, "3D tolerance being used = 0.010000\n", "Model units are metres\n"},
      {2, 0.5, "3D tolerance being used = 0.500000\n", "Model units are UNKNOWN (units = 2.000000)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.units_line);
    run_settings.units = c.units;
    Test_block block;
    const Brep_fixture_ids ids = add_cube_brep(block);
    set_tag_attribute(block.slots(), ids.solid, "BLOCK_7");
    set_tag_attribute(block.slots(), ids.faces[0], "TOP");
    ASSERT_EQ(make_face_curvelist_rebuild(block.block(), ids.faces[0]), 0);
    const std::string text = dump(block.block(), ids.faces[0], nullptr, 0, c.tol);
    EXPECT_EQ(text.rfind("----------- GCO FACE OBJECT STRUCTURE -----------\n", 0), 0u) << text;
    EXPECT_TRUE(has(text, c.tol_line)) << text;
    EXPECT_TRUE(has(text, c.units_line)) << text;
    EXPECT_TRUE(has(text, "Gco id of Face   = " + std::to_string(ids.faces[0]) + ",   Name : TOP\n")) << text;
    EXPECT_TRUE(has(text, "Belongs to BREPSOL = " + std::to_string(ids.solid) + ",   Name : BLOCK_7\n")) << text;
    EXPECT_TRUE(has(text, "  Surface type PLANE\n"));
    EXPECT_TRUE(text.ends_with("---------------------- END ---------------------------\n"));
  }
  // A face outside any solid, and no face at all.
  Test_block block;
  const int face = add_flat_face(block, {{0.2, 0.2}, {0.8, 0.2}, {0.8, 0.8}, {0.2, 0.8}});
  EXPECT_TRUE(has(dump(block.block(), face, nullptr, 0, 0), "Does not belong to a solid\n"));
  EXPECT_EQ(dump(block.block(), -1, nullptr, 0, 0),
            "----------- GCO FACE OBJECT STRUCTURE -----------\n NULL \n"
            "---------------------- END ---------------------------\n");
}

TEST_F(FaceStructureDumpTest, NothingReachesTheFileWhileTheInfoChannelIsOff) {
  Test_block block;
  const int face = add_flat_face(block, {{0.2, 0.2}, {0.8, 0.2}, {0.8, 0.8}, {0.2, 0.8}});
  progress_switches.info = 0;
  EXPECT_EQ(dump(block.block(), face, nullptr, 3, 0), "");
}

TEST_F(FaceStructureDumpTest, SingleEdgeDomainsRoundACylinderAreNotSuspect) {
  // Three loops of one edge each, round the surface at three heights: on a
  // cylinder the first two are neither reversed nor of zero area, the third
  // is of zero area; on a torus every one is suspect.
  const std::vector<std::vector<std::array<double, 2>>> loops = {
      {{0, 0}, {0, 2 * kPi}}, {{1, 2 * kPi}, {1, 0}}, {{0.5, 0}, {0.5, 2 * kPi}}};
  struct Case {
    const char* name;
    void* (*surface)();
    int type;
    bool cylinder;
  };
  const Case cases[] = {{"cylinder", cell_cylinder, GCO_CYLINDER, true}, {"torus", cell_torus, GCO_TORUS, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Test_block block;
    const Cell_face_fixture fx = add_cell_face(block, c.type, c.surface(), -1, loops);
    const std::string text = dump(block.block(), fx.face, nullptr, 0, 0.001);
    EXPECT_EQ(has(text, "* Domain [0] may have reversed 2D edges\n"), !c.cylinder) << text;
    EXPECT_EQ(has(text, "*  Outer 2D loop has ZERO area\n"), !c.cylinder) << text;
    EXPECT_EQ(count_of(text, "*  Inner 2D loop has ZERO area\n"), c.cylinder ? 1 : 2) << text;
    EXPECT_EQ(count_of(text, "* Domain 1 of Face based on CYLINDER\n"), c.cylinder ? 1 : 0);
    EXPECT_TRUE(has(text, "Domain 2")) << text;
  }
}

TEST_F(FaceStructureDumpTest, ACurveOnTheBoxSideOrJustPastIt) {
  // The first sample 5e-7 inside umin lies on the side; 2e-7 beyond it the
  // curve crosses it (margin 1e-7).
  struct Case {
    double u;
    bool crossing;
  };
  for (const Case& c : {Case{5e-7, false}, Case{-2e-7, true}, Case{0.1, false}}) {
    SCOPED_TRACE(c.u);
    Test_block block;
    const int face = add_flat_face(block, {{c.u, 0.2}, {0.8, 0.2}, {0.8, 0.8}, {0.2, 0.8}});
    const std::string text = dump(block.block(), face, nullptr, 0, 0.001);
    EXPECT_EQ(has(text, "*    Curve GOES BEYOND u-min boundary of surface\n"), c.crossing) << text;
    EXPECT_EQ(has(text, "       Point index [0] of 20, u,v = ("), c.crossing) << text;
    EXPECT_EQ(has(text, "       Start point is right on an edge of the surface *\n"), c.u == 5e-7) << text;
    // The last use ends at the first use's start.
    EXPECT_EQ(has(text, "       End point is right on an edge of the surface *\n"), c.u == 5e-7) << text;
    EXPECT_EQ(count_of(text, "   Null geometry edge\n"), 4);
  }
}

TEST_F(FaceStructureDumpTest, ModesAddTheirLists) {
  struct Case {
    int mode;
    int lists;        // "INS POI" lists of 20 points
    bool structure;   // the psurface and pcurve structure dumps
  };
  for (const Case& c : {Case{0, 0, false}, Case{1, 0, true}, Case{2, 3, false}, Case{3, 3, true}}) {
    SCOPED_TRACE(c.mode);
    Test_block block;
    const Brep_fixture_ids ids = add_capped_cylinder_brep(block);
    const int side = ids.faces[0];
    ASSERT_EQ(make_face_curvelist_rebuild(block.block(), side), 0);
    const std::string text = dump(block.block(), side, nullptr, c.mode, 0.001);
    const int uses = count_of(text, "   2D edge   ");
    ASSERT_GT(uses, 0) << text;
    EXPECT_EQ(count_of(text, "     20 points actually on the 2D edge "), c.lists ? uses : 0);
    EXPECT_EQ(count_of(text, "     20 points on surface from 2D edge "), c.lists ? uses : 0);
    EXPECT_EQ(count_of(text, "INS POI: X"), c.lists * 20 * uses - (c.lists ? 20 * count_of(text, "   Null geometry edge\n") : 0))
        << text;
    EXPECT_EQ(has(text, "Knots") || has(text, "Knot vector"), c.structure);
  }
}

TEST_F(FaceStructureDumpTest, ASoundSolidFaceShowsNoSuspectEdgeLine) {
  // The capped cylinder's faces as the read legs build them: every edge
  // agrees with its surface, its vertices and its (u, v) curve (the caps'
  // (u, v) polylines keep within 0.0125 of their circles).
  Test_block block;
  const Brep_fixture_ids ids = add_capped_cylinder_brep(block);
  for (int face : ids.faces) {
    SCOPED_TRACE(face);
    ASSERT_EQ(make_face_curvelist_rebuild(block.block(), face), 0);
    const std::string text = dump(block.block(), face, nullptr, 0, 0.02);
    for (const char* line : {"*    Edgedirn flag is WRONG", "*    3D edge defined in WRONG direction",
                             "*    Vertices associated with WRONG ends", "*    2D and 3D edges are NOT SYNCHRONIZED",
                             "*    Max deviation from surface", "*    UNABLE", "*      Gap =", "?"})
      EXPECT_FALSE(has(text, line)) << line << "\n" << text;
    EXPECT_TRUE(has(text, "     2D and 3D edges are synchronized\n")) << text;
    EXPECT_TRUE(has(text, "     Start vertex EQUAL to start point of 3D edge\n")) << text;
    EXPECT_TRUE(has(text, ", direction = ")) << text;
  }
}

TEST_F(FaceStructureDumpTest, AnEdgeAgainstItsUseOrItsVerticesIsCaught) {
  // The first use of the cube's top face spoilt three ways: its direction
  // flag turned (the curve and vertices agree, the flag does not), its
  // straight curve run the other way (neither agrees), or its vertices
  // exchanged.
  struct Case {
    const char* name;
    void (*spoil)(Test_block&, FACE*);
    const char* line;
  };
  const Case cases[] = {
      {"flag", [](Test_block&, FACE* f) { f->direction[0] = -f->direction[0]; }, "*    Edgedirn flag is WRONG\n"},
      {"curve",
       [](Test_block& b, FACE* f) {
         auto* s = static_cast<STRING*>(b[static_cast<EDGE*>(b[f->edgeptr[0]].entity)->curvid].entity);
         std::swap(s->sections[0].points[0], s->sections[0].points[s->sections[0].npoints - 1]);
       },
       "*    3D edge defined in WRONG direction\n"},
      {"vertices",
       [](Test_block& b, FACE* f) {
         auto* e = static_cast<EDGE*>(b[f->edgeptr[0]].entity);
         std::swap(e->vertid[0], e->vertid[1]);
       },
       "*    Vertices associated with WRONG ends of 3D edge\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Test_block block;
    const Brep_fixture_ids ids = add_cube_brep(block);
    const int face = ids.faces[0];
    ASSERT_EQ(make_face_curvelist_rebuild(block.block(), face), 0);
    FACE* f = static_cast<FACE*>(block[face].entity);
    const std::string clean = dump(block.block(), face, nullptr, 0, 0.001);
    EXPECT_FALSE(has(clean, "WRONG")) << clean;
    c.spoil(block, f);
    const std::string text = dump(block.block(), face, nullptr, 0, 0.001);
    EXPECT_TRUE(has(text, c.line)) << text;
    EXPECT_EQ(count_of(text, "WRONG"), 1) << text;
  }
}

TEST_F(FaceStructureDumpTest, DeviationsOfAnEdgeOffItsSurface) {
  // The cube's first edge of its top face lifted by 0.01 off the plane:
  // both deviations find the lift, measured from the surface.
  Test_block block;
  const Brep_fixture_ids ids = add_cube_brep(block);
  const int face = ids.faces[0];
  ASSERT_EQ(make_face_curvelist_rebuild(block.block(), face), 0);
  FACE* f = static_cast<FACE*>(block[face].entity);
  const int edge = f->edgeptr[0];
  const int curve = static_cast<EDGE*>(block[edge].entity)->curvid;
  double normal[3] = {0, 0, 0};
  {
    const auto* plane = static_cast<const PLANE*>(block[f->surfid].entity);
    normal[0] = plane->a, normal[1] = plane->b, normal[2] = plane->c;
  }
  Edge_deviation before;
  ASSERT_EQ(max_edge_deviation_from_surface(block.block(), f, 0, 0.001, &before), 0);
  EXPECT_LT(before.distance, 1e-9);
  auto* s = static_cast<STRING*>(block[curve].entity);
  ASSERT_EQ(block[curve].header->entity_type, GCO_STRING);
  for (int k = 0; k < s->sections[0].npoints; ++k) {
    s->sections[0].points[k].x += 0.01 * normal[0];
    s->sections[0].points[k].y += 0.01 * normal[1];
    s->sections[0].points[k].z += 0.01 * normal[2];
  }
  Edge_deviation off, along;
  ASSERT_EQ(max_edge_deviation_from_surface(block.block(), f, 0, 0.001, &off), 0);
  EXPECT_NEAR(off.distance, 0.01, 1e-9);
  ASSERT_EQ(max_edge_deviation_from_surface_curve(block.block(), f, 0, 0.001, &along), 0);
  EXPECT_NEAR(along.distance, 0.01, 1e-7);
  EXPECT_NEAR(along.surface_distance, 0.01, 1e-7);
  // The null cases.
  PCURVE* kept = f->edgecurve[0];
  f->edgecurve[0] = nullptr;
  EXPECT_EQ(max_edge_deviation_from_surface_curve(block.block(), f, 0, 0.001, &along), -2);
  f->edgecurve[0] = kept;
  const int id = f->edgeptr[0];
  f->edgeptr[0] = 0;
  EXPECT_EQ(max_edge_deviation_from_surface(block.block(), f, 0, 0.001, &off), -2);
  f->edgeptr[0] = id;
}

TEST_F(FaceStructureDumpTest, ADomainWithoutGeometryEdgesLooksNoFurtherBackThanTheFirstUse) {
  // Every use of the face's only domain lacks edge geometry: the search
  // for the previous 3D end stops at the face's first use.  The face is
  // given by its record, its use arrays plain heap arrays, so that the
  // sanitizer build sees a read before them.
  Test_block block;
  const int surface = block.add(GCO_PSURFACE, surface_fixtures::bilinear_psurface_s());
  const double corners[3][2] = {{0.2, 0.2}, {0.8, 0.2}, {0.8, 0.8}};
  std::vector<int> nedges = {3}, edges = {0, 0, 0}, directions = {1, 1, 1};
  std::vector<PCURVE*> curves;
  for (int i = 0; i < 3; ++i) {
    const double* a = corners[i];
    const double* b = corners[(i + 1) % 3];
    curves.push_back(psb::pcurve(1, {{a[0], a[1], 0, 1}, {b[0], b[1], 0, 1}}, {0, 1}));
  }
  FACE face{GCO_FACE, -1, surface, 1, nedges.data(), edges.data(), directions.data(), curves.data(), 1};
  const std::string text = dump(block.block(), -1, &face, 0, 0.001);
  EXPECT_EQ(count_of(text, "   Null geometry edge\n"), 3);
  EXPECT_FALSE(has(text, "previous 3D edge")) << text;
  for (PCURVE*& c : curves) free_pcurve(&c);
}

TEST_F(FaceStructureDumpTest, PlaneAndSphereParameters) {
  PLANE plane{22, 0, 0, 1, -5, {1, 2, 5}, {1, 0, 0}, {0, 1, 0}};
  const size_t before = progress_text().size();
  EXPECT_EQ(print_plane_parameters(&plane), 0);
  EXPECT_EQ(progress_text().substr(before),
            "  Plane coeffs = (0.000000, 0.000000, 1.000000, -5.000000)\n  org  = (1.000000, 2.000000, 5.000000)\n"
            "  uvec = (1.000000, 0.000000, 0.000000)\n  vvec = (0.000000, 1.000000, 0.000000)\n\n");
  SPHERE sphere{33, 3, {0, 0, 1}, {0, 2, 0}, {0, 0, 1}};
  const size_t mid = progress_text().size();
  EXPECT_EQ(print_sphere_parameters(&sphere), 0);
  // yvec = zvec x xvec, made unit: (0,0,1) x (0,2,0) = (-2,0,0) -> (-1,0,0).
  EXPECT_TRUE(has(progress_text().substr(mid), "  yvec   = (-1.000000, 0.000000, 0.000000)\n")) << progress_text();
  EXPECT_TRUE(has(progress_text().substr(mid), "  radius = 3.000000\n"));
}

}  // namespace
