// The NX writer's trimmed faces: FACE entities written as their surfaces
// trimmed by their edges, the second attempt from the (u, v) curves, the
// trim statuses and what a failed face leaves behind.
#include <cmath>
#include <string>
#include <vector>

#include "gco/model/gco_block.h"
#include "gco/records/curves.h"
#include "gco/records/topology.h"
#include "nx/writer/geometry/faces_ug.h"
#include "platform/nxopen/api/uf_bodies.h"
#include "platform/nxopen/api/uf_objects.h"
#include "platform/nxopen/api/uf_session.h"
#include "runtime/core/run_state.h"
#include "tests/nx_write/nx_geometry_fixture.h"
#include "tests/support/block_builder.h"
#include "tests/support/brep_fixtures.h"

namespace {

class FacesUgTest : public Nx_geometry_test {
 protected:
  // A face of one loop over the rectangle (0, 0, 0) to (10, 4, 0), on a
  // plane of origin (0, 0, 0) and axes x and y, (u, v) curves spanning 0 to
  // 10 and 0 to 4.
  Brep_fixture_ids add_rectangle(Test_block& block) {
    return add_polyhedron_brep(block, {{0, 0, 0}, {10, 0, 0}, {10, 4, 0}, {0, 4, 0}},
                               {{0, 1}, {1, 2}, {2, 3}, {3, 0}}, {{0, 1, 2, 3}});
  }
  std::string log_since(std::size_t from) { return progress_text().substr(from); }
  // Counts the occurrences of the text.
  static int count_of(const std::string& text, const std::string& what) {
    int n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
  }
  // The trimmed rectangle: on the sheet inside, off it outside the edges.
  void expect_rectangle(tag_t sheet) {
    EXPECT_NEAR(sheet_area(sheet), 40, 1e-6);
    for (const Point& p : std::vector<Point>{{0, 0, 0}, {5, 2, 0}, {10, 4, 0}, {9.9, 0.1, 0}})
      EXPECT_NEAR(distance_to_sheet(sheet, p), 0, 1e-9);
    EXPECT_NEAR(distance_to_sheet(sheet, {10.5, 2, 0}, 1), 0.5, 1e-9);
    EXPECT_NEAR(distance_to_sheet(sheet, {5, -0.25, 0}, 1), 0.25, 1e-9);
  }
};

TEST_F(FacesUgTest, PlanarPatchIsASquareAroundTheFacesCurves) {
  Test_block block;
  const Brep_fixture_ids ids = add_rectangle(block);
  tag_t patch = NULL_TAG;
  ASSERT_EQ(create_ug_planar_patch(static_cast<const PLANE*>(block[ids.surfaces[0]].entity),
                                   static_cast<const FACE*>(block[ids.faces[0]].entity), &patch),
            0);
  patch = reopened(patch, 1);
  ASSERT_NE(patch, NULL_TAG);
  // u from -1 to 11, v from -4 to 8.
  EXPECT_NEAR(sheet_area(patch), 144, 1e-6);
  for (const Point& p : std::vector<Point>{{-1, -4, 0}, {11, 8, 0}, {-1, 8, 0}, {5, 2, 0}})
    EXPECT_NEAR(distance_to_sheet(patch, p), 0, 1e-9);
  EXPECT_NEAR(distance_to_sheet(patch, {11.5, 0, 0}, 1), 0.5, 1e-9);

  FACE bare{};
  int none[1] = {0};
  bare.ndom = 1;
  bare.nedges = none;
  EXPECT_EQ(create_ug_planar_patch(static_cast<const PLANE*>(block[ids.surfaces[0]].entity), &bare, &patch), -1);
  EXPECT_EQ(patch, NULL_TAG);
}

TEST_F(FacesUgTest, FaceOnAPlaneIsTrimmedAndItsCurvesGo) {
  Test_block block;
  const Brep_fixture_ids ids = add_rectangle(block);
  const int before = object_count();
  tag_t sheet = NULL_TAG;
  ASSERT_EQ(create_ug_face(block.block(), ids.faces[0], &sheet), 0) << progress_text();
  ASSERT_NE(sheet, NULL_TAG);
  EXPECT_EQ(object_count(), before + 1 + 1 + 4);  // the body, its face and edges
  const std::string log = progress_text();
  EXPECT_NE(log.find("*** plane converted to psurface\n"), std::string::npos);
  EXPECT_NE(log.find("trimmed surface " + std::to_string(sheet) + "\n"), std::string::npos);
  EXPECT_NE(log.find("Successful trim - delete curves used to trim the surface\n"), std::string::npos);
  EXPECT_EQ(count_of(log, "Delete curve UG id "), 4);
  EXPECT_EQ(count_of(log, " ent type edge curve\n"), 4);
  EXPECT_EQ(count_of(log, " ent type planar surface\n"), 1);
  EXPECT_EQ(run_error_flag, 0);
  sheet = reopened(sheet, 2);
  ASSERT_NE(sheet, NULL_TAG);
  expect_rectangle(sheet);
}

TEST_F(FacesUgTest, ReversedFaceIsTurnedBeforeItIsWritten) {
  Test_block block;
  const Brep_fixture_ids ids = add_rectangle(block);
  auto* face = static_cast<FACE*>(block[ids.faces[0]].entity);
  face->dirn = -1;
  tag_t sheet = NULL_TAG;
  ASSERT_EQ(create_ug_face(block.block(), ids.faces[0], &sheet), 0) << progress_text();
  EXPECT_EQ(face->dirn, 1);
  const std::string line = "*** face " + std::to_string(ids.faces[0]) + " and surface " +
                           std::to_string(ids.surfaces[0]) + " reversed\n";
  EXPECT_NE(progress_text().find(line), std::string::npos);
  expect_rectangle(sheet);
}

TEST_F(FacesUgTest, TrimStatusesDecideTheResultAndFailuresLeaveNothing) {
  struct Case {
    std::vector<int> faults;  // statuses of the first uf5409 calls
    int result;
    const char* message;
    bool sheet, error_status;
  };
  const Case cases[] = {
      {{1}, 1, "Invalid surface entity eid ", false, false},
      {{2}, 2, "Invalid tolerance 0.001000\n", false, false},
      {{3}, 3, "Invalid trim flag\n", false, false},
      {{4}, 4, "Invalid count of loops\n", false, false},
      {{5}, 5, "Invalid count of edges in a loop\n", false, false},
      {{6}, 6, "Invalid loop type\n", false, false},
      {{7}, 7, "Invalid edge curve entity\n", false, false},
      {{8}, 8, "Invalid edge curve direction\n", false, false},
      {{11}, -1, "Surface trim failed code 11\n", false, false},
      {{13}, 0, "Successful trim but not all curves lay on the surface - warning only\n", true, true},
      {{9}, 0, " ent type created edge curve\n", true, false},
      {{9, 9}, 9, "Unsuccessful surface trim.\n", false, false},
      {{9, 4}, 4, "Invalid count of loops\n", false, false},
      {{9, 12}, -1, "Surface trim failed - code 12\n", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.faults[0]) + (c.faults.size() > 1 ? " then " + std::to_string(c.faults[1]) : ""));
    run_error_flag = 0;
    Test_block block;
    const Brep_fixture_ids ids = add_rectangle(block);
    const int before = object_count();
    for (std::size_t k = 0; k < c.faults.size(); ++k) nx_fault_set("uf5409", static_cast<int>(k) + 1, c.faults[k]);
    const std::size_t from = progress_text().size();
    tag_t sheet = 77;
    EXPECT_EQ(create_ug_face(block.block(), ids.faces[0], &sheet), c.result);
    nx_faults_off();
    const std::string log = log_since(from);
    EXPECT_NE(log.find(c.message), std::string::npos) << log;
    EXPECT_EQ(run_error_flag, c.error_status ? 1 : 0);
    if (!c.sheet) {
      EXPECT_EQ(sheet, NULL_TAG);
      EXPECT_EQ(object_count(), before);
      continue;
    }
    ASSERT_NE(sheet, NULL_TAG);
    int curves = 0;
    for (tag_t o = NULL_TAG; UF_OBJ_cycle_all(part, &o) == 0 && o != NULL_TAG;) {
      int type = 0, subtype = 0;
      UF_OBJ_ask_type_and_subtype(o, &type, &subtype);
      curves += type == UF_line_type || type == UF_spline_type;
    }
    EXPECT_EQ(curves, 0);
    EXPECT_EQ(count_of(log, "Delete curve UG id "), c.faults.size() == 1 && c.faults[0] == 9 ? 8 : 4);
    UF_OBJ_delete_object(sheet);
  }
}

TEST_F(FacesUgTest, SecondAttemptTrimsWithTheMappedUvCurves) {
  Test_block block;
  const Brep_fixture_ids ids = add_rectangle(block);
  nx_fault_set("uf5409", 1, 9);
  tag_t sheet = NULL_TAG;
  ASSERT_EQ(create_ug_face(block.block(), ids.faces[0], &sheet), 0) << progress_text();
  nx_faults_off();
  EXPECT_EQ(count_of(progress_text(), " ent type created edge curve\n"), 4);
  sheet = reopened(sheet, 3);
  ASSERT_NE(sheet, NULL_TAG);
  expect_rectangle(sheet);
}

TEST_F(FacesUgTest, SecondAttemptWithoutUvCurvesTriesNoTrim) {
  Test_block block;
  const Brep_fixture_ids ids = add_rectangle(block);
  const int before = object_count();
  auto* face = static_cast<FACE*>(block[ids.faces[0]].entity);
  // The patch takes its box from the other three (u, v) curves; the second
  // attempt finds the fourth missing.
  free_pcurve(&face->edgecurve[3]);
  nx_fault_set("uf5409", 1, 9);
  tag_t sheet = 5;
  EXPECT_EQ(create_ug_face(block.block(), ids.faces[0], &sheet), -1);
  nx_faults_off();
  EXPECT_EQ(sheet, NULL_TAG);
  EXPECT_NE(progress_text().find("Unsuccessful surface trim\n"), std::string::npos);
  EXPECT_EQ(object_count(), before);
}

TEST_F(FacesUgTest, CurveAndSurfaceFailuresAreNamedAndLeaveNothing) {
  Test_block block;
  const Brep_fixture_ids ids = add_rectangle(block);
  auto* face = static_cast<FACE*>(block[ids.faces[0]].entity);
  const int before = object_count();
  // The first use has no edge; the third edge's curve is a point.
  face->edgeptr[0] = 0;
  const int point = block.add(GCO_POINT, create_point(POINT_MODE_VALUES, 1.0, 2.0, 3.0));
  const int third_edge = face->edgeptr[2];
  static_cast<EDGE*>(block[third_edge].entity)->curvid = point;
  tag_t sheet = 5;
  EXPECT_EQ(create_ug_face(block.block(), ids.faces[0], &sheet), -1);
  EXPECT_EQ(sheet, NULL_TAG);
  std::string log = progress_text();
  EXPECT_NE(log.find("  Face creation - curve write error\n"), std::string::npos);
  const std::string line = "  Face  " + std::to_string(block[ids.faces[0]].he_id) + ", edge number 3 curve  " +
                           std::to_string(block[point].he_id) + "\n";
  EXPECT_NE(log.find(line), std::string::npos) << log;
  EXPECT_EQ(object_count(), before);

  // A base surface NX refuses: the curves made go again.
  Test_block second;
  const Brep_fixture_ids other = add_rectangle(second);
  const double poles[16] = {0, 0, 0, 1, 10, 0, 0, 1, 0, 4, 0, 1, 10, 4, 0, 0};
  const int bad = second.add(GCO_PSURFACE, create_psurface(PSURFACE_MODE_BSPLINE, short(1), short(1), short(2),
                                                           short(2), poles, 0.0));
  static_cast<FACE*>(second[other.faces[0]].entity)->surfid = bad;
  const std::size_t from = progress_text().size();
  EXPECT_EQ(create_ug_face(second.block(), other.faces[0], &sheet), -1);
  log = log_since(from);
  EXPECT_NE(log.find("  Face creation - surface write error\n"), std::string::npos) << log;
  EXPECT_NE(log.find("  Face  " + std::to_string(second[other.faces[0]].he_id) + ", surface  " +
                     std::to_string(second[bad].he_id) + "\n"),
            std::string::npos);
  EXPECT_EQ(object_count(), before);
}

TEST_F(FacesUgTest, LoopWithoutEdgeGeometryGoesToNxEmpty) {
  Test_block block;
  const Brep_fixture_ids ids = add_rectangle(block);
  FACE* one = static_cast<FACE*>(block[ids.faces[0]].entity);
  // The same outer loop and a second loop of two uses without edges.
  FACE* two = create_face(CREATE_FACE_FULL, one->solid, one->surfid, 2, 6, 1);
  two->nedges[0] = 4;
  two->nedges[1] = 2;
  for (int k = 0; k < 4; ++k) {
    two->edgeptr[k] = one->edgeptr[k];
    two->direction[k] = one->direction[k];
    two->edgecurve[k] = copy_pcurve(&one->edgecurve[k]);
  }
  const int face = block.add(GCO_FACE, two);
  const int before = object_count();
  tag_t sheet = 3;
  EXPECT_EQ(create_ug_face(block.block(), face, &sheet), 5);
  EXPECT_EQ(sheet, NULL_TAG);
  EXPECT_NE(progress_text().find("Invalid count of edges in a loop\n"), std::string::npos);
  EXPECT_EQ(object_count(), before);
}

// Two faces of one loop on a quarter of the cylinder of radius 2 about the
// z axis from z = 0 to 3, as an SREVOLUTION of a line or a TCYLINDER of an
// arc, edges two arcs and two lines; the faces share the surface.
struct Quarter_cylinder {
  int surface;
  int faces[2];
};

Quarter_cylinder add_quarter_cylinder(Test_block& block, bool revolved) {
  constexpr double half_pi = 1.5707963267948966;
  Quarter_cylinder q{};
  const Slot_spec sub{.usage = 'g'};
  if (block.count() == 0) block.add(GCO_DESIGN);  // slot 0 is no entity of the model
  auto arc = [](double z) {
    CONIC* c = create_conic(-1);
    c->vertex = {0, 0, z};
    c->hmajor = 2;
    c->start_angle = 0;
    c->end_angle = half_pi;
    return c;
  };
  if (revolved) {
    STRING* axis = gco_polyline({{0, 0, 0}, {0, 0, 1}});
    GENERATOR* g = gco_generator(GCO_STRING, gco_polyline({{2, 0, 0}, {2, 0, 3}}));
    q.surface = block.add(GCO_SREVOLUTION, create_srevolution(SREVOLUTION_MODE_VALUES, 0.0, half_pi, &axis, &g), sub);
    free_string(&axis);
    free_generator(&g);
  } else {
    void* d = gco_polyline({{0, 0, 0}, {0, 0, 3}});
    void* g = arc(0);
    q.surface = block.add(GCO_TCYLINDER, create_tcylinder(TCYLINDER_MODE_VALUES, 0.0, 3.0, int(GCO_STRING), &d,
                                                          int(GCO_CONIC), &g),
                          sub);
    free_generator_entity(GCO_STRING, &d);
    free_generator_entity(GCO_CONIC, &g);
  }
  const int curves[4] = {block.add(GCO_CONIC, arc(0), sub),
                         block.add(GCO_STRING, gco_polyline({{0, 2, 0}, {0, 2, 3}}), sub),
                         block.add(GCO_CONIC, arc(3), sub),
                         block.add(GCO_STRING, gco_polyline({{2, 0, 3}, {2, 0, 0}}), sub)};
  int edges[4];
  const int no_faces[2] = {-1, -1}, no_vertices[2] = {0, 0};
  for (int k = 0; k < 4; ++k)
    edges[k] = block.add(GCO_EDGE, create_edge(CREATE_EDGE_FULL, curves[k], 0, no_faces, no_vertices), sub);
  for (int f = 0; f < 2; ++f) {
    FACE* face = create_face(CREATE_FACE_FULL, 0, q.surface, 1, 4, 1);
    face->nedges[0] = 4;
    // Counter-clockwise in (u, v): u runs along the generator (the line's
    // z, the arc's angle), v across the sweep.
    const int order[2][4] = {{3, 2, 1, 0}, {0, 1, 2, 3}};
    const int senses[2][4] = {{-1, 1, -1, -1}, {1, 1, -1, 1}};
    for (int k = 0; k < 4; ++k) {
      face->edgeptr[k] = edges[order[revolved ? 0 : 1][k]];
      face->direction[k] = senses[revolved ? 0 : 1][k];
    }
    q.faces[f] = block.add(GCO_FACE, face);
  }
  return q;
}

TEST_F(FacesUgTest, SweptSurfacesAreConvertedOnceAndTrimmed) {
  for (bool revolved : {true, false}) {
    SCOPED_TRACE(revolved ? "SREVOLUTION" : "TCYLINDER");
    Test_block block;
    const Quarter_cylinder q = add_quarter_cylinder(block, revolved);
    const std::size_t from = progress_text().size();
    tag_t sheets[2] = {};
    for (int f = 0; f < 2; ++f) ASSERT_EQ(create_ug_face(block.block(), q.faces[f], &sheets[f]), 0) << progress_text();
    const std::string log = log_since(from);
    EXPECT_EQ(count_of(log, revolved ? "*** srevolution converted to psurface\n" : "*** tcylinder converted to psurface\n"),
              1);
    EXPECT_EQ(count_of(log, " ent type psurf\n"), 2);
    EXPECT_EQ(block[q.surface].header->entity_type, GCO_PSURFACE);
    EXPECT_NE(sheets[0], sheets[1]);
    for (tag_t sheet : sheets) {
      EXPECT_NEAR(sheet_area(sheet), 3 * 3.14159265358979323846, 1e-3);
      for (double a : {0.1, 0.7, 1.5})
        for (double z : {0.2, 2.9}) EXPECT_LT(distance_to_sheet(sheet, {2 * std::cos(a), 2 * std::sin(a), z}), 1e-4);
      // Past the first line's end, beyond the quarter.
      EXPECT_GT(distance_to_sheet(sheet, {2 * std::cos(-0.3), 2 * std::sin(-0.3), 1}, 1), 0.5);
    }
  }
}

}  // namespace
